#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class EventDispatcher;
class Node;

// Base of every listener. A listener is registered with one dispatcher at a time, either with
// a fixed priority (negative: before the scene graph, positive: after it; 0 is the scene
// graph's) or with scene-graph priority through a node: such a listener is asked in the order
// the nodes are seen on screen (top-most first) and only while its node is running and not
// paused.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

    Type getType() const { return _type; }
    // Listeners with the same id receive the same events (the custom event's name for custom
    // listeners).
    const std::string& getListenerId() const { return _listenerId; }

    // A disabled listener is skipped; it stays registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Set by the dispatcher when the listener's node pauses or resumes.
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    // The node of a scene-graph listener; nullptr for fixed priority.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    // True when the callbacks needed to receive anything are set.
    virtual bool checkAvailable() const = 0;
    // An unregistered copy with the same callbacks and settings; autoreleased, nullptr on
    // failure.
    virtual EventListener* clone() const = 0;

protected:
    EventListener(Type type, std::string listenerId) : _type(type), _listenerId(std::move(listenerId)) {}
    void copySettingsFrom(const EventListener& other) { _enabled = other._enabled; }

private:
    friend class EventDispatcher;

    Type _type;
    std::string _listenerId;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;  // not retained: a node removes its listeners when destroyed
    int _fixedPriority = 0;
    uint64_t _addOrder = 0;             // ties between equal fixed priorities: earlier first
    uint32_t _handleSlot = UINT32_MAX;  // the dispatcher's handle slot, for its own custom listeners
};

}  // namespace engine
