#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/widgets/HZTrackBar.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace widgettest {

// Solid pictures in a temporary folder that leads the search paths while the object lives.
class Pictures {
public:
    Pictures() {
        _savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(_folder.path(), true);
    }
    ~Pictures() { engine::FileUtils::getInstance()->setSearchPaths(_savedPaths); }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    bool add(const std::string& name, int width, int height, const engine::Color4B& color) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = color.r;
            pixels[i + 1] = color.g;
            pixels[i + 2] = color.b;
            pixels[i + 3] = color.a;
        }
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, 4, false)) return false;
        return image->saveToFile(_folder.path() + name);
    }

private:
    engine::test::TempFolder _folder;
    std::vector<std::string> _savedPaths;
};

class WidgetTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
        ASSERT_TRUE(pictures.add("item.png", 100, 80, engine::Color4B(200, 120, 40, 255)));
        ASSERT_TRUE(pictures.add("tall.png", 100, 50, engine::Color4B(40, 120, 200, 255)));
        ASSERT_TRUE(pictures.add("dot.png", 10, 10, engine::Color4B(128, 128, 128, 255)));
        ASSERT_TRUE(pictures.add("dot_on.png", 14, 12, engine::Color4B(255, 255, 255, 255)));
        scene = engine::Scene::create();
        harness().runScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        HarnessTest::TearDown();
    }

    // `count` items of 100 × 80 at y = 440 in a horizontal list over (0, 400, 300, 100).
    HZHScrollLayer* horizontalList(int count, float spacing = 0.0f) {
        std::vector<engine::RefPtr<HZScrollItem>> items;
        for (int i = 0; i < count; ++i) {
            HZSprite* sprite = HZSprite::create("item.png", true);
            sprite->setPosition(engine::Vec2(0, 440));
            items.emplace_back(HZScrollItem::create(sprite, 100, 80));
        }
        HZHScrollLayer* list = HZHScrollLayer::create();
        list->initWithItems(items, engine::Rect(0, 400, 300, 100), nullptr, false, 255, engine::Color3B::white(), true,
                            false, true, spacing);
        scene->addChild(list);
        harness().step();
        return list;
    }

    // A finger that travels `travel` points along x in `moves` steps, lifted `ms` after it
    // went down (virtual time).
    void swipe(const engine::Vec2& from, const engine::Vec2& travel, int ms, int moves = 4) {
        harness().touchBegan(0, from);
        for (int i = 1; i <= moves; ++i) harness().touchMoved(0, from + travel * (static_cast<float>(i) / moves));
        engine::Clock::advance(ms / 1000.0);
        harness().touchEnded(0, from + travel);
    }

    Pictures pictures;
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace widgettest
