/*
 * Carries one phase and a list of raw touch pointers, both replaceable through setters, so one
 * event object can serve several phases in turn.
 */
#pragma once

#include <vector>

#include "engine/events/Event.h"

namespace engine {

class Touch;

// One phase of one or more touches. The touches are not owned.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::Touch) {}
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::Touch), _code(code), _touches(std::move(touches)) {}

    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    // Refers to the member itself, so a later setTouches changes what the holder sees.
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(std::vector<Touch*> touches) { _touches = std::move(touches); }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace engine
