/*
 * Gives the scroll and track bar tests a running scene, generated pictures and two shortcuts.
 * SetUp registers the pictures and starts the scene before a test builds its widgets.
 * horizontalList builds a list from those pictures and attaches it to that scene, and swipe sends
 * touches to whatever lies under the finger. The list comes back as a raw pointer, to be used
 * while the list stays in the scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/widgets/HZTrackBar.h"
#include "tests/support/Harness.h"
#include "tests/support/SearchFolder.h"

namespace widgettest {

class WidgetTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
        ASSERT_TRUE(pictures.addPicture("item.png", 100, 80, engine::Color4B(200, 120, 40, 255)));
        ASSERT_TRUE(pictures.addPicture("tall.png", 100, 50, engine::Color4B(40, 120, 200, 255)));
        ASSERT_TRUE(pictures.addPicture("dot.png", 10, 10, engine::Color4B(128, 128, 128, 255)));
        ASSERT_TRUE(pictures.addPicture("dot_on.png", 14, 12, engine::Color4B(255, 255, 255, 255)));
        scene = engine::Scene::create();
        harness().runScene(scene);
    }
    void TearDown() override {
        // The fixture lets go of its scene before the base class takes the harness down.
        scene = nullptr;
        HarnessTest::TearDown();
    }

    // `count` items of 100 × 80 at y = 440 in a horizontal list over (0, 400, 300, 100).
    HZHScrollLayer* horizontalList(int count, float spacing = 0.0f) {
        std::vector<engine::RefPtr<HZScrollItem>> items;
        for (int i = 0; i < count; ++i) {
            HZSprite* sprite = HZSprite::create("item.png", true);
            // Only y matters here: the list places the items along x itself, with centres at 50,
            // 150, 250 and so on when spacing is 0.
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
        // The whole duration is added in one jump between the last move and the lift; swipe adds
        // no time between the moves.
        engine::Clock::advance(ms / 1000.0);
        harness().touchEnded(0, from + travel);
    }

    engine::test::SearchFolder pictures;
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace widgettest
