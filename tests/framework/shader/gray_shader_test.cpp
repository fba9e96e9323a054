// The program cache and the gray look, read back from the frame buffer.
#include <cstdlib>
#include <vector>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/shader/HZSpriteShader.h"
#include "framework/shader/HZSpriteShaderGray.h"
#include "tests/framework/node/TestHZNode.h"
#include "tests/support/PixelFrameTest.h"

using engine::Color4B;
using engine::Vec2;
using hztest::TestHZNode;

namespace {

class GrayTest : public engine::test::PixelFrameTest<64> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        scene = show();
    }
    // Every pixel gets the same colour, so neither filtering nor scaling changes what is read
    // back.
    engine::Texture2D* solid(Color4B c, const std::string& key) {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        // adopt takes over the reference that new created instead of adding one, so the image is
        // released when this function returns.
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        image->initWithRawData(px.data(), px.size(), 8, 8, 4, false);
        return engine::TextureCache::getInstance()->addImage(image.get(), key);
    }
    // An 8 × 8 picture scaled to 16 × 16 at `position`.
    TestHZNode* picture(Color4B c, const Vec2& position) {
        // Pictures in one test must differ in red or green to get keys of their own: red gives
        // "solid2550", blue "solid00" and white "solid255255".
        TestHZNode* node = TestHZNode::createWithTexture(solid(c, "solid" + std::to_string(c.r) + std::to_string(c.g)));
        // At 16 pixels wide, the pictures the tests put at x = 16 and x = 48 cover 8 to 24 and 40
        // to 56, so they do not touch.
        node->setScale(2.0f);
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
    // A sprite without a program state yields null, so a comparison fails with a message instead
    // of crashing the test.
    static engine::GLProgram* programOf(engine::Sprite* sprite) {
        return sprite->getGLProgramState() ? sprite->getGLProgramState()->getGLProgram() : nullptr;
    }
    engine::Scene* scene = nullptr;
};

// The uint8_t channels are promoted to int before the subtraction, so a difference may be
// negative. Alpha is not compared.
bool within(const Color4B& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST_F(GrayTest, GrayOfPureRedIsPoint299) {
    // The ungrayed neighbour is the control: it shows that the texture and the frame give pure red
    // before the gray one is judged.
    picture(Color4B(255, 0, 0, 255), Vec2(16, 32));
    TestHZNode* gray = picture(Color4B(255, 0, 0, 255), Vec2(48, 32));
    gray->setGrayEnabled(true, false);
    harness().step();
    const Color4B normal = harness().readPixelAt(Vec2(16, 32));
    const Color4B grayed = harness().readPixelAt(Vec2(48, 32));
    EXPECT_TRUE(within(normal, 255, 0, 0, 1)) << int(normal.r) << " " << int(normal.g) << " " << int(normal.b);
    // 0.299 × 255 = 76.2
    RecordProperty("gray_of_red", grayed.r);
    EXPECT_TRUE(within(grayed, 76, 76, 76, 1)) << int(grayed.r) << " " << int(grayed.g) << " " << int(grayed.b);

    // The same node is switched back, which shows that graying replaces the program and leaves the
    // texture as it was.
    gray->setGrayEnabled(false, false);
    harness().step();
    const Color4B back = harness().readPixelAt(Vec2(48, 32));
    EXPECT_TRUE(within(back, 255, 0, 0, 1));
}

TEST_F(GrayTest, TheVertexColourIsAppliedBeforeGraying) {
    // p = v · t: white picture tinted green (0, 255, 0) → 0.587.
    TestHZNode* node = picture(Color4B(255, 255, 255, 255), Vec2(32, 32));
    // 0.587 × 255 = 149.7, hence the 150. Graying before tinting would leave white as it is and
    // then show pure green.
    node->setColor(engine::Color3B::green());
    node->setGrayEnabled(true, false);
    harness().step();
    const Color4B c = harness().readPixelAt(Vec2(32, 32));
    EXPECT_TRUE(within(c, 150, 150, 150, 1)) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST_F(GrayTest, TwoGrayNodesShareOneProgramObject) {
    TestHZNode* a = picture(Color4B(255, 0, 0, 255), Vec2(16, 32));
    TestHZNode* b = picture(Color4B(0, 0, 255, 255), Vec2(48, 32));
    a->setGrayEnabled(true, false);
    b->setGrayEnabled(true, false);
    engine::GLProgram* program = HZSpriteShaderGray::getShader();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(programOf(a), program);
    EXPECT_EQ(programOf(b), program);
    EXPECT_EQ(HZSpriteShader::getShader("gray"), program);
    // The source passed here is valid and would draw white, yet the program stored first is
    // returned: a taken name wins over new source.
    EXPECT_EQ(HZSpriteShader::addShader("gray", "void main() { gl_FragColor = vec4(1.0); }"), program);
}

TEST_F(GrayTest, RecursiveGrayReachesPlainAndInteractiveChildren) {
    TestHZNode* top = picture(Color4B(255, 0, 0, 255), Vec2(32, 32));
    // Nothing is drawn in this test. It compares program pointers, so the nodes can share one
    // texture and need no positions.
    TestHZNode* child = TestHZNode::createWithTexture(top->getTexture());
    top->addChild(child);
    engine::Sprite* plain = engine::Sprite::createWithTexture(top->getTexture());
    top->addChild(plain);
    engine::Sprite* plainGrandchild = engine::Sprite::createWithTexture(top->getTexture());
    plain->addChild(plainGrandchild);

    // The second argument extends the change to the children. The interactive child also records
    // the state, while the plain sprite has only its program exchanged.
    top->setGrayEnabled(true, true);
    engine::GLProgram* gray = HZSpriteShaderGray::getShader();
    EXPECT_TRUE(child->isGrayEnabled());
    EXPECT_EQ(programOf(top), gray);
    EXPECT_EQ(programOf(child), gray);
    EXPECT_EQ(programOf(plain), gray);
    EXPECT_NE(programOf(plainGrandchild), gray);  // plain children are not walked into

    top->setGrayEnabled(false, true);
    // Switching off has to put back the engine's standard sprite program, looked up here by its
    // cache key, on the plain child as well.
    engine::GLProgram* standard =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::kPositionTextureColorWorld);
    EXPECT_FALSE(child->isGrayEnabled());
    EXPECT_EQ(programOf(top), standard);
    EXPECT_EQ(programOf(child), standard);
    EXPECT_EQ(programOf(plain), standard);
}

TEST_F(GrayTest, AProgramThatDoesNotCompileIsNotCached) {
    EXPECT_EQ(HZSpriteShader::addShader("broken", "this is not glsl"), nullptr);
    EXPECT_EQ(HZSpriteShader::getShader("broken"), nullptr);
    // A name that was never used and one whose build failed look the same to the caller: both give
    // null.
    EXPECT_EQ(HZSpriteShader::getShader("never added"), nullptr);
}

}  // namespace
