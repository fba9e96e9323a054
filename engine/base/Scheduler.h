#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A stale-safe reference to one keyed callback: once the callback is gone (unscheduled, or
// its last repeat ran) the handle no longer matches anything, even if its storage is reused.
struct ScheduleHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool isNull() const { return index == UINT32_MAX; }
};

// Drives everything that happens per frame on the main thread.
//
// Two kinds of entries, both tied to a target (any pointer; callbacks that belong to no object
// use the scheduler itself, see globalTarget()):
//  - per-frame updates, at most one per target, run every tick in ascending priority
//    (negative, then 0, then positive; equal priorities in scheduling order);
//  - keyed callbacks, unique per (key, target), after an optional delay, every `interval`
//    seconds (0: every tick), `repeat` + 1 times or forever.
// Each tick runs the updates first, then the keyed callbacks in scheduling order.
//
// Time is accumulated exactly: an interval callback fires once for every full interval of
// scaled time (several times in one long tick if need be) and carries the remainder, so
// interval 0.1 over 1 s of 1/60 s ticks fires 10 times. Each firing is passed the interval
// (the frame's dt for interval 0).
//
// Changes from inside callbacks are safe: an entry removed during a tick is marked, never
// called again, and freed after the tick; an entry added during a tick first runs in the next
// one. Pausing a target stops its updates and callbacks without losing their state.
//
// All methods except performFunctionInMainThread are main-thread only.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    static constexpr unsigned kRepeatForever = UINT_MAX;
    // The engine's own updates (the action manager) run before anything else and survive
    // unscheduleAll() and pauseAllTargets().
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr int kPriorityNonSystemMin = INT_MIN + 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The target for callbacks that belong to no object.
    void* globalTarget() { return this; }

    // Multiplies every dt (1 normal, 0.5 slow motion, 0 frozen); negative values are taken as 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return _timeScale; }

    // One frame: first the functions queued from other threads, then the updates, then the
    // keyed callbacks. Negative dt counts as 0.
    void update(float dt);

    // A target with an update already scheduled keeps it (logged); unschedule first to change
    // its priority. A target that is already known keeps its paused state.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    // Schedules `callback` under (key, target). Scheduling an existing (key, target) replaces
    // that entry (its count and elapsed time start over). `repeat` is the number of calls after
    // the first (kRepeatForever for no end); the first call comes `delay` seconds after
    // scheduling, or `interval` seconds when delay is 0. A null callback, null target or empty
    // key is refused with a log line and gives a null handle. `paused` applies to a target the
    // scheduler does not know yet; a known target keeps its paused state.
    ScheduleHandle schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                            const std::string& key);
    // Forever, no delay.
    ScheduleHandle schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    // One call after `delay` seconds (the next tick when 0): interval 0, repeat 0.
    ScheduleHandle scheduleOnce(Callback callback, void* target, float delay, const std::string& key);

    void unschedule(const std::string& key, const void* target);
    void unschedule(ScheduleHandle handle);
    // Updates and keyed callbacks of the target.
    void unscheduleAllForTarget(const void* target);
    // Everything except the engine's system-priority updates.
    void unscheduleAll();
    // Keyed callbacks of every target, and updates whose priority is at least `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(ScheduleHandle handle) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Pauses every target except those with system-priority updates; returns what was paused
    // (hand it to resumeTargets to undo).
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targets);

    // Thread-safe: queues `function` to run on the main thread at the start of the next
    // update(), in queueing order.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs the queued functions now (main thread); the frame loop calls it while it does not tick.
    void runFunctionsFromOtherThreads();
    void removeAllFunctionsToBePerformedInMainThread();

    // Live entries (marked ones not counted), for tests and diagnostics.
    size_t getUpdateCount() const;
    size_t getTimerCount() const;

private:
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        Callback callback;
        bool markedForDeletion = false;
    };
    struct Timer {
        void* target = nullptr;
        std::string key;
        Callback callback;
        double elapsed = 0.0;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
        uint32_t generation = 0;
        bool live = false;  // slot in use
        bool markedForDeletion = false;
        bool waitingForDelay = false;
    };
    struct TargetRecord {
        bool paused = false;
        UpdateEntry* update = nullptr;  // the live (unmarked) update, if any
        size_t timerCount = 0;          // live (unmarked) timers
    };

    TargetRecord& recordFor(void* target, bool paused);
    void dropRecordIfEmpty(const void* target);
    void markUpdate(UpdateEntry* entry);
    void markTimer(uint32_t index);
    void tickTimer(uint32_t index, float dt);
    void purge();
    const Timer* findTimer(const std::string& key, const void* target) const;
    uint32_t findTimerIndex(const std::string& key, const void* target) const;

    float _timeScale = 1.0f;
    bool _ticking = false;
    uint64_t _nextUpdateOrder = 0;

    // Sorted by (priority, order); entries are never moved while ticking.
    std::vector<UpdateEntry*> _updates;
    std::vector<UpdateEntry*> _updatesAddedDuringTick;
    bool _needsPurge = false;

    // Slot storage (a deque, so a callback that schedules more never moves the running timer);
    // `_timerOrder` keeps the used slots in scheduling order.
    std::deque<Timer> _timers;
    std::vector<uint32_t> _freeTimerSlots;
    std::vector<uint32_t> _timerOrder;
    // (target, key) → slot, for live unmarked timers.
    std::unordered_map<const void*, std::unordered_map<std::string, uint32_t>> _timersByTarget;

    std::unordered_map<const void*, TargetRecord> _targets;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace engine
