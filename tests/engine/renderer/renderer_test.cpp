/*
 * Draws small scenes through a Renderer into the test GL context and judges them by the pixels
 * read back and by the draw-call and vertex counts. The usual path is to build a texture and
 * vertices, init() commands from them, queue these with addCommand(), and let render() or flush()
 * do the drawing. Commands are queued by pointer, so they and their vertices have to stay in place
 * until that call. The GL context, program cache, autorelease pool and log sink are shared between
 * tests, so tests reset what they touch. The last tests need no Renderer and call the GL state
 * cache and the program classes directly.
 */
#include "engine/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLCapabilities.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/ScissorCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TrianglesCommand.h"
#include "tests/engine/renderer/GLTestContext.h"

namespace engine {
namespace {

using test::GLTestContext;
using test::near;

// Gives a square texture of one colour, so the result does not depend on texture coordinates.
// Commands are given only the GL name from getName(), a plain number that keeps nothing alive, so
// a test must hold the returned RefPtr until it has rendered.
RefPtr<Texture2D> solidTexture(Color4B color, int size = 4) {
    RefPtr<Image> pixels = test::solidImage(color, size, size);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithData(pixels->getData(), pixels->getDataLen(), PixelFormat::RGBA8888, size, size, true);
    return texture;
}

// Builds an upright rectangle from its lower left corner, with y growing upwards: quadAt(40, 40,
// 60, 30) has bl at (40, 40) and tr at (100, 70). Texture v runs the other way, 0 at the top and 1
// at the bottom, so the first row of an image lands on the upper edge.
V3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h, Color4B color = Color4B(255, 255, 255, 255)) {
    V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(x, y + h, 0), color, Tex2F(0, 0)};
    q.bl = {Vec3(x, y, 0), color, Tex2F(0, 1)};
    q.tr = {Vec3(x + w, y + h, 0), color, Tex2F(1, 0)};
    q.br = {Vec3(x + w, y, 0), color, Tex2F(1, 1)};
    return q;
}

// One program state for almost all commands here, so that batches split only on what a test
// varies, such as texture, blend or command kind. UniformValuesTakePartInTheMaterial makes its own
// states because there the state is what varies.
GLProgramState* defaultState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
}

// googletest builds a new fixture object for each test, so queues and counters of the renderer
// start fresh while the GL context behind it carries over.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so no test draws without a
        // working context.
        ASSERT_TRUE(GLTestContext::get().ok()) << SDL_GetError();
        GLTestContext::get().reset();
        renderer.setProjection(GLTestContext::projection());
        // Black is the background the pixel checks rely on: a colour channel reading 0 means that
        // nothing was drawn there.
        renderer.clear(Color4F(0, 0, 0, 1));
    }
    // Runs while the renderer member still exists, since fixture members are destroyed only after
    // TearDown().
    void TearDown() override { AutoreleasePool::current().clear(); }

    Renderer renderer;
};

// Commands of one material must merge however many they are: 1000 quads of 4 vertices give one
// call with 4000 vertices.
TEST_F(RendererTest, ThousandQuadsOnOneTextureGoOutInOneDrawCall) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    // Both vectors get their full size up front. The loop hands out addresses of their elements,
    // and growing a vector would move them before render() reads them.
    std::vector<V3F_C4B_T2F_Quad> quads(1000);
    std::vector<QuadCommand> commands(1000);
    for (int i = 0; i < 1000; ++i) {
        // Lays out 5 rows of 200 quads, one unit apart in x and ten in y; i = 401 lands at (1,
        // 20). Neighbours overlap, which is harmless as all are the same white.
        quads[i] = quadAt(float(i % 200), float(i / 200) * 10, 4, 4);
        commands[i].init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &quads[i], 1,
                         Mat4::identity());
        renderer.addCommand(&commands[i]);
    }
    renderer.render();
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    EXPECT_EQ(renderer.getDrawnVertices(), 4000u);
    EXPECT_TRUE(near(GLTestContext::pixel(1, 1), Color4B(255, 255, 255, 255)));
}

TEST_F(RendererTest, QuadBatchesAreQuadPrimitivesExactlyWhereTheContextHasThem) {
    const GLCapabilities caps = GLCapabilities::query();
    // getenv() returns null when the variable is not set, so the pointer is tested before a string
    // is made from it. Unset, or any value but "gles2", means a desktop context is expected.
    const char* api = std::getenv("TAMVO_GL");
    const bool gles2 = api && std::string(api) == "gles2";
    EXPECT_EQ(caps.desktop, !gles2);
    EXPECT_EQ(caps.quads, !gles2);

    // A sheared quad alone, then the same beside triangles of its material: the same pixels
    // either way, the first as a quad primitive where there are quads.
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    V3F_C4B_T2F_Quad quad = quadAt(40, 40, 60, 30);
    // Only the top corners move, giving the outline (40, 40), (100, 40), (120, 70), (60, 70). A
    // slanted shape shows up a wrong corner order or a wrong split into triangles, which a plain
    // rectangle could hide.
    quad.tl.vertices.x += 20;
    quad.tr.vertices.x += 20;
    // Draws the quad on a cleared frame, with or without a triangle in the same batch, and returns
    // the lower 128 rows as RGBA bytes. Each run must come to one draw call, so the triangle
    // really changes how the quad's own batch is drawn instead of adding a second one.
    auto draw = [&](bool withTriangles) {
        renderer.clear(Color4F(0, 0, 0, 1));
        renderer.addQuads(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &quad, 1,
                          Mat4::identity());
        if (withTriangles) {
            // The bl corner of each helper quad serves as one vertex, giving a small triangle
            // (200, 200), (204, 200), (200, 204). It lies above the 128 rows read back, so it
            // cannot make the two pictures differ.
            const V3F_C4B_T2F far[3] = {quadAt(200, 200, 4, 4).bl, quadAt(204, 200, 4, 4).bl,
                                        quadAt(200, 204, 4, 4).bl};
            const uint16_t indices[3] = {0, 1, 2};
            renderer.addTriangles(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), far, 3,
                                  indices, 3, Mat4::identity());
        }
        renderer.render();
        EXPECT_EQ(renderer.getDrawCalls(), 1u);
        std::vector<uint8_t> px(static_cast<size_t>(GLTestContext::kWidth) * 128 * 4);
        glReadPixels(0, 0, GLTestContext::kWidth, 128, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    const std::vector<uint8_t> alone = draw(false);
    // Asked between the two draws, while the quad-only batch is still the last one drawn.
    EXPECT_EQ(renderer.drawsQuadPrimitives(), caps.quads);
    EXPECT_TRUE(alone == draw(true));
    // Inside the sheared outline and outside it.
    EXPECT_TRUE(near(GLTestContext::pixel(60, 65), Color4B(255, 255, 255, 255)));
    // At y = 65 the left edge has moved to 40 + 20 * 25 / 30, about 57, so x = 42 is outside
    // although the unsheared quad would cover it. At y = 45 the right edge is near 103, so x = 115
    // is outside although it lies within the bounding box.
    EXPECT_TRUE(near(GLTestContext::pixel(42, 65), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(GLTestContext::pixel(115, 45), Color4B(0, 0, 0, 255)));
}

// Only neighbours in the queue may merge; commands are not regrouped by material, as that would
// change what covers what. So "abab" takes 4 calls although it has two materials, and "aAaa"
// splits into a, A and aa, which makes 3.
TEST_F(RendererTest, MaterialChangesSplitBatches) {
    RefPtr<Texture2D> a = solidTexture(Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> b = solidTexture(Color4B(0, 255, 0, 255));
    struct Case {
        const char* pattern;  // one letter per command: texture a/b, or A = a with additive blend
        uint32_t drawCalls;
    };
    const Case cases[] = {
        {"aaaa", 1}, {"abab", 4}, {"aabb", 2}, {"aAaa", 3}, {"a", 1}, {"", 0},
    };
    for (const Case& c : cases) {
        std::string pattern = c.pattern;
        std::vector<V3F_C4B_T2F_Quad> quads(pattern.size());
        std::vector<QuadCommand> commands(pattern.size());
        for (size_t i = 0; i < pattern.size(); ++i) {
            quads[i] = quadAt(float(i) * 8, 0, 8, 8);
            Texture2D* t = pattern[i] == 'b' ? b.get() : a.get();
            BlendFunc blend = pattern[i] == 'A' ? BlendFunc::additive() : BlendFunc::alphaPremultiplied();
            commands[i].init(0, t->getName(), defaultState(), blend, &quads[i], 1, Mat4::identity());
            renderer.addCommand(&commands[i]);
        }
        renderer.render();
        // The counts are exact for each pattern with no reset in between, so getDrawCalls() has to
        // start over with each render(). The empty pattern after "a" shows this: it must give 0,
        // not the 1 left from before.
        EXPECT_EQ(renderer.getDrawCalls(), c.drawCalls) << c.pattern;
    }
}

// Program states are compared by content, not by address: s1 and s2 are separate objects with
// equal values and must batch together, while s3 differs in one uniform and must not.
TEST_F(RendererTest, UniformValuesTakePartInTheMaterial) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::kPositionTextureColorAlphaTest);
    ASSERT_NE(program, nullptr);
    RefPtr<GLProgramState> s1 = GLProgramState::create(program);
    RefPtr<GLProgramState> s2 = GLProgramState::create(program);
    RefPtr<GLProgramState> s3 = GLProgramState::create(program);
    s1->setUniformFloat("u_alphaValue", 0.5f);
    s2->setUniformFloat("u_alphaValue", 0.5f);
    s3->setUniformFloat("u_alphaValue", 0.25f);
    EXPECT_TRUE(s1->equals(*s2));
    // Equal states must have equal hashes. Nothing is asked of the hash of s3, because different
    // states may collide and equals() then has to decide.
    EXPECT_EQ(s1->hash(), s2->hash());
    EXPECT_FALSE(s1->equals(*s3));

    V3F_C4B_T2F_Quad quads[3] = {quadAt(0, 0, 4, 4), quadAt(8, 0, 4, 4), quadAt(16, 0, 4, 4)};
    QuadCommand commands[3];
    GLProgramState* states[3] = {s1.get(), s2.get(), s3.get()};
    for (int i = 0; i < 3; ++i) {
        commands[i].init(0, texture->getName(), states[i], BlendFunc::alphaPremultiplied(), &quads[i], 1,
                         Mat4::identity());
        renderer.addCommand(&commands[i]);
    }
    renderer.render();
    // The first two quads share a call and the third needs its own.
    EXPECT_EQ(renderer.getDrawCalls(), 2u);
}

TEST_F(RendererTest, GlobalOrderSortsStablyAndModelViewPlacesGeometry) {
    RefPtr<Texture2D> red = solidTexture(Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> green = solidTexture(Color4B(0, 255, 0, 255));
    RefPtr<Texture2D> blue = solidTexture(Color4B(0, 0, 255, 255));
    // All three overlap at (20, 20). Green is queued first but has the highest global order;
    // red and blue share an order, so blue (queued later) covers red.
    V3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    QuadCommand g, r, b;
    // Moves the shared quad from (0, 0)-(10, 10) to (15, 15)-(25, 25), so (20, 20) is inside it
    // and (5, 5) is where it would show if the matrix were ignored.
    Mat4 move = Mat4::translation(15, 15, 0);
    g.init(5, green->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, move);
    r.init(1, red->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, move);
    b.init(1, blue->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, move);
    renderer.addCommand(&g);
    renderer.addCommand(&r);
    renderer.addCommand(&b);
    renderer.render();
    EXPECT_TRUE(near(GLTestContext::pixel(20, 20), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(GLTestContext::pixel(5, 5), Color4B(0, 0, 0, 255)));  // moved away

    renderer.clear(Color4F(0, 0, 0, 1));
    // The queue is empty after render(), so the order can be changed and the same commands queued
    // again without another init(). The sorted order is now green (0), red (1), blue (1), which
    // leaves blue on top.
    g.setGlobalOrder(0);
    renderer.addCommand(&g);
    renderer.addCommand(&r);
    renderer.addCommand(&b);
    renderer.render();
    EXPECT_TRUE(near(GLTestContext::pixel(20, 20), Color4B(0, 0, 255, 255)));
}

// A custom command is a barrier: the batch collected so far must be drawn before its function
// runs, and geometry after it must not join that batch. All three commands have order 0, so they
// keep the order in which they were added.
TEST_F(RendererTest, CustomCommandRunsAtItsPlaceAfterEarlierGeometry) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    V3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    QuadCommand before, after;
    before.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    after.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    std::vector<uint32_t> seen;
    CustomCommand custom;
    // The function runs inside render() and not here, so the captured locals have to outlive that
    // call. It records its findings for checking afterwards.
    custom.init(0, [&]() {
        seen.push_back(renderer.getCurrentFrameStats().drawCalls);
        // What was queued before is on screen already.
        seen.push_back(GLTestContext::pixel(5, 5).r);
    });
    renderer.addCommand(&before);
    renderer.addCommand(&custom);
    renderer.addCommand(&after);
    renderer.render();
    // Two entries also mean that the function ran exactly once. The check is fatal because the
    // next lines index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 1u);
    EXPECT_EQ(seen[1], 255u);
    EXPECT_EQ(renderer.getDrawCalls(), 2u);  // the custom command split the batch
}

// Nested scissors intersect, so an inner rectangle can never widen an outer one. The outer spans
// 10 to 110 and the inner 50 to 150 on both axes, which leaves 50 to 110.
TEST_F(RendererTest, ScissorClipsAndNestsByIntersection) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    V3F_C4B_T2F_Quad full = quadAt(0, 0, 256, 256);
    QuadCommand quad;
    quad.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &full, 1, Mat4::identity());
    ScissorCommand outer, inner, popInner, popOuter;
    outer.initPush(0, Rect(10, 10, 100, 100));
    inner.initPush(0, Rect(50, 50, 100, 100));  // clipped to (50,50)-(110,110)
    popInner.initPop(0);
    popOuter.initPop(0);
    // Push, draw and pop share one global order and depend on the stable sort to stay in this
    // sequence. A different order on one of them would move it out of its bracket.
    renderer.addCommand(&outer);
    renderer.addCommand(&inner);
    renderer.addCommand(&quad);
    renderer.addCommand(&popInner);
    renderer.addCommand(&popOuter);
    renderer.render();
    EXPECT_EQ(GLTestContext::pixel(60, 60).r, 255);
    EXPECT_EQ(GLTestContext::pixel(105, 105).r, 255);
    // (115, 115) and (140, 140) lie in the inner rectangle only and (20, 20) in the outer one
    // only, so each would turn white if one rectangle were used alone.
    EXPECT_EQ(GLTestContext::pixel(115, 115).r, 0);
    EXPECT_EQ(GLTestContext::pixel(20, 20).r, 0);
    EXPECT_EQ(GLTestContext::pixel(140, 140).r, 0);
    // The last pop must switch the test off again, or the clip would carry over into later drawing
    // and clears.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// A group has a queue of its own, which runs where the group command stands in the parent queue.
// Orders inside the group are therefore sorted apart from those outside.
TEST_F(RendererTest, GroupExecutesAtItsPlaceAndFlushRunsWhatIsQueued) {
    RefPtr<Texture2D> red = solidTexture(Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> blue = solidTexture(Color4B(0, 0, 255, 255));
    V3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    QuadCommand inGroup, afterGroup;
    GroupCommand group;
    group.init(&renderer, 0);
    renderer.addCommand(&group);
    // From here until popGroup(), addCommand() files commands under the group's queue. The group
    // command itself was added before this, so it sits in the parent queue.
    renderer.pushGroup(group.getRenderQueueId());
    inGroup.init(0, red->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    renderer.addCommand(&inGroup);
    renderer.popGroup();
    afterGroup.init(-1, blue->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    renderer.addCommand(&afterGroup);  // lower global order: drawn before the group
    renderer.flush();
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
    // flush() draws without closing the frame, so the running frame's stats are read here. There
    // are two calls because the two quads use different textures.
    EXPECT_EQ(renderer.getCurrentFrameStats().drawCalls, 2u);
    // Blue was queued last but has order -1, so it is drawn first and the group's red covers it.
    // Drawing in the order of adding would leave blue here.
    EXPECT_TRUE(near(GLTestContext::pixel(5, 5), Color4B(255, 0, 0, 255)));
}

// A flush between pushGroup() and popGroup() must keep both the group command and its contents:
// running the group now would miss whatever is still to be added to it.
TEST_F(RendererTest, FlushLeavesAnOpenGroupForLater) {
    RefPtr<Texture2D> red = solidTexture(Color4B(255, 0, 0, 255));
    V3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    QuadCommand inGroup;
    GroupCommand group;
    group.init(&renderer, 0);
    renderer.addCommand(&group);
    renderer.pushGroup(group.getRenderQueueId());
    inGroup.init(0, red->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    renderer.addCommand(&inGroup);
    renderer.flush();  // the group is still open: nothing of it may run yet
    EXPECT_EQ(GLTestContext::pixel(5, 5).r, 0);
    renderer.popGroup();
    renderer.render();
    EXPECT_EQ(GLTestContext::pixel(5, 5).r, 255);
    // One call in the final render() means that the group was kept by the flush and then drawn
    // once.
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
}

TEST_F(RendererTest, DiscardedCommandsAreNotDrawn) {
    RefPtr<Texture2D> red = solidTexture(Color4B(255, 0, 0, 255));
    V3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    QuadCommand command;
    command.init(0, red->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
    renderer.addCommand(&command);
    const uint64_t before = renderer.getExecutionId();
    renderer.discardQueues();
    // Only a change of the id is required, not a particular step. It is compared before render(),
    // so the discard alone must have caused it.
    EXPECT_NE(renderer.getExecutionId(), before);
    renderer.render();
    EXPECT_EQ(renderer.getDrawCalls(), 0u);
    EXPECT_EQ(GLTestContext::pixel(5, 5).r, 0);
}

// Bad indices must not reach GL. The whole command is dropped with one message, and the renderer
// still draws the next good command.
TEST_F(RendererTest, BadTrianglesAreSkippedWithALogLine) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    // The vertices use the default colour, so the red check at the end also relies on that colour
    // having full red.
    V3F_C4B_T2F verts[3] = {{Vec3(0, 0, 0), Color4B(), Tex2F()},
                            {Vec3(10, 0, 0), Color4B(), Tex2F()},
                            {Vec3(0, 10, 0), Color4B(), Tex2F()}};
    // With 3 vertices the valid indices are 0 to 2, so 7 is out of range.
    uint16_t indices[3] = {0, 1, 7};
    Triangles tris{verts, indices, 3, 3};
    TrianglesCommand command;
    command.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), tris, Mat4::identity());
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string& tag, const std::string& text) {
        if (tag == "Renderer") lines.push_back(text);
    });
    renderer.addCommand(&command);
    renderer.render();
    // The sink refers to the local lines vector, so it is removed before the first ASSERT. A
    // failing ASSERT returns at once and would otherwise leave the logger writing into a destroyed
    // vector.
    logSetSink({});
    EXPECT_EQ(renderer.getDrawCalls(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("out of range"), std::string::npos);

    // tris refers to this array, so the repaired index reaches the command through the second
    // init(). The point (2, 2) lies inside the triangle, as its coordinates add up to less than
    // 10.
    indices[2] = 2;
    command.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), tris, Mat4::identity());
    renderer.addCommand(&command);
    renderer.render();
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    EXPECT_EQ(GLTestContext::pixel(2, 2).r, 255);
}

// Batching goes by material and not by command kind: quad, triangle and quad make one call with 4
// + 3 + 4 = 11 vertices. The three colours show that each piece kept its own vertices and place.
TEST_F(RendererTest, QuadsAndTrianglesOfOneMaterialShareADrawCall) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    V3F_C4B_T2F_Quad q1 = quadAt(0, 0, 10, 10, Color4B(255, 0, 0, 255));
    V3F_C4B_T2F_Quad q2 = quadAt(40, 0, 10, 10, Color4B(0, 0, 255, 255));
    V3F_C4B_T2F verts[3] = {{Vec3(20, 0, 0), Color4B(0, 255, 0, 255), Tex2F()},
                            {Vec3(30, 0, 0), Color4B(0, 255, 0, 255), Tex2F()},
                            {Vec3(20, 10, 0), Color4B(0, 255, 0, 255), Tex2F()}};
    // These count from the command's own first vertex, although the four vertices of q1 come
    // before it in the batch. Green at (22, 2) shows that they still reach the right corners.
    uint16_t indices[3] = {0, 1, 2};
    QuadCommand a, c;
    TrianglesCommand b;
    a.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q1, 1, Mat4::identity());
    b.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), Triangles{verts, indices, 3, 3},
           Mat4::identity());
    c.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q2, 1, Mat4::identity());
    renderer.addCommand(&a);
    renderer.addCommand(&b);
    renderer.addCommand(&c);
    renderer.render();
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    EXPECT_EQ(renderer.getDrawnVertices(), 11u);
    EXPECT_EQ(GLTestContext::pixel(5, 5), Color4B(255, 0, 0, 255));
    EXPECT_EQ(GLTestContext::pixel(22, 2), Color4B(0, 255, 0, 255));
    EXPECT_EQ(GLTestContext::pixel(45, 5), Color4B(0, 0, 255, 255));
}

TEST_F(RendererTest, QuadsBeyondOneBufferAreSplitAcrossDrawCalls) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(255, 255, 255, 255));
    // Ten quads more than one batch holds. With a limit of 1000 vertices, for example, this would
    // be 260 quads, or 1040 vertices, split into 1000 and 40.
    const int count = Renderer::kMaxBatchVertices / 4 + 10;
    std::vector<V3F_C4B_T2F_Quad> quads(count, quadAt(0, 0, 1, 1));
    // The other quads pile up at the origin, while the last one, which falls into the second call,
    // stands alone at (200, 200). Its pixel proves that the remainder is drawn from the right
    // vertices.
    quads.back() = quadAt(200, 200, 5, 5);
    QuadCommand command;
    command.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), quads.data(), count,
                 Mat4::identity());
    renderer.addCommand(&command);
    renderer.render();
    EXPECT_EQ(renderer.getDrawCalls(), 2u);
    EXPECT_EQ(renderer.getDrawnVertices(), uint32_t(count) * 4);
    EXPECT_EQ(GLTestContext::pixel(202, 202).r, 255);
}

// The way vertices are uploaded must not affect the picture. The mode is switched on a live
// renderer, and the clear at the start of each pass keeps the green of the first from passing for
// the second.
TEST_F(RendererTest, BufferUploadModesDrawTheSame) {
    RefPtr<Texture2D> texture = solidTexture(Color4B(0, 255, 0, 255));
    for (auto mode : {Renderer::BufferUpload::SubData, Renderer::BufferUpload::Orphan}) {
        renderer.clear(Color4F(0, 0, 0, 1));
        renderer.setBufferUpload(mode);
        V3F_C4B_T2F_Quad q = quadAt(30, 30, 10, 10);
        QuadCommand command;
        command.init(0, texture->getName(), defaultState(), BlendFunc::alphaPremultiplied(), &q, 1, Mat4::identity());
        renderer.addCommand(&command);
        renderer.render();
        EXPECT_EQ(GLTestContext::pixel(35, 35).g, 255);
        EXPECT_EQ(GLTestContext::pixel(25, 25).g, 0);
    }
}

TEST(GLStateCacheTest, RedundantCallsAreSkippedAndCounted) {
    ASSERT_TRUE(GLTestContext::get().ok());
    GLTestContext::get().reset();
    RefPtr<Texture2D> texture = solidTexture(Color4B(1, 2, 3, 4));
    // Puts the cache into a known state before the counters are zeroed. Creating the texture may
    // have left it bound, and the first bind below would then count as skipped.
    GLStateCache::bindTexture2D(0, 0);
    GLStateCache::blendFunc(blend::kOne, blend::kOneMinusSrcAlpha);
    GLStateCache::resetCounters();
    // In turn the four calls are a new bind, a repeated bind, a repeated blend function and a new
    // one, which gives one bind, one blend change and two skips.
    GLStateCache::bindTexture2D(0, texture->getName());
    GLStateCache::bindTexture2D(0, texture->getName());
    GLStateCache::blendFunc(blend::kOne, blend::kOneMinusSrcAlpha);
    GLStateCache::blendFunc(blend::kSrcAlpha, blend::kOne);
    EXPECT_EQ(GLStateCache::counters().textureBinds, 1u);
    EXPECT_EQ(GLStateCache::counters().blendChanges, 1u);
    EXPECT_EQ(GLStateCache::counters().skipped, 2u);
    // Asks GL itself, since the counters alone would not show whether the one counted bind really
    // took place.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), texture->getName());
    // Deleting through the cache forgets the binding, so a recycled name is bound again.
    texture = nullptr;
    EXPECT_EQ(GLStateCache::boundTexture2D(0), 0u);
    // ONE/ZERO means no blending at all.
    GLStateCache::blendFunc(blend::kOne, blend::kZero);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Only the fragment source is broken, by an undeclared name, so the message must name that stage.
// The result is a null pointer and one error line.
TEST(GLProgramTest, BrokenSourceGivesNullAndLogsTheCompilerMessage) {
    ASSERT_TRUE(GLTestContext::get().ok());
    std::vector<std::string> lines;
    logSetSink([&](LogPriority priority, const std::string& tag, const std::string& text) {
        if (tag == "GLProgram" && priority == LogPriority::Error) lines.push_back(text);
    });
    GLProgram* program = GLProgram::createWithSources("void main() { gl_Position = vec4(0.0); }",
                                                      "void main() { gl_FragColor = nope; }");
    // Restored before the fatal check below, which could leave the function while the sink still
    // points at the local vector.
    logSetSink({});
    EXPECT_EQ(program, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("fragment"), std::string::npos);
}

TEST(GLProgramTest, EsSourcesBuildWhateverTheContext) {
    ASSERT_TRUE(GLTestContext::get().ok());
    // "smooth" is a plain name in GLSL ES 1.00 and a keyword of desktop GLSL 1.30; a source
    // with its own version line is taken as it is.
    const char* vertex = "attribute vec4 a_position; varying float v_smooth;\n"
                         "void main() { float smooth = 0.5; v_smooth = smooth; gl_Position = a_position; }";
    const char* fragment = "varying float v_smooth; void main() { gl_FragColor = vec4(v_smooth); }";
    EXPECT_NE(GLProgram::createWithSources(vertex, fragment), nullptr);
    // A version directive must come before all other code in a shader, so it is put in front on a
    // line of its own.
    EXPECT_NE(GLProgram::createWithSources(std::string("#version 100\n") + vertex,
                                           std::string("#version 100\n") + fragment),
              nullptr);
    // There is no fixture here to drain the pool, so the test does it itself while the context is
    // known to work.
    AutoreleasePool::current().clear();
}

TEST(GLProgramTest, StandardProgramsLinkWithTheirUniforms) {
    ASSERT_TRUE(GLTestContext::get().ok());
    GLProgramCache* cache = GLProgramCache::getInstance();
    struct Case {
        const char* name;
        GLProgram::BuiltinUniform uniform;
    };
    const Case cases[] = {
        {GLProgramCache::kPositionTextureColor, GLProgram::kUniformMVPMatrix},
        {GLProgramCache::kPositionTextureColorWorld, GLProgram::kUniformPMatrix},
        {GLProgramCache::kPositionTextureColorAlphaTest, GLProgram::kUniformAlphaValue},
        {GLProgramCache::kPositionTextureColorGray, GLProgram::kUniformSampler0},
        {GLProgramCache::kPositionColor, GLProgram::kUniformMVPMatrix},
        {GLProgramCache::kPositionColorWorld, GLProgram::kUniformPMatrix},
        {GLProgramCache::kLabelNormal, GLProgram::kUniformSampler0},
        {GLProgramCache::kLabelOutline, GLProgram::kUniformSampler0},
    };
    for (const Case& c : cases) {
        GLProgram* program = cache->getGLProgram(c.name);
        ASSERT_NE(program, nullptr) << c.name;
        // GL gives -1 for a uniform that is absent or that the linker removed as unused, so 0 and
        // above means the shader really uses it.
        EXPECT_GE(program->getBuiltinLocation(c.uniform), 0) << c.name;
        // Position must sit in slot 0 in each of these programs, so vertex data set up for that
        // slot fits whichever of them is in use.
        EXPECT_EQ(program->getAttribLocation("a_position"), 0) << c.name;
    }
    // This uniform has no entry in the table above and is looked up by its name.
    EXPECT_GE(cache->getGLProgram(GLProgramCache::kLabelOutline)->getUniformLocation("u_effectColor"), 0);
    // A fragment stage without a precision statement still compiles.
    EXPECT_NE(
        cache->addGLProgram("test.noprecision", "attribute vec4 a_position; void main() { gl_Position = a_position; }",
                            "void main() { gl_FragColor = vec4(1.0); }"),
        nullptr);
}

}  // namespace
}  // namespace engine
