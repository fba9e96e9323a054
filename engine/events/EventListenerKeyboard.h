/*
 * Routes key presses and releases to two separate, optional callbacks; every instance carries the
 * same listener id, and setting either callback is enough for checkAvailable.
 */
#pragma once

#include <functional>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static inline const std::string kListenerId = "__keyboard";

    // Autoreleased.
    static EventListenerKeyboard* create();

    // Both get the key code directly, beside the event.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override;
    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard, kListenerId) {}
};

}  // namespace engine
