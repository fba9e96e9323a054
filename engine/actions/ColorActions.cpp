/*
 * Animates a node's opacity and colour between a value read from the node when the action starts
 * and an end value fixed at creation or derived from a signed change. Each update computes the
 * result from that stored start and t, not from the node's current value, so rounding does not
 * build up from step to step. Copies carry only the duration and the end value or change; they
 * read their own start value when they run.
 */
#include "engine/actions/ColorActions.h"

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace engine {

using actions_detail::channelAt;

// --- fades -------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->_toOpacity = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so an action that is run again fades from whatever opacity the node has
    // by then.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    _target->setOpacity(channelAt(_fromOpacity, _toOpacity, t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    // Only the end is fixed: a node at opacity 100 fades from 100 to 255, not from 0.
    action->_toOpacity = 255;
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const {
    // This fades to 0 and does not return to the opacity held before the fade in: a node that went
    // from 100 to 255 ends at 0.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->_toOpacity = 0;
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// --- tints -------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(channelAt(_from.r, _to.r, t), channelAt(_from.g, _to.g, t), channelAt(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->_deltaR = deltaRed;
    action->_deltaG = deltaGreen;
    action->_deltaB = deltaBlue;
    action->autorelease();
    return action;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    auto channel = [t](uint8_t from, int16_t delta) {
        // The sum is made in float because it can leave the byte range: 200 plus 100 is passed on
        // as 300, where a uint8_t would wrap to 44.
        return channelAt(from, static_cast<float>(from) + static_cast<float>(delta), t);
    };
    _target->setColor(Color3B(channel(_from.r, _deltaR), channel(_from.g, _deltaG), channel(_from.b, _deltaB)));
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t gives an int, hence the casts. Where a channel hit its limit, the
    // reverse does not restore it: 200 plus 100 stops at 255, and minus 100 then gives 155.
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

}  // namespace engine
