// The gray sprite node: a plain HZSprite that is gray from its initialisation.
#include "engine/renderer/GLProgram.h"
#include "framework/shader/HZSpriteShader.h"
#include "framework/shader/HZSpriteShaderGray.h"
#include "tests/framework/shader/ShaderTestSupport.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Color4B;
using engine::Vec2;
using shadertest::near;

namespace {

class GraySpriteTest : public shadertest::ShaderTest {
protected:
    // create() finds the pictures by bare file name, so they have to be written here before the
    // first sprite is made.
    spritetest::PictureFolder pictures;
};

TEST_F(GraySpriteTest, GrayFromTheStartAndSharingTheGrayProgram) {
    ASSERT_TRUE(pictures.addPicture("red.png", 8, 8, Color4B(255, 0, 0, 255)));
    HZSpriteShaderGray* a = HZSpriteShaderGray::create("red.png");
    HZSpriteShaderGray* b = HZSpriteShaderGray::create("red.png");
    ASSERT_TRUE(a && b);
    // The node still reports itself as an ordinary HZ sprite; gray adds no instance type of its
    // own.
    EXPECT_EQ(HZBase::nodeHZInstanceType(a), HZBase::kHZInstanceSprite);
    // Nothing here calls setGrayEnabled, so the state must come from create() itself.
    EXPECT_TRUE(a->isGrayEnabled());
    EXPECT_EQ(a->getGLProgramState()->getGLProgram(), HZSpriteShaderGray::getShader());
    EXPECT_EQ(b->getGLProgramState()->getGLProgram(), a->getGLProgramState()->getGLProgram());
    EXPECT_EQ(HZSpriteShader::getShader("gray"), HZSpriteShaderGray::getShader());
    a->setPosition(Vec2(32, 32));
    scene->addChild(a);
    harness().step();
    // 0.299 × 255 = 76.2 for pure red; the last argument is the tolerance.
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(32, 32)), {0.299f, 0.299f, 0.299f, 1}, 1));
    // A missing picture gives null rather than an empty gray node.
    EXPECT_EQ(HZSpriteShaderGray::create("missing.png"), nullptr);
}

}  // namespace
