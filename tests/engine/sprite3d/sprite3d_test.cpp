// The engine's 3D sprite: glTF loading, poses and node animations, the box, the depth-tested
// mesh pass among 2D nodes, and the ray against an oriented box.
#include <cmath>

#include "engine/actions/Repeat.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/actions/Animate3D.h"
#include "engine/scene/sprite3d/Sprite3D.h"
#include "tests/engine/sprite3d/ModelFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/SearchFolder.h"

using engine::AABB;
using engine::Color4B;
using engine::Vec2;
using engine::Vec3;

namespace {

// Compares each component on its own, so a failure shows which axis is off.
void expectVec3(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// Writes the two-box model to a folder of its own for each test and shows an empty scene to draw
// in. Tests then load the model by bare file name, which works only while that folder is among the
// searched ones.
class Sprite3DTest : public engine::test::PixelFrameTest<200> {
protected:
    // The base set-up comes first, since show() needs the running harness. If the model can't be
    // written, the assertion ends the set-up and the test body is not run.
    void SetUp() override {
        PixelFrameTest::SetUp();
        ASSERT_TRUE(sprite3dtest::writeModel(folder.path() + "boxes.gltf", sprite3dtest::twoBoxes()));
        scene = show();
    }
    engine::test::SearchFolder folder;
    engine::Scene* scene = nullptr;
};

TEST_F(Sprite3DTest, LoadsTheMeshesWithTheirHierarchy) {
    engine::Sprite3D* model = engine::Sprite3D::create("boxes.gltf");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getModelFile(), "boxes.gltf");
    ASSERT_EQ(model->getMeshCount(), 2u);
    EXPECT_EQ(model->getMeshName(0), "left");
    EXPECT_EQ(model->getMeshName(1), "right");
    ASSERT_EQ(model->getAnimations().size(), 2u);
    EXPECT_EQ(model->getAnimations()[0].name, "slide");
    EXPECT_NEAR(model->getAnimations()[0].duration, 2.0f, 1e-4f);

    // left: x −50…−10, y −10…10, z −5…5; right: x 20…40, y −10…30, z −15…15.
    AABB box = model->getAABBRelative();
    // The box encloses both meshes, so its sides come from different ones: the lowest x from the
    // left box, the z range from the deeper right box.
    expectVec3(box.min, Vec3(-50, -10, -15));
    expectVec3(box.max, Vec3(40, 30, 15));

    // Hidden meshes do not count.
    EXPECT_TRUE(model->setMeshVisible("right", false));
    EXPECT_FALSE(model->isMeshVisible("right"));
    box = model->getAABBRelative();
    expectVec3(box.min, Vec3(-50, -10, -5));
    expectVec3(box.max, Vec3(-10, 10, 5));
    EXPECT_FALSE(model->setMeshVisible("no such mesh", false));
    model->setMeshVisible("left", false);
    // With no visible mesh left there is nothing to enclose, and the box reports this through its
    // empty flag.
    EXPECT_TRUE(model->getAABBRelative().empty);
}

// The files fail in different ways: JSON without its closing brace, a well-formed scene with no
// nodes, an old version, another extension, and another format under the right extension. A
// missing file and an empty name must also give null.
TEST_F(Sprite3DTest, RefusesWhatItCannotRead) {
    folder.addText("broken.gltf", "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"mesh\":7}]");
    folder.addText("empty.gltf", "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[]}]}");
    folder.addText("old.gltf", "{\"asset\":{\"version\":\"1.0\"}}");
    folder.addText("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    folder.addText("disguised.gltf", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");  // another format under the name
    for (const char* file :
         {"missing.gltf", "broken.gltf", "empty.gltf", "old.gltf", "model.obj", "disguised.gltf", ""}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(engine::Sprite3D::create(file), nullptr);
    }
}

// Loading from bytes must give what the file gives: two meshes, three nodes (the root and one per
// box) and two animations.
TEST(ModelMemoryTest, TheSameModelFromBytes) {
    const std::string text = sprite3dtest::gltf::write(sprite3dtest::twoBoxes());
    engine::ModelData model;
    ASSERT_TRUE(engine::loadModelDataFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &model));
    EXPECT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.animations.size(), 2u);
    const std::string cut = text.substr(0, text.size() / 2);
    // The explicit length 8 keeps the zero bytes of the version field. The text after it stands
    // where the header's length and first chunk belong.
    const std::string glbHeader = std::string("glTF\x02\0\0\0", 8) + "nonsense";
    for (const std::string& bad : {cut, glbHeader, std::string("{}"), std::string("v 0 0 0\nf 1 1 1\n")}) {
        EXPECT_FALSE(engine::loadModelDataFromMemory(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &model));
    }
    // A null pointer is refused even when the size claims ten bytes.
    EXPECT_FALSE(engine::loadModelDataFromMemory(nullptr, 10, &model));
}

// The key times come from the buffer as they are: an animation whose times are not finite or go
// back is left out (its action would never end, or its keys could not be searched); the rest of
// the model still loads.
TEST(ModelMemoryTest, AnimationsWithUnusableKeyTimesAreLeftOut) {
    struct Case {
        const char* what;
        std::vector<float> times;
    };
    // The time 3e38 is still finite as a float, whose limit is about 3.4e38, so in that row
    // infinity arises only during loading.
    for (const Case& c : {Case{"overflowing to infinity", {0.0f, 3e38f}}, Case{"not a number", {0.0f, NAN}},
                          Case{"going back", {2.0f, 0.0f}}}) {
        SCOPED_TRACE(c.what);
        sprite3dtest::gltf::Model source = sprite3dtest::twoBoxes();
        // Only "slide" gets the bad times. "lift" stays sound, which lets the test tell leaving
        // out one animation from dropping them all.
        source.animations[0].channels[0].times = c.times;
        const std::string text = sprite3dtest::gltf::write(source);
        engine::ModelData model;
        ASSERT_TRUE(
            engine::loadModelDataFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &model));
        EXPECT_EQ(model.meshes.size(), 2u);
        EXPECT_EQ(model.animations.size(), 1u);
        // Stops here on an empty list, because the next lines read its first element.
        ASSERT_FALSE(model.animations.empty());
        EXPECT_EQ(model.animations[0].name, "lift");
        EXPECT_FLOAT_EQ(model.animations[0].duration, 1.0f);
    }
}

// The slide covers 100 units in 2 s, or 50 per second, so each expected position is the time in
// the animation times 50.
TEST_F(Sprite3DTest, AnimationsPlayOverARange) {
    engine::Sprite3D* model = engine::Sprite3D::create("boxes.gltf");
    ASSERT_NE(model, nullptr);
    scene->addChild(model);
    // Held by a RefPtr because every action below is made from it, across many frames.
    engine::RefPtr<engine::Animation3D> slide = engine::Animation3D::create("boxes.gltf", "slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(engine::Animation3D::create("boxes.gltf", "no such animation"), nullptr);
    EXPECT_EQ(engine::Animation3D::create("missing.gltf", "slide"), nullptr);
    EXPECT_EQ(engine::Animation3D::create("boxes.gltf")->getName(), "slide");  // the first
    const int node = model->findModelNode("rightNode");
    ASSERT_GE(node, 0);

    struct Case {
        float from, duration;
        float endX;  // the translation at from + duration (100 · t / 2)
    };
    // The first range runs from 0.5 s to 1.5 s, that is from x = 25 to 75. A duration of 0 means
    // up to the end of the animation: from 1 s to 2 s, ending at 100.
    for (const Case c : {Case{0.5f, 1.0f, 75.0f}, Case{0.0f, 0.5f, 25.0f}, Case{1.0f, 0.0f, 100.0f}}) {
        SCOPED_TRACE(c.from);
        engine::Animate3D* animate = engine::Animate3D::create(slide.get(), c.from, c.duration);
        ASSERT_NE(animate, nullptr);
        model->runAction(animate);
        harness().step();  // the first step applies the start
        // Element 12 is the x translation of the column-major matrix. Checking it after one step
        // proves the range starts at from, not at the start of the animation.
        EXPECT_NEAR(model->getModelNodeTransform(node).m[12], 100.0f * c.from / 2.0f, 0.01f);
        // Longer than any of the ranges, so the action has ended and must have left the list of
        // running ones; the pose it reached stays.
        harness().run(2.5);
        EXPECT_NEAR(model->getModelNodeTransform(node).m[12], c.endX, 0.01f);
        EXPECT_EQ(model->getNumberOfRunningActions(), 0u);
    }
    // The box follows the pose.
    EXPECT_NEAR(model->getAABBRelative().max.x, 110.0f, 0.01f);
    model->resetPose();
    EXPECT_NEAR(model->getAABBRelative().max.x, 40.0f, 0.01f);

    // Backwards over the same range ends at its start.
    engine::Animate3D* back = engine::Animate3D::create(slide.get(), 0.5f, 1.0f)->reverse();
    ASSERT_NE(back, nullptr);
    model->runAction(back);
    harness().run(1.5);
    EXPECT_NEAR(model->getModelNodeTransform(node).m[12], 25.0f, 0.01f);
    EXPECT_EQ(engine::Animate3D::create(nullptr, 0, 1), nullptr);
}

// Adds plain coloured squares and colour tests, so a pixel tells which object is on top.
class MeshPassTest : public Sprite3DTest {
protected:
    // Builds a 4 × 4 picture of one colour, 16 pixels of four bytes each, and hands it to the
    // texture cache under the given key.
    engine::Texture2D* solid(const Color4B& c, const std::string& key) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        image->initWithRawData(px.data(), px.size(), 4, 4, 4, false);
        return engine::TextureCache::getInstance()->addImage(image.get(), key);
    }
    // The key is made from red and green, which is enough to tell the green square from the yellow
    // one. The texture is 4 wide, so a square of 120 needs a scale of 30.
    engine::Sprite* square(const Color4B& c, const Vec2& at, float size) {
        engine::Sprite* s = engine::Sprite::createWithTexture(solid(c, "square" + std::to_string(c.r) + std::to_string(c.g)));
        s->setScale(size / 4.0f);
        s->setPosition(at);
        return s;
    }
    // The main channel need only pass 80, which leaves room for shading on a face; the low limit
    // on the others rules out mixes such as yellow.
    static bool reddish(const Color4B& c) { return c.r > 80 && c.g < 20 && c.b < 20; }
    static bool bluish(const Color4B& c) { return c.b > 80 && c.r < 20 && c.g < 20; }
};

// Around (100, 100) the front box spans 70 to 130, the back box 60 to 140 and the green square 40
// to 160. The yellow square spans 130 to 170. Each sample point is chosen where the expected
// object shows and the one above it does not reach.
TEST_F(MeshPassTest, MeshesTestDepthAndTwoDNodesKeepTheirOrder) {
    // Two boxes on the same spot: red in front (z = +40), blue behind (z = −40), red listed
    // first. Only a depth test shows red.
    sprite3dtest::gltf::Model model;
    model.boxes = {sprite3dtest::box("front", {0, 0, 40}, {60, 60, 10}, {1, 0, 0, 1}),
                   sprite3dtest::box("back", {0, 0, -40}, {80, 80, 10}, {0, 0, 1, 1})};
    model.nodes = {{"front", -1, {}, {}, {1, 1, 1}, 0}, {"back", -1, {}, {}, {1, 1, 1}, 1}};
    ASSERT_TRUE(sprite3dtest::writeModel(folder.path() + "depth.gltf", model));

    scene->addChild(square(Color4B(0, 255, 0, 255), Vec2(100, 100), 120));  // under the model
    engine::Sprite3D* boxes = engine::Sprite3D::create("depth.gltf");
    ASSERT_NE(boxes, nullptr);
    boxes->setPosition(Vec2(100, 100));
    scene->addChild(boxes);
    engine::Sprite* over = square(Color4B(255, 255, 0, 255), Vec2(150, 150), 40);  // after it
    scene->addChild(over);
    harness().step();

    EXPECT_TRUE(reddish(harness().readPixelAt(Vec2(100, 100))));   // the front box
    EXPECT_TRUE(bluish(harness().readPixelAt(Vec2(100, 65))));     // the back box around it
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 45)).g, 255);        // the 2D square under the model
    // This point lies inside both the back box and the yellow square, so it shows that a 2D node
    // added later is not hidden by the depth the meshes wrote.
    const Color4B top = harness().readPixelAt(Vec2(138, 138));     // the later square, over the box
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 255);
    // One call for each of the two squares and one for each of the two meshes.
    EXPECT_EQ(harness().director()->getRenderer()->getLastFrameStats().drawCalls, 4u);

    // Hidden meshes are not drawn.
    boxes->setMeshVisible("front", false);
    harness().step();
    // Blue here shows that the back box was covered by the front one, not missing.
    EXPECT_TRUE(bluish(harness().readPixelAt(Vec2(100, 100))));
}

TEST_F(MeshPassTest, MeshesHideEachOtherInTargetsWithAndWithoutDepth) {
    // As above, drawn into render textures: one with a depth buffer, one without (there the
    // meshes go through the renderer's depth target). The back box is drawn last.
    sprite3dtest::gltf::Model model;
    model.boxes = {sprite3dtest::box("front", {0, 0, 40}, {60, 60, 10}, {1, 0, 0, 1}),
                   sprite3dtest::box("back", {0, 0, -40}, {80, 80, 10}, {0, 0, 1, 1})};
    model.nodes = {{"front", -1, {}, {}, {1, 1, 1}, 0}, {"back", -1, {}, {}, {1, 1, 1}, 1}};
    ASSERT_TRUE(sprite3dtest::writeModel(folder.path() + "targets.gltf", model));
    for (const bool depth : {true, false}) {
        SCOPED_TRACE(depth ? "with depth" : "without depth");
        // These nodes are never added to a scene, so the RefPtrs keep them alive while they are
        // drawn.
        engine::RefPtr<engine::Sprite3D> boxes(engine::Sprite3D::create("targets.gltf"));
        ASSERT_TRUE(boxes);
        boxes->setPosition(Vec2(100, 100));
        engine::RefPtr<engine::RenderTexture> target(
            engine::RenderTexture::create(200, 200, engine::PixelFormat::RGBA8888, depth));
        ASSERT_TRUE(target);
        engine::RefPtr<engine::Sprite> under(square(Color4B(0, 255, 0, 255), Vec2(100, 100), 120));
        // Clears to transparent, so the alpha of an untouched pixel can be checked at the end. The
        // nodes must be drawn between this call and end(), the square first so that the model
        // covers it.
        target->beginWithClear(0, 0, 0, 0);
        target->renderNode(under.get());
        target->renderNode(boxes.get());
        target->end();
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(target->newImage(false));
        ASSERT_TRUE(image);
        EXPECT_TRUE(reddish(image->getPixel(100, 100)));  // the front box
        // The scene is symmetric about the middle of the target: row 65 and its mirror near 134
        // both lie in the blue rim, and rows 45 and 154 both in the green one. The checks
        // therefore hold whichever way the image rows run.
        EXPECT_TRUE(bluish(image->getPixel(100, 65)));    // the back box around it
        EXPECT_EQ(image->getPixel(100, 45).g, 255);       // the 2D square under the model
        EXPECT_EQ(image->getPixel(5, 5).a, 0);            // untouched
    }
}

TEST_F(MeshPassTest, NodeColourAndOpacityReachTheMesh) {
    engine::Sprite3D* model = engine::Sprite3D::create("boxes.gltf");
    ASSERT_NE(model, nullptr);
    model->setPosition(Vec2(100, 100));
    scene->addChild(model);
    harness().step();
    // The left box sits at x = -30 in the model, so with the model at 100 its centre is at 70,
    // clear of the blue box.
    const Color4B full = harness().readPixelAt(Vec2(70, 100));  // the red left box, front face
    ASSERT_TRUE(reddish(full));
    model->setOpacity(128);
    harness().step();
    const Color4B half = harness().readPixelAt(Vec2(70, 100));
    // Opacity 128 is about half of 255. The comparison is with the measured red, not with 255, so
    // shading does not affect it; the tolerance of 3 covers rounding.
    EXPECT_NEAR(half.r, full.r / 2, 3);
}

// A ray counts only forwards from its origin, and one that starts inside the box is a hit.
TEST(RayBoxTest, SlabsOfAnOrientedBox) {
    AABB unit;
    unit.add(Vec3(-1, -1, -1));
    unit.add(Vec3(1, 1, 1));
    struct Case {
        const char* name;
        engine::Mat4 transform;
        Vec3 origin, direction;
        bool hit;
    };
    // After scaling, the box reaches 2 along its own x axis and 1 along its own y, is turned 45°
    // and then moved to x = 10.
    const engine::Mat4 turned = engine::composeTransform(
        Vec3(10, 0, 0), engine::Quaternion::fromAxisAngle(Vec3(0, 0, 1), 3.14159265f / 4), Vec3(2, 1, 1));
    // The turned rows tell an oriented box from its bounding square, which reaches (2 + 1) · cos45
    // ≈ 2.12 from the centre. Offset (1.2, 1.2) lies about 1.70 along the long axis, within 2: a
    // hit. Offset (1.9, -1.9) is inside the square but about 2.69 along the short axis, beyond 1:
    // a miss.
    const Case cases[] = {
        {"straight through", engine::Mat4(), Vec3(0, 0, 10), Vec3(0, 0, -1), true},
        {"beside", engine::Mat4(), Vec3(1.5f, 0, 10), Vec3(0, 0, -1), false},
        {"pointing away", engine::Mat4(), Vec3(0, 0, 10), Vec3(0, 0, 1), false},
        {"from inside", engine::Mat4(), Vec3(0.5f, 0.5f, 0), Vec3(1, 0, 0), true},
        // Turned 45° and stretched along its own x: its corner reaches x = 10 + 2·cos45 + …
        {"turned, along its long diagonal", turned, Vec3(11.2f, 1.2f, 10), Vec3(0, 0, -1), true},
        {"turned, in its bounding square but outside the box", turned, Vec3(11.9f, -1.9f, 10), Vec3(0, 0, -1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew from the unit box for each row, because transform changes the box in place
        // and would otherwise add up over the rows.
        engine::OBB box(unit);
        box.transform(c.transform);
        EXPECT_EQ((engine::Ray{c.origin, c.direction}).intersects(box), c.hit);
    }
}

}  // namespace
