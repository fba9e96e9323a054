#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

// Asked for each touch on its own. onTouchBegan returns whether the listener claims the touch;
// only claimed touches reach its moved/ended/cancelled callbacks. A swallowing listener that
// claims a touch keeps it from every later listener (for all its phases).
class EventListenerTouchOneByOne : public EventListener {
public:
    static inline const std::string kListenerId = "__touch_one_by_one";

    // Autoreleased.
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool checkAvailable() const override;
    EventListenerTouchOneByOne* clone() const override;

    bool hasClaimed(const Touch* touch) const;
    size_t getClaimedTouchCount() const { return _claimedTouches.size(); }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne, kListenerId) {}
    void claim(Touch* touch);
    void unclaim(const Touch* touch);

    bool _swallowTouches = false;
    // Retained, so a finished touch's memory cannot be mistaken for a new touch.
    std::vector<RefPtr<Touch>> _claimedTouches;
};

// Gets every touch of an event at once (the ones no one-by-one listener swallowed).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static inline const std::string kListenerId = "__touch_all_at_once";

    // Autoreleased.
    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    bool checkAvailable() const override;
    EventListenerTouchAllAtOnce* clone() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce, kListenerId) {}
};

}  // namespace engine
