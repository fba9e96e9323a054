// Layout timelines: the file format, binding by animation action tag, the play operations on
// clones, restricting and re-targeting, durations at any speed, nested-layout playback.
#include "LayoutTestSupport.h"
#include "framework/layout/HZActionTimeline.h"
#include "framework/layout/HZInnerActionFrame.h"
#include "framework/node/HZSprite.h"

namespace layouttest {
namespace {

using TimelineTest = LayoutTest;
using engine::timeline::Frame;
using engine::timeline::Timeline;

// Builds one Position timeline from pairs of frame index and x. Y is always 0, so the tests need
// to follow one coordinate only.
std::string positionTimeline(int tag, const std::vector<std::pair<int, float>>& frames) {
    std::string out = "{\"ActionTag\": " + std::to_string(tag) + ", \"Property\": \"Position\", \"Frames\": [";
    for (size_t i = 0; i < frames.size(); ++i) {
        // The std::string in the middle is needed: without it two plain character pointers would
        // be added, which does not compile.
        out += (i ? ", " : "") + std::string("{\"FrameIndex\": ") + std::to_string(frames[i].first) +
               ", \"X\": " + std::to_string(frames[i].second) + ", \"Y\": 0}";
    }
    return out + "]}";
}

// Returns two members without braces around them, because layout2x puts them into the layout's own
// object. The speed is passed as text and goes into the file as written, so "0" and "-3" reach the
// parser unchanged.
std::string animation(int duration, const std::string& speed, const std::vector<std::string>& timelines,
                      const std::string& list = "[]") {
    std::string out = "\"Animation\": {\"Duration\": " + std::to_string(duration) + ", \"Speed\": " + speed +
                      ", \"Timelines\": [";
    for (size_t i = 0; i < timelines.size(); ++i) out += (i ? ", " : "") + timelines[i];
    return out + "]}, \"AnimationList\": " + list;
}

// One sprite "mover" (action tag 5) moving x 0 → 60 over frames 0..60, one "idle" sprite
// (action tag 6, no timeline), one plain sprite without action tag.
std::string moverLayout(const std::string& speed, const std::string& list = "[]") {
    // The file places "mover" at x 300 while its timeline starts at 0, so a test can tell whether
    // frame 0 was applied.
    return layout2x(root({node("SpriteObjectData", "mover", R"("ActionTag": 5, "Position": {"X": 300, "Y": 9})"),
                          node("SpriteObjectData", "idle", R"("ActionTag": 6, "Position": {"X": 1, "Y": 1})")}),
                    animation(60, speed, {positionTimeline(5, {{0, 0.0f}, {60, 60.0f}})}, list));
}

TEST_F(TimelineTest, NoAnimationMeansNoTimeline) {
    HZLayerJson2x* layout = load2x(layout2x(root({node("SpriteObjectData", "s", R"("ActionTag": 5)")}),
                                            animation(0, "1.0", {positionTimeline(5, {{0, 10.0f}})})));
    ASSERT_NE(layout, nullptr);
    // The file does hold a timeline with one frame, but a duration of 0 is enough for the layout
    // to have none. The calls below must then be harmless: nothing runs, the duration is 0 and the
    // clone is null.
    EXPECT_EQ(layout->getActionTimeline(), nullptr);
    layout->playAnimation("", true, false, nullptr);
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 0.0f);
    EXPECT_EQ(layout->playAnimationOnly("x", true, false, nullptr), nullptr);
}

TEST_F(TimelineTest, LoadShowsFrameZeroAndBindsOnlyTaggedAnimatedNodes) {
    HZLayerJson2x* layout = load2x(moverLayout("1.0"));
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->getActionTimeline(), nullptr);
    EXPECT_EQ(layout->getActionTimeline()->getTag(), HZLayerJson::kTimelineActionTag);
    EXPECT_EQ(layout->getSubNode("mover")->getPositionX(), 0.0f);  // frame 0, not the file's 300
    EXPECT_EQ(layout->getSubNode("idle")->getPosition(), engine::Vec2(1, 1));
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);  // the own timeline never runs

    engine::Node* idle = layout->getSubNode("idle");
    // Stands for an action that some other code started on the node. stopAllNodeAction must stop
    // only what it is responsible for.
    idle->runAction(engine::timeline::ActionTimeline::create());  // any action
    layout->getActionTimeline()->stopAllNodeAction(layout);
    EXPECT_EQ(idle->getNumberOfRunningActions(), 1u);  // no timeline for its tag: left alone
}

TEST_F(TimelineTest, DurationsAtAnySpeedAndPlaybackOnTheVirtualClock) {
    struct Case {
        const char* speed;
        float seconds;
    };
    // 60 frames last 1 second at speed 1 and half of that at speed 2. A speed of 0 or below plays
    // as 1, which also keeps the duration from becoming infinite or negative.
    for (const Case& c : {Case{"1.0", 1.0f}, Case{"2.0", 0.5f}, Case{"0", 1.0f}, Case{"-3", 1.0f}}) {
        SCOPED_TRACE(c.speed);
        // The named range covers the whole timeline, so both ways of asking must give the same
        // length. A name that is not in the list gives 0.
        HZLayerJson2x* layout = load2x(moverLayout(c.speed, R"([{"Name": "all", "StartIndex": 0, "EndIndex": 60}])"));
        ASSERT_NE(layout, nullptr);
        EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), c.seconds);
        EXPECT_FLOAT_EQ(layout->getAnimationDuration("all"), c.seconds);
        EXPECT_FLOAT_EQ(layout->getAnimationDuration("missing"), 0.0f);
        layout->playAnimation("all", true, false, nullptr);
        engine::Node* mover = layout->getSubNode("mover");
        harness().run(c.seconds / 2);
        // Halfway through the 0 to 60 move, x is 30. At speed 2 a lag of a sixtieth of a second
        // already costs 2 units, which the tolerance of 2.5 allows for.
        EXPECT_NEAR(mover->getPositionX(), 30.0f, 2.5f);  // one step behind: the start shows frame 0
        harness().run(c.seconds / 2);
        // Makes up for that one step, so that the last frame is reached exactly and the finished
        // clone is removed.
        harness().step();
        EXPECT_FLOAT_EQ(mover->getPositionX(), 60.0f);
        EXPECT_EQ(layout->getNumberOfRunningActionsByTag(HZLayerJson::kTimelineActionTag), 0u);  // done
        // Each case loads a layout of its own, and the old one should not stay in the scene beside
        // it.
        layout->removeFromParent();
    }
}

TEST_F(TimelineTest, ClonesRunSideBySideUntilStopped) {
    HZLayerJson2x* layout = load2x(moverLayout(
        "1.0", R"([{"Name": "a", "StartIndex": 0, "EndIndex": 30}, {"Name": "b", "StartIndex": 30, "EndIndex": 60}])"));
    ASSERT_NE(layout, nullptr);
    // With false as the second argument the clones already running are left alone, so "a" and "b"
    // run together. They share one tag, which is why they are counted by it.
    layout->playAnimation("a", false, true, nullptr);
    layout->playAnimation("b", false, true, nullptr);
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(HZLayerJson::kTimelineActionTag), 2u);
    // The second argument is true here, yet the two clones survive: the name is looked up before
    // anything is stopped.
    layout->playAnimation("unknown", true, true, nullptr);  // an unknown name does nothing at all
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(HZLayerJson::kTimelineActionTag), 2u);
    layout->playAllAnimation(true, true, nullptr);
    // From 2 to 1: with true as its first argument, playAllAnimation stops both clones before it
    // starts its own.
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(HZLayerJson::kTimelineActionTag), 1u);
    layout->stopAllAnimation();
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layout->getActionTimeline()->getTimelines().size(), 1u);  // the own timeline is untouched
}

TEST_F(TimelineTest, PlayAnimationOnlyKeepsTheTimelinesOfTheRange) {
    // Animation "mid" spans 10..20. Tags 1..4: frames 10..30 (kept), 0..40 (kept), 0..15
    // (dropped), 12..25 (dropped).
    std::vector<std::string> nodes;
    // One sprite for each tag, so that every timeline has a node to bind to and is dropped for its
    // frames alone.
    for (int tag = 1; tag <= 4; ++tag)
        nodes.push_back(node("SpriteObjectData", "n" + std::to_string(tag), "\"ActionTag\": " + std::to_string(tag)));
    HZLayerJson2x* layout = load2x(layout2x(
        root(nodes), animation(40, "1.0",
                               {positionTimeline(1, {{10, 1}, {30, 2}}), positionTimeline(2, {{0, 1}, {40, 2}}),
                                positionTimeline(3, {{0, 1}, {15, 2}}), positionTimeline(4, {{12, 1}, {25, 2}})},
                               R"([{"Name": "mid", "StartIndex": 10, "EndIndex": 20}])")));
    ASSERT_NE(layout, nullptr);
    HZActionTimeline* clone = layout->playAnimationOnly("mid", true, false, nullptr);
    ASSERT_NE(clone, nullptr);
    std::vector<int> kept;
    for (const auto& timeline : clone->getTimelines()) kept.push_back(timeline->getActionTag());
    // A timeline is kept when its first frame is at or before 10 and its last at or after 20. Tag
    // 1 starts exactly on 10 and stays. Tag 3 ends at 15 and tag 4 starts at 12, so each fails on
    // one side.
    EXPECT_EQ(kept, (std::vector<int>{1, 2}));
    // The dropping is done on the clone. If it touched the layout's own timelines, a later
    // animation would find only two of the four.
    EXPECT_EQ(layout->getActionTimeline()->getTimelines().size(), 4u);
    EXPECT_EQ(layout->playAnimationOnly("nope", true, false, nullptr), nullptr);
}

TEST_F(TimelineTest, RelativePlaybackOnAnotherNode) {
    HZLayerJson2x* layout = load2x(moverLayout("1.0"));
    ASSERT_NE(layout, nullptr);
    HZSprite* other = HZSprite::create();
    other->setPosition(engine::Vec2(100, 50));
    // The clone runs on this node and not on the layout, so the node has to be in the scene for
    // the frames to reach it.
    scene->addChild(other);
    HZActionTimeline* clone = layout->playAnimationRelative(other, "", true, false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getAnimationTarget(), other);
    EXPECT_EQ(other->getPosition(), engine::Vec2(100, 50));  // frame 0: (0, 0) + its position
    harness().run(1.0);
    harness().step();
    // The timeline's last value is added to the position the node had at the start: 100 + 60 = 160
    // and 50 + 0 = 50.
    EXPECT_EQ(other->getPosition(), engine::Vec2(160, 50));
    EXPECT_FLOAT_EQ(layout->getSubNode("mover")->getPositionX(), 0.0f);  // the layout's node stays
}

TEST_F(TimelineTest, FrameKindsAndTheirKeys) {
    auto doc = engine::JsonDocument::create(R"({"Animation": {"Duration": 10, "Speed": 1, "Timelines": [
        {"ActionTag": 1, "Property": "FileData", "Frames": [
            {"FrameIndex": 0, "TextureFile": {"Type": "Normal", "Path": "red.png", "Plist": "ignored"}},
            {"FrameIndex": 5, "TextureFile": {"Type": "PlistSubImage", "Path": "ignored", "Plist": "frame.png"}}]},
        {"ActionTag": 1, "Property": "Scale", "Frames": [
            {"FrameIndex": 2, "X": 1.239, "Y": 2, "Tween": false},
            {"FrameIndex": 4, "X": 1, "Y": 1, "EasingData": {"Type": -1}, "Points": [{"X": 0.1, "Y": 0.2}, {"X": 0.3}]}]},
        {"ActionTag": 1, "Property": "ActionValue", "Frames": [
            {"FrameIndex": 0, "InnerActionType": "NoLoopAction", "CurrentAniamtionName": "jump"},
            {"FrameIndex": 3, "InnerActionType": "SingleFrame", "SingleFrameIndex": 7, "CurrentAnimationName": "typo"}]},
        {"ActionTag": 1, "Property": "SomethingNew", "Frames": [{"FrameIndex": 0}]}]}})");
    ASSERT_NE(doc, nullptr);
    engine::RefPtr<HZActionTimeline> action(HZActionTimeline::createActionTimeline(doc->getRoot()));
    ASSERT_NE(action, nullptr);
    const auto& timelines = action->getTimelines();
    // All four entries count, even the one with an unknown property, so the positions in the list
    // match those in the file.
    ASSERT_EQ(timelines.size(), 4u);

    auto* normal = dynamic_cast<engine::timeline::TextureFrame*>(timelines[0]->getFrames()[0].get());
    auto* plist = dynamic_cast<engine::timeline::TextureFrame*>(timelines[0]->getFrames()[1].get());
    // Checks the casts before the pointers are used; a frame of the wrong kind gives null.
    ASSERT_TRUE(normal && plist);
    EXPECT_EQ(normal->getTextureName(), files.path() + "red.png");  // the full path
    // Type decides which key is read: Path for "Normal", Plist for "PlistSubImage". Here the name
    // is kept as written, without the directory.
    EXPECT_EQ(plist->getTextureName(), "frame.png");

    auto* still = dynamic_cast<engine::timeline::ScaleFrame*>(timelines[1]->getFrames()[0].get());
    auto* eased = dynamic_cast<engine::timeline::ScaleFrame*>(timelines[1]->getFrames()[1].get());
    ASSERT_TRUE(still && eased);
    // Scale values are cut to two decimals and not rounded: 1.239 becomes 1.23, where rounding
    // would give 1.24.
    EXPECT_FLOAT_EQ(still->getValue().x, 1.23f);
    EXPECT_FALSE(still->isTween());
    // This frame has no Tween key, so tweening is on unless the file turns it off.
    EXPECT_TRUE(eased->isTween());
    EXPECT_EQ(eased->getTweenType(), -1);
    // The points are flattened to x, y pairs, and a missing coordinate counts as 0. The second
    // point has no Y, so two points still give four values.
    EXPECT_EQ(eased->getEasingParams(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));

    auto* inner = dynamic_cast<HZInnerActionFrame*>(timelines[2]->getFrames()[0].get());
    auto* single = dynamic_cast<HZInnerActionFrame*>(timelines[2]->getFrames()[1].get());
    ASSERT_TRUE(inner && single);
    EXPECT_EQ(inner->getInnerActionType(), engine::timeline::InnerActionFrame::InnerActionType::NoLoopAction);
    EXPECT_EQ(inner->getAnimationName(), "jump");
    EXPECT_EQ(single->getInnerActionType(), engine::timeline::InnerActionFrame::InnerActionType::SingleFrame);
    EXPECT_EQ(single->getSingleFrameIndex(), 7);
    EXPECT_EQ(single->getAnimationName(), HZInnerActionFrame::kAllAnimationName);  // only the misspelt key counts
    EXPECT_TRUE(single->isEnterWithName());
    // clone() has to return the derived type with its own fields. A copy made by the base class
    // would fail this cast and lose the animation name.
    auto* copy = dynamic_cast<HZInnerActionFrame*>(single->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSingleFrameIndex(), 7);
    EXPECT_EQ(copy->getFrameIndex(), 3);

    EXPECT_TRUE(timelines[3]->empty());  // an unknown property: a timeline without frames
}

TEST_F(TimelineTest, ForeachNodeDescendantStopsAtNestedLayouts) {
    ASSERT_TRUE(files.addText("inner.json", layout2x(root({node("SpriteObjectData", "deep")}))));
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("PanelObjectData", "panel", "", {node("SpriteObjectData", "child")}),
        node("ProjectNodeObjectData", "nest", R"("FileData": {"Path": "inner.json"})"),
    })));
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> seen;
    HZActionTimeline::foreachNodeDescendant(layout, [&](engine::Node* n) { seen.push_back(n->getName()); });
    // Each parent comes before its children. The starting layout itself is not reported, and
    // "nest" is, but "deep" inside it is not: a nested layout looks after its own nodes.
    EXPECT_EQ(seen, (std::vector<std::string>{"panel", "child", "nest"}));
}

TEST_F(TimelineTest, NestedLayoutPlaybackWithTheEndCut) {
    // inner: "dot" (tag 9) moves 0 → 100 over frames 0..100, animation "hop" 20..80.
    ASSERT_TRUE(files.addText(
        "inner.json",
        layout2x(root({node("SpriteObjectData", "dot", R"("ActionTag": 9)")}),
                 animation(100, "1.0", {positionTimeline(9, {{0, 0}, {100, 100}})},
                           R"([{"Name": "hop", "StartIndex": 20, "EndIndex": 80}])"))));
    // A nested layout with no animation at all, which the outer timeline addresses with an inner
    // action frame as well.
    ASSERT_TRUE(files.addText("still.json", layout2x(root({node("SpriteObjectData", "s")}))));
    // The expected end is the smaller of the animation's own end and the start plus the frames
    // left. "hop" would run 20 to 80 but is cut at 20 + 40 = 60, and the whole animation at 0 + 40
    // = 40 instead of 100. A single frame is only shown, so its end stays 100 and it does not
    // play.
    struct Case {
        const char* frame;
        int start;
        int end;
        bool playing;
    };
    // The outer timeline lasts 50 frames; its inner frame sits at frame 10, so 40 remain.
    const Case cases[] = {
        {R"({"FrameIndex": 10, "InnerActionType": "NoLoopAction", "CurrentAniamtionName": "hop"})", 20, 60, true},
        {R"({"FrameIndex": 10, "InnerActionType": "LoopAction"})", 0, 40, true},
        {R"({"FrameIndex": 10, "InnerActionType": "SingleFrame", "SingleFrameIndex": 33})", 33, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        HZLayerJson2x* layout = load2x(layout2x(
            root({node("ProjectNodeObjectData", "nest", R"("ActionTag": 3, "FileData": {"Path": "inner.json"})"),
                  node("ProjectNodeObjectData", "still", R"("ActionTag": 4, "FileData": {"Path": "still.json"})")}),
            animation(50, "1.0",
                      {std::string(R"({"ActionTag": 3, "Property": "ActionValue", "Frames": [)") + c.frame + "]}",
                       R"({"ActionTag": 4, "Property": "ActionValue", "Frames": [{"FrameIndex": 10}]})"})));
        ASSERT_NE(layout, nullptr);
        HZLayerJson* nest = layout->getSubLayerJson("nest");
        ASSERT_NE(nest, nullptr);
        // Clears the action that loading left on the nested layout, so the one found by tag below
        // must come from the outer timeline.
        nest->stopAllAnimation();  // what loading showed
        layout->playAllAnimation(true, false, nullptr);
        // Eleven sixtieths of a second carry the outer timeline just past frame 10, where the
        // inner frame takes effect, and leave the nested clone far from its end.
        harness().run(11.0 / 60.0);
        auto* inner = dynamic_cast<HZActionTimeline*>(nest->getActionByTag(HZLayerJson::kTimelineActionTag));
        // Still there in the single-frame case too: that clone is not playing but remains on the
        // node, so its range can be read.
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getStartFrame(), c.start);
        EXPECT_EQ(inner->getEndFrame(), c.end);
        EXPECT_EQ(inner->isPlaying(), c.playing);
        // A nested layout without an animation is left alone.
        EXPECT_EQ(layout->getSubLayerJson("still")->getNumberOfRunningActions(), 0u);
        layout->removeFromParent();
    }
}

}  // namespace
}  // namespace layouttest
