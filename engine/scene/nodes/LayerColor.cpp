/*
 * Draws a rectangle in one colour or in a linear gradient as a single quad with a colour at each
 * corner. Size changes rewrite the corner positions through updateVertices, while changes of
 * colour, opacity or blending go through the virtual updateColor. There the plain layer passes
 * four equal colours and the gradient four computed ones to setCornerColors, which converts them
 * to what the blend function expects. Drawing only submits the stored quad, so each setter has to
 * refresh it at once.
 */
#include "engine/scene/nodes/LayerColor.h"

#include <cmath>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Shared tail of the factories: a node whose init fails gives up the reference it was created with
// and the caller gets nullptr; otherwise that reference is left to the autorelease pool.
template <typename T, typename Init>
T* make(T* node, Init&& init) {
    if (!init(node)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}
}  // namespace

LayerColor* LayerColor::create() {
    return make(new LayerColor(), [](LayerColor* l) { return l->init(); });
}
LayerColor* LayerColor::create(const Color4B& color) {
    return make(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color); });
}
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _realColor = Color3B(color);
    // The displayed values start equal to the layer's own, because updateColor below reads only
    // the displayed ones.
    _displayedColor = _realColor;
    _realOpacity = color.a;
    _displayedOpacity = color.a;
    for (V3F_C4B_T2F* v : {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr}) v->texCoords = Tex2F(0, 0);
    setContentSize(Size(width, height));
    // Virtual: for a gradient this runs the gradient's version, so its fields must already be set
    // when this init is called.
    updateColor();
    return true;
}

void LayerColor::setContentSize(const Size& size) {
    // The base class has to store the new size first, since updateVertices reads _contentSize.
    Layer::setContentSize(size);
    updateVertices();
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}
void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}
void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::updateVertices() {
    _quad.bl.vertices = Vec3(0, 0, 0);
    _quad.br.vertices = Vec3(_contentSize.width, 0, 0);
    _quad.tl.vertices = Vec3(0, _contentSize.height, 0);
    _quad.tr.vertices = Vec3(_contentSize.width, _contentSize.height, 0);
}

void LayerColor::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // The blend function decides whether vertex colours are premultiplied, so the stored ones are
    // out of date once it changes.
    updateColor();
}

GLProgramState* LayerColor::getGLProgramState() const {
    // Created on first use. Setting a null state therefore brings back the default program at the
    // next call.
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionColorWorld);
    }
    return _programState.get();
}

void LayerColor::setCornerColors(const Color4F corners[4]) {
    // Multiplied once per corner, here only, so callers must pass straight colours. With source
    // factor ONE, half-transparent red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
    const bool premultiply = _blendFunc.src == blend::kOne;
    V3F_C4B_T2F* vertices[4] = {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr};
    for (int i = 0; i < 4; ++i) {
        Color4F c = corners[i];
        if (premultiply) c = Color4F(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        vertices[i]->colors = Color4B(c);
    }
}

void LayerColor::updateColor() {
    const Color4F c(_displayedColor, _displayedOpacity / 255.0f);
    const Color4F corners[4] = {c, c, c, c};
    setCornerColors(corners);
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    renderer->addQuads(_globalZOrder, 0, getGLProgramState(), _blendFunc, &_quad, 1, transform);
}

// --- gradient --------------------------------------------------------------------------------

LayerGradient* LayerGradient::create() {
    return make(new LayerGradient(), [](LayerGradient* l) { return l->init(); });
}
LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return make(new LayerGradient(), [&](LayerGradient* l) { return l->initWithColor(start, end); });
}
LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return make(new LayerGradient(), [&](LayerGradient* l) { return l->initWithColor(start, end, vector); });
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0, -1));
}

// Fills in all gradient fields before the base init, which ends in this class's updateColor and
// reads them.
bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _startColor = Color3B(start);
    _endColor = Color3B(end);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The layer's own colour stays white and opaque: it scales the gradient.
    return LayerColor::initWithColor(Color4B(255, 255, 255, 255));
}

void LayerGradient::setStartColor(const Color3B& color) {
    _startColor = color;
    updateColor();
}
void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}
void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}
void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}
void LayerGradient::setVector(const Vec2& vector) {
    _alongVector = vector;
    updateColor();
}
void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    const float length = _alongVector.length();
    // A zero vector has no direction to normalise; the corner colours stay as they were.
    if (length <= 0.0f) return;
    // The corners are at (±1, ±1) around the centre; a corner's share of the start colour
    // grows against the vector's direction, from 0 at the far side to 1 at the near side.
    const float c = std::sqrt(2.0f);
    Vec2 u = _alongVector / length;
    // Scales u so that |u.x| + |u.y| = √2, the largest value its dot product with a corner can
    // take. Whatever the direction, one corner then gets exactly t = 1 and the opposite one t = 0.
    // Unscaled, the vector (0, -1) would give only about 0.85 at the top and 0.15 at the bottom.
    if (_compressedInterpolation) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F tint(_displayedColor, 1.0f);
    // Tints by the displayed colour and scales alpha by the displayed opacity, so fading or
    // colouring the layer affects both ends alike. The result is still straight.
    auto mixed = [&](const Color3B& rgb, uint8_t a) {
        return Color4F(rgb.r / 255.0f * tint.r, rgb.g / 255.0f * tint.g, rgb.b / 255.0f * tint.b, a / 255.0f * opacity);
    };
    const Color4F s = mixed(_startColor, _startOpacity);
    const Color4F e = mixed(_endColor, _endOpacity);
    const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)};  // bl br tl tr
    Color4F colors[4];
    for (int i = 0; i < 4; ++i) {
        // For (0, -1) with compression u is (0, -√2): the top corners have a dot product of -√2
        // and t = 1, the bottom ones √2 and t = 0. For (1, -1) the top left gets 1, the bottom
        // right 0 and the other two 0.5.
        const float t = (c - u.dot(corners[i])) / (2.0f * c);
        colors[i] = Color4F(e.r + (s.r - e.r) * t, e.g + (s.g - e.g) * t, e.b + (s.b - e.b) * t, e.a + (s.a - e.a) * t);
    }
    setCornerColors(colors);
}

}  // namespace engine
