#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "framework/skeleton/HZSlotTextureRegistry.h"
#include "tests/support/Harness.h"
#include "tests/support/SearchFolder.h"

namespace skeletontest {

// A small skeleton: bones root → body (10, 20) → hat (0, 30); slots body and hat with their
// setup attachments, slot cloth without one (its skin holds "clothA"); a 64 × 64 red page
// with the regions. Animation "walk" (1 s) keys the body bone and fires "step" twice.
inline const char* kJson = R"({
  "skeleton": {"width": 64, "height": 64},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10, "y": 20},
            {"name": "hat", "parent": "body", "y": 30}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "hat", "bone": "hat", "attachment": "hat"},
            {"name": "cloth", "bone": "body"}],
  "skins": {"default": {
     "body": {"body": {"width": 32, "height": 32}},
     "hat": {"hat": {"x": 4, "y": 2, "rotation": 90, "width": 16, "height": 8}},
     "cloth": {"clothA": {"name": "hat", "x": -3, "y": 5, "scaleX": 2, "width": 12, "height": 10}}}},
  "events": {"step": {"string": ""}, "hop": {}},
  "animations": {
    "walk": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}},
             "events": [{"time": 0.25, "name": "hop"}, {"time": 0.5, "name": "step", "string": "left"},
                        {"time": 0.75, "name": "step", "string": "right"}]},
    "idle": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": 0}]}}},
    "jump": {"bones": {"hat": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1, "y": 1}]}}}
  }
})";

inline const char* kAtlas =
    "\n"
    "page.png\n"
    "size: 64,64\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "hat\n  rotate: false\n  xy: 32, 0\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";

// Files in a temporary folder that leads the search paths while the object lives.
class Files : public engine::test::SearchFolder {
public:
    // The fixture skeleton as "<name>.json" / "<name>.atlas" with its red page.
    void skeleton(const std::string& name = "pet") {
        ASSERT_TRUE(addText(name + ".json", kJson));
        ASSERT_TRUE(addText(name + ".atlas", kAtlas));
        ASSERT_TRUE(addPicture("page.png", 64, 64, engine::Color4B(255, 0, 0, 255)));
    }
};

// Debug lines of the "HZUtils" tag while alive.
class HZLog {
public:
    HZLog() {
        engine::logSetSink([this](engine::LogPriority priority, const std::string& tag, const std::string& text) {
            if (priority == engine::LogPriority::Debug && tag == "HZUtils") lines.push_back(text);
        });
    }
    ~HZLog() { engine::logSetSink(nullptr); }
    std::vector<std::string> lines;
};

// A harness with a running scene and the fixture files; the cache and the registry are
// emptied around every test.
class SkeletonTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
        files.skeleton();
        scene = engine::Scene::create();
        harness().runScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
        _clearSlotAttachmentTexture();
        HarnessTest::TearDown();
    }
    HZSkeletonAnimation* addPet(const engine::Vec2& position = engine::Vec2(300, 300)) {
        HZSkeletonAnimation* node = HZSkeletonAnimation::createWithFile("pet.json", "pet.atlas");
        if (!node) return nullptr;
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }

    Files files;
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace skeletontest
