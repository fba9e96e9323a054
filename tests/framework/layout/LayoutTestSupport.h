#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJson2x.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "tests/framework/skeleton/SkeletonTestSupport.h"
#include "tests/support/Harness.h"

namespace layouttest {

using skeletontest::Files;

// Small JSON builders for second-generation layouts: node("SpriteObjectData", "a",
// R"("Position": {"X": 1})", {child, …}) is one node object; layout2x(root, animation) the file.
inline std::string node(const std::string& ctype, const std::string& name, const std::string& keys = "",
                        const std::vector<std::string>& children = {}) {
    std::string out = "{\"ctype\": \"" + ctype + "\", \"Name\": \"" + name + "\"";
    if (!keys.empty()) out += ", " + keys;
    if (!children.empty()) {
        out += ", \"Children\": [";
        for (size_t i = 0; i < children.size(); ++i) out += (i ? ", " : "") + children[i];
        out += "]";
    }
    return out + "}";
}

inline std::string layout2x(const std::string& root, const std::string& animation = "") {
    return "{\"Content\": {\"Content\": {" + (animation.empty() ? std::string() : animation + ", ") +
           "\"ObjectData\": " + root + "}}}";
}

inline std::string root(const std::vector<std::string>& children, const std::string& keys = "") {
    return node("LayerObjectData", "root", keys.empty() ? R"("Size": {"X": 400, "Y": 300})" : keys, children);
}

// Every line logged while alive, as "tag: text".
class LogLines {
public:
    LogLines() {
        engine::logSetSink([this](engine::LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
        });
    }
    ~LogLines() { engine::logSetSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// The skeleton fixture (a running scene, pet.json / pet.atlas in a folder leading the search
// paths, the skeleton caches emptied after each test) with red.png (8 × 8) and blue.png (4 × 4).
class LayoutTest : public skeletontest::SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        ASSERT_TRUE(files.addPicture("red.png", 8, 8, engine::Color4B(255, 0, 0, 255)));
        ASSERT_TRUE(files.addPicture("blue.png", 4, 4, engine::Color4B(0, 0, 255, 255)));
    }
    // Writes `text` as `file` and creates the layout from it (added to the scene when made).
    HZLayerJson* load(const std::string& file, const std::string& text) {
        if (!files.addText(file, text)) return nullptr;
        HZLayerJson* layout = HZLayerJson::create(file);
        if (layout) scene->addChild(layout);
        return layout;
    }
    HZLayerJson2x* load2x(const std::string& text) { return dynamic_cast<HZLayerJson2x*>(load("layout.json", text)); }
};

}  // namespace layouttest
