/*
 * Lets touches or direct calls paint with a pen into an off-screen picture, with snapshots for
 * undo. A stroke runs beginContinuousLine(), then pairs of beginDraw() and endDraw() around pen
 * calls, then endContinuousLine(); the touch handlers follow the same path. beginDraw() picks the
 * target: the canvas picture, the temporary one for smoothed or temporary strokes, or the two
 * layers of a two-texture pen. Drawing is queued, so the queue is flushed before a sprite or
 * target it uses goes away. The undo snapshot is taken at touch start, before the stroke paints.
 */
#include "framework/paint/HZCanvas.h"

#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/paint/HZPen.h"
#include "framework/paint/HZPenDouble.h"
#include "framework/platform/HZUtils.h"

using engine::Image;
using engine::Rect;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Vec2;

namespace {

constexpr const char* kLogTag = "HZUtils";
constexpr int kRenderZ = 0;
constexpr int kTempRenderZ = 10;
constexpr int kPenRenderAZ = 98;
constexpr int kPenRenderBZ = 99;
constexpr int kPenZ = 100;
// Moves shorter than this are not recorded (nor drawn) while a stroke is smoothed.
constexpr float kSmoothMinMove = 5.0f;
// Key points: a stretch ends where its direction turned by more than this many degrees …
constexpr float kKeyPointTurn = 5.0f;
// … over more than this length.
constexpr float kKeyPointLength = 10.0f;

float degreesFromTo(const Vec2& from, const Vec2& to) {
    return HZUtils::radianToDegree(HZUtils::twoPointRadianNormal(to, from));
}

// Does nothing for an empty callback. Calling the member directly would destroy the running
// function object if the callback assigned a new one to that member.
template <typename Callback, typename... Args>
void callCopy(const Callback& callback, Args&&... args) {
    if (!callback) return;
    Callback copy = callback;  // the callback may replace itself
    copy(std::forward<Args>(args)...);
}

}  // namespace

// Fractions of the size are cut off: 100.9 becomes 100. A size that setCanvasSize() refuses leaves
// no render target, and the result is null.
HZCanvas* HZCanvas::create(float width, float height) {
    auto* canvas = new HZCanvas();
    if (!canvas->init()) {
        canvas->release();
        return nullptr;
    }
    // Handed to the autorelease pool before the target is made, so the null return below needs no
    // release of its own.
    canvas->autorelease();
    canvas->setCanvasSize(static_cast<int>(width), static_cast<int>(height));
    return canvas->_render ? canvas : nullptr;
}

HZCanvas::~HZCanvas() = default;

bool HZCanvas::init() {
    if (!HZLayer::init()) return false;
    HZUtils::randomize();
    return true;
}

// --- set-up ----------------------------------------------------------------------------------------------

void HZCanvas::setCanvasSize(int width, int height) {
    // An unchanged size keeps the picture, the pen layers and the undo list; a rebuild would drop
    // the last two.
    if (width == _canvasWidth && height == _canvasHeight) return;
    // A refused size leaves the canvas as it was, because nothing has been stored yet.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s %d x %d", "setCanvasSize", "bad size:", width,
                         height);
        return;
    }
    _canvasWidth = width;
    _canvasHeight = height;
    _touchRect = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    rebuildRenderTargets();
}

engine::Size HZCanvas::getCanvasSize() const {
    return engine::Size(static_cast<float>(_canvasWidth), static_cast<float>(_canvasHeight));
}

engine::Sprite* HZCanvas::getCanvasSprite() const {
    return _render ? _render->getSprite() : nullptr;
}

// Makes a cleared target of the current canvas size, centred on the canvas. Callers must handle
// null and add the target to the tree themselves.
RenderTexture* HZCanvas::makeRenderTarget() {
    RenderTexture* target = RenderTexture::create(_canvasWidth, _canvasHeight);
    if (!target) return nullptr;
    target->getTexture()->setAntiAliasTexParameters();
    clearTarget(target, 0.0f, 0.0f, 0.0f, 0.0f);
    target->setAnchorPoint(Vec2(0.5f, 0.5f));
    target->setIgnoreAnchorPointForPosition(false);
    // Integer halves keep the centre on whole points: a width of 101 gives 50, not 50.5.
    target->setPosition(Vec2(static_cast<float>(_canvasWidth / 2), static_cast<float>(_canvasHeight / 2)));
    return target;
}

void HZCanvas::rebuildRenderTargets() {
    // Whatever is queued for the old targets lands before they go.
    flushRenderer();
    // Holds the old texture past the removal of its render target, so that the picture can be
    // copied into the new one.
    RefPtr<engine::Texture2D> kept;
    if (_render) {
        kept = _render->getTexture();
        removeChild(_render.get(), true);
        _render = nullptr;
    }
    _render = makeRenderTarget();
    if (_render) {
        addChild(_render.get(), kRenderZ);
        // The old picture is placed around the new centre without scaling: going from 100 to 200
        // wide leaves 50 empty points on either side, and shrinking crops the edges.
        if (kept) drawTextureInto(kept.get(), _render.get());
    }
    kept = nullptr;
    if (_tempRender) removeChild(_tempRender.get(), true);
    _tempRender = makeRenderTarget();
    if (_tempRender) {
        _tempRender->setVisible(false);
        addChild(_tempRender.get(), kTempRenderZ);
    }
    // Layers and snapshots of the old size cannot serve the new one: the pen layers are made
    // again on the next stroke, and a snapshot would restore the old size into `render`.
    if (isTwoTexturePen()) static_cast<HZPenDouble*>(_pen.get())->setPenRender(nullptr, nullptr);
    // The pen was told to forget both layers just above, before they leave the tree and their
    // references are dropped.
    for (RefPtr<RenderTexture>* layer : {&_penRenderA, &_penRenderB}) {
        if (*layer) removeChild(layer->get(), true);
        *layer = nullptr;
    }
    clearUndo(true);
}

// Draws the texture unscaled at the middle of the target, over what is there; callers that want a
// plain copy clear the target first. Opens its own pass, so the target must not be in one already.
void HZCanvas::drawTextureInto(engine::Texture2D* texture, RenderTexture* target) {
    if (!texture || !target) return;
    RefPtr<engine::Sprite> sprite(engine::Sprite::createWithTexture(texture));
    if (!sprite) return;
    // A render target's texture is stored bottom-up.
    sprite->setFlippedY(true);
    sprite->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
    sprite->setPosition(
        Vec2(static_cast<float>(target->getPixelsWide() / 2), static_cast<float>(target->getPixelsHigh() / 2)));
    target->begin();
    target->renderNode(sprite.get());
    target->end();
    // The sprite (and maybe the texture) goes when this returns; its commands must run first.
    flushRenderer();
}

void HZCanvas::clearTarget(RenderTexture* target, float r, float g, float b, float a) {
    if (!target) return;
    target->clear(r, g, b, a);
    flushRenderer();
}

// Runs the queued commands now. During rendering it does nothing, so the renderer is not entered a
// second time from inside its own run.
void HZCanvas::flushRenderer() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (renderer && !renderer->isRendering()) renderer->flush();
}

// The flag alone is not enough: the dynamic_cast proves the type that the static_casts to
// HZPenDouble elsewhere rely on.
bool HZCanvas::isTwoTexturePen() const {
    return _pen && _pen->isDoublePen() && dynamic_cast<HZPenDouble*>(_pen.get()) != nullptr;
}

void HZCanvas::setPen(HZPen* pen) {
    if (pen == _pen.get()) return;
    if (_pen) {
        // The parent is checked because the pen may have been moved to another node. `_pen` still
        // holds a reference here, so the old pen outlives its removal and can be detached from the
        // layers next.
        if (_pen->getParent() == this) removeChild(_pen.get(), true);
        if (isTwoTexturePen()) static_cast<HZPenDouble*>(_pen.get())->setPenRender(nullptr, nullptr);
    }
    _pen = pen;
    if (pen) addChild(pen, kPenZ);
}

// `tempLineOnly` keeps a committed stroke off the canvas picture, `smoothLine` redraws the stroke
// through its key points at the lift, and `beganPointOnly` ignores moves, leaving the first stamp.
void HZCanvas::setTouchDrawEnabled(bool enabled, bool tempLineOnly, bool smoothLine, bool beganPointOnly) {
    _touchDrawEnabled = enabled;
    _tempLineOnly = tempLineOnly;
    _smoothLine = smoothLine;
    _beganPointOnly = beganPointOnly;
}

// Without a touch the last drawn point stands in. The offset is added before the flip, so with
// flipping on a positive y offset lowers the result.
Vec2 HZCanvas::touchDrawPosition(const engine::Touch* touch) const {
    if (!touch) return _lastDrawPoint;
    Vec2 p = convertToNodeSpace(touch->getLocation()) + _touchDrawOffset;
    // On a canvas 600 high, y = 150 becomes 450.
    if (_touchDrawFlipY) p.y = static_cast<float>(_canvasHeight) - p.y;
    return p;
}

// --- own touch handling --------------------------------------------------------------------------------

void HZCanvas::onEnter() {
    HZLayer::onEnter();
    addTouchEventListener(true, false);
}

void HZCanvas::onExit() {
    HZLayer::onExit();
    removeTouchEventListener();
}

// Refuses the touch when drawing is off, the node is disabled, or the point lies outside
// `_touchRect`; that test uses the drawing position, offset and flip included. The base class runs
// before the stroke starts, and its result does not decide whether the touch is taken.
bool HZCanvas::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled || !touch) return false;
    if (!isEnabled()) return false;
    if (!_touchDrawOutside && !_touchRect.containsPoint(touchDrawPosition(touch))) return false;
    HZBase::touchBegan(touch, event);
    doTouchBegan(touch);
    return true;
}

void HZCanvas::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled) return;
    HZBase::touchMoved(touch, event);
    doTouchMoved(touch);
}

void HZCanvas::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled) return;
    HZBase::touchEnded(touch, event);
    doTouchEnded(touch);
}

// --- drawing primitives ---------------------------------------------------------------------------------

void HZCanvas::beginDraw() {
    // Every call starts from no target, so an early return leaves endDraw() with no pass to close.
    _drawTarget = nullptr;
    _drawingPenLayers = false;
    if (!_pen) return;
    if (isTwoTexturePen() && _pen->isDrawContinuousLine() && _penRenderA && _penRenderB) {
        // The pen renders into its layers itself.
        _penRenderA->setVisible(true);
        _penRenderB->setVisible(true);
        _drawingPenLayers = true;
        return;
    }
    // The temporary target serves only while the pen is in a continuous line; single draws outside
    // a stroke go to the canvas picture even with smoothing on.
    RenderTexture* target =
        (_tempLineOnly || _smoothLine) && _pen->isDrawContinuousLine() ? _tempRender.get() : _render.get();
    // A pass that is already open, for example by beginRenderVisit(), is not nested. `_drawTarget`
    // stays null, so endDraw() leaves that pass to whoever opened it.
    if (!target || target->isDrawing()) return;
    target->begin();
    _drawTarget = target;
}

void HZCanvas::endDraw() {
    if (!_pen) return;
    if (_drawingPenLayers) {
        _pen->finishLineRender();
        // The layers collect the whole stroke, so the temporary picture is built anew each time.
        // Without the clear, translucent parts would darken with every move. Layer B lands on top
        // of A.
        if (_tempRender && _penRenderA && _penRenderB) {
            clearTarget(_tempRender.get(), 0.0f, 0.0f, 0.0f, 0.0f);
            _tempRender->begin();
            _tempRender->renderNode(_penRenderA.get());
            _tempRender->renderNode(_penRenderB.get());
            _tempRender->end();
        }
        // The layers are visible just for the pass; left on, they would show beside the temporary
        // picture that already contains them.
        if (_penRenderA) _penRenderA->setVisible(false);
        if (_penRenderB) _penRenderB->setVisible(false);
    } else if (_drawTarget && _drawTarget->isDrawing()) {
        _drawTarget->end();
    }
    _drawTarget = nullptr;
    _drawingPenLayers = false;
    // Flushed before the reset, so the draws of this pass are not still waiting when the pen
    // starts its batches over.
    flushRenderer();
    _pen->resetBatchIndex();
}

// The clear hits the canvas picture, even when the draws that follow go to the temporary target.
void HZCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

void HZCanvas::drawLine(const Vec2& from, const Vec2& to) {
    if (_pen) _pen->drawLine(from, to);
}

// A line from a point to itself is how a single stamp is asked of the pen.
void HZCanvas::drawPoint(const Vec2& point) {
    if (_pen) _pen->drawLine(point, point);
}

void HZCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    if (_pen) _pen->drawBezier(p0, c1, c2, p3);
}

void HZCanvas::drawSmoothLine(const std::vector<Vec2>& points, float tension) {
    if (_pen) _pen->drawSmoothLine(points, tension);
}

void HZCanvas::clear(float r, float g, float b, float a) {
    clearTarget(_render.get(), r, g, b, a);
}

void HZCanvas::clearWithRandomColor() {
    if (!_randomCanvasColors.empty()) {
        const int count = static_cast<int>(_randomCanvasColors.size());
        const engine::Color3B& c = _randomCanvasColors[static_cast<size_t>(HZUtils::randomInt(count))];
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        return;
    }
    constexpr double kScale = 1.0 / 2147483648.0;  // 2^-31: lrand48 is in [0, 2^31)
    // A draw of 1073741824 gives 0.5. The very largest draws round up to 1.0f in the cast, which
    // is still a valid colour component.
    const float r = static_cast<float>(::lrand48() * kScale);
    const float g = static_cast<float>(::lrand48() * kScale);
    const float b = static_cast<float>(::lrand48() * kScale);
    clear(r, g, b, 1.0f);
}

// Stamps the sprite into the canvas picture by making it a child for the length of one pass. Does
// nothing while another pass on the picture is open.
void HZCanvas::drawSprite(engine::Sprite* sprite, const Vec2& position) {
    if (!sprite || !_render || _render->isDrawing()) return;
    // Removing the sprite at the end may drop the tree's reference, and this one keeps it alive
    // until the function returns.
    RefPtr<engine::Sprite> keep(sprite);
    sprite->setPosition(position);
    addChild(sprite);
    _render->begin();
    _render->renderNode(sprite);
    _render->end();
    // The sprite leaves the tree now; what it queued must have run.
    flushRenderer();
    if (sprite->getParent() == this) removeChild(sprite, true);
}

// Opens a pass on the canvas picture for the caller's own drawing; endRenderVisit() must close it.
// In between, drawSprite() does nothing.
void HZCanvas::beginRenderVisit() {
    if (_render && !_render->isDrawing()) _render->begin();
}

void HZCanvas::endRenderVisit() {
    if (!_render || !_render->isDrawing()) return;
    _render->end();
    flushRenderer();
}

// The caller owns the returned image and has to release it; pushUndo() does so by adopting its
// own.
Image* HZCanvas::getCanvasImageNew() {
    return _render ? _render->newImage(true) : nullptr;
}

bool HZCanvas::readCanvasImage(Image* image) {
    return _render && image && _render->readImage(image, true);
}

// --- strokes ------------------------------------------------------------------------------------------------

void HZCanvas::doTouchBegan(engine::Touch* touch) {
    if (!_pen || !touch) return;
    _touchDrawing = true;
    const Vec2 p = touchDrawPosition(touch);
    // Runs after the point is computed but before the smoothing and undo settings are read, so the
    // callback can still change those for this stroke.
    callCopy(_onTouchDrawBegan, this, touch);
    // The snapshot is taken before the stroke paints.
    if (_undoEnabled) pushUndo();
    _lastDrawPoint = p;
    if (_smoothLine) {
        _touchDrawPoints.clear();
        _touchDrawSmoothPoints.clear();
        _touchDrawPoints.push_back(p);
        _pen->backupPenColor();
    }
    // Must come before the first beginDraw(): it clears the temporary picture and puts the pen in
    // the mode by which the target is chosen.
    beginContinuousLine(true);
    // The first stamp lands under the finger at once.
    beginDraw();
    drawPoint(_lastDrawPoint);
    endDraw();
    callCopy(_onTouchDrawBeganAfter, this, touch);
}

void HZCanvas::doTouchMoved(engine::Touch* touch) {
    if (!_pen || _beganPointOnly || !touch) return;
    const Vec2 p = touchDrawPosition(touch);
    if (_smoothLine) {
        // `_lastDrawPoint` stays put on a skipped move, so short steps add up: from x = 0, a move
        // to 3 is dropped and the next to 6 is drawn from 0. A skipped move fires no callback
        // either.
        if (_lastDrawPoint.distance(p) < kSmoothMinMove) return;
        _touchDrawPoints.push_back(p);
    }
    beginDraw();
    drawLine(_lastDrawPoint, p);
    endDraw();
    _lastDrawPoint = p;
    callCopy(_onTouchDrawing, this, touch);
}

// The lift position itself is not drawn; the stroke ends at the last recorded move.
// `_touchDrawing` is still true while the end callback runs.
void HZCanvas::doTouchEnded(engine::Touch* touch) {
    if (!_pen) return;
    endContinuousLine(true);
    callCopy(_onTouchDrawEnd, this, touch);
    _touchDrawing = false;
}

void HZCanvas::beginContinuousLine(bool keepOnCanvas) {
    if (!_pen) return;
    const bool twoTextures = isTwoTexturePen();
    if (twoTextures) {
        const std::pair<RefPtr<RenderTexture>*, int> layers[] = {{&_penRenderA, kPenRenderAZ},
                                                                 {&_penRenderB, kPenRenderBZ}};
        // Layers are made on first use and kept for later strokes, so they are cleared each time.
        // If one could not be made, clearTarget() ignores the null and beginDraw() falls back to a
        // single target.
        for (const auto& [layer, z] : layers) {
            if (!*layer) {
                *layer = makeRenderTarget();
                if (*layer) {
                    (*layer)->setVisible(false);
                    addChild(layer->get(), z);
                }
            }
            clearTarget(layer->get(), 0.0f, 0.0f, 0.0f, 0.0f);
        }
        static_cast<HZPenDouble*>(_pen.get())->setPenRender(_penRenderA.get(), _penRenderB.get());
    }
    // Showing the temporary picture also marks the stroke as living there: endContinuousLine()
    // looks at its visibility to decide whether there is anything to smooth or merge.
    if ((twoTextures || !keepOnCanvas || _tempLineOnly || _smoothLine) && _tempRender) {
        clearTarget(_tempRender.get(), 0.0f, 0.0f, 0.0f, 0.0f);
        _tempRender->setVisible(true);
    }
    _pen->beginDrawContinuousLine();
}

// Finishes the stroke in up to three steps: redraw it smoothed, merge the temporary picture into
// the canvas, and end the pen's line. A stroke drawn straight into the canvas needs only the last.
void HZCanvas::endContinuousLine(bool commit) {
    if (!_pen) return;
    RefPtr<HZPen> pen = _pen;  // a callback below must not take it away mid-way
    const bool twoTextures = isTwoTexturePen();
    if (_tempRender && _tempRender->isVisible()) {
        if (commit && _smoothLine && !_tempLineOnly) {
            // The rough stroke is replaced by its smoothed version, in the same colours.
            pen->restorePenColor();
            computeSmoothKeyPoints(_touchDrawPoints, &_touchDrawSmoothPoints);
            if (pen->isPenAutoRotate()) {
                // An owed closing stamp needs a target; the layer it lands in is cleared below.
                beginDraw();
                pen->endDrawContinuousLine();
                endDraw();
            } else {
                pen->endDrawContinuousLine();
            }
            // The pen's line is ended and begun again so that the smoothed stroke starts as a new
            // line, not as a continuation of the rough one.
            pen->beginDrawContinuousLine();
            // The layers still hold the rough stroke, and endDraw() would copy it back into the
            // temporary picture.
            if (twoTextures) {
                clearTarget(_penRenderA.get(), 0.0f, 0.0f, 0.0f, 0.0f);
                clearTarget(_penRenderB.get(), 0.0f, 0.0f, 0.0f, 0.0f);
            }
            clearTarget(_tempRender.get(), 0.0f, 0.0f, 0.0f, 0.0f);
            beginDraw();
            drawSmoothLine(_touchDrawSmoothPoints, 0.0f);
            endDraw();
        }
        // Only a committed temporary stroke stays off the canvas. With `commit` false the picture
        // is merged as it stands, without smoothing.
        if (!(commit && _tempLineOnly) && _render) {
            // The stroke becomes part of the canvas.
            _render->begin();
            _render->renderNode(_tempRender.get());
            _render->end();
            flushRenderer();
        }
        _tempRender->setVisible(false);
    }
    if (pen->isPenAutoRotate()) {
        // Its closing stamp needs an open target.
        beginDraw();
        pen->endDrawContinuousLine();
        endDraw();
    } else {
        pen->endDrawContinuousLine();
    }
    // The pen lets go of the layers, while the canvas keeps them for the next stroke.
    if (twoTextures) static_cast<HZPenDouble*>(pen.get())->setPenRender(nullptr, nullptr);
}

// Reduces a stroke to its ends and corners. Headings are taken from the start of the current
// stretch, so a slow bend adds up until it counts. For (0,0), (10,0), (20,0), (20,10), (20,20) the
// first heading is 0 degrees; at (20,10) it is about 27 after a length of 30, so the corner (20,0)
// is kept. The result is (0,0), (20,0), (20,20).
void HZCanvas::computeSmoothKeyPoints(const std::vector<Vec2>& points, std::vector<Vec2>* out) {
    if (!out) return;
    out->clear();
    const size_t n = points.size();
    // Two points or fewer have no corner to look for and are copied unchanged, an empty list
    // included.
    if (n < 3) {
        *out = points;
        return;
    }
    out->push_back(points[0]);
    float length = 0.0f;
    bool haveReference = false;
    float reference = 0.0f;
    size_t start = 0;
    Vec2 prev = points[0];
    for (size_t i = 1; i < n; ++i) {
        // The last point is kept whatever its heading, so the smoothed stroke ends where the rough
        // one did.
        if (i == n - 1) {
            out->push_back(points[i]);
            break;
        }
        length += points[i].distance(points[i - 1]);
        const float heading = degreesFromTo(prev, points[i]);
        if (!haveReference) {
            start = i;
            reference = heading;
            haveReference = true;
            continue;
        }
        // Both limits must be passed: a sharp turn within 10 points of travel is taken for jitter,
        // and the stretch goes on.
        if (!(HZUtils::subDegree(heading, reference) > kKeyPointTurn && length > kKeyPointLength)) continue;
        // The sharpest corner of the stretch; the first of equal ones wins.
        float sharpest = 999.0f;
        const Vec2* chosen = nullptr;
        // Compares the directions from a corner to its two neighbours: 180 degrees is straight on,
        // 90 a right angle, so the smallest wins. `m + 2 <= i` keeps the second neighbour within
        // the stretch.
        for (size_t m = start; m + 2 <= i; ++m) {
            const Vec2& corner = points[m + 1];
            const float angle =
                HZUtils::subDegree(degreesFromTo(corner, points[m]), degreesFromTo(corner, points[m + 2]));
            if (angle < sharpest) {
                sharpest = angle;
                chosen = &corner;
            }
        }
        // When the turn shows at the second point of a stretch, the search has no full triple and
        // the point itself is kept: (0,0), (10,0), (10,10) and a further point keep (10,10).
        out->push_back(chosen ? *chosen : points[i]);
        prev = points[i];
        length = 0.0f;
        haveReference = false;
    }
}

// --- undo ----------------------------------------------------------------------------------------------------

void HZCanvas::doEventUndoChanged(CanvasUndoType type) {
    callCopy(_onUndoChanged, this, type);
}

// Turning undo off drops the snapshots without a notice. Turning it on replaces the list with
// `images`, oldest first; the limit is looked at only when pushUndo() adds one.
void HZCanvas::setEnableUndo(bool enable, int limit, std::vector<RefPtr<Image>> images) {
    if (!enable) {
        _undoEnabled = false;
        _undoImages.clear();
        return;
    }
    _undoImages = std::move(images);
    _undoLimit = limit;
    _undoEnabled = true;
}

void HZCanvas::pushUndo() {
    if (!_undoEnabled || !_render) return;
    // The image first: a failed capture must not cost the oldest snapshot.
    Image* image = _render->newImage(false);
    if (!image) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    bool dropped = false;
    // With a limit of 3 and 3 stored, the oldest goes and the count stays 3. The check for empty
    // matters at a limit of 0, where erasing from an empty list would be undefined; one snapshot
    // is then kept.
    if (static_cast<int>(_undoImages.size()) >= _undoLimit && !_undoImages.empty()) {
        _undoImages.erase(_undoImages.begin());
        dropped = true;
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "pushUndo", "pop first:", getUndoSize());
    }
    // adopt() takes over the reference that came with the new image instead of adding another.
    _undoImages.push_back(RefPtr<Image>::adopt(image));
    doEventUndoChanged(dropped ? CanvasUndoType::PushedDroppedOld : CanvasUndoType::Pushed);
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "pushUndo", "push undo:", getUndoSize());
}

bool HZCanvas::undo() {
    if (!_undoEnabled || _undoImages.empty() || !_render) return false;
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "undo", "undo:", getUndoSize());
    // Draws still queued for the target belong before the restored picture, not after it.
    flushRenderer();
    engine::Texture2D* texture = _render->getTexture();
    // A bare pointer into the list, so the entry may be popped only after the texture has taken
    // the picture. On failure it stays and undo() can be tried again.
    Image* snapshot = _undoImages.back().get();
    if (!texture || !texture->updateWithImage(snapshot)) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "undo", "restoring the snapshot failed.");
        return false;
    }
    texture->setAntiAliasTexParameters();
    // The texture was updated behind the target's back, so it is attached again before the next
    // pass draws into it.
    _render->reattachTexture();
    _undoImages.pop_back();
    doEventUndoChanged(CanvasUndoType::Undone);
    return true;
}

// Does nothing, and notifies nobody, while undo is off. With `notify` the event fires even if the
// list was already empty.
void HZCanvas::clearUndo(bool notify) {
    if (!_undoEnabled) return;
    _undoImages.clear();
    if (notify) doEventUndoChanged(CanvasUndoType::Cleared);
}

// --- copying ----------------------------------------------------------------------------------------------------

void HZCanvas::cloneTo(HZCanvas* other) {
    if (!other || other == this) return;
    if (other->_render) {
        clearTarget(other->_render.get(), 0.0f, 0.0f, 0.0f, 0.0f);
        if (_render) drawTextureInto(_render->getTexture(), other->_render.get());
    }
    other->setPen(_pen ? _pen->clone() : nullptr);
}

// Builds a canvas of the same size, then copies node properties, picture and pen, drawing settings
// and finally the child nodes. Returns null if no canvas could be made.
engine::Node* HZCanvas::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZCanvas* copy = HZCanvas::create(static_cast<float>(_canvasWidth), static_cast<float>(_canvasHeight));
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyBehaviour);
    cloneTo(copy);
    copy->_touchDrawEnabled = _touchDrawEnabled;
    copy->_tempLineOnly = _tempLineOnly;
    copy->_smoothLine = _smoothLine;
    copy->_beganPointOnly = _beganPointOnly;
    copy->_touchDrawOffset = _touchDrawOffset;
    copy->_touchDrawFlipY = _touchDrawFlipY;
    copy->_touchDrawOutside = _touchDrawOutside;
    copy->_touchRect = _touchRect;
    // The copy gets the limit but starts with an empty list; the snapshots stay with the original.
    if (_undoEnabled) copy->setEnableUndo(true, _undoLimit);
    // Callbacks are copied only on request, since they may capture things that belong to the
    // original's surroundings.
    if (copyBehaviour) {
        copy->_onTouchDrawBegan = _onTouchDrawBegan;
        copy->_onTouchDrawBeganAfter = _onTouchDrawBeganAfter;
        copy->_onTouchDrawEnd = _onTouchDrawEnd;
        copy->_onTouchDrawing = _onTouchDrawing;
        copy->_onUndoChanged = _onUndoChanged;
    }
    cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
    return copy;
}
