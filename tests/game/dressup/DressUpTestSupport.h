#pragma once

// The grooming scene on stage with its grooming skipped: every tool is sent off as finished,
// so the dressing bar rises and the scene is a dressing room. Touches go through the real SDL
// path at design points; the frame is half size to keep the pet's targets small.
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollItem.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "pet/Pet.h"
#include "scenes/P003Game.h"
#include "tests/game/GameTestSupport.h"

namespace dressup_test {

using engine::Vec2;

enum Category { kTattoo = 0, kOrnament, kHair, kHat, kCloth, kShoes };

class DressUpTest : public game_test::GameTest {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 384;
        o.frameHeight = 682;
        return o;
    }

    void TearDown() override {
        game = nullptr;
        game_test::GameTest::TearDown();
    }

    // The scene with pet `pet`, still grooming (its first tool coming in).
    P003Game* startGrooming(int pet = 5) {
        engine::Scene* scene = engine::Scene::create();
        game = P003Game::create(pet);
        if (!scene || !game) return nullptr;
        scene->addChild(game.get());
        harness().runScene(scene);
        harness().run(1.2);
        return game.get();
    }

    // The scene as a dressing room: every tool finished, the bar up on its first page.
    P003Game* startDressing(int pet = 5) {
        if (!startGrooming(pet)) return nullptr;
        while (game->getCurrentToolSprite()) game->showNextTool();
        harness().run(2.0);
        return game.get();
    }

    static Vec2 world(engine::Node* node) {
        return node && node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : Vec2();
    }
    engine::Node* sub(const std::string& name) const { return game->getSceneJson()->getSubNode(name); }

    // The bar's button of a category, in its page layout.
    engine::Node* categoryButton(int index) const {
        static const char* const names[6] = {"button_tattoo", "button_ornament", "button_hair",
                                             "button_hat",    "button_cloth",    "button_shoes"};
        HZHScrollLayer* bar = game->getBottomScroll();
        if (!bar) return nullptr;
        for (const auto& item : bar->getItems()) {
            auto* page = dynamic_cast<HZLayerJson*>(item->getContentNode());
            if (engine::Node* button = page ? page->getSubNode(names[index]) : nullptr) return button;
        }
        return nullptr;
    }

    // Swipes the bar to the page holding the category's button (and lets it settle).
    void showBarPageOf(int index) {
        HZHScrollLayer* bar = game->getBottomScroll();
        const int page = index < 3 ? 0 : 1;
        if (static_cast<int>(bar->getCurrentPage() + 0.5f) == page) return;
        const float y = game->getVisibleOrigin().y + 64.0f;
        if (page == 1) {
            harness().drag(Vec2(600, y), Vec2(250, y), 8);
        } else {
            harness().drag(Vec2(250, y), Vec2(600, y), 8);
        }
        harness().run(1.0);
    }

    // Taps the category's button and waits until the board has arrived.
    void openCategory(int index, double wait = 1.4) {
        showBarPageOf(index);
        harness().tap(world(categoryButton(index)));
        harness().run(wait);
    }

    // The item content at `position` (from 1) of a category's scroll.
    HZSprite* item(int category, int position) const {
        HZScrollLayer* scroll = game->getRightScroll(category);
        HZScrollItem* entry = scroll ? scroll->getItem(position - 1) : nullptr;
        return entry ? dynamic_cast<HZSprite*>(entry->getContentNode()) : nullptr;
    }

    // Drags an item out to the left (the tear-off), then to `to`, and lets go.
    void dragItem(HZSprite* content, const Vec2& to) {
        const Vec2 from = world(content);
        harness().touchBegan(0, from);
        harness().step();
        for (int i = 1; i <= 4; ++i) {
            harness().touchMoved(0, from + Vec2(-12.0f * i, 0));
            harness().step();
        }
        const Vec2 start = from + Vec2(-48, 0);
        for (int i = 1; i <= 10; ++i) {
            harness().touchMoved(0, start + (to - start) * (i / 10.0f));
            harness().step();
        }
        harness().touchEnded(0, to);
        harness().step();
    }

    // The centre of the pet's hat layer, in world space.
    Vec2 hatPlace() const {
        HZLayer* layer = game->getPet()->getHatLayer();
        const engine::Size size = layer->getContentSize();
        return layer->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    engine::RefPtr<P003Game> game;
};

}  // namespace dressup_test
