#pragma once

namespace engine::easing {

// Easing curves over progress t in [0, 1]. Every curve maps 0 to 0 and 1 to 1 exactly, so an
// eased action still ends exactly on its target. Back and elastic curves leave [0, 1] in
// between; inputs outside [0, 1] are extrapolated where the formula allows it.
//
// The "out" curve of a family is the mirror of its "in" curve: out(t) = 1 - in(1 - t); the
// "in-out" curve runs "in" over the first half and "out" over the second.

float linear(float t);

// Power curves: in = t^rate, out = t^(1/rate), in-out = half-speed power curve each side.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quarticIn(float t);
float quarticOut(float t);
float quarticInOut(float t);

float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);

// 2^(10 (t - 1)) and its mirror.
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

// Quarter circles.
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);

// Exponentially growing (in) or decaying (out) sine waves; `period` is the length of one wave
// in units of t. A period <= 0 uses kDefaultElasticPeriod.
inline constexpr float kDefaultElasticPeriod = 0.3f;
float elasticIn(float t, float period = kDefaultElasticPeriod);
float elasticOut(float t, float period = kDefaultElasticPeriod);
float elasticInOut(float t, float period = kDefaultElasticPeriod);

// Pulls back before moving (in) or overshoots and settles (out), by about 10 %.
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Four decaying bounces (out) and their mirror.
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

}  // namespace engine::easing
