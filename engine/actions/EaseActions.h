#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/Easing.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Ease wrappers: run an interval action with its progress passed through an easing curve
// (engine/actions/Easing.h). The duration is the inner action's. Every factory returns an
// autoreleased action, or logs an error and gives nullptr for a null action. Copies copy the
// inner action; reverses reverse it and take the mirrored curve (in ↔ out, in-out stays), so
// the reverse retraces the same path backwards. Both give nullptr when the inner action has
// no copy / reverse.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    // False (with an error line) for a null action.
    bool initWithAction(ActionInterval* action);
    void updateInner(float easedT) {
        if (_target && _innerRunning) _inner->update(easedT);
    }

    RefPtr<ActionInterval> _inner;
    bool _innerRunning = false;
};

// A fixed curve and its mirror.
template <float (*Curve)(float), float (*Mirror)(float)>
class EaseCurve : public ActionEase {
public:
    static EaseCurve* create(ActionInterval* action);

    void update(float t) override { updateInner(Curve(t)); }
    EaseCurve* clone() const override;
    ActionEase* reverse() const override;
};

using EaseSineIn = EaseCurve<easing::sineIn, easing::sineOut>;
using EaseSineOut = EaseCurve<easing::sineOut, easing::sineIn>;
using EaseSineInOut = EaseCurve<easing::sineInOut, easing::sineInOut>;
using EaseQuadraticIn = EaseCurve<easing::quadraticIn, easing::quadraticOut>;
using EaseQuadraticOut = EaseCurve<easing::quadraticOut, easing::quadraticIn>;
using EaseQuadraticInOut = EaseCurve<easing::quadraticInOut, easing::quadraticInOut>;
using EaseCubicIn = EaseCurve<easing::cubicIn, easing::cubicOut>;
using EaseCubicOut = EaseCurve<easing::cubicOut, easing::cubicIn>;
using EaseCubicInOut = EaseCurve<easing::cubicInOut, easing::cubicInOut>;
using EaseQuarticIn = EaseCurve<easing::quarticIn, easing::quarticOut>;
using EaseQuarticOut = EaseCurve<easing::quarticOut, easing::quarticIn>;
using EaseQuarticInOut = EaseCurve<easing::quarticInOut, easing::quarticInOut>;
using EaseQuinticIn = EaseCurve<easing::quinticIn, easing::quinticOut>;
using EaseQuinticOut = EaseCurve<easing::quinticOut, easing::quinticIn>;
using EaseQuinticInOut = EaseCurve<easing::quinticInOut, easing::quinticInOut>;
using EaseExponentialIn = EaseCurve<easing::exponentialIn, easing::exponentialOut>;
using EaseExponentialOut = EaseCurve<easing::exponentialOut, easing::exponentialIn>;
using EaseExponentialInOut = EaseCurve<easing::exponentialInOut, easing::exponentialInOut>;
using EaseCircleIn = EaseCurve<easing::circleIn, easing::circleOut>;
using EaseCircleOut = EaseCurve<easing::circleOut, easing::circleIn>;
using EaseCircleInOut = EaseCurve<easing::circleInOut, easing::circleInOut>;
using EaseBackIn = EaseCurve<easing::backIn, easing::backOut>;
using EaseBackOut = EaseCurve<easing::backOut, easing::backIn>;
using EaseBackInOut = EaseCurve<easing::backInOut, easing::backInOut>;
using EaseBounceIn = EaseCurve<easing::bounceIn, easing::bounceOut>;
using EaseBounceOut = EaseCurve<easing::bounceOut, easing::bounceIn>;
using EaseBounceInOut = EaseCurve<easing::bounceInOut, easing::bounceInOut>;

// Power curves with a rate (easing::rateIn/Out/InOut). Their reverses keep the curve kind
// instead of taking the exact mirror: in and out reverse into the same kind with 1 / rate (a
// power curve that bends like the exact mirror), in-out into in-out with the same rate (which
// is its exact mirror). A zero rate has no reverse (logs, nullptr).
template <float (*Curve)(float, float), bool kInvertRateOnReverse>
class EaseRate : public ActionEase {
public:
    static EaseRate* create(ActionInterval* action, float rate);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

    void update(float t) override { updateInner(Curve(t, _rate)); }
    EaseRate* clone() const override;
    EaseRate* reverse() const override;

private:
    float _rate = 1.0f;
};

using EaseIn = EaseRate<easing::rateIn, true>;
using EaseOut = EaseRate<easing::rateOut, true>;
using EaseInOut = EaseRate<easing::rateInOut, false>;

// Elastic curves with a period (easing::elasticIn/Out/InOut; <= 0 means the default 0.3).
template <float (*Curve)(float, float), float (*Mirror)(float, float)>
class EaseElastic : public ActionEase {
public:
    static EaseElastic* create(ActionInterval* action, float period = easing::kDefaultElasticPeriod);

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

    void update(float t) override { updateInner(Curve(t, _period)); }
    EaseElastic* clone() const override;
    ActionEase* reverse() const override;

private:
    float _period = easing::kDefaultElasticPeriod;
};

using EaseElasticIn = EaseElastic<easing::elasticIn, easing::elasticOut>;
using EaseElasticOut = EaseElastic<easing::elasticOut, easing::elasticIn>;
using EaseElasticInOut = EaseElastic<easing::elasticInOut, easing::elasticInOut>;

// The members are defined (and every alias above instantiated) in EaseActions.cpp.
extern template class EaseCurve<easing::sineIn, easing::sineOut>;
extern template class EaseCurve<easing::sineOut, easing::sineIn>;
extern template class EaseCurve<easing::sineInOut, easing::sineInOut>;
extern template class EaseCurve<easing::quadraticIn, easing::quadraticOut>;
extern template class EaseCurve<easing::quadraticOut, easing::quadraticIn>;
extern template class EaseCurve<easing::quadraticInOut, easing::quadraticInOut>;
extern template class EaseCurve<easing::cubicIn, easing::cubicOut>;
extern template class EaseCurve<easing::cubicOut, easing::cubicIn>;
extern template class EaseCurve<easing::cubicInOut, easing::cubicInOut>;
extern template class EaseCurve<easing::quarticIn, easing::quarticOut>;
extern template class EaseCurve<easing::quarticOut, easing::quarticIn>;
extern template class EaseCurve<easing::quarticInOut, easing::quarticInOut>;
extern template class EaseCurve<easing::quinticIn, easing::quinticOut>;
extern template class EaseCurve<easing::quinticOut, easing::quinticIn>;
extern template class EaseCurve<easing::quinticInOut, easing::quinticInOut>;
extern template class EaseCurve<easing::exponentialIn, easing::exponentialOut>;
extern template class EaseCurve<easing::exponentialOut, easing::exponentialIn>;
extern template class EaseCurve<easing::exponentialInOut, easing::exponentialInOut>;
extern template class EaseCurve<easing::circleIn, easing::circleOut>;
extern template class EaseCurve<easing::circleOut, easing::circleIn>;
extern template class EaseCurve<easing::circleInOut, easing::circleInOut>;
extern template class EaseCurve<easing::backIn, easing::backOut>;
extern template class EaseCurve<easing::backOut, easing::backIn>;
extern template class EaseCurve<easing::backInOut, easing::backInOut>;
extern template class EaseCurve<easing::bounceIn, easing::bounceOut>;
extern template class EaseCurve<easing::bounceOut, easing::bounceIn>;
extern template class EaseCurve<easing::bounceInOut, easing::bounceInOut>;
extern template class EaseRate<easing::rateIn, true>;
extern template class EaseRate<easing::rateOut, true>;
extern template class EaseRate<easing::rateInOut, false>;
extern template class EaseElastic<easing::elasticIn, easing::elasticOut>;
extern template class EaseElastic<easing::elasticOut, easing::elasticIn>;
extern template class EaseElastic<easing::elasticInOut, easing::elasticInOut>;

}  // namespace engine
