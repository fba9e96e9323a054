/*
 * Checks the easing curves as plain functions of progress, without nodes or actions. One table
 * pairs each curve with values at a quarter and at half time, and a loop tests every row in the
 * same way. The other tests check relations between curves: an "out" curve is its "in" curve
 * turned round, and the elastic period falls back to a default. A new curve needs a row in the
 * table and, if it comes as a mirrored pair, an entry among the pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/Easing.h"

namespace engine::easing {
namespace {

struct Curve {
    const char* name;
    // A std::function holds plain curves as well as lambdas that fix the extra rate or leave the
    // elastic period at its default.
    std::function<float(float)> f;
    float atHalf;     // hand-computed value at t = 0.5
    float atQuarter;  // hand-computed value at t = 0.25
};

// Values worked out by hand from the curves' definitions (see Easing.h), for example
// bounceOut(0.5) = 7.5625 (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625 and
// elasticOut(0.5) = 2^-5 sin((0.5 - 0.075) 2π / 0.3) + 1 = 0.03125 sin(150°) + 1.
const Curve kCurves[] = {
    {"linear", linear, 0.5f, 0.25f},
    {"rateIn2", [](float t) { return rateIn(t, 2.0f); }, 0.25f, 0.0625f},
    {"rateOut2", [](float t) { return rateOut(t, 2.0f); }, 0.70710678f, 0.5f},
    {"rateInOut2", [](float t) { return rateInOut(t, 2.0f); }, 0.5f, 0.125f},
    {"sineIn", sineIn, 0.29289322f, 0.07612047f},
    {"sineOut", sineOut, 0.70710678f, 0.38268343f},
    {"sineInOut", sineInOut, 0.5f, 0.14644661f},
    {"quadraticIn", quadraticIn, 0.25f, 0.0625f},
    {"quadraticOut", quadraticOut, 0.75f, 0.4375f},
    {"quadraticInOut", quadraticInOut, 0.5f, 0.125f},
    {"cubicIn", cubicIn, 0.125f, 0.015625f},
    {"cubicOut", cubicOut, 0.875f, 0.578125f},
    {"cubicInOut", cubicInOut, 0.5f, 0.0625f},
    {"quarticIn", quarticIn, 0.0625f, 0.00390625f},
    {"quarticOut", quarticOut, 0.9375f, 0.68359375f},
    {"quarticInOut", quarticInOut, 0.5f, 0.03125f},
    {"quinticIn", quinticIn, 0.03125f, 0.0009765625f},
    {"quinticOut", quinticOut, 0.96875f, 0.76269531f},
    {"quinticInOut", quinticInOut, 0.5f, 0.015625f},
    {"exponentialIn", exponentialIn, 0.03125f, 0.0055242717f},
    {"exponentialOut", exponentialOut, 0.96875f, 0.82322330f},
    {"exponentialInOut", exponentialInOut, 0.5f, 0.015625f},
    {"circleIn", circleIn, 0.13397460f, 0.031754163f},
    {"circleOut", circleOut, 0.86602540f, 0.66143783f},
    {"circleInOut", circleInOut, 0.5f, 0.066987298f},
    {"elasticIn", [](float t) { return elasticIn(t); }, -0.015625f, -0.0055242717f},
    {"elasticOut", [](float t) { return elasticOut(t); }, 1.015625f, 0.91161165f},
    {"elasticInOut", [](float t) { return elasticInOut(t); }, 0.5f, -0.0078125f},
    {"backIn", backIn, -0.0876975f, -0.0641365625f},
    {"backOut", backOut, 1.0876975f, 0.8174096875f},
    {"backInOut", backInOut, 0.5f, -0.09968184375f},
    {"bounceIn", bounceIn, 0.234375f, 0.02734375f},
    {"bounceOut", bounceOut, 0.765625f, 0.47265625f},
    {"bounceInOut", bounceInOut, 0.5f, 0.1171875f},
};

TEST(Easing, EveryCurveStartsAndEndsExactlyAndPassesItsHandCheckedPoints) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, since a curve that stopped at 0.999999 would leave an
        // eased action short of its target. The points between go through powers and sines and get
        // a small tolerance.
        EXPECT_EQ(c.f(0.0f), 0.0f);
        EXPECT_EQ(c.f(1.0f), 1.0f);
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 2e-6f);
        EXPECT_NEAR(c.f(0.25f), c.atQuarter, 2e-6f);
    }
}

TEST(Easing, OutCurvesMirrorInCurves) {
    // The rate curves are missing here because they are not mirrors: rateOut(0.5, 2) is the square
    // root, about 0.707, where a mirrored rateIn would give 0.75.
    const std::pair<float (*)(float), float (*)(float)> pairs[] = {
        {sineIn, sineOut},       {quadraticIn, quadraticOut}, {cubicIn, cubicOut},
        {quarticIn, quarticOut}, {quinticIn, quinticOut},     {exponentialIn, exponentialOut},
        {circleIn, circleOut},   {backIn, backOut},           {bounceIn, bounceOut},
    };
    for (auto [in, out] : pairs) {
        // Turning the curve round means reading it backwards from the end: quadraticOut(0.25) = 1
        // - 0.75² = 0.4375. The uneven sample points avoid relying on the symmetry at 0.5.
        for (float t : {0.1f, 0.3f, 0.62f, 0.9f}) EXPECT_NEAR(out(t), 1.0f - in(1.0f - t), 2e-6f) << t;
    }
    for (float t : {0.1f, 0.3f, 0.62f, 0.9f}) {
        // Elastic has its own loop because it takes a second argument, which the function pointers
        // above cannot carry. Both sides must use the same period, or the waves would not line up.
        EXPECT_NEAR(elasticOut(t, 0.4f), 1.0f - elasticIn(1.0f - t, 0.4f), 2e-6f) << t;
    }
}

TEST(Easing, ElasticPeriodShapesTheWaveAndNonPositiveMeansDefault) {
    // Period 0.4: elasticOut(0.5) = 2^-5 sin((0.5 - 0.1) 2π / 0.4) + 1 = 2^-5 sin(2π) + 1.
    EXPECT_NEAR(elasticOut(0.5f, 0.4f), 1.0f, 1e-6f);
    // Exact equality is meant: a period of zero or below is replaced by the default, so both calls
    // must do the same arithmetic. Zero could not be used as it stands, because the period is a
    // divisor.
    EXPECT_EQ(elasticOut(0.37f, 0.0f), elasticOut(0.37f, kDefaultElasticPeriod));
    EXPECT_EQ(elasticIn(0.37f, -1.0f), elasticIn(0.37f, kDefaultElasticPeriod));
}

}  // namespace
}  // namespace engine::easing
