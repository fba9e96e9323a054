#pragma once

#include <climits>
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
class SceneGraphOrder;

// A stale-safe reference to a custom listener the dispatcher made: once that listener is
// removed (by the handle or any other way) the handle matches nothing, even after its slot is
// reused, so removing through it again fails safely.
struct EventListenerHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool isNull() const { return index == UINT32_MAX; }
};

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
// Nodes are opaque here: what the dispatcher needs to know of the scene graph (running state,
// children, which node is on top) it asks the SceneGraphOrder the scene module installs.
// Without one, scene-graph registration is refused.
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
    // Registers a custom listener with fixed priority 1 (owned by the dispatcher) and returns
    // its handle; a null handle (logged) for an empty callback.
    EventListenerHandle addCustomEventListener(const std::string& eventName,
                                               std::function<void(EventCustom*)> callback);
    // The listener the handle names, nullptr once it was removed.
    EventListenerCustom* getCustomEventListener(EventListenerHandle handle) const;

    // Unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    // False (nothing removed) for a null or stale handle.
    bool removeEventListener(EventListenerHandle handle);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Changes a fixed-priority listener's priority (0 refused).
    void setPriority(EventListener* listener, int fixedPriority);

    // The scene module's view of its nodes (not owned; it outlives the dispatcher's use).
    void setSceneGraphOrder(const SceneGraphOrder* order) { _sceneGraphOrder = order; }
    const SceneGraphOrder* getSceneGraphOrder() const { return _sceneGraphOrder; }

    // A disabled dispatcher delivers nothing (scene transitions disable it).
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
    bool isNodeRunning(const Node* node) const;
    bool isCallable(const EventListener* listener) const;

    std::vector<RefPtr<EventListener>> _listeners;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    // Removed during a dispatch; released when the outermost dispatch ends.
    std::vector<RefPtr<EventListener>> _retired;
    uint64_t _nextAddOrder = 1;
    int _dispatchDepth = 0;
    bool _enabled = true;
    const SceneGraphOrder* _sceneGraphOrder = nullptr;

    // Handles of the custom listeners made by addCustomEventListener; a slot is freed (its
    // generation bumped) when its listener is unregistered.
    struct HandleSlot {
        EventListenerCustom* listener = nullptr;  // held through _listeners while registered
        uint32_t generation = 0;
    };
    std::vector<HandleSlot> _handleSlots;
    std::vector<uint32_t> _freeHandleSlots;
};

}  // namespace engine
