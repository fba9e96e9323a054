#pragma once

// What the layout fuzzers share: a quiet log, a headless GL view (the readers make sprites and
// labels), and a way to hand the input to a reader that opens files by name.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Director.h"
#include "framework/layout/HZLayerJson.h"

namespace layoutfuzz {

inline void setUp() {
    engine::logSetSink([](engine::LogPriority, const std::string&, const std::string&) {});
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SdlViewOptions options;
    options.width = 64;
    options.height = 64;
    options.headless = true;
    static engine::RefPtr<engine::SdlGLView> view = engine::SdlGLView::create(options);
    if (view) engine::Director::getInstance()->setOpenGLView(view.get());
}

// The input as a file of its own (a layout may name itself as a nested layout: the readers
// must stop there). Returns its full path.
inline std::string writeInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base && base[0] ? base : "/tmp") + "/tamvo-layout-fuzz-" + std::to_string(getpid()) + ".json";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return path;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// Registry invariants that hold for any file: every entry has a node, and a look-up by an
// entry's name finds the first entry of that name.
inline void checkRegistry(const HZLayerJson* layout) {
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
        if (!layout->getSubNodeByIndex(i)) std::abort();
        const int first = layout->getSubNodeIndexByKey(layout->getSubKeyByIndex(i));
        if (first < 0 || first > i) std::abort();
    }
}

}  // namespace layoutfuzz
