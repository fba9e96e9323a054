/*
 * Wraps an interval action so that the progress it receives is bent by a curve chosen at compile
 * time. A factory builds the wrapper and hands it the inner action, starting and stopping are
 * forwarded to that action, and each update passes the curve's result to it through updateInner().
 * The _innerRunning flag ties these together: it is set once the inner action has started and
 * cleared when it stops, and updates go through only in between. Copies and reverses derive a new
 * inner action first and then go back through create(), so they begin in the not-running state.
 */
#include "engine/actions/EaseActions.h"

#include "engine/base/Log.h"

namespace engine {

// Shared first step of the factories. On false nothing has been set up, and the caller must
// release the object instead of handing it out.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        ENGINE_LOGE("Action", "ease: action is null");
        return false;
    }
    _inner = action;
    // The duration is read once, when the action is wrapped. Changing the inner action's duration
    // afterwards does not change the ease's.
    initWithDuration(action->getDuration());
    return true;
}

// The flag goes up last, so updateInner() forwards nothing to an inner action that has not
// finished starting.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void ActionEase::stop() {
    if (_innerRunning) {
        // Cleared before the inner stop, so a stop() or update() that arrives while the inner
        // action is stopping does not reach it again. An ease that was never started skips this
        // block and leaves its inner action alone.
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// --- fixed curves ------------------------------------------------------------------------------

template <float (*Curve)(float), float (*Mirror)(float)>
EaseCurve<Curve, Mirror>* EaseCurve<Curve, Mirror>::create(ActionInterval* action) {
    auto* ease = new EaseCurve();
    if (!ease->initWithAction(action)) {
        // Gives up the reference that came with new, since no autorelease has been arranged on
        // this path.
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

template <float (*Curve)(float), float (*Mirror)(float)>
EaseCurve<Curve, Mirror>* EaseCurve<Curve, Mirror>::clone() const {
    // The inner action must be copied, not shared: it holds per-run state such as its start
    // values, which two eases would overwrite for each other.
    ActionInterval* copy = _inner->clone();
    return copy ? create(copy) : nullptr;
}

// The result is a different instantiation, with the two curves swapped, hence the base class as
// return type. For example, quadratic-in reverses to quadratic-out: at t = 0.25 that gives 0.4375,
// which is 1 minus the 0.5625 the forward curve has at 0.75.
template <float (*Curve)(float), float (*Mirror)(float)>
ActionEase* EaseCurve<Curve, Mirror>::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? EaseCurve<Mirror, Curve>::create(reversed) : nullptr;
}

// --- rates -------------------------------------------------------------------------------------

template <float (*Curve)(float, float), bool kInvertRateOnReverse>
EaseRate<Curve, kInvertRateOnReverse>* EaseRate<Curve, kInvertRateOnReverse>::create(ActionInterval* action,
                                                                                     float rate) {
    auto* ease = new EaseRate();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    // Stored as given, zero included; reverse() is where a zero rate is turned away.
    ease->_rate = rate;
    ease->autorelease();
    return ease;
}

template <float (*Curve)(float, float), bool kInvertRateOnReverse>
EaseRate<Curve, kInvertRateOnReverse>* EaseRate<Curve, kInvertRateOnReverse>::clone() const {
    ActionInterval* copy = _inner->clone();
    return copy ? create(copy, _rate) : nullptr;
}

template <float (*Curve)(float, float), bool kInvertRateOnReverse>
EaseRate<Curve, kInvertRateOnReverse>* EaseRate<Curve, kInvertRateOnReverse>::reverse() const {
    // Tested before the inner action is reversed, because 1 / rate is needed below. Curves that
    // keep their rate skip the test, so in-out with rate 0 still reverses.
    if (kInvertRateOnReverse && _rate == 0.0f) {
        ENGINE_LOGE("Action", "ease: a zero rate has no reverse");
        return nullptr;
    }
    ActionInterval* reversed = _inner->reverse();
    if (!reversed) return nullptr;
    // An in curve with rate 2 reverses to an in curve with rate 0.5, and reversing that gives 2
    // again. In-out with rate 2 stays at 2.
    return create(reversed, kInvertRateOnReverse ? 1.0f / _rate : _rate);
}

// --- elastic -----------------------------------------------------------------------------------

template <float (*Curve)(float, float), float (*Mirror)(float, float)>
EaseElastic<Curve, Mirror>* EaseElastic<Curve, Mirror>::create(ActionInterval* action, float period) {
    auto* ease = new EaseElastic();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    // A period of zero or less is kept as is and replaced by the default inside the curve, so
    // getPeriod() and copies still show the value passed in.
    ease->_period = period;
    ease->autorelease();
    return ease;
}

template <float (*Curve)(float, float), float (*Mirror)(float, float)>
EaseElastic<Curve, Mirror>* EaseElastic<Curve, Mirror>::clone() const {
    ActionInterval* copy = _inner->clone();
    return copy ? create(copy, _period) : nullptr;
}

template <float (*Curve)(float, float), float (*Mirror)(float, float)>
ActionEase* EaseElastic<Curve, Mirror>::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    // Passing the same period on is what makes the two curves exact mirrors; with different
    // periods the waves would not line up.
    return reversed ? EaseElastic<Mirror, Curve>::create(reversed, _period) : nullptr;
}

// The template bodies live in this file, so other files can link only against the instantiations
// listed here. A new alias in the header needs its extern line there and a matching line here.
template class EaseCurve<easing::sineIn, easing::sineOut>;
template class EaseCurve<easing::sineOut, easing::sineIn>;
template class EaseCurve<easing::sineInOut, easing::sineInOut>;
template class EaseCurve<easing::quadraticIn, easing::quadraticOut>;
template class EaseCurve<easing::quadraticOut, easing::quadraticIn>;
template class EaseCurve<easing::quadraticInOut, easing::quadraticInOut>;
template class EaseCurve<easing::cubicIn, easing::cubicOut>;
template class EaseCurve<easing::cubicOut, easing::cubicIn>;
template class EaseCurve<easing::cubicInOut, easing::cubicInOut>;
template class EaseCurve<easing::quarticIn, easing::quarticOut>;
template class EaseCurve<easing::quarticOut, easing::quarticIn>;
template class EaseCurve<easing::quarticInOut, easing::quarticInOut>;
template class EaseCurve<easing::quinticIn, easing::quinticOut>;
template class EaseCurve<easing::quinticOut, easing::quinticIn>;
template class EaseCurve<easing::quinticInOut, easing::quinticInOut>;
template class EaseCurve<easing::exponentialIn, easing::exponentialOut>;
template class EaseCurve<easing::exponentialOut, easing::exponentialIn>;
template class EaseCurve<easing::exponentialInOut, easing::exponentialInOut>;
template class EaseCurve<easing::circleIn, easing::circleOut>;
template class EaseCurve<easing::circleOut, easing::circleIn>;
template class EaseCurve<easing::circleInOut, easing::circleInOut>;
template class EaseCurve<easing::backIn, easing::backOut>;
template class EaseCurve<easing::backOut, easing::backIn>;
template class EaseCurve<easing::backInOut, easing::backInOut>;
template class EaseCurve<easing::bounceIn, easing::bounceOut>;
template class EaseCurve<easing::bounceOut, easing::bounceIn>;
template class EaseCurve<easing::bounceInOut, easing::bounceInOut>;
// The flag is true for in and out, whose reverse inverts the rate, and false for in-out, which is
// its own mirror at an unchanged rate.
template class EaseRate<easing::rateIn, true>;
template class EaseRate<easing::rateOut, true>;
template class EaseRate<easing::rateInOut, false>;
template class EaseElastic<easing::elasticIn, easing::elasticOut>;
template class EaseElastic<easing::elasticOut, easing::elasticIn>;
template class EaseElastic<easing::elasticInOut, easing::elasticInOut>;

}  // namespace engine
