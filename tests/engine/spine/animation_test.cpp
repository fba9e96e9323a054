/*
 * Applies animations straight to a skeleton, without an AnimationState, and checks what each kind
 * of timeline writes. The fixture loads one skeleton whose animations each isolate a kind of key:
 * rotation, movement and scale, colour, attachment, draw order, mesh deform and IK. Most tests
 * pose the skeleton through poseAt and compare bone, slot or constraint values worked out by hand
 * from the setup pose and the keys. Tests for keys that act only when crossed call apply
 * themselves, since the previous time matters there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SpineTestSupport.h"
#include "engine/base/MathUtil.h"
#include "engine/spine/Animation.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Skin.h"

namespace engine::spine {
namespace {

using test::loadFixture;
using test::sameAngle;

// One bone "b" (setup: x 5, rotation 10, scaleX 2), slots s1..s3 (s1 shows "head", s3 a
// mesh), an IK constraint, and one animation per timeline kind.
const char* kTimelinesJson = R"({
  "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 5, "rotation": 10, "scaleX": 2},
            {"name": "t", "parent": "root", "y": 10}],
  "ik": [{"name": "aim", "bones": ["b"], "target": "t", "mix": 0}],
  "slots": [{"name": "s1", "bone": "b", "attachment": "head"}, {"name": "s2", "bone": "b"},
            {"name": "s3", "bone": "b", "attachment": "m"}],
  "skins": {"default": {
    "s1": {"head": {"width": 16, "height": 16}, "hatA": {"width": 16, "height": 16}},
    "s3": {"m": {"type": "mesh", "path": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                 "vertices": [0, 0, 10, 0, 10, 10], "hull": 3}}
  }},
  "animations": {
    "rotate": {"bones": {"b": {"rotate": [
        {"time": 0.5, "angle": 0}, {"time": 1.5, "angle": 100, "curve": "stepped"}, {"time": 2.5, "angle": 200}]}}},
    "bezier": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": [0, 0, 0, 1]}, {"time": 1, "angle": 80}]}}},
    "move": {"bones": {"b": {
        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -10}],
        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 1}]}}},
    "color": {"slots": {"s1": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}}},
    "swap": {"slots": {"s1": {"attachment": [{"time": 0.5, "name": "hatA"}, {"time": 1, "name": null}]}}},
    "order": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": "s1", "offset": 2}]}, {"time": 1}]},
    "deform": {"ffd": {"default": {"s3": {"m": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 4]}]}}}},
    "ik": {"ik": {"aim": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1, "bendPositive": false}]}}
  }
})";

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        loaded = loadFixture(kTimelinesJson);
        ASSERT_NE(loaded.data, nullptr);
        skeleton = std::make_unique<Skeleton>(*loaded.data);
    }
    // The setup pose, then the animation at `time` as a fresh application.
    void poseAt(const char* name, float time) {
        // Starting from the setup pose keeps values of an earlier call out of the result, for
        // instance when the time lies before the first key and the timeline writes nothing.
        skeleton->setToSetupPose();
        const Animation* animation = loaded.data->findAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        // The previous time of -1 lies before all keys, so even a key at 0 counts as crossed.
        animation->apply(*skeleton, -1.0f, time, false);
    }
    Bone& bone() { return *skeleton->findBone("b"); }

    test::LoadedSkeleton loaded;
    std::unique_ptr<Skeleton> skeleton;
};

// Key angles are added to the setup rotation of 10. At 1.0 s the linear part is half-way from 0 to
// 100, giving 10 + 50 = 60. For the Bezier case, the curve with control points (0, 0) and (0, 1)
// has x = 0.125 and y = 0.5 at its middle, so the angle is 10 + 0.5 × 80 = 50.
TEST_F(TimelineTest, RotateAtBetweenAndBeyondKeysWithLinearSteppedAndBezier) {
    struct Case {
        const char* animation;
        float time, rotation;
    };
    const Case cases[] = {
        {"rotate", 0.25f, 10},   // before the first key: setup pose
        {"rotate", 0.5f, 10},    // on the first key
        {"rotate", 1.0f, 60},    // half-way, linear
        {"rotate", 1.5f, 110},   // on a key
        {"rotate", 2.0f, 110},   // stepped: holds the earlier key
        {"rotate", 2.5f, 210},   // last key
        {"rotate", 9.0f, 210},   // beyond the last key
        {"bezier", 0.125f, 50},  // the curve passes (0.125, 0.5)
        {"bezier", 1.0f, 90},
    };
    for (const Case& c : cases) {
        poseAt(c.animation, c.time);
        EXPECT_TRUE(sameAngle(c.rotation, bone().getRotation())) << c.animation << " at " << c.time;
    }
    EXPECT_FLOAT_EQ(loaded.data->findAnimation("rotate")->getDuration(), 2.5f);
}

// At 0.5 s the keys give a translation of (5, -5) and a scale of 2 in x. With the setup values 5
// and 2 that makes x = 5 + 5 = 10 and scaleX = 2 × 2 = 4. Past the last key the end values hold: 5
// + 10 = 15 and 2 × 3 = 6.
TEST_F(TimelineTest, TranslateAddsToAndScaleMultipliesTheSetupPose) {
    poseAt("move", 0.5f);
    EXPECT_FLOAT_EQ(bone().getX(), 10.0f);
    EXPECT_FLOAT_EQ(bone().getY(), -5.0f);
    EXPECT_FLOAT_EQ(bone().getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(bone().getScaleY(), 1.0f);
    poseAt("move", 3.0f);
    EXPECT_FLOAT_EQ(bone().getX(), 15.0f);
    EXPECT_FLOAT_EQ(bone().getScaleX(), 6.0f);

    // Blending half-way from the current pose.
    skeleton->setToSetupPose();
    // With a weight of 0.5 the result lies between the current and the full pose: x from 5 to 15
    // gives 10, scaleX from 2 to 6 gives 4.
    loaded.data->findAnimation("move")->apply(*skeleton, -1.0f, 1.0f, false, 0.5f);
    EXPECT_FLOAT_EQ(bone().getX(), 10.0f);
    EXPECT_FLOAT_EQ(bone().getScaleX(), 4.0f);
}

TEST_F(TimelineTest, ColorInterpolates) {
    poseAt("color", 0.5f);
    Slot& slot = *skeleton->findSlot("s1");
    EXPECT_FLOAT_EQ(slot.getR(), 0.5f);
    EXPECT_FLOAT_EQ(slot.getA(), 0.5f);
    poseAt("color", 2.0f);
    EXPECT_FLOAT_EQ(slot.getG(), 0.0f);
}

// An attachment key acts only when the time from the previous to the current call passes it. The
// end of that range is included and the start is not, so a key is applied once by consecutive
// calls.
TEST_F(TimelineTest, AttachmentKeysApplyWhenCrossed) {
    const Animation& swap = *loaded.data->findAnimation("swap");
    Slot& slot = *skeleton->findSlot("s1");
    Attachment* head = skeleton->getAttachment(0, "head");
    Attachment* hat = skeleton->getAttachment(0, "hatA");
    swap.apply(*skeleton, -1.0f, 0.25f, false);
    EXPECT_EQ(slot.getAttachment(), head);
    // The range ends exactly on the key at 0.5 s, which counts.
    swap.apply(*skeleton, 0.25f, 0.5f, false);
    EXPECT_EQ(slot.getAttachment(), hat);
    // Set by hand between keys: stays until the next key is crossed.
    slot.setAttachment(head);
    swap.apply(*skeleton, 0.5f, 0.75f, false);
    EXPECT_EQ(slot.getAttachment(), head);
    // The key at 1 s has a null name, which empties the slot.
    swap.apply(*skeleton, 0.75f, 1.25f, false);
    EXPECT_EQ(slot.getAttachment(), nullptr);
    // A loop wrap from after the last key to before the first re-applies the last key.
    slot.setAttachment(head);
    // A previous time later than the current one signals the wrap. The key at 1 s lies between 0.9
    // s and the end, so it clears the slot again.
    swap.apply(*skeleton, 0.9f, 0.25f, false);
    EXPECT_EQ(slot.getAttachment(), nullptr);
}

// An offset of 2 moves s1 from place 0 to place 2, and the slots without an offset fill the
// remaining places in their setup order. The key at 1 s lists no offsets and so brings the setup
// order back.
TEST_F(TimelineTest, DrawOrderKeysMoveSlotsAndRestoreTheSetupOrder) {
    poseAt("order", 0.75f);
    // Held as a reference, so the checks after the second apply see the new order.
    const auto& order = skeleton->getDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->getData().name, "s2");
    EXPECT_EQ(order[1]->getData().name, "s3");
    EXPECT_EQ(order[2]->getData().name, "s1");
    loaded.data->findAnimation("order")->apply(*skeleton, 0.75f, 1.5f, false);
    EXPECT_EQ(order[0]->getData().name, "s1");
    EXPECT_EQ(order[2]->getData().name, "s3");
}

// The second key moves only the second vertex, by (4, 4), starting at float 2. Half-way there from
// an undeformed first key adds (2, 2), so (10, 0) becomes (12, 2) and the other vertices stay as
// they are.
TEST_F(TimelineTest, DeformKeysOffsetMeshVertices) {
    Slot& slot = *skeleton->findSlot("s3");
    ASSERT_NE(slot.getAttachment(), nullptr);
    poseAt("deform", 0.5f);
    const std::vector<float>& v = slot.getAttachmentVertices();
    ASSERT_EQ(v.size(), 6u);
    const float expected[6] = {0, 0, 12, 2, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;

    // World vertices use the deform (bone b: at (5, 0), turned 10°, scaled 2 in x).
    skeleton->updateWorldTransform();
    // The fixture declares the attachment of s3 as a mesh, which makes this cast valid.
    auto* mesh = static_cast<MeshAttachment*>(slot.getAttachment());
    float world[6];
    mesh->computeWorldVertices(0, 0, slot, world);
    float rad = 10.0f * 3.14159265f / 180.0f;
    // The vertex (12, 2) is scaled to (24, 2), turned by 10° and moved by 5 in x. The IK
    // constraint has a setup mix of 0, so it does not turn the bone here.
    EXPECT_NEAR(world[2], 5 + 12 * 2 * std::cos(rad) - 2 * std::sin(rad), 1e-3);
    EXPECT_NEAR(world[3], 12 * 2 * std::sin(rad) + 2 * std::cos(rad), 1e-3);

    // Another attachment drops the deform.
    slot.setAttachment(nullptr);
    EXPECT_TRUE(slot.getAttachmentVertices().empty());
}

// The mix is interpolated, but the bend direction is not: it keeps the value of the earlier key
// until the key at 1 s is reached.
TEST_F(TimelineTest, IkMixAndBendKeys) {
    poseAt("ik", 0.5f);
    IkConstraint& ik = *skeleton->findIkConstraint("aim");
    EXPECT_FLOAT_EQ(ik.getMix(), 0.5f);
    EXPECT_EQ(ik.getBendDirection(), 1);
    poseAt("ik", 1.0f);
    EXPECT_FLOAT_EQ(ik.getMix(), 1.0f);
    EXPECT_EQ(ik.getBendDirection(), -1);
    // The world rotation is solved only here, from the mix and direction that the animation wrote.
    // The vector from b to t is (-5, 10), about 116.6°.
    skeleton->updateWorldTransform();
    // Bone b at (5, 0) aims at t (0, 10).
    EXPECT_TRUE(sameAngle(radiansToDegrees(std::atan2(10.0f, -5.0f)), bone().getWorldRotation()));
}

// The animation lasts 2.5 s, so 3.5 s wraps to 1.0 s and must give the same 60° as the linear case
// above.
TEST_F(TimelineTest, LoopingApplyWrapsTime) {
    const Animation& rotate = *loaded.data->findAnimation("rotate");
    skeleton->setToSetupPose();
    rotate.apply(*skeleton, -1.0f, 2.5f + 1.0f, true);  // = 1.0 into the second loop
    EXPECT_TRUE(sameAngle(60.0f, bone().getRotation()));
}

}  // namespace
}  // namespace engine::spine
