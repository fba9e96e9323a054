/*
 * Registers event listeners and calls them in a defined order. An owning list holds the registered
 * listeners, with side tables that find them by node or by handle. Each dispatch builds a fresh
 * order from that list and walks it as a snapshot, asking isCallable again right before each call,
 * so callbacks may add, remove or pause listeners. Listeners removed meanwhile are parked in
 * _retired until the outermost dispatch ends, which keeps the snapshot's pointers valid. Touch
 * events run in two phases, and the first can withhold touches from the second.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/EventTouch.h"
#include "engine/events/SceneGraphOrder.h"

namespace engine {

namespace {
constexpr const char* kTag = "EventDispatcher";
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners (and what their callbacks capture) may outlive us or call back as they die.
    std::vector<RefPtr<EventListener>> listeners;
    // Swapping into a local empties the member before any listener is released, so code run by a
    // destructor can't walk a list that is being torn down.
    listeners.swap(_listeners);
    _nodeListeners.clear();
    for (const RefPtr<EventListener>& listener : listeners) {
        // A listener held elsewhere must look unregistered afterwards, because the add methods
        // refuse one whose flag is still set.
        listener->_registered = false;
        listener->_node = nullptr;
        listener->_handleSlot = UINT32_MAX;
    }
    _handleSlots.clear();
    listeners.clear();
    _retired.clear();
}

// --- registration ---------------------------------------------------------------------------

bool EventDispatcher::registerListener(EventListener* listener) {
    // Last step of both add methods, reached once the checks have passed and the node or priority
    // is set. The add order grows with each registration and breaks ties when listeners are
    // sorted. The reference stored in _listeners keeps the listener alive while it is registered.
    listener->_registered = true;
    listener->_addOrder = _nextAddOrder++;
    _listeners.emplace_back(listener);
    return true;
}

// With no scene graph installed no node counts as running, so listeners tied to nodes stay silent.
bool EventDispatcher::isNodeRunning(const Node* node) const {
    return _sceneGraphOrder && _sceneGraphOrder->isRunning(node);
}

// The dispatch loops ask this just before each call, not once per event, since an earlier callback
// may have removed, paused or disabled this listener or taken its node out of the running scene.
bool EventDispatcher::isCallable(const EventListener* listener) const {
    if (!listener->isRegistered() || !listener->isEnabled() || listener->isPaused()) return false;
    const Node* node = listener->getAssociatedNode();
    if (node && !isNodeRunning(node)) return false;
    return listener->checkAvailable();
}

// Checks come before the first write, so a refused listener keeps its state. The node doesn't have
// to be running yet: its listeners are left out of the order until it is.
bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENGINE_LOGE(kTag, "addEventListenerWithSceneGraphPriority: null %s", listener ? "node" : "listener");
        return false;
    }
    if (!_sceneGraphOrder) {
        ENGINE_LOGE(kTag, "addEventListenerWithSceneGraphPriority: no scene graph is installed");
        return false;
    }
    if (listener->_registered) {
        ENGINE_LOGE(kTag, "addEventListenerWithSceneGraphPriority: listener already registered");
        return false;
    }
    if (!listener->checkAvailable()) {
        ENGINE_LOGE(kTag, "addEventListenerWithSceneGraphPriority: listener has no callback");
        return false;
    }
    listener->_node = node;
    // Scene-graph listeners carry priority 0, which is why the fixed-priority methods refuse that
    // value.
    listener->_fixedPriority = 0;
    listener->_paused = false;
    // This index by node lets pausing or removing for a target go straight to its listeners
    // without scanning the whole list.
    _nodeListeners[node].push_back(listener);
    return registerListener(listener);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        ENGINE_LOGE(kTag, "addEventListenerWithFixedPriority: null listener");
        return false;
    }
    if (listener->_registered) {
        ENGINE_LOGE(kTag, "addEventListenerWithFixedPriority: listener already registered");
        return false;
    }
    if (fixedPriority == 0) {
        ENGINE_LOGE(kTag, "addEventListenerWithFixedPriority: priority 0 belongs to the scene graph");
        return false;
    }
    if (!listener->checkAvailable()) {
        ENGINE_LOGE(kTag, "addEventListenerWithFixedPriority: listener has no callback");
        return false;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    return registerListener(listener);
}

// Uses fixed priority 1, so these callbacks run after the negative priorities and the scene-graph
// listeners. A failure returns before a handle slot is taken.
EventListenerHandle EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                            std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener || !addEventListenerWithFixedPriority(listener, 1)) return {};
    uint32_t index;
    // Freed slots are reused first, so the table grows only when more handles are live at once
    // than before.
    if (!_freeHandleSlots.empty()) {
        index = _freeHandleSlots.back();
        _freeHandleSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_handleSlots.size());
        _handleSlots.emplace_back();
    }
    _handleSlots[index].listener = listener;
    listener->_handleSlot = index;
    return {index, _handleSlots[index].generation};
}

// A handle must pass two tests: its index lies inside the table and its generation equals the
// slot's. The second rejects handles to an earlier user of a reused slot.
EventListenerCustom* EventDispatcher::getCustomEventListener(EventListenerHandle handle) const {
    if (handle.index >= _handleSlots.size()) return nullptr;
    const HandleSlot& slot = _handleSlots[handle.index];
    return slot.generation == handle.generation ? slot.listener : nullptr;
}

bool EventDispatcher::removeEventListener(EventListenerHandle handle) {
    EventListenerCustom* listener = getCustomEventListener(handle);
    if (!listener || !listener->_registered) return false;
    unregisterListener(listener);
    return true;
}

// Shared end of the removal methods; the listener must be registered when it gets here.
void EventDispatcher::unregisterListener(EventListener* listener) {
    // Held until the end: its destruction may run callbacks' captures that call back into us.
    RefPtr<EventListener> keep(listener);
    // Cleared first because a dispatch in progress skips listeners by this flag.
    listener->_registered = false;
    if (listener->_handleSlot != UINT32_MAX) {
        HandleSlot& slot = _handleSlots[listener->_handleSlot];
        slot.listener = nullptr;
        // Raised before the slot is offered for reuse. If slot 3 was handed out at generation 0,
        // it is now at 1, so the old handle {3, 0} can't reach whichever listener takes the slot
        // next.
        ++slot.generation;
        _freeHandleSlots.push_back(listener->_handleSlot);
        listener->_handleSlot = UINT32_MAX;
    }
    if (Node* node = listener->_node) {
        auto it = _nodeListeners.find(node);
        if (it != _nodeListeners.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            // Dropping an emptied list keeps the map free of keys for nodes that have no listeners
            // left.
            if (list.empty()) _nodeListeners.erase(it);
        }
        listener->_node = nullptr;
    }
    if (listener->_type == EventListener::Type::TouchOneByOne) {
        // Without this, a listener added again later would still receive moves and ends of touches
        // it claimed before its removal.
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it != _listeners.end()) {
        // A dispatch in progress may still hold the pointer in its order.
        if (_dispatchDepth > 0) _retired.push_back(*it);
        _listeners.erase(it);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    unregisterListener(listener);
}

// Matches are gathered first because unregisterListener erases from _listeners, which would
// invalidate the iteration. Holding references also puts off any destruction until the loop is
// done.
void EventDispatcher::removeListenersIf(const std::function<bool(EventListener*)>& predicate) {
    std::vector<RefPtr<EventListener>> matches;
    for (const RefPtr<EventListener>& listener : _listeners) {
        if (predicate(listener.get())) matches.push_back(listener);
    }
    for (const RefPtr<EventListener>& listener : matches) {
        if (listener->_registered) unregisterListener(listener.get());
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    removeListenersIf([type](EventListener* l) { return l->_type == type; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // A copy is needed: unregisterListener edits this node's list and erases the map entry
        // when it runs empty, which would leave the iterator dangling.
        std::vector<RefPtr<EventListener>> listeners(it->second.begin(), it->second.end());
        for (const RefPtr<EventListener>& listener : listeners) {
            if (listener->_registered) unregisterListener(listener.get());
        }
    }
    // Runs even if the target itself has no listeners, since its descendants may have some.
    // Without a scene graph there is no way to find children, so just the target is handled.
    if (recursive && _sceneGraphOrder) {
        for (Node* child : _sceneGraphOrder->getChildren(target)) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeListenersIf([&eventName](EventListener* l) {
        // The type is compared as well as the id, so an event name that equals the id of a
        // keyboard or touch listener doesn't remove that listener.
        return l->_type == EventListener::Type::Custom && l->_listenerId == eventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeListenersIf([](EventListener*) { return true; });
}

// Flags the listeners the node has now; one added to it later starts unpaused. Registration and
// order are kept, so resuming needs no new add.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        for (EventListener* listener : it->second) listener->_paused = true;
    }
    if (recursive && _sceneGraphOrder) {
        for (Node* child : _sceneGraphOrder->getChildren(target)) pauseEventListenersForTarget(child, true);
    }
}

// Pauses are a flag and not a count: one resume undoes any number of earlier pauses, including one
// made through an ancestor.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        for (EventListener* listener : it->second) listener->_paused = false;
    }
    if (recursive && _sceneGraphOrder) {
        for (Node* child : _sceneGraphOrder->getChildren(target)) resumeEventListenersForTarget(child, true);
    }
}

// Takes effect the next time an order is built; a snapshot already being walked keeps its
// sequence. Node listeners are ignored, as their place comes from the scene graph.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) {
        ENGINE_LOGE(kTag, "setPriority: priority 0 belongs to the scene graph");
        return;
    }
    listener->_fixedPriority = fixedPriority;
}

// Answers for registration alone: paused and disabled listeners count, and so do those whose node
// isn't running.
bool EventDispatcher::hasEventListener(const std::string& listenerId) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [&listenerId](const RefPtr<EventListener>& l) { return l->_listenerId == listenerId; });
}

// --- ordering -------------------------------------------------------------------------------

std::vector<EventListener*> EventDispatcher::orderedListeners(const std::string& listenerId,
                                                              EventListener::Type type) const {
    // Three groups are sorted apart and then joined. Fixed priorities 2, -5 and 1 plus listeners
    // on two running nodes come out as -5, the topmost node, the other node, 1, 2.
    std::vector<EventListener*> before, sceneGraph, after;
    for (const RefPtr<EventListener>& listener : _listeners) {
        if (listener->_type != type || listener->_listenerId != listenerId) continue;
        if (listener->_node) {
            if (isNodeRunning(listener->_node)) sceneGraph.push_back(listener.get());
        } else if (listener->_fixedPriority < 0) {
            before.push_back(listener.get());
        } else {
            after.push_back(listener.get());
        }
    }
    // The add order decides equal priorities, because std::sort alone doesn't preserve the order
    // of equal elements.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_addOrder < b->_addOrder;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    if (!sceneGraph.empty()) {
        // Nodes in the order of their first listener, ranked by the scene graph; listeners of
        // one node keep their registration order.
        std::vector<Node*> nodes;
        std::unordered_set<const Node*> seen;
        for (const EventListener* listener : sceneGraph) {
            if (seen.insert(listener->_node).second) nodes.push_back(listener->_node);
        }
        // The pointer can't be null here: a listener enters this group only if isNodeRunning said
        // yes, which requires an installed scene graph.
        _sceneGraphOrder->sortTopmostFirst(&nodes);
        // Ranks turn the node order into a sort key. If the nodes come back as B, A, then B has
        // rank 0 and A rank 1, so A's listeners added 3rd and 7th and B's added 5th are called as
        // 5, 3, 7.
        std::unordered_map<const Node*, size_t> rank;
        for (size_t i = 0; i < nodes.size(); ++i) rank[nodes[i]] = i;
        std::sort(sceneGraph.begin(), sceneGraph.end(), [&rank](const EventListener* a, const EventListener* b) {
            size_t ra = rank[a->_node], rb = rank[b->_node];
            if (ra != rb) return ra < rb;
            return a->_addOrder < b->_addOrder;
        });
    }

    std::vector<EventListener*> ordered;
    ordered.reserve(before.size() + sceneGraph.size() + after.size());
    ordered.insert(ordered.end(), before.begin(), before.end());
    ordered.insert(ordered.end(), sceneGraph.begin(), sceneGraph.end());
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

// --- dispatch -------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_enabled) return;
    // Counts nesting, since a callback may dispatch another event. It is raised after the early
    // return so that it stays paired with endDispatch.
    ++_dispatchDepth;
    // An event object can be sent again, and a stop left from the last time would end this
    // dispatch after its first listener.
    event->resetStopped();
    // The type tag alone picks the cast, so an event's tag must match its concrete class.
    switch (event->getType()) {
        case Event::Type::Touch:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::Keyboard:
            dispatchToListeners(event, EventListenerKeyboard::kListenerId, EventListener::Type::Keyboard);
            break;
        case Event::Type::Custom:
            dispatchToListeners(event, static_cast<EventCustom*>(event)->getEventName(), EventListener::Type::Custom);
            break;
    }
    event->setCurrentTarget(nullptr);
    endDispatch();
}

// The event lives on the stack, so listeners must not keep a pointer to it after their callback
// returns.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* data) {
    EventCustom event(eventName);
    event.setUserData(data);
    dispatchEvent(&event);
}

void EventDispatcher::endDispatch() {
    // A nested dispatch drops the depth from 2 to 1 and leaves here, because the outer one may
    // still hold pointers to retired listeners.
    if (--_dispatchDepth > 0) return;
    // Released outside the member so destructors that call back find a consistent state.
    std::vector<RefPtr<EventListener>> retired;
    retired.swap(_retired);
}

void EventDispatcher::dispatchToListeners(Event* event, const std::string& listenerId, EventListener::Type type) {
    // The order is fixed before the first call: a listener added by a callback waits for a later
    // dispatch, while a removed one is still in the list but fails isCallable.
    for (EventListener* listener : orderedListeners(listenerId, type)) {
        if (!isCallable(listener)) continue;
        event->setCurrentTarget(listener->_node);
        if (type == EventListener::Type::Keyboard) {
            auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
            auto* keyEvent = static_cast<EventKeyboard*>(event);
            const auto& callback = keyEvent->isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
            // A listener may have just one of the two callbacks set; the event then passes it by
            // and goes on to the next.
            if (callback) callback(keyEvent->getKeyCode(), event);
        } else {
            static_cast<EventListenerCustom*>(listener)->_callback(static_cast<EventCustom*>(event));
        }
        // Tested after the call, so the listener that stops the event is the last to see it.
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    // The loop walks a copy, so a callback can't disturb it by changing the event's own list. The
    // second copy shrinks as touches are swallowed and becomes what the all-at-once listeners
    // receive.
    const std::vector<Touch*> touches = event->getTouches();
    std::vector<Touch*> remaining = touches;

    std::vector<EventListener*> oneByOne =
        orderedListeners(EventListenerTouchOneByOne::kListenerId, EventListener::Type::TouchOneByOne);
    for (Touch* touch : touches) {
        if (event->isStopped()) break;
        bool swallowed = false;
        for (EventListener* base : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            const bool finishing = code == Code::ENDED || code == Code::CANCELLED;
            if (!isCallable(listener)) {
                // A paused or disabled listener still lets go of a finished touch.
                if (finishing && listener->_registered) listener->unclaim(touch);
                continue;
            }
            event->setCurrentTarget(listener->_node);
            bool claimedHere = false;
            if (code == Code::BEGAN) {
                // The flag is read again after the callback, which may have removed its own
                // listener. A claim made then would come after the clearing in unregisterListener
                // and survive into a later registration.
                if (listener->onTouchBegan(touch, event) && listener->_registered) {
                    listener->claim(touch);
                    claimedHere = true;
                }
            } else if (listener->hasClaimed(touch)) {
                // Moves, ends and cancels reach just the listeners that claimed this touch when it
                // began.
                claimedHere = true;
                // Held while its callback runs, which may remove the listener.
                RefPtr<Touch> keep(touch);
                // Released before the callback, so the claim is already gone if the callback
                // removes the listener or dispatches another event.
                if (finishing) listener->unclaim(touch);
                const auto& callback = code == Code::MOVED   ? listener->onTouchMoved
                                       : code == Code::ENDED ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
                if (callback) callback(touch, event);
            }
            // Claiming without swallowing lets later listeners claim the same touch too. With two
            // touches where the first is swallowed, the all-at-once listeners get a list holding
            // the second alone.
            if (claimedHere && listener->_swallowTouches) {
                swallowed = true;
                break;
            }
            if (event->isStopped()) break;
        }
        if (swallowed) remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
    }

    // A stop in the first phase ends the event for both phases, even if touches remain.
    if (remaining.empty() || event->isStopped()) return;
    // Built after the first phase, so all-at-once listeners that one-by-one callbacks just added
    // or removed are already accounted for.
    std::vector<EventListener*> allAtOnce =
        orderedListeners(EventListenerTouchAllAtOnce::kListenerId, EventListener::Type::TouchAllAtOnce);
    for (EventListener* base : allAtOnce) {
        if (!isCallable(base)) continue;
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
        event->setCurrentTarget(listener->_node);
        const auto& callback = code == Code::BEGAN   ? listener->onTouchesBegan
                               : code == Code::MOVED ? listener->onTouchesMoved
                               : code == Code::ENDED ? listener->onTouchesEnded
                                                     : listener->onTouchesCancelled;
        // Each listener gets the whole remaining list in one call; nothing is claimed or swallowed
        // in this phase, and stopping the event is what keeps it from later listeners.
        if (callback) callback(remaining, event);
        if (event->isStopped()) break;
    }
}

}  // namespace engine
