// HZBase: the canned movement actions and the fades that also reach children whose parent
// does not cascade opacity.
#include <algorithm>
#include <functional>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "framework/node/HZBase.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Delay, then show (or a zero wait), then fade to `opacity`.
void runFadeTo(Node* node, float duration, uint8_t opacity, float delay, bool show, bool stopActions) {
    // Stopping comes first because stopAllActions would also remove the sequence started below.
    // With stopActions false the new fade runs beside whatever the node is already running.
    if (stopActions) node->stopAllActions();
    // The sequence has three steps in either case, and the zero wait fills the slot when nothing
    // is to be shown. One branch needs the cast because Show and DelayTime pointers have no common
    // type for the conditional operator.
    engine::FiniteTimeAction* reveal =
        show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create()) : engine::DelayTime::create(0.0f);
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), reveal, engine::FadeTo::create(duration, opacity)));
}

// Delay, fade out, then hide (or a zero wait).
void runFadeOut(Node* node, float duration, float delay, bool hide, bool stopActions) {
    if (stopActions) node->stopAllActions();
    engine::FiniteTimeAction* conceal =
        hide ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create()) : engine::DelayTime::create(0.0f);
    // Hiding comes last, so the node stays visible for the whole fade. With delay 0.5 and duration
    // 1 it is hidden at 1.5.
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration), conceal));
}

// The opacity a fade goes to. Negative targets name a start value and the fade starts from 0:
// -1 the current opacity, -2 `savedOpacity`, any other negative value its low 8 bits.
uint8_t resolveFadeTarget(Node* node, int target, uint8_t savedOpacity) {
    // A target of 0 or more is capped, so 300 gives 255. This path leaves the node's opacity
    // alone, and the fade starts from whatever the node has now.
    if (target >= 0) return static_cast<uint8_t>(std::min(target, 255));
    uint8_t resolved;
    if (target == HZBase::kFadeCurrentOpacity) {
        resolved = node->getOpacity();
    } else if (target == HZBase::kFadeSavedOpacity) {
        resolved = savedOpacity;
    } else {
        // For example, -3 is 0xfffffffd as unsigned, and its low byte gives 253.
        resolved = static_cast<uint8_t>(static_cast<unsigned>(target) & 0xffu);
    }
    // This must follow the getOpacity call above, or -1 would resolve to 0. It takes effect at
    // once, not after the fade's delay.
    node->setOpacity(0);
    return resolved;
}

}  // namespace

void HZBase::runActionMoveTo(float duration, const Vec2& position, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    engine::FiniteTimeAction* move = engine::MoveTo::create(duration, position);
    // A zero or negative delay starts the move directly, with no sequence around it.
    if (delay > 0.0f) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), move));
    } else {
        node->runAction(move);
    }
}

void HZBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    // The position at the time of the call is where the move ends, so the node should already
    // stand at its final place. From (100, 50) with offset (0, 200) it jumps to (100, 250), stays
    // hidden through the delay, then slides back to (100, 50).
    const Vec2 start = node->getPosition();
    node->setPosition(start + offset);
    node->setVisible(false);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::MoveTo::create(duration, start)));
}

void HZBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    const Vec2 start = node->getPosition();
    // The last step takes no time and runs after Hide, so the jump back is not seen and the node
    // is at its old position when it is next shown. From (100, 50) with offset (0, 200) it leaves
    // towards (100, 250), hides, and returns to (100, 50).
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::MoveTo::create(duration, start + offset), engine::Hide::create(),
                                             engine::MoveTo::create(0.0f, start)));
}

void HZBase::runActionDelayRemoveSelf(float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

void HZBase::runActionDelay(float delay, std::function<void()> fn) {
    Node* node = nodeInstance();
    if (!node) return;
    // An empty function must not reach CallFunc, since calling an empty std::function throws. The
    // wait alone still runs.
    if (!fn) {
        node->runAction(engine::DelayTime::create(delay));
        return;
    }
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(fn))));
}

void HZBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    // A target of 255 does not reset the opacity in resolveFadeTarget, so the start value of 0 has
    // to be set here.
    setOpacityAndChildren(0);
    runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

void HZBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, kFadeCurrentOpacity, delay, show, depth, stopActions);
}

void HZBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, kFadeSavedOpacity, delay, show, depth, stopActions);
}

// The depth limits how far `show` reaches down, not how far the fade does. With depth 1 this node
// and its direct children are shown, while grandchildren only fade; with depth 0 only this node is
// shown. It has no effect below a node that cascades, because the walk ends there.
void HZBase::runActionFadeTo(float duration, int target, float delay, bool show, int depth, bool stopActions) {
    Node* node = nodeInstance();
    if (!node) return;
    const bool cascades = node->isCascadeOpacityEnabled();
    // A layer that does not cascade draws nothing of its own: only its children fade.
    if (getHZInstanceType() != kHZInstanceLayer || cascades) {
        // The target is resolved before runFadeTo stops any action, so -1 during a running fade
        // picks up the opacity reached so far.
        const uint8_t opacity = resolveFadeTarget(node, target, _savedOpacity);
        runFadeTo(node, duration, opacity, delay, show, stopActions);
    } else if (show && !node->isVisible()) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    }
    // With cascading on, the children follow this node's opacity, and a second fade on them would
    // multiply with it.
    if (cascades) return;
    const bool showChildren = show && depth > 0;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            // The raw target is passed on, not the resolved opacity, so with -1 or -2 each HZBase
            // child works out its own value.
            base->runActionFadeTo(duration, target, delay, showChildren, depth - 1, stopActions);
        } else {
            // A plain child has no saved opacity of its own: "saved" is full opacity.
            const uint8_t opacity = resolveFadeTarget(child.get(), target, 255);
            runFadeTo(child.get(), duration, opacity, delay, showChildren, stopActions);
        }
    }
}

void HZBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
    Node* node = nodeInstance();
    if (!node) return;
    const bool cascades = node->isCascadeOpacityEnabled();
    if (getHZInstanceType() != kHZInstanceLayer || cascades) {
        runFadeOut(node, duration, delay, hide, stopActions);
    } else if (hide) {
        // The layer itself has no fade to wait for, so the hide is timed to the end of its
        // children's fades, at delay + duration. Hiding it sooner would cut them off.
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay + duration), engine::Hide::create()));
    }
    if (cascades) return;
    // The same counting as in runActionFadeTo: depth 2 hides this node, its children and its
    // grandchildren, and deeper levels only fade out.
    const bool hideChildren = hide && depth >= 1;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            // Once depth is below 1 the flag stays false for the rest of the branch, so going
            // negative does no harm.
            base->runActionFadeOut(duration, delay, hideChildren, depth - 1, stopActions);
        } else if (child->isVisible()) {
            // A plain child that is already hidden is skipped and keeps its opacity and its
            // running actions.
            runFadeOut(child.get(), duration, delay, hideChildren, stopActions);
        }
    }
}
