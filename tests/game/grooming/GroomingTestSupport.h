#pragma once

// The grooming scene on the real engine: the generated pack (optionally with a tool sequence
// file or a layout of the test's own laid over it), the scene run directly, and a finger that
// goes through SDL's touch events.
#include <fstream>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZSprite.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "platform/desktop/GroomingAutoplay.h"
#include "scenes/P003Game.h"
#include "tests/game/GameTestSupport.h"

namespace grooming_test {

using engine::Vec2;

class HarnessFinger : public tamvo::desktop::GroomingFinger {
public:
    explicit HarnessFinger(engine::test::Harness& harness) : _harness(harness) {}
    void down(const Vec2& point) override { _harness.touchBegan(0, point); }
    void move(const Vec2& point) override { _harness.touchMoved(0, point); }
    void up(const Vec2& point) override { _harness.touchEnded(0, point); }

private:
    engine::test::Harness& _harness;
};

class GroomingStage : public game_test::GameTest {
protected:
    // The game's design on a half-size frame (the layer targets keep their sizes in points).
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 384;
        o.frameHeight = 682;
        return o;
    }

    void TearDown() override {
        if (!game_test::packPresent()) return;
        _scene = nullptr;
        game_test::GameTest::TearDown();
    }

    // A file of the test's own, found before the pack's.
    void overlay(const std::string& path, const std::string& text) {
        const std::string root = temp.path() + "overlay/";
        const std::string full = root + path;
        engine::FileUtils::getInstance()->createDirectory(full.substr(0, full.rfind('/')));
        std::ofstream(full, std::ios::binary) << text;
        engine::FileUtils::getInstance()->setSearchPaths({root, game_test::packRoot()});
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void sequenceFile(const std::string& text) { overlay("game/PetClearTool.txt", text); }

    // The scene for `pet`, entered (its first tool called in).
    P003Game* open(int pet) {
        _scene = engine::Scene::create();
        P003Game* game = P003Game::create(pet);
        if (!game) return nullptr;
        _scene->addChild(game);
        harness().runScene(_scene.get());
        return game;
    }

    // Frames until the tool in play can be taken; false when none comes within 3 s.
    bool waitForTool(P003Game* game) {
        for (int i = 0; i < 180; ++i) {
            HZSprite* tool = game->getCurrentToolSprite();
            if (tool && tool->isEnabled()) return true;
            harness().step();
        }
        return false;
    }

    Vec2 toolAt(P003Game* game) const { return game->getCurrentToolSprite()->getPositionWorld(); }
    Vec2 petCentre(P003Game* game) const {
        const engine::Rect r = game->getPet()->getSprite()->getContentRectInWorld();
        return Vec2(r.getMidX(), r.getMidY());
    }

    // The scripted groomer until grooming is over or a tool is given up; frames are capped.
    void groom(tamvo::desktop::GroomingAutoplay& groomer, P003Game* game, int maxFrames = 60 * 240) {
        for (int i = 0; i < maxFrames && !groomer.isDone() && !groomer.isStuck(); ++i) {
            groomer.step(game);
            harness().step();
        }
    }

    engine::RefPtr<engine::Scene> _scene;
};

}  // namespace grooming_test
