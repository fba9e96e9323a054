#pragma once

#include <functional>
#include <string>

#include "engine/events/EventCustom.h"
#include "engine/events/EventListener.h"

namespace engine {

// Receives the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    // Autoreleased; nullptr for an empty name.
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);

    bool checkAvailable() const override;
    EventListenerCustom* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerCustom(const std::string& name, std::function<void(EventCustom*)> callback)
        : EventListener(Type::Custom, name), _callback(std::move(callback)) {}

    std::function<void(EventCustom*)> _callback;
};

}  // namespace engine
