#include "platform/desktop/DemoScene.h"

#include <cstdlib>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeTestSupport.h"

namespace engine {
namespace {

using tamvo::desktop::createEngineDemoScene;
using tamvo::desktop::DemoRegions;

// The game's portrait design size.
class DemoSceneTest : public test::HarnessTest {};

TEST_F(DemoSceneTest, DemoSceneShowsItsPartsAndTakesParts) {
    int calls = 0;
    DemoRegions seen;
    Scene* scene = createEngineDemoScene({[&](Scene*, const DemoRegions& regions) {
        ++calls;
        seen = regions;
    }});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen.panel.size.isEmpty());
    EXPECT_TRUE(seen.visible.containsPoint(seen.panel.getCenter()));
    harness().runScene(scene);
    harness().run(1.0);
    EXPECT_GT(harness().director()->getRenderer()->getDrawCalls(), 3u);

    // The panel's warm white inside, the canvas (near white, painted), and the sky around.
    const Color4B panel = harness().readPixelAt(seen.panel.getCenter());
    EXPECT_GT(panel.r, 240);
    EXPECT_GT(panel.g, 230);
    const Color4B sky = harness().readPixelAt(Vec2(5, 1300));
    EXPECT_LT(sky.r, 160);
    EXPECT_GT(sky.b, 240);

    // A picture for people: the frame as it is now.
    const char* binary = std::getenv("TAMVO_BINARY_DIR");
    if (binary) {
        EXPECT_TRUE(harness().saveScreenshot(std::string(binary) + "/engine_demo.png"));
    }
}

}  // namespace
}  // namespace engine
