#include "platform/desktop/DemoFrameworkScene.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "tests/engine/nodes/NodeTestSupport.h"

namespace engine {
namespace {

using tamvo::desktop::DemoFrameworkScene;

// The GL objects alive in the context, counted by name: whatever made them (the caches, a
// node of its own, the driver's behalf), a program or texture that is never deleted shows.
struct LiveGLObjects {
    int programs = 0;
    int textures = 0;
    bool operator==(const LiveGLObjects&) const = default;
};

LiveGLObjects countLiveGLObjects() {
    LiveGLObjects live;
    for (GLuint name = 1; name < 4096; ++name) {
        live.programs += glIsProgram(name) ? 1 : 0;
        live.textures += glIsTexture(name) ? 1 : 0;
    }
    return live;
}

bool isGray(const Color4B& c) {
    return std::abs(c.r - c.g) <= 2 && std::abs(c.g - c.b) <= 2;
}

// The framework demo's design size (the game's portrait size); the harness's default.
class DemoFrameworkTest : public test::HarnessTest {};

TEST_F(DemoFrameworkTest, TappingTheGrayPictureManyTimesKeepsEveryCountFlat) {
    DemoFrameworkScene* scene = DemoFrameworkScene::create();
    ASSERT_NE(scene, nullptr);
    harness().runScene(scene);
    const Vec2 picture = scene->grayPicturePoint();
    auto toggle = [&] {
        harness().tap(picture);
        harness().run(0.05);
    };
    ASSERT_FALSE(isGray(harness().readPixelAt(picture)));
    // Once through both looks: every program and texture the two need is made now.
    toggle();
    ASSERT_TRUE(isGray(harness().readPixelAt(picture)));
    toggle();
    ASSERT_FALSE(isGray(harness().readPixelAt(picture)));

    const LiveGLObjects before = countLiveGLObjects();
    const size_t texturesBefore = TextureCache::getInstance()->getTextureCount();
    const size_t programsBefore = GLProgramCache::getInstance()->size();
    constexpr int kTaps = 100;
    for (int i = 0; i < kTaps; ++i) toggle();
    EXPECT_FALSE(isGray(harness().readPixelAt(picture)));  // an even number of taps
    toggle();
    EXPECT_TRUE(isGray(harness().readPixelAt(picture)));

    const LiveGLObjects after = countLiveGLObjects();
    EXPECT_EQ(after.programs, before.programs);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), texturesBefore);
    EXPECT_EQ(GLProgramCache::getInstance()->size(), programsBefore);
    EXPECT_GT(before.programs, 0);
    EXPECT_GT(before.textures, 0);
}

}  // namespace
}  // namespace engine
