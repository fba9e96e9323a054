/*
 * Plays small JSON animations through an AnimationState and checks two results: the rotation of
 * bone b, and the order of the notifications. The fixture builds a skeleton, the mix table and the
 * state from one loaded data object, and connects a Recorder that turns each notification into
 * text. Tests set or queue animations on numbered tracks, then call step(), which advances time
 * and poses the skeleton. Steps are chosen to land on, just before or well past keys, loop ends
 * and delays, so the expected logs follow from simple sums.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SpineTestSupport.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AnimationState.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {
namespace {

using test::loadFixture;
using test::sameAngle;

// "zero" and "ninety" hold bone b at 0° and 90° for one second; "ticks" (one second) has
// events at 0, 0.5 and 1; "short" lasts 0.5 s.
const char* kStateJson = R"({
  "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
  "events": {"tick": {"int": 7, "string": "default"}},
  "animations": {
    "zero": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "ninety": {"bones": {"b": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}},
    "ticks": {"events": [{"time": 0, "name": "tick", "string": "start"}, {"time": 0.5, "name": "tick", "string": "mid"},
                         {"time": 1, "name": "tick", "int": 3, "string": "end"}]},
    "short": {"bones": {"b": {"rotate": [{"time": 0, "angle": 10}, {"time": 0.5, "angle": 20}]}}}
  }
})";

// Every notification as text, in delivery order: "start 0", "event mid", "complete 2" …
struct Recorder {
    std::vector<std::string> log;
    // The returned function holds this, so the Recorder must not move while a state still uses it.
    AnimationStateListener listener() {
        return [this](int track, EventType type, const Event* event, int loopCount) {
            switch (type) {
                case EventType::Start:
                    log.push_back("start " + std::to_string(track));
                    break;
                case EventType::End:
                    log.push_back("end " + std::to_string(track));
                    break;
                case EventType::Complete:
                    log.push_back("complete " + std::to_string(loopCount));
                    break;
                case EventType::Event:
                    // Only this type reads the event pointer; the other cases use the track or the
                    // loop count.
                    log.push_back("event " + event->stringValue);
                    break;
            }
        };
    }
    size_t count(const std::string& item) const { return std::count(log.begin(), log.end(), item); }
};

class AnimationStateTest : public ::testing::Test {
protected:
    // Each object is built from the one before it, so the order matters. The assertion stops a
    // test whose fixture failed to load before the null data is dereferenced.
    void SetUp() override {
        loaded = loadFixture(kStateJson);
        ASSERT_NE(loaded.data, nullptr);
        skeleton = std::make_unique<Skeleton>(*loaded.data);
        stateData = std::make_unique<AnimationStateData>(*loaded.data);
        state = std::make_unique<AnimationState>(*stateData);
        state->setListener(recorder.listener());
    }
    // Time moves before the pose is applied, so after step(0.25f) on a new entry the skeleton
    // shows the animation at 0.25 s.
    void step(float delta) {
        state->update(delta);
        state->apply(*skeleton);
    }
    float rotation() { return skeleton->findBone("b")->getRotation(); }

    test::LoadedSkeleton loaded;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<AnimationState> state;
    Recorder recorder;
};

// While a mix runs, the previous entry stays attached and the pose lies between the two
// animations: half of a 1 s mix from 0° to 90° gives 45°. Once the mix is complete, the previous
// entry is dropped.
TEST_F(AnimationStateTest, MixesFromThePreviousAnimation) {
    ASSERT_TRUE(stateData->setMix("zero", "ninety", 1.0f));
    EXPECT_FALSE(stateData->setMix("zero", "nope", 1.0f));
    state->setAnimation(0, "zero", true);
    step(0.25f);
    EXPECT_TRUE(sameAngle(0, rotation()));
    state->setAnimation(0, "ninety", true);
    step(0.5f);
    EXPECT_TRUE(sameAngle(45, rotation()));
    ASSERT_NE(state->getCurrent(0)->getPrevious(), nullptr);
    step(0.5f);
    EXPECT_TRUE(sameAngle(90, rotation()));
    EXPECT_EQ(state->getCurrent(0)->getPrevious(), nullptr);
    // Without a mix for the pair (and no default) the change is immediate.
    state->setAnimation(0, "zero", true);
    step(0.1f);
    EXPECT_TRUE(sameAngle(0, rotation()));
    // The pair's own mix (1 s) wins over the default; other pairs take the default.
    stateData->setDefaultMix(0.5f);
    state->setAnimation(0, "ninety", true);
    step(0.25f);
    // A quarter of the pair's 1 s mix gives 22.5°. The default of 0.5 s would already be half-way,
    // at 45°.
    EXPECT_TRUE(sameAngle(22.5f, rotation()));
    step(0.75f);
    EXPECT_TRUE(sameAngle(90, rotation()));
    state->setAnimation(0, "zero", true);
    step(0.25f);
    // This direction has no mix of its own, so 0.25 s is half of the default and the bone is
    // half-way from 90° to 0°.
    EXPECT_TRUE(sameAngle(45, rotation()));
}

// Valid tracks run from 0 to kMaxTracks - 1. The largest int is included because it must be
// refused by the range check, without overflowing or growing the track list.
TEST_F(AnimationStateTest, TrackIndicesOutsideTheRangeAreRefused) {
    for (int track : {-1, AnimationState::kMaxTracks, 2147483647}) {
        EXPECT_EQ(state->setAnimation(track, "zero", true), nullptr) << track;
        EXPECT_EQ(state->addAnimation(track, "zero", true, 0.0f), nullptr) << track;
    }
    EXPECT_NE(state->setAnimation(AnimationState::kMaxTracks - 1, "zero", true), nullptr);
    // The log holds one start, so the refused calls notified nobody.
    EXPECT_TRUE(recorder.log.size() == 1 && recorder.log[0] == "start 1023");
}

// A delay of 0 asks for a start that lets the mix finish together with the previous animation: 1 s
// minus 0.25 s is 0.75 s.
TEST_F(AnimationStateTest, QueuedEntriesStartAfterTheirDelay) {
    stateData->setMix("zero", "ninety", 0.25f);
    state->setAnimation(0, "zero", false);
    TrackEntry* next = state->addAnimation(0, "ninety", false, 0.0f);
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->getDelay(), 0.75f);  // end of "zero" minus the mix
    // Stops at 0.7 s, just short of the computed delay.
    for (int i = 0; i < 7; ++i) step(0.1f);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "zero");
    step(0.1f);
    EXPECT_EQ(state->getCurrent(0), next);
    // The switch was due at 0.75 s and the step ended at 0.8 s, so the new entry begins with the
    // 0.05 s left over.
    EXPECT_NEAR(next->getTime(), 0.05f, 1e-5);
    // The old entry ends when the new one starts, not when the mix is over. It never completes,
    // since it was replaced before reaching 1 s.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 0", "end 0", "start 0"}));

    // An explicit delay counts from the previous entry's start.
    TrackEntry* third = state->addAnimation(0, "zero", false, 0.3f);
    EXPECT_FLOAT_EQ(third->getDelay(), 0.3f);
    // The previous entry was at 0.05 s, so this brings it to 0.25 s, under the 0.3 s delay. The
    // next step takes it past.
    step(0.2f);
    EXPECT_EQ(state->getCurrent(0), next);
    step(0.1f);
    EXPECT_EQ(state->getCurrent(0), third);
}

// An empty track has no previous entry to count from, so the delay runs from the time of queueing.
// The steps total 0.75 s, and the 0.25 s past the delay goes into the entry's own time.
TEST_F(AnimationStateTest, QueueOnAnEmptyTrackWaitsForItsDelay) {
    TrackEntry* entry = state->addAnimation(1, "zero", true, 0.5f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    step(0.25f);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    step(0.5f);
    EXPECT_EQ(state->getCurrent(1), entry);
    EXPECT_FLOAT_EQ(entry->getTime(), 0.25f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 1"}));
    // Without a delay it starts at once.
    TrackEntry* now = state->addAnimation(2, "zero", true, 0.0f);
    EXPECT_EQ(state->getCurrent(2), now);
}

// Twelve steps of 0.25 s make exactly three loops. The step is exact in binary, so the third
// completion falls on the last step rather than after it.
TEST_F(AnimationStateTest, CompleteCountsLoopsAndEndsNonLoopingEntries) {
    state->setAnimation(0, "zero", true);
    for (int i = 0; i < 12; ++i) step(0.25f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 0", "complete 1", "complete 2", "complete 3"}));

    // One long step passes several loops: each is completed, in order.
    state->clearTrack(0);
    recorder.log.clear();
    state->setAnimation(1, "zero", true);
    step(3.5f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 1", "complete 1", "complete 2", "complete 3"}));

    // A non-looping entry completes once and ends on the step after its end.
    state->clearTrack(1);
    recorder.log.clear();
    state->setAnimation(2, "short", false);
    step(0.5f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 2", "complete 1"}));
    // Reaching the end does not remove the entry at once, which lets the final pose of 20° be
    // applied. The next step ends it and frees the track.
    EXPECT_NE(state->getCurrent(2), nullptr);
    EXPECT_TRUE(sameAngle(20, rotation()));
    step(0.5f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start 2", "complete 1", "end 2"}));
    EXPECT_EQ(state->getCurrent(2), nullptr);
}

// Eight steps cover exactly two loops. At a loop's end the key at 1 s fires first, then the
// completion, then the key at 0 of the next loop, which is why the log closes with a third "event
// start".
TEST_F(AnimationStateTest, EventsFireOnceEachTimeTheirKeyIsPassed) {
    state->setAnimation(0, "ticks", true);
    for (int i = 0; i < 8; ++i) step(0.25f);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"start 0", "event start", "event mid", "event end", "complete 1", "event start",
                                        "event mid", "event end", "complete 2", "event start"}));
}

// 2.6 s is two whole loops and 0.6 s of a third, so the last loop passes the keys at 0 and 0.5 s
// but not the one at 1 s. Events and completions must come out interleaved as if the time had
// passed in small steps.
TEST_F(AnimationStateTest, EventsUnderALongStepAndPastTheEnd) {
    state->setAnimation(0, "ticks", true);
    step(2.6f);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"start 0", "event start", "event mid", "event end", "complete 1", "event start",
                                        "event mid", "event end", "complete 2", "event start", "event mid"}));
    // Non-looping: the keys fire once, however far past the end the time goes.
    state->clearTrack(0);
    recorder.log.clear();
    state->setAnimation(1, "ticks", false);
    // The first step already passes all three keys. The second must not fire them again.
    step(5.0f);
    step(1.0f);
    EXPECT_EQ(recorder.count("event start"), 1u);
    EXPECT_EQ(recorder.count("event mid"), 1u);
    EXPECT_EQ(recorder.count("event end"), 1u);
}

// The value 3 set by the key belongs to that key's event, and the shared event data keeps its 7.
// The pointer is read after step() returns, so the event has to outlive its notification.
TEST_F(AnimationStateTest, EventValuesDefaultToTheEventData) {
    const Event* seen = nullptr;
    state->setListener([&](int, EventType type, const Event* event, int) {
        if (type == EventType::Event && event->stringValue == "end") seen = event;
    });
    state->setAnimation(0, "ticks", false);
    step(1.0f);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->data->name, "tick");
    EXPECT_EQ(seen->intValue, 3);
    EXPECT_FLOAT_EQ(seen->time, 1.0f);
    EXPECT_EQ(loaded.data->findEvent("tick")->intValue, 7);
}

// One step takes the 0.5 s animation past its end, and the completion reaches the entry's listener
// before the state's. The state listener then replaces the very entry that is being reported.
TEST_F(AnimationStateTest, EntryListenerHearsFirstAndListenersMayChangeTheState) {
    std::vector<std::string> order;
    TrackEntry* entry = state->setAnimation(0, "short", false);
    entry->setListener([&](int, EventType type, const Event*, int) {
        if (type == EventType::Complete) order.push_back("entry");
    });
    state->setListener([&](int track, EventType type, const Event*, int) {
        // Replacing the animation sends notifications of its own. Returning for those keeps the
        // listener from calling setAnimation again without end.
        if (type != EventType::Complete) return;
        order.push_back("state");
        // Replacing the entry from inside its own notification is safe.
        state->setAnimation(track, "zero", true);
    });
    step(0.6f);
    EXPECT_EQ(order, (std::vector<std::string>{"entry", "state"}));
    ASSERT_NE(state->getCurrent(0), nullptr);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "zero");
    step(0.1f);
    step(0.1f);
    EXPECT_TRUE(sameAngle(0, rotation()));
}

// The track count is the highest used index plus one, so tracks 0 and 3 give 4. Clearing
// everything must not report track 0 a second time, and asking for a track outside the list gives
// null.
TEST_F(AnimationStateTest, ClearAndTimeScales) {
    state->setAnimation(0, "zero", true);
    state->setAnimation(3, "zero", true);
    EXPECT_EQ(state->getTrackCount(), 4);
    state->clearTrack(0);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    state->clearTracks();
    EXPECT_EQ(state->getCurrent(3), nullptr);
    EXPECT_EQ(recorder.count("end 0"), 1u);
    EXPECT_EQ(recorder.count("end 3"), 1u);
    EXPECT_EQ(state->getCurrent(99), nullptr);
    EXPECT_EQ(state->getCurrent(-1), nullptr);

    TrackEntry* entry = state->setAnimation(0, "zero", true);
    entry->setTimeScale(0.5f);
    state->setTimeScale(2.0f);
    step(0.3f);
    // Both scales multiply: 0.3 s × 2 × 0.5 leaves 0.3 s.
    EXPECT_FLOAT_EQ(entry->getTime(), 0.3f);

    test::LogCapture log;
    EXPECT_EQ(state->setAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "missing", true, 0), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
    // An unknown name is logged and leaves the playing entry untouched.
    EXPECT_EQ(state->getCurrent(0), entry);
}

}  // namespace
}  // namespace engine::spine
