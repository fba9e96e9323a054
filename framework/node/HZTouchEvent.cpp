/*
 * Answers whether a drag has left its start in a given direction, and passes the click state
 * through to the target node. Each directional test joins three conditions: travel past `c` on the
 * main axis, sideways wander under `b`, and a slope check by steeper(), which leans on ratio().
 * The offsets must already be filled in when a test is called.
 */
#include "framework/node/HZTouchEvent.h"

#include <cmath>
#include <limits>

#include "framework/node/HZBase.h"

namespace {

// a / b with IEEE results for a zero divisor (±inf, or NaN for 0 / 0), without relying on
// the hardware's division-by-zero behaviour.
float ratio(float a, float b) {
    if (b != 0.0f) return a / b;
    if (a == 0.0f || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
    // signbit, because -0.0f compares equal to zero: 5 / -0.0f has to give minus infinity.
    return (a > 0.0f) == !std::signbit(b) ? std::numeric_limits<float>::infinity()
                                          : -std::numeric_limits<float>::infinity();
}

// |main| / |side| > a / b: the drag is steeper than the required slope.
bool steeper(float main, float side, float a, float b) {
    // No sideways offset gives infinity, which beats any finite a / b; no offset at all gives NaN,
    // which compares false.
    return ratio(std::fabs(main), std::fabs(side)) > ratio(a, b);
}

}  // namespace

bool HZTouchEvent::isClick() const {
    return target ? target->getIsClick() : false;
}

void HZTouchEvent::setIsClick(bool click) {
    if (target) target->setIsClick(click);
}

// With a = 40, b = 20, c = 50, an offset of (-60, 10) whose largest |y| was 12 passes: -60 < -50,
// 12 < 20 and 6 > 2.
bool HZTouchEvent::isDragOutLeft(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return d.x < -c && maxWorldOffset.y < b && steeper(d.x, d.y, a, b);
}

bool HZTouchEvent::isDragOutRight(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return d.x > c && maxWorldOffset.y < b && steeper(d.x, d.y, a, b);
}

bool HZTouchEvent::isDragOutLeftRight(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return std::fabs(d.x) > c && maxWorldOffset.y < b && steeper(d.x, d.y, a, b);
}

bool HZTouchEvent::isDragOutUp(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return d.y > c && maxWorldOffset.x < b && steeper(d.y, d.x, a, b);
}

bool HZTouchEvent::isDragOutDown(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return d.y < -c && maxWorldOffset.x < b && steeper(d.y, d.x, a, b);
}

bool HZTouchEvent::isDragOutUpDown(float a, float b, float c) const {
    const engine::Vec2& d = worldOffsetFromStart;
    return std::fabs(d.y) > c && maxWorldOffset.x < b && steeper(d.y, d.x, a, b);
}

bool HZTouchEvent::isDragOut(float a, float b, float c) const {
    return isDragOutLeftRight(a, b, c) || isDragOutUpDown(a, b, c);
}
