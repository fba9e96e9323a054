// The interactive 3D sprite: its box as touch area, content rectangles and animations.
#include "engine/actions/RotateActions.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprite3d/Sprite3D.h"
#include "framework/widgets/HZSprite3D.h"
#include "tests/engine/sprite3d/ModelFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/SearchFolder.h"

using engine::Rect;
using engine::Vec2;

namespace {

// Puts one model at (100, 100) in a 200 pixel frame. Both files hold the same two boxes; the
// second serves as a separate source of animations. The files are written before the model is
// created, since creation looks them up by name, and a failed assertion in SetUp keeps the test
// body from running with a null model.
class HZSprite3DTest : public engine::test::PixelFrameTest<200> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        ASSERT_TRUE(sprite3dtest::writeModel(folder.path() + "boxes.gltf", sprite3dtest::twoBoxes()));
        ASSERT_TRUE(sprite3dtest::writeModel(folder.path() + "moves.gltf", sprite3dtest::twoBoxes()));
        scene = show();
        model = HZSprite3D::create("boxes.gltf");
        ASSERT_NE(model, nullptr);
        model->setPosition(Vec2(100, 100));
        scene->addChild(model);
    }
    // Asks the model directly, without sending the touch through event dispatch, so only the box
    // test itself is measured.
    bool contains(const Vec2& point) {
        auto touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
        // The view location (frame pixels, y downwards) as the view would give it.
        touch->setTouchInfo(0, point, Vec2(point.x, 200 - point.y));
        return model->containsTouchLocation(touch.get());
    }
    engine::test::SearchFolder folder;
    engine::Scene* scene = nullptr;
    HZSprite3D* model = nullptr;
};

TEST_F(HZSprite3DTest, CreationRecordsTheModelAndItsSize) {
    EXPECT_EQ(model->getModelFileName(), "boxes.gltf");
    EXPECT_EQ(model->getModelTextureFileName(), "");
    EXPECT_EQ(HZBase::nodeHZInstanceType(model), HZBase::kHZInstanceSprite3D);
    // x −50…40, y −10…30.
    EXPECT_EQ(model->getContentSize(), engine::Size(90, 40));
    EXPECT_EQ(model->getContentScaleSize(), engine::Size(90, 40));
    EXPECT_EQ(model->getContentRectInWorld(), Rect(50, 90, 90, 40));
    EXPECT_EQ(model->getContentRectInNode(), Rect(-50, -10, 90, 40));
    model->setScale(2.0f);
    EXPECT_EQ(model->getContentScaleSize(), engine::Size(180, 80));

    EXPECT_EQ(HZSprite3D::create("missing.gltf"), nullptr);
    // A missing texture fails the creation even though the model file can be read.
    EXPECT_EQ(HZSprite3D::create("boxes.gltf", "missing.png"), nullptr);
}

TEST_F(HZSprite3DTest, TouchesAreTestedAgainstTheOrientedBox) {
    struct Case {
        const char* what;
        Vec2 point;
        bool inside;
    };
    // The model at (100, 100): left box x 50…90, y 90…110; right box x 120…140, y 90…130.
    const Case cases[] = {
        {"on the left box", {70, 100}, true},
        {"on the right box", {130, 125}, true},
        {"between the boxes: inside the box around both", {105, 100}, true},
        {"above the left box, below the top of the right one", {70, 125}, true},
        {"right of the model", {145, 100}, false},
        {"above the model", {100, 135}, false},
        {"below the model", {100, 85}, false},
    };
    // The tested box spans x 50…140 and y 90…130, so the gap at x 105 counts as inside while x 145
    // misses by 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contains(c.point), c.inside);
    }

    // Hidden meshes do not enlarge the box.
    model->setMeshVisible("right", false);
    EXPECT_FALSE(contains(Vec2(130, 125)));
    EXPECT_FALSE(contains(Vec2(105, 100)));
    EXPECT_TRUE(contains(Vec2(70, 100)));

    // Turned by 90° (clockwise on screen) the left box stands above the node: x 90…110,
    // y 110…150.
    model->setRotation(90.0f);
    EXPECT_TRUE(contains(Vec2(100, 140)));
    EXPECT_FALSE(contains(Vec2(100, 60)));
    EXPECT_FALSE(contains(Vec2(70, 100)));
    // With both meshes hidden nothing is left to hit.
    model->setMeshVisible("left", false);
    EXPECT_FALSE(contains(Vec2(100, 140)));
}

TEST_F(HZSprite3DTest, ATapOnTheModelIsAClick) {
    int clicks = 0;
    model->setOnClick([&](engine::Node*, HZTouchEvent*) { ++clicks; });
    harness().step();
    harness().tap(Vec2(145, 100));  // beside it
    harness().step();
    EXPECT_EQ(clicks, 0);
    harness().tap(Vec2(70, 100));
    harness().step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(HZSprite3DTest, AnimationsOverARange) {
    const int node = model->findModelNode("rightNode");
    ASSERT_GE(node, 0);
    // A long action unrelated to the model's animations; whether it is still counted shows if a
    // call stopped the others.
    model->runAction(engine::RotateBy::create(10.0f, 90.0f));

    // A missing animation gives none and stops nothing.
    EXPECT_EQ(model->playAnimation("", "no such animation", 0, 1, 1, true), nullptr);
    EXPECT_EQ(model->playAnimation("missing.gltf", "", 0, 1, 1, true), nullptr);
    EXPECT_EQ(model->getNumberOfRunningActions(), 1u);

    // The model's own "slide", twice over [0.5, 1.0], the others kept.
    engine::Action* slide = model->playAnimation("", "slide", 0.5f, 0.5f, 2, false);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(model->getNumberOfRunningActions(), 2u);
    harness().run(0.75);  // into the second pass
    EXPECT_FALSE(slide->isDone());
    harness().run(0.5);
    EXPECT_EQ(model->getNumberOfRunningActions(), 1u);
    // Element 12 is the x translation. "slide" moves 50 a second: 50 at 1.0 s here, and 100 at 2.0
    // s in the last check.
    EXPECT_NEAR(model->getModelNodeTransform(node).m[12], 50.0f, 0.01f);  // at 1.0 s

    // "lift" from another file, forever, stopping the rest.
    engine::Action* lift = model->playAnimation("moves.gltf", "lift", 0.0f, 1.0f, 0, true);
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(model->getNumberOfRunningActions(), 1u);
    harness().run(5.25);
    EXPECT_FALSE(lift->isDone());
    EXPECT_EQ(model->getNumberOfRunningActions(), 1u);

    // The first animation, whole, with the short form.
    model->stopAllActions();
    // Stopping the actions leaves the nodes where they were, so the pose is reset for the last
    // animation to start from a known state.
    model->resetPose();
    ASSERT_NE(model->playAnimation(0.0f, 2.0f, 1, true), nullptr);
    harness().run(2.5);
    EXPECT_NEAR(model->getModelNodeTransform(node).m[12], 100.0f, 0.01f);
}

TEST_F(HZSprite3DTest, ACloneIsTheSameModel) {
    // Both settings are changed before cloning so that the copy has something to carry over; the
    // untouched left mesh shows that visibility is copied mesh by mesh.
    model->setMeshVisible("right", false);
    model->setClickAble(true);
    engine::Node* copy = model->clone(true, true);
    ASSERT_NE(copy, nullptr);
    auto* copy3d = dynamic_cast<HZSprite3D*>(copy);
    ASSERT_NE(copy3d, nullptr);
    EXPECT_EQ(copy3d->getModelFileName(), "boxes.gltf");
    EXPECT_FALSE(copy3d->isMeshVisible("right"));
    EXPECT_TRUE(copy3d->isMeshVisible("left"));
    EXPECT_EQ(copy3d->getPosition(), model->getPosition());
    EXPECT_TRUE(copy3d->isClickAble());
}

}  // namespace
