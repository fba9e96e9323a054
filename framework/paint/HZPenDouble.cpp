/*
 * Forwards each stroke, size and step call to a base pen and then to a second pen that it owns as
 * a child. Outside a layered continuous line both draw at once. Inside one, the second pen's calls
 * are queued as closures, and finishLineRender() replays them in order once the first pen's layer
 * is closed.
 */
#include "framework/paint/HZPenDouble.h"

#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"

using engine::Vec2;

HZPenDouble* HZPenDouble::create(const std::string& imageFile, uint8_t opacity, const std::string& secondImageFile) {
    // A new object holds one reference, so each failure path releases it, and success hands that
    // reference to the autorelease pool.
    auto* pen = new HZPenDouble();
    if (!pen->initWithFile(imageFile)) {
        pen->release();
        return nullptr;
    }
    // Applies to the first pen alone; the second keeps its own opacity.
    pen->setPenOpacity(opacity);
    HZPen* second = HZPen::create(secondImageFile);
    if (!second) {
        pen->release();
        return nullptr;
    }
    pen->_secondPen = second;
    pen->addChild(second, 1);
    pen->autorelease();
    return pen;
}

HZPenDouble::~HZPenDouble() = default;

void HZPenDouble::beginDrawContinuousLine() {
    HZPen::beginDrawContinuousLine();
    _secondPen->beginDrawContinuousLine();
}

void HZPenDouble::endDrawContinuousLine() {
    // With layers, this pen's own end finishes its layer, which runs the second pen's work,
    // its end included.
    const bool deferred = _continuousLineRender && _drawingContinuousLine;
    // Queued behind the line's waiting strokes, so the second pen sees its end after them.
    if (deferred) _secondPenWork.push_back([this] { _secondPen->endDrawContinuousLine(); });
    HZPen::endDrawContinuousLine();
    if (!deferred) _secondPen->endDrawContinuousLine();
    finishLineRender();
}

void HZPenDouble::drawLine(const Vec2& from, const Vec2& to) {
    HZPen::drawLine(from, to);
    forSecondPen([this, from, to] { _secondPen->drawLine(from, to); });
}

void HZPenDouble::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    HZPen::drawBezier(p0, c1, c2, p3);
    forSecondPen([this, p0, c1, c2, p3] { _secondPen->drawBezier(p0, c1, c2, p3); });
}

void HZPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    HZPen::drawQuadraticBezier(p0, c, p2);
    forSecondPen([this, p0, c, p2] { _secondPen->drawQuadraticBezier(p0, c, p2); });
}

// Callers capture points by value, because queued work runs after their reference parameters are
// gone.
void HZPenDouble::forSecondPen(std::function<void()> work) {
    if (_continuousLineRender && _drawingContinuousLine) {
        _secondPenWork.push_back(std::move(work));
    } else {
        work();
    }
}

void HZPenDouble::setPenSize(float size) {
    HZPen::setPenSize(size);
    _secondPen->setPenSize(size);
}

void HZPenDouble::setDrawStep(int step) {
    HZPen::setDrawStep(step);
    _secondPen->setDrawStep(step);
}

void HZPenDouble::resetBatchIndex() {
    HZPen::resetBatchIndex();
    _secondPen->resetBatchIndex();
}

void HZPenDouble::finishLineRender() {
    HZPen::finishLineRender();
    // The second pen's layer may begin only now that this one has ended.
    std::vector<std::function<void()>> work;
    // Swapping empties the queue before anything runs, so a repeated finishLineRender() replays
    // nothing.
    work.swap(_secondPenWork);
    for (const std::function<void()>& w : work) w();
    _secondPen->finishLineRender();
}

void HZPenDouble::setPenRender(engine::RenderTexture* renderA, engine::RenderTexture* renderB) {
    setDrawContinuousLineRender(renderA);
    _secondPen->setDrawContinuousLineRender(renderB);
}
