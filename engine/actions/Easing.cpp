/*
 * Computes eased progress from linear progress with pure functions that keep no state, so they can
 * be called in any order. Most return the two ends untouched before applying their formula. The
 * out curves largely shift t by -1 and evaluate the same power or root from the far end, while the
 * in-out curves stretch t to twice its range and join a half-height in curve to a half-height out
 * curve at 0.5.
 */
#include "engine/actions/Easing.h"

#include <algorithm>
#include <cmath>

namespace engine::easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
// Sets how far the back curves swing out. With this value backIn is lowest near t = 0.42, at about
// -0.1.
constexpr float kBackOvershoot = 1.70158f;
// The in-out curve covers each half with half the length, so it overshoots the same amount.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

// The curves' formulas hit 0 and 1 only up to rounding (and exponentials not at all); the
// ends are pinned so eased actions land exactly.
bool isEnd(float t) {
    return t == 0.0f || t == 1.0f;
}

// Keeps the circle curves from giving NaN when t lies outside [0, 1]. circleIn(1.2) would need the
// root of -0.44; it is taken as 0 and the result is 1.
float safeSqrt(float v) {
    return std::sqrt(std::max(v, 0.0f));
}

// The result is always positive, so the elastic curves can divide by it. A NaN period fails the
// comparison and also becomes the default.
float periodOrDefault(float period) {
    return period > 0.0f ? period : kDefaultElasticPeriod;
}
}  // namespace

float linear(float t) {
    return t;
}

float rateIn(float t, float rate) {
    // The pin matters for odd rates too: pow(0, 0) is 1, yet the curve must start at 0.
    if (isEnd(t)) return t;
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    if (isEnd(t)) return t;
    // The inverse function of rateIn, not its mirror: with rate 2, 0.25 becomes 0.5, and rateIn
    // takes 0.5 back to 0.25.
    return std::pow(t, 1.0f / rate);
}

float rateInOut(float t, float rate) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    // The second half is the first one turned around the middle. With rate 2, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) {
    if (isEnd(t)) return t;
    return 1.0f - std::cos(t * kHalfPi);
}

float sineOut(float t) {
    if (isEnd(t)) return t;
    return std::sin(t * kHalfPi);
}

float sineInOut(float t) {
    if (isEnd(t)) return t;
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float quadraticIn(float t) {
    // No end check is needed, as products of 0 or 1 are exact. The same holds for the other plain
    // power-in curves and for quadraticOut.
    return t * t;
}

float quadraticOut(float t) {
    return -t * (t - 2.0f);
}

float quadraticInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    // For t = 0.75 the shifted t is 0.5, giving -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

float cubicIn(float t) {
    return t * t * t;
}

float cubicOut(float t) {
    if (isEnd(t)) return t;
    t -= 1.0f;
    // The shifted t is negative and an odd power keeps the sign, so 1 is added: t = 0.5 gives
    // -0.125 + 1 = 0.875.
    return t * t * t + 1.0f;
}

float cubicInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

float quarticIn(float t) {
    return t * t * t * t;
}

float quarticOut(float t) {
    if (isEnd(t)) return t;
    t -= 1.0f;
    // An even power loses the sign, so it is subtracted from 1 here: t = 0.5 gives 1 - 0.0625 =
    // 0.9375.
    return 1.0f - t * t * t * t;
}

float quarticInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t;
    t -= 2.0f;
    return -0.5f * (t * t * t * t - 2.0f);
}

float quinticIn(float t) {
    return t * t * t * t * t;
}

float quinticOut(float t) {
    if (isEnd(t)) return t;
    t -= 1.0f;
    return t * t * t * t * t + 1.0f;
}

float quinticInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t * t * t + 2.0f);
}

float exponentialIn(float t) {
    if (isEnd(t)) return t;
    // Just above t = 0 this is about 2^-10, so the curve leaves its pinned 0 with a step of
    // roughly 0.001.
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

float exponentialOut(float t) {
    if (isEnd(t)) return t;
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

float exponentialInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float circleIn(float t) {
    if (isEnd(t)) return t;
    return 1.0f - safeSqrt(1.0f - t * t);
}

float circleOut(float t) {
    if (isEnd(t)) return t;
    t -= 1.0f;
    return safeSqrt(1.0f - t * t);
}

float circleInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return -0.5f * (safeSqrt(1.0f - t * t) - 1.0f);
    t -= 2.0f;
    return 0.5f * (safeSqrt(1.0f - t * t) + 1.0f);
}

float elasticIn(float t, float period) {
    if (isEnd(t)) return t;
    period = periodOrDefault(period);
    // A quarter wave of shift puts the sine at -1 when t reaches 1, so the curve arrives at 1 on a
    // crest, whatever the period.
    const float shift = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (isEnd(t)) return t;
    period = periodOrDefault(period);
    const float shift = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) + 1.0f;
}

float elasticInOut(float t, float period) {
    if (isEnd(t)) return t;
    period = periodOrDefault(period);
    const float shift = period / 4.0f;
    // The period now counts in the stretched t, so the default 0.3 makes one wave span 0.15 of the
    // progress. Both branches give 0.5 at the middle.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period);
    return 0.5f * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) + 1.0f;
}

float backIn(float t) {
    if (isEnd(t)) return t;
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float backOut(float t) {
    if (isEnd(t)) return t;
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

float backInOut(float t) {
    if (isEnd(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * ((kBackOvershootInOut + 1.0f) * t - kBackOvershootInOut);
    t -= 2.0f;
    return 0.5f * (t * t * ((kBackOvershootInOut + 1.0f) * t + kBackOvershootInOut) + 2.0f);
}

float bounceOut(float t) {
    if (isEnd(t)) return t;
    // Four parabolas of falling heights 1, 1/4, 1/16, 1/64, each touching 1.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so the first parabola reaches 1 exactly at t = 1 / 2.75.
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        // Moves t to the middle of this bounce. At its edges t is 0.5 / 2.75 away, so k * t * t is
        // 0.25 and the sum is 1, meeting its neighbours. The later bounces work the same way with
        // smaller widths.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    if (isEnd(t)) return t;
    return 1.0f - bounceOut(1.0f - t);
}

float bounceInOut(float t) {
    if (isEnd(t)) return t;
    if (t < 0.5f) return 0.5f * bounceIn(t * 2.0f);
    // Each half runs a complete bounce curve at half height; the 0.5 lifts the second to start
    // where the first ended.
    return 0.5f * bounceOut(t * 2.0f - 1.0f) + 0.5f;
}

}  // namespace engine::easing
