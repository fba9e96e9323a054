#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/EngineContext.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr const char* kLogTag = "ActionManager";

// Stops and releases actions that were already taken out of the manager's lists. Doing this
// last matters: releasing an action can destroy what it captured (a node, another manager
// user), and that code may call back into the manager.
void stopAndRelease(std::vector<Action*>& actions) {
    for (Action* action : actions) {
        action->stop();
        action->release();
    }
    actions.clear();
}
}  // namespace

ActionManager* ActionManager::getInstance() {
    static ActionManager* instance = [] {
        auto* manager = new ActionManager();
        EngineContext& context = EngineContext::get();
        context.getScheduler()->scheduleUpdate(manager, Scheduler::kPrioritySystem, false,
                                               [manager](float dt) { manager->update(dt); });
        context.setActionRunner(manager);
        return manager;
    }();
    return instance;
}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOGE(kLogTag, "addAction: %s is null", action ? "target" : "action");
        return;
    }
    // One action object holds the state of one run: it cannot run twice at the same time.
    // A started action has a target until it is stopped.
    if (action->getTarget()) {
        ENGINE_LOGE(kLogTag, "addAction: the action already runs on %s",
                    action->getTarget() == target ? "this target" : "another target");
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        element = new Element{target, {}, paused, false};
        _elements.push_back(element);
        _byTarget.emplace(target, element);
    }
    action->retain();
    element->slots.push_back(Slot{action, _updateSerial});
    action->startWithTarget(target);
}

void ActionManager::detachElement(Element* element, std::vector<Action*>* outActions) {
    auto it = _byTarget.find(element->target);
    if (it != _byTarget.end() && it->second == element) _byTarget.erase(it);
    for (Slot& slot : element->slots) {
        if (slot.action) outActions->push_back(slot.action);
    }
    element->slots.clear();
    // Freed by compact(): an update loop may still hold the element, and erasing from
    // _elements one by one would make removing many targets (a scene's cleanup) quadratic.
    element->detached = true;
    _needsCompaction = true;
    ++_detachedCount;
    if (_updateDepth == 0 && _detachedCount * 2 > _elements.size()) compact();
}

void ActionManager::removeSlotAt(Element* element, size_t index) {
    Action* action = element->slots[index].action;
    if (!action) return;
    std::vector<Action*> released{action};
    if (_updateDepth > 0) {
        element->slots[index].action = nullptr;
        _needsCompaction = true;
    } else {
        element->slots.erase(element->slots.begin() + static_cast<std::ptrdiff_t>(index));
        // A paused target stays known, so the actions it gets later start paused too.
        if (element->slots.empty() && !element->paused) {
            std::vector<Action*> none;
            detachElement(element, &none);
        }
    }
    stopAndRelease(released);
}

void ActionManager::removeAllActions() {
    std::vector<Action*> released;
    // Counted as an update so that no element is freed while this loop still reads them.
    ++_updateDepth;
    for (Element* element : _elements) {
        if (!element->detached) detachElement(element, &released);
    }
    --_updateDepth;
    if (_updateDepth == 0) compact();
    stopAndRelease(released);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = findElement(target);
    if (!element) return;
    std::vector<Action*> released;
    detachElement(element, &released);
    stopAndRelease(released);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = findElement(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->slots.size(); ++i) {
        if (element->slots[i].action == action) {
            removeSlotAt(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        ENGINE_LOGE(kLogTag, "removeActionByTag: invalid tag");
        return;
    }
    Element* element = findElement(target);
    if (!element) return;
    for (size_t i = 0; i < element->slots.size(); ++i) {
        Action* action = element->slots[i].action;
        if (action && action->getTag() == tag) {
            removeSlotAt(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        ENGINE_LOGE(kLogTag, "removeAllActionsByTag: invalid tag");
        return;
    }
    // Each removal may free the element (and stopping may add or remove actions), so look
    // everything up again after every removal.
    for (;;) {
        Element* element = findElement(target);
        if (!element) return;
        size_t found = element->slots.size();
        for (size_t i = 0; i < element->slots.size(); ++i) {
            Action* action = element->slots[i].action;
            if (action && action->getTag() == tag) {
                found = i;
                break;
            }
        }
        if (found == element->slots.size()) return;
        removeSlotAt(element, found);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) {
        ENGINE_LOGE(kLogTag, "getActionByTag: invalid tag");
        return nullptr;
    }
    const Element* element = findElement(target);
    if (!element) return nullptr;
    for (const Slot& slot : element->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = findElement(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->slots.begin(), element->slots.end(), [](const Slot& slot) { return slot.action; }));
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    const Element* element = findElement(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count_if(element->slots.begin(), element->slots.end(), [tag](const Slot& slot) {
        return slot.action && slot.action->getTag() == tag;
    }));
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    Element* element = findElement(target);
    if (!element) {
        // Remembered even without actions, as the scheduler does: a node paused before it
        // runs anything must not have its first action step.
        element = new Element{target, {}, true, false};
        _elements.push_back(element);
        _byTarget.emplace(target, element);
        return;
    }
    element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    Element* element = findElement(target);
    if (!element) return;
    element->paused = false;
    bool empty =
        std::none_of(element->slots.begin(), element->slots.end(), [](const Slot& slot) { return slot.action; });
    if (!empty) return;
    if (_updateDepth > 0) {
        _needsCompaction = true;
    } else {
        std::vector<Action*> none;
        detachElement(element, &none);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = findElement(target);
    return element && element->paused;
}

std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> paused;
    for (Element* element : _elements) {
        if (element->detached || element->paused) continue;
        bool running =
            std::any_of(element->slots.begin(), element->slots.end(), [](const Slot& slot) { return slot.action; });
        if (!running) continue;
        element->paused = true;
        paused.push_back(element->target);
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* target : targets) resumeTarget(target);
}

void ActionManager::update(float dt) {
    const uint64_t serial = ++_updateSerial;
    ++_updateDepth;
    // Elements are only freed by compact(), which waits for the outermost update, so indices
    // stay valid; elements appended meanwhile hold only new actions, which wait anyway.
    const size_t elementCount = _elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* element = _elements[i];
        if (element->detached || element->paused) continue;
        Node* target = element->target;
        target->retain();
        const size_t slotCount = element->slots.size();
        for (size_t j = 0; j < slotCount; ++j) {
            if (element->detached || element->paused) break;
            Action* action = element->slots[j].action;
            if (!action || element->slots[j].addedIn == serial) continue;
            action->retain();
            action->step(dt);
            // The step may have removed the action (its slot is then empty) or all of them.
            if (!element->detached && element->slots[j].action == action && action->isDone()) {
                removeSlotAt(element, j);
            }
            action->release();
        }
        // May destroy the node, whose destructor detaches this element: it stays allocated
        // until compact().
        target->release();
    }
    --_updateDepth;
    if (_updateDepth == 0 && _needsCompaction) compact();
}

void ActionManager::compact() {
    _needsCompaction = false;
    _detachedCount = 0;
    std::vector<Element*> kept;
    kept.reserve(_elements.size());
    for (Element* element : _elements) {
        if (!element->detached) {
            auto& slots = element->slots;
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.action; }),
                        slots.end());
            if (!slots.empty() || element->paused) {
                kept.push_back(element);
                continue;
            }
            auto it = _byTarget.find(element->target);
            if (it != _byTarget.end() && it->second == element) _byTarget.erase(it);
        }
        delete element;
    }
    _elements = std::move(kept);
}

}  // namespace engine
