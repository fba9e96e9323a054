/*
 * Plays, fades, binds, touches and clones a skeleton node made from the pet fixture, and compares
 * what it reports with values worked out from that fixture. Most tests start from addPet(), change
 * the node, let the harness run frames and then read back, because fades, bindings and animation
 * tracks advance with the frames. Positions and rectangles are checked both in the node's own
 * space and in world space. The last two tests look at who holds the skeleton data, through
 * reference counts and pointer comparison, after the cache and the original node have let go.
 */
#include <cmath>

#include "SkeletonTestSupport.h"
#include "engine/scene/Node.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Bone.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Slot.h"

namespace skeletontest {
namespace {

using engine::Vec2;
using SkeletonNodeTest = SkeletonTest;

TEST_F(SkeletonNodeTest, PlaybackQueriesAndStartedNames) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    // A track on which nothing was played counts as completed and not looping, and its names are
    // empty strings. Unknown animations give null.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_FALSE(node->isAnimationLoop(5));
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    EXPECT_EQ(node->getAnimationName(0), "");
    EXPECT_EQ(node->getAnimation("nosuch"), nullptr);
    EXPECT_NE(node->getEvent("step"), nullptr);

    // The last argument is the track, so "walk" and "jump" run side by side and each track answers
    // for its own name and loop flag.
    node->playAnimation("walk", true, 0);
    node->playAnimation("jump", false, 1);
    harness().step();
    EXPECT_EQ(node->getPlayingAnimationName(0), "walk");
    EXPECT_EQ(node->getAnimationName(0), "walk");
    EXPECT_EQ(node->getAnimationName(1), "jump");
    EXPECT_TRUE(node->isAnimationLoop(0));
    EXPECT_FALSE(node->isAnimationLoop(1));
    EXPECT_FALSE(node->isSkeletonAniCompleted(1));
    // Once the one-shot has run out, its track may still report completion or may already be
    // emptied; either outcome is accepted.
    harness().run(0.6);
    EXPECT_TRUE(node->isSkeletonAniCompleted(1) || node->getPlayingAnimationName(1).empty());

    node->playAnimation("idle", true, 0);
    harness().step();
    EXPECT_EQ(node->getAnimationName(0), "idle");
    node->stopAllAnimation();
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    EXPECT_EQ(node->getAnimationName(0), "idle");  // the last started stays known
}

TEST_F(SkeletonNodeTest, EventTimesByNameStringAndTimeline) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    struct Case {
        const char* animation;
        const char* event;
        const char* string;
        int timeline;
        float expected;
    };
    // A null string leaves the string out of the match and the earliest event counts: "step" gives
    // 0.5 although another "step" carrying "right" sits at 0.75. Timeline -1 searches without
    // restricting the timeline, while an index that does not exist finds nothing. As a result, -1
    // means not found, also for an unknown animation or event.
    const Case cases[] = {
        {"walk", "step", nullptr, -1, 0.5f},    {"walk", "step", "right", -1, 0.75f},
        {"walk", "hop", nullptr, -1, 0.25f},    {"walk", "hop", "", -1, -1.0f},
        {"walk", "step", "none", -1, -1.0f},    {"walk", "step", nullptr, 0, 0.5f},
        {"walk", "step", nullptr, 3, -1.0f},    {"idle", "step", nullptr, -1, -1.0f},
        {"nosuch", "step", nullptr, -1, -1.0f},
    };
    for (const Case& c : cases) {
        // The message swaps a null string for "(none)", since streaming a null const char* is
        // undefined behaviour.
        EXPECT_FLOAT_EQ(node->getAnimationEventTime(c.animation, c.event, c.string, c.timeline), c.expected)
            << c.animation << " " << c.event << " " << (c.string ? c.string : "(none)") << " " << c.timeline;
    }
}

TEST_F(SkeletonNodeTest, MixesForEveryOrderedPair) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    const char* names[] = {"walk", "idle", "jump"};
    // The 3 is the number of names. Three names make nine ordered pairs: the six with different
    // ends get 0.4, and the three from an animation to itself keep the default mix.
    node->setAnimationMix(names, 3, 0.4f);
    const auto* state = node->getStateData();
    for (const char* from : names) {
        for (const char* to : names) {
            const float expected = std::string(from) == to ? state->getDefaultMix() : 0.4f;
            EXPECT_FLOAT_EQ(state->getMix(node->getAnimation(from), node->getAnimation(to)), expected)
                << from << " → " << to;
        }
    }
}

TEST_F(SkeletonNodeTest, SlotFades) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    // Nothing happens for duration 0, for the opacity the slot already has, or an unknown slot.
    node->slotFadeTo("hat", 0.0f, 0);
    node->slotFadeTo("hat", 1.0f, 255);
    node->slotFadeTo("nosuch", 1.0f, 0);
    EXPECT_EQ(node->getSlotFadeCount(), 0u);
    harness().run(0.1);
    EXPECT_EQ(node->getSlotOpacity("hat"), 255);
    // An unknown slot answers 255 just like an untouched one, so this value does not prove that a
    // slot exists.
    EXPECT_EQ(node->getSlotOpacity("nosuch"), 255);

    // Down to 0 in 0.25 s: exactly at the target, and the fade gone in that same frame.
    node->slotFadeOut("hat", 0.25f);
    ASSERT_EQ(node->getSlotFadeCount(), 1u);
    int frames = 0;
    // The opacity must be above 0 before each step while the fade is still counted, so a fade that
    // lingered for a frame after reaching 0 would fail here. The limit of 100 frames keeps a fade
    // that never ends from hanging the test.
    while (node->getSlotFadeCount() > 0 && frames < 100) {
        EXPECT_GT(node->findSlot("hat")->getA(), 0.0f);
        harness().step();
        ++frames;
    }
    EXPECT_EQ(node->findSlot("hat")->getA(), 0.0f);
    // 0.25 s at 60 frames a second is 15 frames; one frame of slack absorbs rounding in the summed
    // frame times.
    EXPECT_NEAR(frames, 15, 1);

    // Up to 128, and a second fade of the same slot replaces the first.
    node->slotFadeTo("hat", 1.0f, 200);
    node->slotFadeTo("hat", 0.5f, 128);
    EXPECT_EQ(node->getSlotFadeCount(), 1u);
    // 0.7 s is past the end of the second fade (0.5 s) but not of the first (1.0 s), so resting
    // exactly on 128 shows that only the second one ran.
    harness().run(0.7);
    EXPECT_FLOAT_EQ(node->findSlot("hat")->getA(), 128 / 255.0f);
    EXPECT_EQ(node->getSlotOpacity("hat"), 128);

    node->slotFadeIn("hat", 1.0f);
    node->slotFadeIn("body", 1.0f);  // already 255
    // The same fade-in that added nothing at 255 is accepted once the opacity is 51, which makes
    // two fades together with "hat".
    node->setSlotOpacity("body", 51);
    node->slotFadeIn("body", 1.0f);
    EXPECT_EQ(node->getSlotFadeCount(), 2u);
    node->stopSlotFadeTo("hat");
    EXPECT_EQ(node->getSlotFadeCount(), 1u);
    node->clearSlotFadeTo();
    EXPECT_EQ(node->getSlotFadeCount(), 0u);
}

TEST_F(SkeletonNodeTest, SlotAndBonePositions) {
    HZSkeletonAnimation* node = addPet(Vec2(100, 50));
    ASSERT_NE(node, nullptr);
    harness().step();
    // These are in the node's space. The world position adds the node's own place: (10, 50) +
    // (100, 50) = (110, 100). An unknown slot gives the zero vector.
    EXPECT_EQ(node->getBonePosition("hat"), Vec2(10, 50));
    EXPECT_EQ(node->getSlotPosition("hat"), Vec2(10, 50));
    EXPECT_EQ(node->getBoneWorldPosition("hat"), Vec2(110, 100));
    EXPECT_EQ(node->getSlotWorldPosition("nosuch"), Vec2());
    Vec2 anchor, position;
    engine::Size size;
    // Starts at a value that is not expected, so the 0 checked below must have been written by
    // getSlotInfo.
    float rotation = -1;
    node->getSlotInfo("hat", &anchor, &position, &size, &rotation);
    EXPECT_EQ(position, Vec2(110, 100));
    EXPECT_EQ(size, engine::Size(16, 8));
    EXPECT_FLOAT_EQ(rotation, 0.0f);
    // hat: x 4, y 2, rotation 90, 16 × 8: ((-0 - 2) / 16 + 0.5, (-0 + 4) / 8 + 0.5).
    EXPECT_NEAR(anchor.x, 0.375f, 1e-5f);
    EXPECT_NEAR(anchor.y, 1.0f, 1e-5f);
    EXPECT_EQ(node->getSlotAnchorPoint("nosuch"), Vec2());
}

// Bound under a parent scaled by 2, inside a skeleton scaled by 1.5: half of bone × chain.
TEST_F(SkeletonNodeTest, BoneBindingFollowsPositionRotationAndScaleChains) {
    auto* holder = engine::Node::create();
    holder->setScale(1.5f);
    holder->setRotation(10.0f);
    scene->addChild(holder);
    HZSkeletonAnimation* node = HZSkeletonAnimation::createWithFile("pet.json", "pet.atlas");
    ASSERT_NE(node, nullptr);
    holder->addChild(node);
    auto* parent = engine::Node::create();
    parent->setScale(2.0f);
    parent->setPosition(Vec2(40, 40));
    scene->addChild(parent);
    auto* follower = engine::Node::create();
    parent->addChild(follower);
    // Stretching one axis only makes the x and y scales differ, so mixing up the axes would show
    // in the checks below.
    node->findBone("hat")->setScaleX(3.0f);
    // The point (1, 1) is an offset in the skeleton's space, 5 is added to the followed rotation
    // and 0.5 multiplies the followed scale. The binding takes effect in the next frame, so the
    // step has to come before the checks.
    node->bindNodeToBone(follower, "hat", Vec2(1, 1), true, 5.0f, true, 0.5f);
    node->removeBindNode(scene.get());  // never bound: nothing
    EXPECT_EQ(node->getBoneBindingCount(), 1u);
    harness().step();
    const engine::spine::Bone* hat = node->findBone("hat");
    // The skeleton's chain multiplies and the follower's parent divides, so that the follower's
    // size on screen matches: 1.5 / 2 × 0.5 = 0.375, and a bone world scale of 3 would give 1.125.
    EXPECT_NEAR(follower->getScaleX(), hat->getWorldScaleX() * 1.5f / 2.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(follower->getScaleY(), hat->getWorldScaleY() * 1.5f / 2.0f * 0.5f, 1e-5f);
    // Bone angles and node rotation turn in opposite directions, hence the minus. The 5 comes from
    // the binding and the 10 from the holder.
    EXPECT_NEAR(follower->getRotation(), -hat->getWorldRotation() + 5.0f + 10.0f, 1e-4f);
    // The follower's position is in its parent's space, which is moved and doubled, so both points
    // are taken to world space before they are compared.
    const Vec2 world = node->convertToWorldSpace(node->getBonePosition("hat") + Vec2(1, 1));
    const Vec2 onScreen = parent->convertToWorldSpace(follower->getPosition());
    EXPECT_NEAR(onScreen.x, world.x, 1e-3f);
    EXPECT_NEAR(onScreen.y, world.y, 1e-3f);
    node->removeBindNode(follower);
    EXPECT_EQ(node->getBoneBindingCount(), 0u);
}

TEST_F(SkeletonNodeTest, TouchRectangleAndContentRectangles) {
    HZSkeletonAnimation* node = addPet(Vec2(300, 300));
    ASSERT_NE(node, nullptr);
    node->setScale(2.0f);
    harness().step();
    // Bounds in the skeleton: body (-6..26, 4..36), hat turned a quarter (10..18, 44..60).
    const engine::Rect inNode = node->getContentRectInNode();
    EXPECT_NEAR(inNode.getMinX(), -6.0f, 1e-3f);
    EXPECT_NEAR(inNode.getMinY(), 4.0f, 1e-3f);
    EXPECT_NEAR(inNode.getMaxY(), 60.0f, 1e-3f);
    const engine::Rect world = node->getContentRectInWorld();
    EXPECT_NEAR(world.getMinX(), 300 - 12.0f, 1e-3f);
    EXPECT_NEAR(node->getContentScaleSize().height, 2 * 56.0f, 1e-3f);

    int clicks = 0;
    node->setOnClick([&clicks](engine::Node*, HZTouchEvent*) { ++clicks; });
    // The tap at (320, 340) is (10, 20) in the skeleton, the middle of the body. The next one, at
    // (380, 340), is (40, 20), past the right edge at 26.
    harness().tap(Vec2(300 + 2 * 10, 300 + 2 * 20));  // on the body
    harness().tap(Vec2(300 + 2 * 40, 300 + 2 * 20));  // beside it
    EXPECT_EQ(clicks, 1);
    // The tap that missed lies 80 right of the node and 40 above it, within half of 200 on both
    // axes, so the fixed size now catches it.
    node->setTouchAbleSize(engine::Size(200, 200));  // around the anchor (0, 0)
    harness().tap(Vec2(300 + 2 * 40, 300 + 2 * 20));
    EXPECT_EQ(clicks, 2);

    // A turned node reports its turned box.
    node->setRotation(90.0f);
    // A quarter turn swaps the sides: the scaled box of 64 × 112 is reported as 112 × 64.
    const engine::Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 2 * 56.0f, 1e-2f);
    EXPECT_NEAR(turned.size.height, 2 * 32.0f, 1e-2f);
}

TEST_F(SkeletonNodeTest, ClonesShareTheDataAndKeepItAlive) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    HZSkeletonData* shared = node->getSharedData();
    ASSERT_NE(shared, nullptr);
    // The count is compared relative to this value, as the cache and the node already hold
    // references; a clone sharing the data adds exactly one.
    const uint32_t before = shared->getReferenceCount();
    node->setOpacity(100);
    node->setOnClick([](engine::Node*, HZTouchEvent*) {});
    // The RefPtr keeps the copy alive while it is outside the scene. With both flags true the
    // click setting comes along; with both false, further down, it does not.
    engine::RefPtr<HZSkeletonAnimation> copy(node->cloneWithSkeletonData(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shared->getReferenceCount(), before + 1);
    EXPECT_EQ(copy->getSharedData(), shared);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_TRUE(copy->isClickAble());
    engine::RefPtr<engine::Node> full(node->clone(false, false));
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(static_cast<HZSkeletonAnimation*>(full.get())->isClickAble());

    // The original and the cache let go: the copies still play on the data.
    node->removeFromParent();
    full = nullptr;
    HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
    harness().step();
    // Only the copy still holds the data, and that hold is also what keeps the raw pointer
    // "shared" valid here.
    EXPECT_EQ(shared->getReferenceCount(), 1u);
    scene->addChild(copy.get());
    copy->playAnimation("walk", true);
    harness().run(0.2);
    EXPECT_EQ(copy->getPlayingAnimationName(), "walk");
}

TEST_F(SkeletonNodeTest, OwnAndForeignDataCreators) {
    HZSkeletonAnimation* own = HZSkeletonAnimation::createOwned("pet.json", "pet.atlas");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isOwnsSkeletonData());
    EXPECT_EQ(own->getSkeletonDataFile(), "pet.json");
    EXPECT_EQ(own->getSharedData(), nullptr);
    // A node that read its own data reports no shared data object, yet its skeleton data can be
    // handed to another node, which then uses it without owning it.
    HZSkeletonAnimation* foreign = HZSkeletonAnimation::createWithData(own->getSharedSkeletonData());
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(foreign->isOwnsSkeletonData());
    HZSkeletonAnimation* byBase = HZSkeletonAnimation::createWithFile("pet");
    ASSERT_NE(byBase, nullptr);
    EXPECT_FALSE(byBase->isOwnsSkeletonData());
    EXPECT_EQ(byBase->getSkeletonDataFile(), "");  // the cache path records no names
    // A copy of a node that read its own data reads its own too.
    engine::RefPtr<HZSkeletonAnimation> copy(own->cloneWithSkeletonData(false, false));
    ASSERT_NE(copy, nullptr);
    // Different pointers show that the files were read a second time rather than the data being
    // shared.
    EXPECT_NE(copy->getSkeletonData(), own->getSkeletonData());
    EXPECT_EQ(HZSkeletonAnimation::createWithFile("missing.json", "missing.atlas"), nullptr);
}

}  // namespace
}  // namespace skeletontest
