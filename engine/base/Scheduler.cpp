/*
 * Runs per-frame updates in priority order, then keyed timers in the order they were added, with
 * pausing per target and a queue for work from other threads. _targets keeps each target's pause
 * flag, update entry and timer count. Timers live in reusable slots, listed in _timerOrder and
 * found by key through _timersByTarget. During a tick, removals are only marked and new updates
 * wait in a side list; update() merges and purges once its loops are done. The mutex covers just
 * the function queue, so everything else belongs to the thread that calls update().
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr const char* kTag = "Scheduler";
// Float frame times summed in double can land a hair short of an interval they cover exactly
// (six 1/60 s frames against 0.1 s); this much slack absorbs the rounding.
constexpr double kTimeEpsilon = 1e-6;
// A tiny interval after a long frame could otherwise call one callback millions of times.
constexpr int kMaxFiringsPerTick = 1000;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Captures may call back into us as they die; let them do so while every member is intact.
    std::vector<Callback> dying;
    for (Timer& timer : _timers) {
        if (timer.callback) dying.push_back(std::move(timer.callback));
    }
    for (UpdateEntry* entry : _updates) {
        if (entry->callback) dying.push_back(std::move(entry->callback));
    }
    for (UpdateEntry* entry : _updatesAddedDuringTick) {
        if (entry->callback) dying.push_back(std::move(entry->callback));
    }
    // The captures die here, before any entry is deleted, so a destructor that unschedules
    // something still finds valid entries.
    dying.clear();
    for (UpdateEntry* entry : _updates) delete entry;
    for (UpdateEntry* entry : _updatesAddedDuringTick) delete entry;
}

// Negative and NaN scales become 0. Updates and interval-0 timers are then still called, with a
// time of 0.
void Scheduler::setTimeScale(float scale) {
    _timeScale = scale > 0.0f ? scale : 0.0f;
}

// `paused` counts only for a new record. A known target keeps its state, so scheduling more for it
// neither pauses nor resumes it.
Scheduler::TargetRecord& Scheduler::recordFor(void* target, bool paused) {
    auto [it, inserted] = _targets.try_emplace(target);
    if (inserted) it->second.paused = paused;
    return it->second;
}

// May erase the record, so callers must not use a reference to it afterwards.
void Scheduler::dropRecordIfEmpty(const void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    const TargetRecord& record = it->second;
    // A paused target stays known, so what it schedules later starts paused too.
    if (!record.update && record.timerCount == 0 && !record.paused) _targets.erase(it);
}

// --- per-frame updates ----------------------------------------------------------------------

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) {
        ENGINE_LOGE(kTag, "scheduleUpdate: null %s refused", target ? "callback" : "target");
        return;
    }
    TargetRecord& record = recordFor(target, paused);
    if (record.update) {
        ENGINE_LOGW(kTag, "scheduleUpdate: target %p already has an update (priority %d kept)", target,
                    record.update->priority);
        return;
    }
    // Owned by the update lists and deleted in purge() or the destructor; record.update merely
    // points to it.
    auto* entry = new UpdateEntry;
    entry->target = target;
    entry->priority = priority;
    entry->order = _nextUpdateOrder++;
    entry->callback = std::move(callback);
    record.update = entry;
    // An insertion now would shift entries under the running loop, so update() merges the waiting
    // ones at the end of the tick.
    if (_ticking) {
        _updatesAddedDuringTick.push_back(entry);
        return;
    }
    // Lower priorities run first, and upper_bound puts ties in the order of scheduling: a new 5
    // among 0, 5, 5, 9 goes right before the 9.
    auto position =
        std::upper_bound(_updates.begin(), _updates.end(), entry,
                         [](const UpdateEntry* a, const UpdateEntry* b) { return a->priority < b->priority; });
    _updates.insert(position, entry);
}

// Switches an update off but leaves its entry in the list for purge(). The record forgets it at
// once, so the target can schedule a new update even within the same tick. During a tick the
// callback is kept, since it may be the one that is running.
void Scheduler::markUpdate(UpdateEntry* entry) {
    entry->markedForDeletion = true;
    _needsPurge = true;
    auto it = _targets.find(entry->target);
    if (it != _targets.end() && it->second.update == entry) it->second.update = nullptr;
    if (!_ticking) {
        // Nothing of ours is running: free the captures now rather than at the next tick.
        Callback discarded = std::move(entry->callback);
        // A moved-from callback need not be empty, so it is cleared explicitly.
        entry->callback = nullptr;
        dropRecordIfEmpty(entry->target);
        return;  // `discarded` dies here, after the bookkeeping is consistent
    }
    dropRecordIfEmpty(entry->target);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second.update) return;
    markUpdate(it->second.update);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.update != nullptr;
}

// --- keyed callbacks ------------------------------------------------------------------------

ScheduleHandle Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                                   bool paused, const std::string& key) {
    if (!callback || !target || key.empty()) {
        ENGINE_LOGE(kTag, "schedule: refused (%s)",
                    !callback ? "null callback" : (!target ? "null target" : "empty key"));
        return {};
    }
    if (!(interval > 0.0f)) interval = 0.0f;  // also catches NaN
    if (!(delay > 0.0f)) delay = 0.0f;

    // Target and key together name at most one active timer, so scheduling them again replaces the
    // old one and starts its time and call count from zero.
    uint32_t existing = findTimerIndex(key, target);
    if (existing != UINT32_MAX) {
        markTimer(existing);
        // Outside a tick the replaced entry's slot is given back at once, so an entry replaced
        // again and again while no frame runs does not grow the lists.
        if (!_ticking) purge();
    }

    // Fetched only after the old timer is marked, because that may have erased the record. In that
    // case `paused` applies as for a new target.
    TargetRecord& record = recordFor(target, paused);
    uint32_t index;
    // purge() raised the generation of a freed slot, so handles to its former timer do not match
    // the new one.
    if (!_freeTimerSlots.empty()) {
        index = _freeTimerSlots.back();
        _freeTimerSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_timers.size());
        _timers.emplace_back();
    }
    Timer& timer = _timers[index];
    timer.target = target;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.elapsed = 0.0;
    timer.interval = interval;
    timer.delay = delay;
    timer.repeat = repeat;
    timer.timesExecuted = 0;
    timer.live = true;
    timer.markedForDeletion = false;
    // Without a delay the first call comes after one full interval, not at once.
    timer.waitingForDelay = delay > 0.0f;
    _timerOrder.push_back(index);
    _timersByTarget[target][key] = index;
    ++record.timerCount;
    return {index, timer.generation};
}

ScheduleHandle Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                                   const std::string& key) {
    return schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

ScheduleHandle Scheduler::scheduleOnce(Callback callback, void* target, float delay, const std::string& key) {
    // Repeat 0 means a single call, after the delay or, with no delay, as soon as the timer is
    // first ticked. Passing false does not wake a target that is already paused.
    return schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
}

// UINT32_MAX means not found. Marked timers are not found either, as markTimer() removes their key
// at once.
uint32_t Scheduler::findTimerIndex(const std::string& key, const void* target) const {
    auto it = _timersByTarget.find(target);
    if (it == _timersByTarget.end()) return UINT32_MAX;
    auto keyIt = it->second.find(key);
    return keyIt == it->second.end() ? UINT32_MAX : keyIt->second;
}

// Frees the key and lowers the target's count immediately, while the slot and its place in
// _timerOrder stay until purge(). A repeated call returns early, so the count drops once per
// timer.
void Scheduler::markTimer(uint32_t index) {
    Timer& timer = _timers[index];
    if (!timer.live || timer.markedForDeletion) return;
    timer.markedForDeletion = true;
    _needsPurge = true;
    auto byTarget = _timersByTarget.find(timer.target);
    if (byTarget != _timersByTarget.end()) {
        byTarget->second.erase(timer.key);
        if (byTarget->second.empty()) _timersByTarget.erase(byTarget);
    }
    auto record = _targets.find(timer.target);
    if (record != _targets.end() && record->second.timerCount > 0) --record->second.timerCount;
    dropRecordIfEmpty(timer.target);
    // During a tick the callback has to survive, because tickTimer() may be inside it; purge()
    // frees it then.
    if (!_ticking) {
        // Not running: release the captures now; their destructors may call back into us, so
        // they run only after the bookkeeping above is done.
        Callback discarded = std::move(timer.callback);
        timer.callback = nullptr;
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    uint32_t index = findTimerIndex(key, target);
    if (index != UINT32_MAX) markTimer(index);
}

void Scheduler::unschedule(ScheduleHandle handle) {
    if (isScheduled(handle)) markTimer(handle.index);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimerIndex(key, target) != UINT32_MAX;
}

// The generation tells a reused slot from the timer the handle was made for. A handle with slot 3
// and generation 4 stops matching once purge() raises that slot to 5.
bool Scheduler::isScheduled(ScheduleHandle handle) const {
    if (handle.isNull() || handle.index >= _timers.size()) return false;
    const Timer& timer = _timers[handle.index];
    return timer.live && !timer.markedForDeletion && timer.generation == handle.generation;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto byTarget = _timersByTarget.find(target);
    if (byTarget != _timersByTarget.end()) {
        // Collected first, because markTimer() erases from the map that this loop walks.
        std::vector<uint32_t> indices;
        indices.reserve(byTarget->second.size());
        for (const auto& [key, index] : byTarget->second) indices.push_back(index);
        for (uint32_t index : indices) markTimer(index);
    }
    // Looked up after the timers are marked, since the last of them may have taken the record with
    // it.
    auto record = _targets.find(target);
    if (record != _targets.end()) {
        if (record->second.update) markUpdate(record->second.update);
        // Erased by key, as markUpdate() may already have removed the record and left the iterator
        // invalid. This also forgets the pause flag, so the target starts afresh.
        _targets.erase(target);
    }
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kPriorityNonSystemMin);
}

// The limit applies to updates. Timers have no priority, so all of them are removed whatever the
// argument.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Walks a copy, because captures freed outside a tick may call back and schedule timers.
    for (uint32_t index : std::vector<uint32_t>(_timerOrder)) markTimer(index);
    for (UpdateEntry* entry : std::vector<UpdateEntry*>(_updates)) {
        if (!entry->markedForDeletion && entry->priority >= minPriority) markUpdate(entry);
    }
    for (UpdateEntry* entry : std::vector<UpdateEntry*>(_updatesAddedDuringTick)) {
        if (!entry->markedForDeletion && entry->priority >= minPriority) markUpdate(entry);
    }
}

// --- pausing --------------------------------------------------------------------------------

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    // Creates the record if needed, so a target can be paused before it schedules anything.
    _targets[target].paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    it->second.paused = false;
    // The pause flag may have been all that kept this record alive.
    dropRecordIfEmpty(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

std::set<void*> Scheduler::pauseAllTargets() {
    return pauseAllTargetsWithMinPriority(kPriorityNonSystemMin);
}

std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::set<void*> paused;
    for (auto& [target, record] : _targets) {
        // Targets paused earlier stay out of the result, so resuming the returned set does not
        // wake what someone else paused.
        if (record.paused) continue;
        // A target with an update is judged by that priority alone, even if it has timers too; one
        // with timers only is eligible at any limit.
        bool eligible = record.update ? record.update->priority >= minPriority : record.timerCount > 0;
        if (!eligible) continue;
        record.paused = true;
        paused.insert(const_cast<void*>(target));
    }
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    // The pointers serve as keys and are not dereferenced; those without a record are skipped.
    for (void* target : targets) resumeTarget(target);
}

// --- main-thread queue ----------------------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    // Other threads may call this, since the lock guards the queue; the function itself runs on
    // the thread that calls update().
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.push_back(std::move(function));
}

// Takes the whole queue under the lock and runs it without, so a queued function can queue another
// one without blocking on itself.
void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        functions.swap(_functionsToPerform);
    }
    // Functions queued by these run at the next update.
    for (auto& function : functions) function();
}

void Scheduler::removeAllFunctionsToBePerformedInMainThread() {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.clear();
}

// --- ticking --------------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // A nested tick would merge and purge the lists while the outer loop still relies on its saved
    // counts.
    if (_ticking) {
        ENGINE_LOGE(kTag, "update: called from inside a scheduler callback; ignored");
        return;
    }
    runFunctionsFromOtherThreads();
    // The negated test turns NaN into 0 as well as negative steps.
    if (!(dt > 0.0f)) dt = 0.0f;
    dt *= _timeScale;

    _ticking = true;
    // Nothing is inserted into or erased from these lists while ticking: additions wait in
    // _updatesAddedDuringTick / past `timerCount`, removals are only marked.
    const size_t updateCount = _updates.size();
    const size_t timerCount = _timerOrder.size();  // before the updates, which may add timers
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* entry = _updates[i];
        // Tested right before each call, so a callback can stop or pause others that are still to
        // come in the same tick.
        if (entry->markedForDeletion || isTargetPaused(entry->target)) continue;
        entry->callback(dt);
    }
    for (size_t i = 0; i < timerCount; ++i) {
        uint32_t index = _timerOrder[i];
        const Timer& timer = _timers[index];
        if (timer.markedForDeletion || isTargetPaused(timer.target)) continue;
        tickTimer(index, dt);
    }
    _ticking = false;

    // Entries already marked are merged too, because purge() looks for dead updates in _updates
    // alone.
    for (UpdateEntry* entry : _updatesAddedDuringTick) {
        auto position =
            std::upper_bound(_updates.begin(), _updates.end(), entry,
                             [](const UpdateEntry* a, const UpdateEntry* b) { return a->priority < b->priority; });
        _updates.insert(position, entry);
    }
    _updatesAddedDuringTick.clear();
    if (_needsPurge) purge();
}

// Calls a timer as often as its elapsed time covers. With an interval of 0.1 and a tick of 0.25 it
// fires twice and keeps about 0.05 for the next tick.
void Scheduler::tickTimer(uint32_t index, float dt) {
    Timer& timer = _timers[index];  // deque: stays put while callbacks schedule more
    timer.elapsed += dt;
    // With an interval of 0.001 and a tick of 2.5 s, 1000 calls are made and the other 1.5 s are
    // cut to less than one interval.
    for (int firing = 0; firing < kMaxFiringsPerTick; ++firing) {
        // The delay stands in for the first interval. Delay 1, interval 0.5 and a tick of 2 give
        // three calls, due at 1, 1.5 and 2.
        float due = timer.waitingForDelay ? timer.delay : timer.interval;
        float argument;
        if (due > 0.0f) {
            if (timer.elapsed + kTimeEpsilon < due) return;
            // Subtracted rather than reset, so lateness does not add up over many calls. The slack
            // can leave a tiny negative rest, which the next tick makes up for.
            timer.elapsed -= due;
            argument = due;
        } else {
            // Interval 0: once per tick, with the tick's time.
            if (firing > 0) return;
            timer.elapsed = 0.0;
            argument = dt;
        }
        timer.waitingForDelay = false;
        // `repeat` counts the calls after the first: with 2, the third call finds timesExecuted at
        // 2 and is the last.
        bool last = timer.repeat != kRepeatForever && timer.timesExecuted >= timer.repeat;
        ++timer.timesExecuted;
        // Marked before its last call, so the callback may schedule the same key anew.
        if (last) markTimer(index);
        // The slot cannot be reused before purge(), so `timer` still means the same timer
        // afterwards, even if the callback unscheduled it.
        timer.callback(argument);
        if (timer.markedForDeletion || isTargetPaused(timer.target)) return;
    }
    // Backlog beyond the cap is dropped, keeping the phase within one interval.
    if (timer.interval > 0.0f) timer.elapsed = std::fmod(timer.elapsed, static_cast<double>(timer.interval));
}

void Scheduler::purge() {
    // Cleared first, so captures that die at the end of this function can request another purge.
    _needsPurge = false;
    // Filled inside the predicate, because remove_if leaves unspecified values behind the kept
    // entries. The kept ones stay in order, which preserves priorities and ties.
    std::vector<UpdateEntry*> deadUpdates;
    auto updateEnd = std::remove_if(_updates.begin(), _updates.end(), [&](UpdateEntry* entry) {
        if (!entry->markedForDeletion) return false;
        deadUpdates.push_back(entry);
        return true;
    });
    _updates.erase(updateEnd, _updates.end());

    std::vector<Callback> deadCallbacks;
    auto timerEnd = std::remove_if(_timerOrder.begin(), _timerOrder.end(), [&](uint32_t index) {
        Timer& timer = _timers[index];
        if (!timer.markedForDeletion) return false;
        // Already empty if the timer was marked outside a tick.
        if (timer.callback) deadCallbacks.push_back(std::move(timer.callback));
        timer.callback = nullptr;
        timer.live = false;
        timer.markedForDeletion = false;
        timer.target = nullptr;
        timer.key.clear();
        // Makes existing handles to this slot stale before schedule() can hand it out again.
        ++timer.generation;
        _freeTimerSlots.push_back(index);
        return true;
    });
    _timerOrder.erase(timerEnd, _timerOrder.end());

    // Captured objects die last: their destructors may unschedule more (marked for next time).
    for (UpdateEntry* entry : deadUpdates) delete entry;
    deadCallbacks.clear();
}

// Counts updates added during the current tick and skips marked ones, so the number is right even
// when asked from inside a callback.
size_t Scheduler::getUpdateCount() const {
    size_t count = 0;
    for (const UpdateEntry* entry : _updates) count += entry->markedForDeletion ? 0 : 1;
    for (const UpdateEntry* entry : _updatesAddedDuringTick) count += entry->markedForDeletion ? 0 : 1;
    return count;
}

// Marked timers stay in _timerOrder until purge(), so they are left out here.
size_t Scheduler::getTimerCount() const {
    size_t count = 0;
    for (uint32_t index : _timerOrder) count += _timers[index].markedForDeletion ? 0 : 1;
    return count;
}

}  // namespace engine
