/*
 * Draws lines and curves by placing stamps of a brush sprite at set distances along them. Curves
 * are cut into short segments; drawSegment decides where stamps fall, and stamp takes a sprite,
 * gives it colour, rotation and size, and visits it with the renderer. The last stamp's position
 * is kept while a draw step is open, and a continuous line holds an outer step open so that
 * spacing carries over between calls. The sprites form a pool whose first entry is the brush
 * itself, the source of the settings for later ones.
 */
#include "framework/paint/HZPen.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/base/Random.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/platform/HZUtils.h"

using engine::Color3B;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kLogTag = "HZUtils";
// lastPoint of a fresh path: far from anything a finger can reach.
constexpr float kNoPoint = -99999.0f;

// The points go to the helper in reverse order. Corner smoothing and automatic rotation both
// measure through here and so share one convention.
float degreesFromTo(const Vec2& from, const Vec2& to) {
    return HZUtils::radianToDegree(HZUtils::twoPointRadianNormal(to, from));
}

// The control points of an interior point of a smooth line.
struct Controls {
    Vec2 before;
    Vec2 after;
};

// Places both control points on a line through `cur` parallel to prev–next, so the curves on
// either side meet without a kink. A non-zero tension is used as it is; zero derives the strength
// from the angle at `cur`, for example (60 − 15) / 90 / 3 = 1/6 at 60 degrees.
Controls controlsOf(const Vec2& prev, const Vec2& cur, const Vec2& next, float tension) {
    float k = tension;
    if (k == 0.0f) {
        const float angle = HZUtils::subDegree(degreesFromTo(cur, prev), degreesFromTo(cur, next));
        if (angle <= 15.0f) {
            k = 0.0f;  // a sharp corner stays sharp
        } else if (angle >= 135.0f) {
            k = 1.0f / 3.0f;
        } else {
            k = (angle - 15.0f) / 90.0f / 3.0f;
        }
    }
    // The strength is shared out by the lengths of the two sides, so the shorter side gets the
    // shorter handle: d1 = 10, d2 = 30 and k = 1/3 give k1 = 1/12 and k2 = 1/4.
    const float d1 = cur.distance(prev);
    const float d2 = next.distance(cur);
    // Three equal points have no direction to smooth along.
    const float k1 = d1 + d2 > 0.0f ? k * d1 / (d1 + d2) : 0.0f;
    const float k2 = k - k1;
    const Vec2 span = prev - next;
    return Controls{cur + span * k1, cur - span * k2};
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(from + t * (static_cast<float>(to) - static_cast<float>(from)));
}

}  // namespace

HZPen* HZPen::create(const std::string& imageFile) {
    auto* pen = new HZPen();
    if (!pen->initWithFile(imageFile)) {
        pen->release();
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

HZPen::~HZPen() = default;

// The first sprite added here becomes the template for the whole pool. The file name is stored
// because clone() loads the brush again from it.
bool HZPen::initWithFile(const std::string& imageFile) {
    if (!Node::init()) return false;
    Sprite* brush = Sprite::create(imageFile);
    if (!brush) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "HZPen", "cannot load the brush",
                         imageFile.c_str());
        return false;
    }
    _brushSprites.emplace_back(brush);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    _penImageFileName = imageFile;
    return true;
}

Sprite* HZPen::getBrushSprite() const {
    return _brushSprites.empty() ? nullptr : _brushSprites.front().get();
}

// --- brush properties ---------------------------------------------------------------------------------

void HZPen::setPenSize(float size) {
    // Also collapses the random range to a single value, which makes stamp() leave the scale
    // alone; a fixed size therefore switches random sizes off.
    forEachBrush([size](Sprite* s) { s->setScale(size); });
    _randomSizeMin = size;
    _randomSizeMax = size;
}

float HZPen::getPenSize() const {
    const Sprite* brush = getBrushSprite();
    return brush ? brush->getScale() : 1.0f;
}

// The longer scaled side, truncated: a 32 × 20 brush at scale 1.5 gives 48. Absolute values are
// compared because a mirrored brush has a negative scale.
int HZPen::getPenTextureSize() const {
    const Sprite* brush = getBrushSprite();
    if (!brush) return 0;
    const float w = brush->getContentSize().width * brush->getScaleX();
    const float h = brush->getContentSize().height * brush->getScaleY();
    return static_cast<int>(std::fabs(w) > std::fabs(h) ? std::fabs(w) : std::fabs(h));
}

void HZPen::setRandomPenSize(float min, float max) {
    _randomSizeMin = min;
    _randomSizeMax = max;
    // Stamps drawn with a random size leave the pooled sprites at different scales; setPenSize
    // brings them all back to one.
    if (min == max) setPenSize(min);
}

// A step of zero or less is ignored, because drawSegment advances by this amount and would never
// reach the end of its loop.
void HZPen::setDrawStep(int step) {
    if (step > 0) _drawStep = step;
}

void HZPen::setPenColor(const Color3B& color) {
    forEachBrush([&color](Sprite* s) { s->setColor(color); });
}

Color3B HZPen::getPenColor() const {
    const Sprite* brush = getBrushSprite();
    return brush ? brush->getColor() : Color3B::white();
}

void HZPen::setPenOpacity(uint8_t opacity) {
    forEachBrush([opacity](Sprite* s) { s->setOpacity(opacity); });
}

uint8_t HZPen::getPenOpacity() const {
    const Sprite* brush = getBrushSprite();
    return brush ? brush->getOpacity() : 255;
}

void HZPen::setPenRotate(float degrees) {
    forEachBrush([degrees](Sprite* s) { s->setRotation(degrees); });
}

float HZPen::getPenRotation() const {
    const Sprite* brush = getBrushSprite();
    return brush ? brush->getRotation() : 0.0f;
}

void HZPen::setPenBlendMode(const engine::BlendFunc& blendFunc) {
    forEachBrush([&blendFunc](Sprite* s) { s->setBlendFunc(blendFunc); });
}

engine::BlendFunc HZPen::getPenBlendMode() const {
    const Sprite* brush = getBrushSprite();
    return brush ? brush->getBlendFunc() : engine::BlendFunc::alphaPremultiplied();
}

void HZPen::setPenEraserMode(bool eraser) {
    setPenBlendMode(eraser ? engine::BlendFunc{engine::blend::kZero, engine::blend::kOneMinusSrcAlpha}
                           : engine::BlendFunc{engine::blend::kOne, engine::blend::kOneMinusSrcAlpha});
}

// Setting this once is enough: the other pooled sprites are created from the same texture.
void HZPen::setAntiAliasTexParameters() {
    Sprite* brush = getBrushSprite();
    if (brush && brush->getTexture()) brush->getTexture()->setAntiAliasTexParameters();
}

void HZPen::setRandomPenRotate(bool enable, int rangeDegrees) {
    _randomRotate = enable;
    _randomRotateRange = rangeDegrees;
}

// --- colour modes ----------------------------------------------------------------------------------------

void HZPen::setPenColorArray(const std::vector<Color3B>& colors) {
    _penColorArray = colors;
    _penColorCount = static_cast<int>(colors.size());
}

// Enabling also jumps to a random place in the gradient, from which the following stamps continue.
void HZPen::setSmoothPenColorEveryPoint(bool enable, int steps) {
    _smoothColorEveryPoint = enable;
    // A cycle of zero steps per entry would divide by zero.
    _smoothColorSteps = steps > 0 ? steps : 1;
    if (enable) randomSmoothPenColor();
}

Color3B HZPen::getPenRandomColor() const {
    if (_penColorCount > 0) return _penColorArray[static_cast<size_t>(HZUtils::randomInt(_penColorCount))];
    // Separate statements fix the order of the three draws; as constructor arguments they could be
    // evaluated in any order.
    const int r = HZUtils::randomInt(256);
    const int g = HZUtils::randomInt(256);
    const int b = HZUtils::randomInt(256);
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void HZPen::randomPenColor() {
    if (_smoothColorEveryPoint) {
        randomSmoothPenColor();
    } else {
        setPenColor(getPenRandomColor());
    }
}

void HZPen::randomSmoothPenColor() {
    const int index = HZUtils::randomInt(_penColorCount);
    const int step = HZUtils::randomInt(_smoothColorSteps);
    setSmoothPenColor(index, step);
}

// Advances the gradient as well as reading it, so each call counts as one stamp. With 4 steps per
// entry, t runs 1/4, 2/4, 3/4, 1 and then 0 of the next entry, which is the same colour as the 1
// before it. The last entry blends back into the first.
Color3B HZPen::getNextSmoothPenColor() {
    if (_penColorCount <= 0) return Color3B::white();
    _smoothColorStep += 1;
    if (_smoothColorStep > _smoothColorSteps) {
        _smoothColorStep = 0;
        _smoothColorIndex = (_smoothColorIndex + 1) % _penColorCount;
    }
    // The palette may have been replaced by a shorter one since the index was stored.
    if (_smoothColorIndex < 0 || _smoothColorIndex >= _penColorCount) _smoothColorIndex = 0;
    const Color3B& from = _penColorArray[static_cast<size_t>(_smoothColorIndex)];
    const Color3B& to = _penColorArray[static_cast<size_t>((_smoothColorIndex + 1) % _penColorCount)];
    const float t = static_cast<float>(_smoothColorStep) / static_cast<float>(_smoothColorSteps);
    return Color3B(lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t));
}

// Accepts any index and step and normalises both. With 4 steps, step 9 becomes step 1 two entries
// further on; step 0 becomes step 4 of the entry before, where t = 1 gives the very colour of the
// entry asked for.
void HZPen::setSmoothPenColor(int colorIndex, int step) {
    if (_penColorCount <= 0) {
        _smoothColorIndex = 0;
        _smoothColorStep = 0;
        setPenColor(Color3B::white());
        return;
    }
    const int steps = _smoothColorSteps;
    // Whole entries move into the index; the step is left in 1..steps.
    int carry = step > 0 ? (step - 1) / steps : -((steps - step) / steps);
    step -= carry * steps;
    int index = (colorIndex + carry) % _penColorCount;
    // The remainder of a negative number is negative or zero in C++, so it is lifted back into the
    // palette.
    if (index < 0) index += _penColorCount;
    _smoothColorIndex = index;
    _smoothColorStep = step;
    const Color3B& from = _penColorArray[static_cast<size_t>(index)];
    const Color3B& to = _penColorArray[static_cast<size_t>((index + 1) % _penColorCount)];
    const float t = static_cast<float>(step) / static_cast<float>(steps);
    setPenColor(Color3B(lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t)));
}

// Saves the gradient position along with the colour, so that after a restore the smooth colours
// run on through the same sequence. There is one slot: a second backup replaces the first.
void HZPen::backupPenColor() {
    _backupColor = getPenColor();
    _backupColorIndex = _smoothColorIndex;
    _backupColorStep = _smoothColorStep;
}

void HZPen::restorePenColor() {
    setPenColor(_backupColor);
    _smoothColorIndex = _backupColorIndex;
    _smoothColorStep = _backupColorStep;
}

// --- draw steps and continuous lines ------------------------------------------------------------------

void HZPen::setDrawContinuousLineRender(engine::RenderTexture* render) {
    // The previous layer is ended before it is replaced, since afterwards finishLineRender() could
    // no longer reach it.
    finishLineRender();
    _continuousLineRender = render;
}

void HZPen::finishLineRender() {
    if (_continuousLineRender && _continuousLineRender->isDrawing()) _continuousLineRender->end();
}

void HZPen::openDrawStep() {
    // Only the outermost step starts a new path. Steps nested inside a continuous line keep
    // _lastPoint, so the stamp spacing runs on from one call to the next.
    if (_drawStepDepth == 0) {
        _lastPoint = Vec2(kNoPoint, kNoPoint);
        _firstPointPending = true;
    }
    ++_drawStepDepth;
    // The line's own outer step spans frames and flushes; the steps inside it draw. The layer
    // stays open for the rest of the batch: a render target begun twice before the renderer
    // runs its commands would lose track of the framebuffer to return to.
    if (_continuousLineRender && _drawingContinuousLine && _drawStepDepth >= 2 && !_continuousLineRender->isDrawing()) {
        _continuousLineRender->begin();
    }
}

void HZPen::closeDrawStep() {
    if (_drawStepDepth > 0) --_drawStepDepth;
}

// The depth is reset first so that openDrawStep() starts a new path even if an earlier line was
// never ended. The step opened here stays open until endDrawContinuousLine().
void HZPen::beginDrawContinuousLine() {
    _drawingContinuousLine = true;
    _autoRotateFirstPending = _penAutoRotate;
    _drawStepDepth = 0;
    openDrawStep();
}

void HZPen::endDrawContinuousLine() {
    // Still pending means that an auto-rotated line never moved far enough to show a direction, as
    // with a tap. It gets a single stamp at its last point, turned a random way. This has to
    // happen while _drawingContinuousLine is set, because openDrawStep() opens the layer only
    // during a line.
    if (_autoRotateFirstPending) {
        openDrawStep();
        const Vec2 towards =
            _lastPoint + Vec2(static_cast<float>(HZUtils::randomInt(10)), static_cast<float>(HZUtils::randomInt(10)));
        stamp(_lastPoint, _lastPoint, towards);
        _autoRotateFirstPending = false;
        closeDrawStep();
    }
    _drawingContinuousLine = false;
    closeDrawStep();
    finishLineRender();
}

// --- drawing ------------------------------------------------------------------------------------------------

void HZPen::drawLine(const Vec2& from, const Vec2& to) {
    // Outside a continuous line each call is a path of its own and begins with a fresh first
    // point.
    openDrawStep();
    drawSegment(from, to);
    closeDrawStep();
}

void HZPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    openDrawStep();
    drawCubic(p0, c1, c2, p3);
    closeDrawStep();
}

void HZPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    openDrawStep();
    // Raises the quadratic to the cubic that traces the same curve. Points (0, 0), (3, 6), (6, 0)
    // give the controls (2, 4) and (4, 4).
    const Vec2 c1 = p0 + (c - p0) * (2.0f / 3.0f);
    const Vec2 c2 = c1 + (p2 - p0) / 3.0f;
    drawCubic(p0, c1, c2, p2);
    closeDrawStep();
}

void HZPen::drawCubic(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    // The control polygon is never shorter than the curve, so it serves as a cheap upper estimate:
    // a length of 50 gives 12 samples.
    const float length = p0.distance(c1) + c1.distance(c2) + c2.distance(p3);
    // A curve shorter than 4 has no inner samples (and no 1 / 0 step): only its end segment.
    const int n = static_cast<int>(length) / 4;
    Vec2 prev = p0;
    if (n > 0) {
        const float dt = 1.0f / static_cast<float>(n);
        float t = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float u = 1.0f - t;
            const Vec2 q = p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
            if (drawSegment(prev, q)) prev = q;
            t += dt;
        }
    }
    // The samples stop one step before t = 1; finishing on p3 itself keeps rounding in the summed
    // t from shifting the end.
    drawSegment(prev, p3);
}

void HZPen::drawSmoothLine(const std::vector<Vec2>& points, float tension) {
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        drawLine(points[0], points[0]);
        return;
    }
    if (n == 2) {
        drawLine(points[0], points[1]);
        return;
    }
    std::vector<Controls> controls(n);
    // In an open line the two end points have a neighbour on one side only, so the first and last
    // pieces are quadratics with a single control point. With three points those two pieces are
    // the whole line.
    if (points.front() != points.back()) {
        for (size_t i = 1; i + 1 < n; ++i) controls[i] = controlsOf(points[i - 1], points[i], points[i + 1], tension);
        drawQuadraticBezier(points[0], controls[1].before, points[1]);
        for (size_t i = 1; i + 2 < n; ++i) {
            drawBezier(points[i], controls[i].after, controls[i + 1].before, points[i + 1]);
        }
        drawQuadraticBezier(points[n - 2], controls[n - 2].after, points[n - 1]);
        return;
    }
    // Closed: P[n-2] stands in front of P0 as its previous neighbour, so every point has two.
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2& prev = i == 0 ? points[n - 2] : points[i - 1];
        controls[i] = controlsOf(prev, points[i], points[i + 1], tension);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // The last point repeats the first and gets no controls of its own, so the closing curve
        // borrows those of point 0. For A, B, C, A the curves are A–B, B–C and C–A.
        const Controls& next = i + 2 == n ? controls[0] : controls[i + 1];
        drawBezier(points[i], controls[i].after, next.before, points[i + 1]);
    }
}

// Returns false when the move was too short to count. After the first point `from` is ignored:
// distance is measured straight from the last stamp. With step 10, a fresh 25-long segment stamps
// at 0, 10 and 20, and the next one starts from 20.
bool HZPen::drawSegment(const Vec2& from, const Vec2& to) {
    Vec2 start = _lastPoint;
    if (_firstPointPending) {
        start = from;
        _lastPoint = from;
    }
    const float d = start.distance(to);
    const float s = static_cast<float>(_drawStep);
    if (!(d >= s)) {
        // Short moves accumulate: the next segment still starts at the last stamp.
        if (!_firstPointPending) return false;
        // An auto-rotated pen has no direction yet, so its first stamp is put off.
        if (!_penAutoRotate) stamp(to, _lastPoint, to);
        _lastPoint = to;
    } else {
        float t = (_firstPointPending && !_penAutoRotate) ? 0.0f : s;
        while (t <= d) {
            const Vec2 p = start + (to - start) * (t / d);
            // The first stamp of an auto-rotated line is made up for here, at the start point and
            // facing the first position reached.
            if (_autoRotateFirstPending) {
                stamp(start, start, p);
                _autoRotateFirstPending = false;
            }
            stamp(p, _lastPoint, p);
            _lastPoint = p;
            t += s;
        }
    }
    _firstPointPending = false;
    return true;
}

// `a` and `b` only supply the direction for automatic rotation. Each stamp of a batch uses a
// different sprite, so placing one does not move another whose drawing is still queued.
void HZPen::stamp(const Vec2& p, const Vec2& a, const Vec2& b) {
    if (_brushSprites.empty()) return;
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (!renderer) return;
    ++_batchIndex;
    Sprite* sprite = nullptr;
    if (static_cast<size_t>(_batchIndex) < _brushSprites.size()) {
        sprite = _brushSprites[static_cast<size_t>(_batchIndex)].get();
    } else {
        const Sprite* brush = _brushSprites.front().get();
        sprite = Sprite::createWithTexture(brush->getTexture());
        if (!sprite) {
            // Gives the slot back, so that the index does not run ahead of the pool.
            --_batchIndex;
            return;
        }
        sprite->setScaleX(brush->getScaleX());
        sprite->setScaleY(brush->getScaleY());
        sprite->setOpacity(brush->getOpacity());
        sprite->setColor(brush->getColor());
        sprite->setRotation(brush->getRotation());
        sprite->setBlendFunc(brush->getBlendFunc());
        // The pool keeps the sprite, so later batches of the same length create none.
        _brushSprites.emplace_back(sprite);
    }
    sprite->setPosition(p);
    if (_randomColorEveryPoint) {
        sprite->setColor(getPenRandomColor());
    } else if (_smoothColorEveryPoint) {
        sprite->setColor(getNextSmoothPenColor());
    }
    // Random rotation takes precedence over automatic rotation. A range of 30 gives 30 minus a
    // draw below 60, so −29 … 30 degrees.
    if (_randomRotate) {
        // randomInt(0) is 0: a range of 0 leaves the stamp unturned.
        sprite->setRotation(static_cast<float>(_randomRotateRange - HZUtils::randomInt(2 * _randomRotateRange)));
    } else if (_penAutoRotate) {
        sprite->setRotation(-degreesFromTo(a, b));
    }
    if (_randomSizeMin != _randomSizeMax) {
        sprite->setScale(_randomSizeMin + engine::random01() * (_randomSizeMax - _randomSizeMin));
    }
    // The sprite is visited directly with an identity parent transform, so its position counts in
    // the coordinates of the open target. The dirty flag makes it take up the values just set.
    sprite->visit(renderer, engine::Mat4::identity(), engine::Node::kFlagTransformDirty);
}

// --- copies ----------------------------------------------------------------------------------------------------

HZPen* HZPen::clone() const {
    // Takes over the brush file, size, colour, opacity, blend and step; palette, rotation and
    // per-stamp colour modes are not carried across. nullptr when the brush cannot be loaded
    // again.
    HZPen* copy = HZPen::create(_penImageFileName);
    if (!copy) return nullptr;
    copy->setPenSize(getPenSize());
    // Has to follow setPenSize(), which would overwrite the random range.
    copy->_randomSizeMin = _randomSizeMin;
    copy->_randomSizeMax = _randomSizeMax;
    copy->setPenColor(getPenColor());
    copy->setPenOpacity(getPenOpacity());
    copy->setPenBlendMode(getPenBlendMode());
    copy->setDrawStep(_drawStep);
    return copy;
}
