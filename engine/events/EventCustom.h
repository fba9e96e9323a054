#pragma once

#include <string>

#include "engine/events/Event.h"

namespace engine {

// A named event with an optional payload pointer the listeners agree on (not owned).
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), _name(std::move(name)) {}

    const std::string& getEventName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData = nullptr;
};

}  // namespace engine
