/*
 * Checks bone transforms, inverse kinematics, skins and region corners against values worked out
 * by hand. The skeleton tests load JSON through loadFixture, build a Skeleton on the returned data
 * and read its bones or slots back. Bone poses are read after updateWorldTransform, which also
 * applies the IK constraints, so the tests call it again after changing a mix. The skin test
 * compares attachment pointers with those held by the skeleton data. The region test needs no
 * skeleton: it sets a placement, calls updateOffset and reads the corners.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SpineTestSupport.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Skin.h"

namespace engine::spine {
namespace {

using test::loadFixture;
using test::sameAngle;

// The two JSON fragments are pasted after a comma and before a closing brace, so each needs at
// least one member and no comma at either end.
struct WorldCase {
    const char* name;
    const char* parent;  // JSON members of the parent bone
    const char* child;   // JSON members of the child bone
    float worldX, worldY, worldRotation, worldScaleX, worldScaleY;
};

// Expected values worked out by hand: position = parent position + parent matrix × local
// position, rotation and scale accumulate unless inheritance is switched off.
const WorldCase kWorldCases[] = {
    {"rotated parent", "\"x\": 10, \"rotation\": 90", "\"x\": 20, \"rotation\": 15", 10, 20, 105, 1, 1},
    {"scaled parent", "\"scaleX\": 2, \"scaleY\": 3", "\"x\": 5, \"y\": 5, \"scaleX\": 0.5", 10, 15, 0, 1, 3},
    {"rotated and scaled parent", "\"rotation\": 90, \"scaleX\": 2", "\"x\": 3", 0, 6, 90, 2, 1},
    {"no scale inherited", "\"scaleX\": 2, \"scaleY\": 3", "\"x\": 5, \"inheritScale\": false", 10, 0, 0, 1, 1},
    {"no rotation inherited", "\"rotation\": 90", "\"x\": 4, \"rotation\": 10, \"inheritRotation\": false", 0, 4, 10, 1,
     1},
    {"flipped parent", "\"flipX\": true", "\"x\": 4, \"y\": 2", -4, 2, 0, 1, 1},
};

// Inheritance flags affect only the child's own rotation or scale, not its position. With parent
// scale 2 and inheritScale off, local x 5 still lands at 10 while the child's scale stays 1. A
// flip mirrors the position, 4 to -4, yet leaves world rotation at 0 and scale at 1. For the
// rotated and scaled parent, (3, 0) is first stretched to (6, 0), then turned 90° to (0, 6).
TEST(SkeletonTest, WorldTransformsFollowParentsAndInheritanceFlags) {
    for (const WorldCase& c : kWorldCases) {
        std::string json =
            std::string("{\"bones\": [{\"name\": \"root\"}, {\"name\": \"parent\", \"parent\": \"root\", ") + c.parent +
            "}, {\"name\": \"child\", \"parent\": \"parent\", " + c.child + "}]}";
        // Declared before the skeleton, so the data is destroyed after the skeleton built on it.
        auto loaded = loadFixture(json);
        ASSERT_NE(loaded.data, nullptr) << c.name;
        Skeleton skeleton(*loaded.data);
        skeleton.updateWorldTransform();
        const Bone& child = *skeleton.findBone("child");
        EXPECT_NEAR(child.getWorldX(), c.worldX, 1e-4) << c.name;
        EXPECT_NEAR(child.getWorldY(), c.worldY, 1e-4) << c.name;
        EXPECT_TRUE(sameAngle(c.worldRotation, child.getWorldRotation())) << c.name;
        EXPECT_NEAR(child.getWorldScaleX(), c.worldScaleX, 1e-5) << c.name;
        EXPECT_NEAR(child.getWorldScaleY(), c.worldScaleY, 1e-5) << c.name;
    }
}

// The read scale of 2 multiplies lengths and positions alike: the root goes to (6, 8), the child's
// x to 20 and its length to 14. The flip then mirrors the whole skeleton about x = 0, giving -6
// for the root and -6 - 20 = -26 for the child, with y unchanged at 8.
TEST(SkeletonTest, SkeletonFlipAndScaledRead) {
    auto loaded = loadFixture(
        R"({"bones": [{"name": "root", "x": 3, "y": 4}, {"name": "b", "parent": "root", "x": 10, "length": 7}]})",
        2.0f);
    ASSERT_NE(loaded.data, nullptr);
    EXPECT_FLOAT_EQ(loaded.data->findBone("b")->length, 14.0f);
    Skeleton skeleton(*loaded.data);
    skeleton.setFlipX(true);
    skeleton.updateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton.getRootBone()->getWorldX(), -6.0f);
    EXPECT_FLOAT_EQ(skeleton.findBone("b")->getWorldX(), -26.0f);
    EXPECT_FLOAT_EQ(skeleton.findBone("b")->getWorldY(), 8.0f);
    // World to local and back.
    float lx, ly, wx, wy;
    // The point lies 4 to the left of the bone and 1 above it. Because the bone's x axis points
    // left under the flip, local x comes out as +4, not -4.
    skeleton.findBone("b")->worldToLocal(-30.0f, 9.0f, &lx, &ly);
    skeleton.findBone("b")->localToWorld(lx, ly, &wx, &wy);
    EXPECT_NEAR(wx, -30.0f, 1e-4);
    EXPECT_NEAR(wy, 9.0f, 1e-4);
    EXPECT_NEAR(lx, 4.0f, 1e-4);  // mirrored x axis
}

// Seen from the arm at the origin, the target at (0, 10) lies at 90° in the world. The base
// already contributes 30°, so the constraint must give the arm a local rotation of 60°.
TEST(SkeletonTest, OneBoneIkAimsAtTheTarget) {
    const char* json = R"({
      "bones": [{"name": "root"}, {"name": "base", "parent": "root", "rotation": 30},
                {"name": "arm", "parent": "base"}, {"name": "target", "parent": "root", "x": 0, "y": 10}],
      "ik": [{"name": "aim", "bones": ["arm"], "target": "target"}]
    })";
    auto loaded = loadFixture(json);
    ASSERT_NE(loaded.data, nullptr);
    Skeleton skeleton(*loaded.data);
    skeleton.updateWorldTransform();
    const Bone& arm = *skeleton.findBone("arm");
    EXPECT_TRUE(sameAngle(60.0f, arm.getRotationIK()));
    EXPECT_TRUE(sameAngle(90.0f, arm.getWorldRotation()));
    EXPECT_FLOAT_EQ(arm.getRotation(), 0.0f);  // the animated rotation is untouched

    // Half the mix goes half way from the animated 0° to the solved 60°. The second update has to
    // start from getRotation again: blending from the earlier IK result would leave the arm at
    // 60°.
    skeleton.findIkConstraint("aim")->setMix(0.5f);
    skeleton.updateWorldTransform();
    EXPECT_TRUE(sameAngle(30.0f, arm.getRotationIK()));
}

// The bend is the bare JSON literal for bendPositive, pasted without quotes. Both rotations are
// local ones, as getRotationIK returns them, so the child's angle is relative to the upper bone.
struct TwoBoneCase {
    const char* bend;
    float targetX, targetY;
    float parentRotation, childRotation;
};

// A positive bend keeps the upper bone at 0°, puts the elbow at (10, 0) and turns the lower bone
// 90° up to (10, 10). A negative bend mirrors this: upper at 90°, elbow at (0, 10), and the lower
// bone's -90° brings it back to heading 0°.
TEST(SkeletonTest, TwoBoneIkBendsSoTheTipReachesTheTarget) {
    // Segments of 10 and 10: a target at (10, 10) is reached with a right angle at the elbow.
    const TwoBoneCase cases[] = {
        {"true", 10, 10, 0, 90},
        {"false", 10, 10, 90, -90},
        {"true", 100, 0, 0, 0},  // out of reach: the chain stretches towards it
    };
    for (const TwoBoneCase& c : cases) {
        std::string json =
            std::string(R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
            {"name": "lower", "parent": "upper", "x": 10, "length": 10},
            {"name": "target", "parent": "root", "x": )") +
            std::to_string(c.targetX) + ", \"y\": " + std::to_string(c.targetY) +
            R"(}], "ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "target", "bendPositive": )" + c.bend +
            "}]}";
        auto loaded = loadFixture(json);
        ASSERT_NE(loaded.data, nullptr);
        Skeleton skeleton(*loaded.data);
        skeleton.updateWorldTransform();
        const Bone& upper = *skeleton.findBone("upper");
        const Bone& lower = *skeleton.findBone("lower");
        EXPECT_TRUE(sameAngle(c.parentRotation, upper.getRotationIK())) << c.bend << " " << c.targetX;
        EXPECT_TRUE(sameAngle(c.childRotation, lower.getRotationIK())) << c.bend << " " << c.targetX;
        // The chain is 20 long at most, so the target at x = 100 is left out here; only its
        // straight pose can be checked.
        if (c.targetX < 20) {
            float tipX, tipY;
            // The lower bone is 10 long along its own x axis, which makes local (10, 0) its tip.
            lower.localToWorld(10, 0, &tipX, &tipY);
            EXPECT_NEAR(tipX, c.targetX, 1e-3);
            EXPECT_NEAR(tipY, c.targetY, 1e-3);
        }
    }
}

// Slot order matters: the skin test looks attachments up by index, with head 0, hat 1 and body 2.
// Lookup goes by the key inside the slot's entry ("hat"), not by the inner name ("hatA"), so skins
// a and b answer the same key with different attachments. The body colour reads as red ff, green
// 80 (128), blue 00, alpha 40 (64).
const char* kSkinsJson = R"({
  "bones": [{"name": "root"}],
  "slots": [
    {"name": "head", "bone": "root", "attachment": "head"},
    {"name": "hat", "bone": "root"},
    {"name": "body", "bone": "root", "attachment": "body", "color": "ff800040", "additive": true}
  ],
  "skins": {
    "default": {"body": {"body": {"name": "head", "width": 16, "height": 16}}},
    "a": {"head": {"head": {"name": "hatA"}}, "hat": {"hat": {"name": "hatA"}}},
    "b": {"head": {"head": {"name": "hatB"}}, "hat": {"hat": {"name": "hatB"}}}
  }
})";

TEST(SkeletonTest, SkinSwitchKeepsAttachedAttachmentsByName) {
    auto loaded = loadFixture(kSkinsJson);
    ASSERT_NE(loaded.data, nullptr);
    const SkeletonData& data = *loaded.data;
    Skeleton skeleton(data);
    Slot& head = *skeleton.findSlot("head");
    Slot& hat = *skeleton.findSlot("hat");
    Slot& body = *skeleton.findSlot("body");
    EXPECT_EQ(head.getAttachment(), nullptr);  // "head" exists in named skins only
    EXPECT_EQ(body.getAttachment(), data.defaultSkin->getAttachment(2, "body"));
    EXPECT_EQ(body.getData().blendMode, BlendMode::Additive);
    EXPECT_NEAR(body.getG(), 128 / 255.0f, 1e-6);
    EXPECT_NEAR(body.getA(), 64 / 255.0f, 1e-6);

    // First skin: slots take the new skin's attachment named by their setup pose.
    ASSERT_TRUE(skeleton.setSkin("a"));
    Skin* a = data.findSkin("a");
    Skin* b = data.findSkin("b");
    EXPECT_EQ(head.getAttachment(), a->getAttachment(0, "head"));
    EXPECT_EQ(hat.getAttachment(), nullptr);  // no setup attachment

    // Next skin: what shows an attachment of the old skin switches by name; the rest stays.
    ASSERT_TRUE(skeleton.setAttachment("hat", "hat"));
    EXPECT_EQ(hat.getAttachment(), a->getAttachment(1, "hat"));
    ASSERT_TRUE(skeleton.setSkin("b"));
    EXPECT_EQ(head.getAttachment(), b->getAttachment(0, "head"));
    EXPECT_EQ(hat.getAttachment(), b->getAttachment(1, "hat"));
    // The body shows an attachment of the default skin, not of skin a, so the switch to b leaves
    // it alone.
    EXPECT_EQ(body.getAttachment(), data.defaultSkin->getAttachment(2, "body"));

    // A failed switch keeps the current skin.
    EXPECT_FALSE(skeleton.setSkin("nope"));
    EXPECT_EQ(skeleton.getSkin(), b);
    EXPECT_FALSE(skeleton.setAttachment("hat", "missing"));
    EXPECT_FALSE(skeleton.setAttachment("missing", "hat"));
    // An empty name is a valid request that clears the slot, unlike an unknown attachment or slot,
    // which returns false.
    EXPECT_TRUE(skeleton.setAttachment("hat", ""));
    EXPECT_EQ(hat.getAttachment(), nullptr);

    // The default skin answers what the skin does not have.
    EXPECT_EQ(skeleton.getAttachment("body", "body"), data.defaultSkin->getAttachment(2, "body"));
    // The setup pose is resolved through the current skin, so the head gets b's attachment even
    // though the default skin has none for it.
    skeleton.setToSetupPose();
    EXPECT_EQ(head.getAttachment(), b->getAttachment(0, "head"));
}

TEST(SkeletonTest, RegionOffsetsFollowPlacement) {
    // A 16 × 16 picture, placed at (10, 0), 2× wide, turned 90°: corners by hand.
    RegionAttachment region("r");
    // The arguments are the packed part's offset, its size and the original size. Here the part
    // fills the whole original, so nothing is stripped.
    region.setRegionGeometry(0, 0, 16, 16, 16, 16);
    region.setX(10);
    region.setWidth(16);
    region.setHeight(16);
    region.setScaleX(2);
    region.setRotation(90);
    region.updateOffset();
    const float* o = region.getOffset();
    // Local corners before turning: (-16, -8) (-16, 8) (16, 8) (16, -8); turned 90°: (x, y) → (-y, x).
    const float expected[8] = {18, -16, 2, -16, 2, 16, 18, 16};
    // The corners run bottom left, top left, top right, bottom right, as x, y pairs. The first one
    // is (-16, -8), turned to (8, -16) and then moved by 10 to (18, -16), so scale and rotation
    // come before the translation.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(o[i], expected[i], 1e-4) << i;

    // Stripped whitespace: a 10 × 8 packed part at offset (2, 3) of a 16 × 16 original.
    RegionAttachment stripped("s");
    stripped.setRegionGeometry(2, 3, 10, 8, 16, 16);
    stripped.setWidth(32);  // drawn twice the original size
    stripped.setHeight(32);
    stripped.updateOffset();
    const float* s = stripped.getOffset();
    // Drawing 32 wide from an original of 16 doubles the offset (2, 3) to (4, 6) and the part to
    // 20 × 16. Corners are measured from the centre of the original, not of the packed part, hence
    // the -16: bottom left (-12, -10), top right (8, 6).
    EXPECT_NEAR(s[RegionAttachment::kBLX], -16 + 4, 1e-4);
    EXPECT_NEAR(s[RegionAttachment::kBLY], -16 + 6, 1e-4);
    EXPECT_NEAR(s[RegionAttachment::kTRX], -16 + 4 + 20, 1e-4);
    EXPECT_NEAR(s[RegionAttachment::kTRY], -16 + 6 + 16, 1e-4);
}

}  // namespace
}  // namespace engine::spine
