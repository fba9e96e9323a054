#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Delivers events to listeners in one order for every kind of event:
//   1. fixed priority < 0, ascending (equal priorities: earlier registration first);
//   2. scene-graph listeners, the node seen on top first: descending global z order, then
//      reverse visit order of the node's tree (children above their parent, later siblings
//      above earlier ones, negative local z below the parent);
//   3. fixed priority > 0, ascending.
// A listener is skipped while disabled, paused, or when its node is not running.
//
// Listeners may be added and removed from inside callbacks: one dispatch works on the order
// taken when it started, a listener added meanwhile first hears the next event, and a removed
// one is never called again (it stays alive until the outermost dispatch returns).
//
// The dispatcher touches nodes only through their inline accessors, so this module links
// without the scene module.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained. Refused with a log line (returning false) for null, an already
    // registered listener, a null node, or fixed priority 0.
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Registers a custom listener with fixed priority 1 and returns it (owned by the
    // dispatcher; valid until removed).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    // Unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Changes a fixed-priority listener's priority (0 refused).
    void setPriority(EventListener* listener, int fixedPriority);

    // A disabled dispatcher delivers nothing (the director disables it during transitions).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* data = nullptr);

    bool hasEventListener(const std::string& listenerId) const;
    size_t getListenerCount() const { return _listeners.size(); }

private:
    bool registerListener(EventListener* listener);
    void unregisterListener(EventListener* listener);
    void removeListenersIf(const std::function<bool(EventListener*)>& predicate);
    // Every registered listener with that id, in dispatch order.
    std::vector<EventListener*> orderedListeners(const std::string& listenerId, EventListener::Type type) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchToListeners(Event* event, const std::string& listenerId, EventListener::Type type);
    void endDispatch();

    std::vector<RefPtr<EventListener>> _listeners;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    // Removed during a dispatch; released when the outermost dispatch ends.
    std::vector<RefPtr<EventListener>> _retired;
    uint64_t _nextAddOrder = 1;
    int _dispatchDepth = 0;
    bool _enabled = true;
};

}  // namespace engine
