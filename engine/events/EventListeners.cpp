/*
 * Creates, checks and copies the four kinds of listener. The create and clone methods return
 * autoreleased objects, so a caller keeps one by retaining or registering it. Each kind states in
 * checkAvailable which callbacks it needs, and a clone takes over callbacks and settings but no
 * registration state. The one-by-one kind also tracks the touches it has claimed, comparing them
 * by pointer and not by id.
 */
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"

namespace engine {

namespace {
constexpr const char* kTag = "EventListener";

// Templated so that create and clone get the concrete type back without a cast.
template <typename T>
T* autoreleased(T* listener) {
    listener->autorelease();
    return listener;
}
}  // namespace

// --- one by one -----------------------------------------------------------------------------

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

bool EventListenerTouchOneByOne::checkAvailable() const {
    // Without a began callback no touch can ever be claimed.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* copy = new EventListenerTouchOneByOne();
    // Copies only the enabled flag; node, priority, pause and registration keep their defaults, so
    // the copy can be registered separately.
    copy->copySettingsFrom(*this);
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // _claimedTouches is not copied: the copy starts with no claims, even while the original is
    // following a touch.
    copy->_swallowTouches = _swallowTouches;
    return autoreleased(copy);
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(_claimedTouches.begin(), _claimedTouches.end(),
                       [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    // Claiming the same touch twice keeps one entry and one reference, so getClaimedTouchCount
    // counts distinct touches.
    if (!hasClaimed(touch)) _claimedTouches.emplace_back(touch);
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
    // Erasing drops the list's reference, which may be the last one, so the caller needs its own
    // if it uses the touch afterwards. An unclaimed touch changes nothing.
    _claimedTouches.erase(std::remove_if(_claimedTouches.begin(), _claimedTouches.end(),
                                         [touch](const RefPtr<Touch>& t) { return t.get() == touch; }),
                          _claimedTouches.end());
}

// --- all at once ----------------------------------------------------------------------------

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return autoreleased(new EventListenerTouchAllAtOnce());
}

bool EventListenerTouchAllAtOnce::checkAvailable() const {
    // Any single phase is enough here, because no claim made in the began phase gates the later
    // ones.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    auto* copy = new EventListenerTouchAllAtOnce();
    copy->copySettingsFrom(*this);
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return autoreleased(copy);
}

// --- keyboard -------------------------------------------------------------------------------

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new EventListenerKeyboard());
}

bool EventListenerKeyboard::checkAvailable() const {
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = new EventListenerKeyboard();
    copy->copySettingsFrom(*this);
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return autoreleased(copy);
}

// --- custom ---------------------------------------------------------------------------------

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    // The name becomes the listener id that events are matched by. An empty callback is still
    // accepted here and shows up only in checkAvailable.
    if (eventName.empty()) {
        ENGINE_LOGE(kTag, "EventListenerCustom::create: empty event name");
        return nullptr;
    }
    return autoreleased(new EventListenerCustom(eventName, std::move(callback)));
}

bool EventListenerCustom::checkAvailable() const {
    return static_cast<bool>(_callback);
}

EventListenerCustom* EventListenerCustom::clone() const {
    auto* copy = new EventListenerCustom(getListenerId(), _callback);
    copy->copySettingsFrom(*this);
    return autoreleased(copy);
}

}  // namespace engine
