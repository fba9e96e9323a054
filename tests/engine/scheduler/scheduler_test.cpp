/*
 * Drives a Scheduler by hand, passing each tick's length to update(), and checks which callbacks
 * ran, in what order and how often. Each test builds its own Scheduler, registers lambdas that
 * count or log into local variables, ticks it, then compares those variables. Within a tick the
 * expected order is queued functions first, then per-target updates by priority, then keyed
 * timers. A target is just an address that identifies the owner of entries. The later tests cover
 * changes made from inside callbacks, handles that outlive their entry, captures with destructors,
 * and functions queued from other threads.
 */
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Frame counts in the tests follow from this step: an interval of 0.1 s spans 6 frames, 0.5 s
// spans 30, and 60 frames make one second.
constexpr float kFrame = 1.0f / 60.0f;

// Distinct addresses to use as targets.
struct Targets {
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

// Calls update() with the same step each time, so the simulated time is frames × dt before any
// time scale.
void runFrames(Scheduler& scheduler, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scheduler.update(dt);
}

// Lower numbers run first and equal priorities keep the order of their scheduling calls, so "-3a"
// comes before "-3b" although "0a" was scheduled between "+5" and them. The system update is
// scheduled last and still runs first.
TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler scheduler;
    Targets t;
    std::vector<std::string> calls;
    // Builds a callback that logs its own name. The name is captured by value because the inner
    // lambda outlives the call to record, while calls refers to the vector of the test.
    auto record = [&calls](const char* name) { return [&calls, name](float) { calls.push_back(name); }; };
    scheduler.scheduleUpdate(&t.a, 5, false, record("+5"));
    scheduler.scheduleUpdate(&t.b, 0, false, record("0a"));
    scheduler.scheduleUpdate(&t.c, -3, false, record("-3a"));
    scheduler.scheduleUpdate(&t.d, 0, false, record("0b"));
    scheduler.scheduleUpdate(&t.e, -3, false, record("-3b"));
    scheduler.scheduleUpdate(&t.f, Scheduler::kPrioritySystem, false, record("system"));
    scheduler.update(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"system", "-3a", "-3b", "0a", "0b", "+5"}));
}

// The first registration wins here, even though the second asks for an earlier priority. Keyed
// timers behave the other way round: there the newer callback replaces the older one.
TEST(Scheduler, SecondUpdateForSameTargetIsRefused) {
    Scheduler scheduler;
    int target = 0;
    int first = 0, second = 0;
    scheduler.scheduleUpdate(&target, 0, false, [&](float) { ++first; });
    scheduler.scheduleUpdate(&target, -1, false, [&](float) { ++second; });
    scheduler.update(kFrame);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(scheduler.getUpdateCount(), 1u);
}

// Firing frames (1-based) of keyed callbacks over 60 frames of 1/60 s.
struct TimerCase {
    const char* name;
    float interval;
    // Counts the calls after the first one, so 2 gives three calls and 0 gives a one-shot.
    unsigned repeat;
    // A delay that is not zero takes the place of the first interval: 0.5 s followed by an
    // interval of 0.25 s fires at frames 30, 45 and 60, not first at frame 45.
    float delay;
    // Empty when the timer must not fire within the 60 frames.
    std::vector<int> firingFrames;
};

TEST(Scheduler, KeyedCallbacksFireOnSchedule) {
    const std::vector<TimerCase> cases = {
        {"interval, 2 repeats = 3 calls", 0.1f, 2, 0.0f, {6, 12, 18}},
        {"one-shot with delay", 0.0f, 0, 0.5f, {30}},
        {"delay then interval forever", 0.25f, Scheduler::kRepeatForever, 0.5f, {30, 45, 60}},
        {"one-shot without delay runs next tick", 0.0f, 0, 0.0f, {1}},
        {"interval 0 with 3 repeats", 0.0f, 3, 0.0f, {1, 2, 3, 4}},
        {"interval longer than the run", 2.0f, Scheduler::kRepeatForever, 0.0f, {}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        int target = 0;
        // Declared outside the loop because the callback captures it by reference and stores its
        // value at the moment of each call.
        int frame = 0;
        std::vector<int> fired;
        scheduler.schedule([&](float) { fired.push_back(frame); }, &target, c.interval, c.repeat, c.delay, false,
                           "key");
        // Frames are compared exactly, so rounding in the sum of 1/60 s steps must not push a call
        // to the following frame.
        for (frame = 1; frame <= 60; ++frame) scheduler.update(kFrame);
        EXPECT_EQ(fired, c.firingFrames);
        // The finite cases have all made their last call by frame 60 and must be gone. The endless
        // ones stay registered, including the 2 s interval that has not fired yet.
        bool forever = c.repeat == Scheduler::kRepeatForever;
        EXPECT_EQ(scheduler.isScheduled("key", &target), forever);
    }
}

// Each call must carry leftover time into the next interval. If the timer restarted from zero at
// each call, small errors would add up over the 3600 frames and the count would miss 600. The sum
// of the dt values handed to the callback must also match the minute that passed.
TEST(Scheduler, IntervalsAccumulateWithoutDrift) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    float passed = 0.0f;
    scheduler.schedule(
        [&](float dt) {
            ++calls;
            passed += dt;
        },
        &target, 0.1f, false, "tick");
    runFrames(scheduler, 60);
    EXPECT_EQ(calls, 10);
    // 59 more seconds on top of the first, so the totals below cover 60 s.
    runFrames(scheduler, 60 * 59);
    EXPECT_EQ(calls, 600);  // one minute
    EXPECT_NEAR(passed, 60.0f, 1e-3f);
}

// A timer may fire several times in one update: 0.35 s holds three intervals of 0.1 s and leaves
// 0.05 s. Adding 0.04 s gives 0.09 s, which is still short, and the last 0.01 s completes the
// fourth interval.
TEST(Scheduler, LongFrameCatchesUpAndCarriesTheRemainder) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 0.1f, false, "tick");
    scheduler.update(0.35f);
    EXPECT_EQ(calls, 3);
    scheduler.update(0.04f);
    EXPECT_EQ(calls, 3);
    scheduler.update(0.01f);
    EXPECT_EQ(calls, 4);
}

// At half speed, 60 frames pass only 0.5 s of scaled time, which holds five intervals of 0.1 s.
// Per-frame updates receive the scaled dt as well, not the raw frame time.
TEST(Scheduler, TimeScaleStretchesTime) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    float seen = 0.0f;
    scheduler.setTimeScale(0.5f);
    scheduler.schedule([&](float) { ++calls; }, &target, 0.1f, false, "tick");
    scheduler.scheduleUpdate(&target, 0, false, [&](float dt) { seen = dt; });
    runFrames(scheduler, 60);
    EXPECT_EQ(calls, 5);
    EXPECT_FLOAT_EQ(seen, kFrame * 0.5f);
}

// Had the 1 s timer survived, it would have fired on the 60th frame and slow would be 1. The timer
// count shows that the key holds one entry after the second call.
TEST(Scheduler, SchedulingAnExistingKeyReplacesIt) {
    Scheduler scheduler;
    int target = 0;
    int slow = 0, fast = 0;
    scheduler.schedule([&](float) { ++slow; }, &target, 1.0f, false, "k");
    scheduler.schedule([&](float) { ++fast; }, &target, 0.1f, false, "k");
    runFrames(scheduler, 60);
    EXPECT_EQ(slow, 0);
    EXPECT_EQ(fast, 10);
    EXPECT_EQ(scheduler.getTimerCount(), 1u);
    // Keys are per target: the same key elsewhere is another entry.
    int other = 0;
    scheduler.schedule([](float) {}, &other, 0.1f, false, "k");
    EXPECT_EQ(scheduler.getTimerCount(), 2u);
}

// The first update removes an update and a timer that are still due in the same tick, and then
// itself. None of the removed entries may run afterwards, in this tick or the next two, and a
// callback that removes itself must be able to finish.
TEST(Scheduler, RemovalDuringTickSkipsTheRemovedAndFreesNothingEarly) {
    Scheduler scheduler;
    Targets t;
    std::vector<std::string> calls;
    // Captures that notice use after free under ASan.
    auto payload = std::make_shared<std::string>("alive");
    scheduler.scheduleUpdate(&t.a, -1, false, [&](float) {
        calls.push_back("update a");
        scheduler.unscheduleUpdate(&t.b);     // later in this tick
        scheduler.unschedule("later", &t.c);  // a timer after us
        scheduler.unscheduleUpdate(&t.a);     // ourselves, while running
    });
    scheduler.scheduleUpdate(&t.b, 0, false, [&, payload](float) { calls.push_back("update b " + *payload); });
    scheduler.schedule(
        [&, payload](float) {
            calls.push_back("self " + *payload);
            scheduler.unschedule("self", &t.d);
            calls.push_back("still " + *payload);  // the running callback stays valid
        },
        &t.d, 0.0f, false, "self");
    scheduler.schedule([&](float) { calls.push_back("later"); }, &t.c, 0.0f, false, "later");
    // Drops the test's own reference, so the string lives only through the copies captured by the
    // callbacks. If removal destroyed a running callback at once, "still alive" would be built
    // from freed memory.
    payload.reset();

    // The first frame produces all three log lines. The other two show that nothing removed comes
    // back.
    runFrames(scheduler, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"update a", "self alive", "still alive"}));
    EXPECT_EQ(scheduler.getUpdateCount(), 0u);
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
}

// Entries added during a tick wait for the next one, whatever their priority. Otherwise the result
// would depend on whether the new entry sorts before or after the one that is running.
TEST(Scheduler, AdditionDuringTickRunsFromTheNextTick) {
    Scheduler scheduler;
    Targets t;
    std::vector<std::string> calls;
    scheduler.scheduleUpdate(&t.a, 0, false, [&](float) {
        calls.push_back("a");
        // The log holds one item during the first call and more in later ones, so the additions
        // below happen once.
        if (calls.size() > 1) return;
        // An update that would sort before us and one after, plus a timer: none runs now.
        scheduler.scheduleUpdate(&t.b, -10, false, [&](float) { calls.push_back("b"); });
        scheduler.scheduleUpdate(&t.c, 10, false, [&](float) { calls.push_back("c"); });
        scheduler.schedule([&](float) { calls.push_back("timer"); }, &t.d, 0.0f, 0, 0.0f, false, "once");
    });
    scheduler.update(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    scheduler.update(kFrame);
    // On the second tick the additions take their sorted places: b at -10 before a at 0, c at 10
    // after it, and the timer after the updates.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "c", "timer"}));
    scheduler.update(kFrame);
    // One entry from the first tick, four from the second and three from the third.
    EXPECT_EQ(calls.size(), 8u);  // b a c; the one-shot is gone
}

// A one-shot leaves the scheduler before its last call begins, so the callback can register the
// same key again without that new entry being removed when the call returns. Ten frames leave room
// for more calls than the three the callback allows itself.
TEST(Scheduler, OneShotMayRearmItsOwnKey) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    std::function<void(float)> again;
    // The lambda refers to the variable that holds it, so again must stay alive as long as the
    // scheduler may call it.
    again = [&](float) {
        ++calls;
        EXPECT_FALSE(scheduler.isScheduled("again", &target));  // its last call: already gone
        if (calls < 3) scheduler.scheduleOnce(again, &target, 0.0f, "again");
    };
    scheduler.scheduleOnce(again, &target, 0.0f, "again");
    runFrames(scheduler, 10);
    EXPECT_EQ(calls, 3);
}

// Pausing freezes the time a timer has gathered instead of resetting it, and it affects only the
// given target: t.b uses the same key and keeps running for all 3 + 60 = 63 frames.
TEST(Scheduler, PausedTargetsKeepTheirState) {
    Scheduler scheduler;
    Targets t;
    int updates = 0, timer = 0, other = 0;
    scheduler.scheduleUpdate(&t.a, 0, false, [&](float) { ++updates; });
    scheduler.schedule([&](float) { ++timer; }, &t.a, 0.1f, false, "tick");
    scheduler.schedule([&](float) { ++other; }, &t.b, 0.0f, false, "tick");
    runFrames(scheduler, 3);  // timer elapsed: 0.05 s
    scheduler.pauseTarget(&t.a);
    EXPECT_TRUE(scheduler.isTargetPaused(&t.a));
    runFrames(scheduler, 60);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(other, 63);
    scheduler.resumeTarget(&t.a);
    runFrames(scheduler, 3);  // 0.05 + 0.05: exactly the interval
    EXPECT_EQ(updates, 6);
    // Firing after three frames proves that the 0.05 s from before the pause was kept. A reset
    // timer would need six.
    EXPECT_EQ(timer, 1);
}

// The paused flag belongs to the target, not to the entry. It is read only when the target is new
// to the scheduler, and pausing a target before it has any entry already makes it known.
TEST(Scheduler, KnownTargetKeepsItsPausedStateAndNewTargetTakesTheFlag) {
    Scheduler scheduler;
    Targets t;
    int a = 0, b = 0;
    scheduler.pauseTarget(&t.a);
    scheduler.schedule([&](float) { ++a; }, &t.a, 0.0f, false, "x");  // stays paused
    scheduler.schedule([&](float) { ++b; }, &t.b, 0.0f, true, "x");   // starts paused
    runFrames(scheduler, 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    scheduler.resumeTarget(&t.a);
    scheduler.resumeTarget(&t.b);
    runFrames(scheduler, 2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

// The returned set names the targets that this call itself paused. It leaves out t.a, which runs
// at system priority, and t.d, which was paused before, so handing the set back to resumeTargets
// cannot wake t.d.
TEST(Scheduler, PauseAllSparesSystemAndResumesExactlyWhatItPaused) {
    Scheduler scheduler;
    Targets t;
    int system = 0, game = 0, timer = 0;
    scheduler.scheduleUpdate(&t.a, Scheduler::kPrioritySystem, false, [&](float) { ++system; });
    scheduler.scheduleUpdate(&t.b, 0, false, [&](float) { ++game; });
    scheduler.schedule([&](float) { ++timer; }, &t.c, 0.0f, false, "x");
    scheduler.schedule([](float) {}, &t.d, 0.0f, false, "x");
    scheduler.pauseTarget(&t.d);  // paused by someone else: must stay paused

    std::set<void*> paused = scheduler.pauseAllTargets();
    EXPECT_EQ(paused, (std::set<void*>{&t.b, &t.c}));
    runFrames(scheduler, 2);
    EXPECT_EQ(system, 2);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(timer, 0);

    scheduler.resumeTargets(paused);
    runFrames(scheduler, 1);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(timer, 1);
    EXPECT_TRUE(scheduler.isTargetPaused(&t.d));
}

// Removal widens step by step: one key of one target, then everything of that target including its
// update, then everything else. The update at system priority survives even unscheduleAll and
// still runs on the next tick.
TEST(Scheduler, UnscheduleByKeyTargetAndAll) {
    Scheduler scheduler;
    Targets t;
    int system = 0;
    scheduler.scheduleUpdate(&t.a, Scheduler::kPrioritySystem, false, [&](float) { ++system; });
    scheduler.scheduleUpdate(&t.b, 0, false, [](float) {});
    scheduler.schedule([](float) {}, &t.b, 0.1f, false, "one");
    scheduler.schedule([](float) {}, &t.b, 0.1f, false, "two");
    scheduler.schedule([](float) {}, &t.c, 0.1f, false, "one");

    scheduler.unschedule("one", &t.b);
    EXPECT_FALSE(scheduler.isScheduled("one", &t.b));
    EXPECT_TRUE(scheduler.isScheduled("two", &t.b));
    EXPECT_TRUE(scheduler.isScheduled("one", &t.c));

    scheduler.unscheduleAllForTarget(&t.b);
    EXPECT_FALSE(scheduler.isScheduled("two", &t.b));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&t.b));
    EXPECT_TRUE(scheduler.isScheduled("one", &t.c));

    scheduler.unscheduleAll();
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
    EXPECT_TRUE(scheduler.isUpdateScheduled(&t.a));
    scheduler.update(kFrame);
    EXPECT_EQ(system, 1);
}

// A handle must identify one registration and not merely a slot. After the slot is reused, the old
// and the new handle share an index, yet queries and removal through the old one must have no
// effect on the new entry.
TEST(Scheduler, StaleHandlesNeverReachNewEntries) {
    Scheduler scheduler;
    int target = 0;
    ScheduleHandle old = scheduler.schedule([](float) {}, &target, 0.1f, false, "a");
    EXPECT_TRUE(scheduler.isScheduled(old));
    scheduler.unschedule(old);
    EXPECT_FALSE(scheduler.isScheduled(old));
    scheduler.update(kFrame);  // frees the slot

    int calls = 0;
    ScheduleHandle fresh = scheduler.schedule([&](float) { ++calls; }, &target, 0.0f, false, "b");
    EXPECT_EQ(fresh.index, old.index);  // the slot is reused...
    EXPECT_FALSE(scheduler.isScheduled(old));
    scheduler.unschedule(old);  // ...but the stale handle cannot remove the new entry
    scheduler.update(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scheduler.isScheduled(fresh));

    // A one-shot's handle goes stale once it ran.
    ScheduleHandle once = scheduler.scheduleOnce([](float) {}, &target, 0.0f, "c");
    scheduler.update(kFrame);
    EXPECT_FALSE(scheduler.isScheduled(once));
}

// Each of the four refused calls must write one log line and leave no entry behind. The three
// schedule calls also return a null handle.
TEST(Scheduler, RefusesBadArgumentsWithALogLine) {
    Scheduler scheduler;
    int target = 0;
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    EXPECT_TRUE(scheduler.schedule(nullptr, &target, 0.1f, false, "k").isNull());
    EXPECT_TRUE(scheduler.schedule([](float) {}, nullptr, 0.1f, false, "k").isNull());
    EXPECT_TRUE(scheduler.schedule([](float) {}, &target, 0.1f, false, "").isNull());
    scheduler.scheduleUpdate(nullptr, 0, false, [](float) {});
    // The sink refers to the local vector, so it is removed before the test ends. The checks above
    // use EXPECT, which carries on after a failure; an ASSERT there could return with the sink
    // still installed.
    logSetSink(nullptr);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
    EXPECT_EQ(scheduler.getUpdateCount(), 0u);
}

// Destroying a callback may call back into the scheduler, so the scheduler must accept changes
// while it releases captures, both outside a tick and at the end of one.
TEST(Scheduler, CallbackCapturesMayUnscheduleWhenTheyDie) {
    Scheduler scheduler;
    Targets t;
    // An object whose destructor talks to the scheduler, like a node held by a callback.
    struct Unscheduler {
        Scheduler* scheduler;
        void* target;
        ~Unscheduler() { scheduler->unscheduleAllForTarget(target); }
    };
    // The temporary copied into the shared object runs the destructor too, and so unschedules its
    // target right here. The guard must therefore be made before the timer on that target is
    // scheduled, here and again below.
    auto guard = std::make_shared<Unscheduler>(Unscheduler{&scheduler, &t.b});
    int b = 0;
    scheduler.schedule([&b](float) { ++b; }, &t.b, 0.0f, false, "b");
    scheduler.schedule([guard](float) {}, &t.a, 0.0f, false, "a");
    // From here on the capture of "a" is the only owner, so removing that timer runs the
    // destructor, which in turn removes "b" before it ever fires.
    guard.reset();
    scheduler.unschedule("a", &t.a);  // outside a tick: the capture dies now
    runFrames(scheduler, 2);
    EXPECT_EQ(b, 0);

    guard = std::make_shared<Unscheduler>(Unscheduler{&scheduler, &t.c});
    scheduler.schedule([&b](float) { ++b; }, &t.c, 0.0f, false, "c");
    scheduler.schedule([&scheduler, &t](float) { scheduler.unschedule("a", &t.a); }, &t.a, 0.0f, false, "a");
    scheduler.schedule([guard](float) {}, &t.d, 0.0f, 0, 0.0f, false, "once");
    // The one-shot now owns the guard alone. In the first frame "c" fires once and "once" makes
    // its only call; when its capture dies, "c" is removed, so frames two and three add nothing to
    // b.
    guard.reset();
    runFrames(scheduler, 3);  // the one-shot's capture dies after its tick
    EXPECT_EQ(b, 1);
}

// Order is checked within each producing thread, not between threads, since their calls may
// interleave freely.
TEST(Scheduler, FunctionsFromOtherThreadsRunAtTheNextUpdateInOrder) {
    Scheduler scheduler;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized up front and changed only by the queued functions, which run inside update() on this
    // thread, so it needs no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&scheduler, &seen, i] {
            for (int n = 0; n < kEach; ++n) {
                scheduler.performFunctionInMainThread([&seen, i, n] { seen[i].push_back(n); });
            }
        });
    }
    for (auto& thread : threads) thread.join();

    int target = 0;
    bool ranBeforeUpdates = false;
    // Even the system update, the earliest of all updates, must find the queued functions already
    // done.
    scheduler.scheduleUpdate(&target, Scheduler::kPrioritySystem, false,
                             [&](float) { ranBeforeUpdates = seen[0].size() == kEach; });
    int late = 0;
    // Work queued by a queued function waits for the next update. This keeps a function that
    // queues itself again from holding update() in an endless loop.
    scheduler.performFunctionInMainThread([&] {
        scheduler.performFunctionInMainThread([&] { ++late; });  // queued while running: next time
    });
    scheduler.update(kFrame);
    EXPECT_TRUE(ranBeforeUpdates);
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(seen[i].size(), static_cast<size_t>(kEach));
        for (int n = 0; n < kEach; ++n) EXPECT_EQ(seen[i][n], n);
    }
    EXPECT_EQ(late, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(late, 1);
}

// The queue is filled and drained at the same time here, and each function must run exactly once,
// with none lost or repeated.
TEST(Scheduler, ConcurrentProducersWhileTheMainThreadTicks) {
    Scheduler scheduler;
    std::atomic<bool> done{false};
    // A plain int is enough because the functions that increment it run inside update() on this
    // thread. The done flag is atomic because both threads use it.
    int executed = 0;
    constexpr int kEach = 2000;
    std::thread producer([&] {
        for (int n = 0; n < kEach; ++n) scheduler.performFunctionInMainThread([&executed] { ++executed; });
        done = true;
    });
    while (!done) scheduler.update(kFrame);
    producer.join();
    // Functions may have been queued after the loop's last update and before done was set, so one
    // more tick is needed to reach the full count.
    scheduler.update(kFrame);
    EXPECT_EQ(executed, kEach);
}

}  // namespace
}  // namespace engine
