/*
 * Builds the demo node with labels, particles and a tile map, runs it for a second in the test
 * harness and checks that its parts are really active. The parts are fetched by child name and
 * judged by their own counters; the title is also judged by its pixels in a screenshot. Font
 * atlases and textures are cleared after each test, before the harness shuts down.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/label/FontAtlasCache.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXLayer.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "platform/desktop/DemoNodes.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

class DemoNodesTest : public test::HarnessTest {
protected:
    void TearDown() override {
        FontAtlasCache::purgeCachedData();
        TextureCache::getInstance()->removeAllTextures();
        test::HarnessTest::TearDown();
    }
};

TEST_F(DemoNodesTest, ShowsEveryKindAndRuns) {
    ASSERT_TRUE(harness().ok());
    Scene* scene = Scene::create();
    harness().runScene(scene);
    const Size area = Director::getInstance()->getWinSize();
    Node* demo = tamvo::desktop::createLabelsParticlesMap(area);
    ASSERT_TRUE(demo);
    scene->addChild(demo);
    // The particle counts below depend on this time: the emitters need it to build up their
    // particles.
    harness().run(1.0);

    // dynamic_cast gives null both for a missing child and for one of another type, so the single
    // assert below covers both.
    auto* title = dynamic_cast<Label*>(demo->getChildByName("title"));
    auto* paragraph = dynamic_cast<Label*>(demo->getChildByName("paragraph"));
    auto* map = dynamic_cast<TMXTiledMap*>(demo->getChildByName("meadow"));
    auto* fountain = dynamic_cast<ParticleSystem*>(demo->getChildByName("fountain"));
    auto* swirl = dynamic_cast<ParticleSystem*>(demo->getChildByName("swirl"));
    ASSERT_TRUE(title && paragraph && map && fountain && swirl);
    EXPECT_GT(paragraph->getStringNumLines(), 1);
    EXPECT_GT(map->getLayer("ground")->getDrawnTileCount(), 0);
    EXPECT_GT(fountain->getParticleCount(), 40);
    EXPECT_GT(swirl->getParticleCount(), 20);

    // The title's text colour shows inside its box (screenshot rows run from the top).
    RefPtr<Image> shot = harness().screenshot();
    ASSERT_TRUE(shot);
    const Rect box = title->getBoundingBox();
    int golden = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y) {
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            // Node rows count from the bottom, so y is flipped: in a shot 960 high, y = 0 reads
            // row 959.
            Color4B c = shot->getPixel(x, shot->getHeight() - 1 - y);
            if (c.r > 200 && c.g > 170 && c.b < 110) ++golden;
        }
    }
    EXPECT_GT(golden, 500);
    if (const char* path = std::getenv("TAMVO_DEMO_SHOT")) shot->saveToFile(path);
}

}  // namespace
}  // namespace engine
