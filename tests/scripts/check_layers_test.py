#!/usr/bin/env python3
"""scripts/check-layers on small made-up trees: one including file and one include per case."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")
_loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
_spec = importlib.util.spec_from_loader("check_layers", _loader)
check_layers = importlib.util.module_from_spec(_spec)
_loader.exec_module(check_layers)

# (including file, include line, the lines the check prints: True = flagged)
CASES = [
    # between layers
    ("framework/node/A.cpp", '#include "engine/scene/Node.h"', False),
    ("engine/scene/Node.cpp", '#include "framework/node/HZBase.h"', True),
    ("framework/node/A.cpp", '#include "components/Bar.h"', True),
    ("components/Bar.cpp", '#include "framework/node/HZBase.h"', False),
    ("components/Bar.cpp", '#include "app/Shell.h"', True),
    ("app/Shell.cpp", '#include "components/Bar.h"', False),
    ("app/Shell.cpp", '#include "scenes/Welcome.h"', True),
    ("app/Shell.cpp", '#include "pet/Pet.h"', True),
    ("pet/Pet.cpp", '#include "framework/node/HZBase.h"', False),
    ("pet/Pet.cpp", '#include "components/Bar.h"', True),
    ("pet/Pet.cpp", '#include "scenes/Welcome.h"', True),
    ("scenes/Welcome.cpp", '#include "pet/Pet.h"', False),
    ("scenes/Welcome.cpp", '#include "app/Shell.h"', False),
    ("framework/node/A.cpp", '#include "platform/desktop/CommandLine.h"', True),
    ("engine/base/Log.cpp", '#include "tests/support/Harness.h"', True),
    ("scenes/Welcome.cpp", '#include <engine/base/Log.h>', False),
    ("framework/node/A.cpp", '#include <components/Bar.h>', True),
    ("framework/node/A.cpp", '#include <vector>', False),
    ("framework/node/A.cpp", '  #  include "components/Bar.h"', True),
    # a path relative to the including file is resolved before the layer is judged
    ("framework/node/A.cpp", '#include "../../components/Bar.h"', True),
    ("framework/node/A.cpp", '#include "B.h"', False),
    # inside the engine
    ("engine/formats/Json.cpp", '#include "engine/base/Log.h"', False),
    ("engine/formats/Json.cpp", '#include "engine/renderer/Image.h"', True),
    ("engine/renderer/Image.cpp", '#include "engine/formats/Json.h"', True),
    ("engine/audio/Audio.cpp", '#include "engine/platform/FileUtils.h"', True),
    ("engine/events/Dispatch.cpp", '#include "engine/scene/Node.h"', True),
    ("engine/platform/GLView.cpp", '#include "engine/events/Touch.h"', False),
    ("engine/platform/GLView.cpp", '#include "engine/scene/Director.h"', True),
    ("engine/platform/sdl/View.cpp", '#include "../GLView.h"', False),
    ("engine/scene/Node.cpp", '#include "engine/audio/Audio.h"', False),
    ("engine/scene/Node.cpp", '#include "engine/actions/Action.h"', True),
    ("engine/actions/Move.cpp", '#include "engine/scene/Node.h"', False),
    ("engine/spine/Skeleton.cpp", '#include "engine/actions/Action.h"', True),
    ("engine/actions/Move.cpp", '#include "engine/spine/Skeleton.h"', True),
    ("engine/newthing/X.cpp", '#include "engine/base/Log.h"', True),
    # the top may include anything
    ("platform/desktop/main.cpp", '#include "scenes/Welcome.h"', False),
    ("tests/engine/a_test.cpp", '#include "platform/desktop/CommandLine.h"', False),
]


def run(root, *options):
    return subprocess.run([sys.executable, SCRIPT, "--root", root, *options],
                          capture_output=True, text=True)


def flagged_lines(root, layers_only=False):
    return check_layers.check(root, layers_only)


class CheckLayers(unittest.TestCase):
    def tree(self, including, line):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = folder.name
        for name in ["engine/base/Log.h", "framework/node/B.h", "components/Bar.h"]:
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            open(os.path.join(root, name), "w").close()
        path = os.path.join(root, including)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as text:
            text.write("// made up\n" + line + "\n")
        return root

    def test_cases(self):
        for including, line, flagged in CASES:
            with self.subTest(including=including, line=line):
                found = flagged_lines(self.tree(including, line))
                if flagged:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(f"{including}:2: "), found)
                else:
                    self.assertEqual(found, [])

    def test_layers_only_skips_the_engine_modules_but_not_the_layers(self):
        for including, line, flagged in [
            ("engine/scene/Node.cpp", '#include "engine/actions/Action.h"', False),
            ("engine/newthing/X.cpp", '#include "engine/base/Log.h"', False),
            ("engine/scene/Node.cpp", '#include "framework/node/B.h"', True),
        ]:
            with self.subTest(including=including, line=line):
                self.assertEqual(len(flagged_lines(self.tree(including, line), layers_only=True)), 1 if flagged else 0)

    def test_the_exit_status_tells_whether_anything_was_found(self):
        for line, status in [('#include "engine/base/Log.h"', 0), ('#include "framework/node/B.h"', 1)]:
            with self.subTest(line=line):
                result = run(self.tree("engine/scene/Node.cpp", line))
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)

    def test_a_tree_without_an_engine_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run(root).returncode, 2)


if __name__ == "__main__":
    unittest.main()
