/*
 * Draws one rectangle of a texture as a single quad, with support for trimmed and rotated atlas
 * frames, flipping and tinting. The init variants end in the initWithTexture() overload that takes
 * a rectangle and a rotation, which resets the sprite and then sets texture, rectangle and colour.
 * setTextureRect() is where geometry changes meet: it stores the rectangle and content size, then
 * derives texture coordinates and vertices from them. draw() transforms the cached quad on the CPU
 * into the renderer's storage, or passes it on with its matrix when the transform is not a flat 2D
 * one.
 */
#include "engine/scene/nodes/Sprite.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "engine/scene/nodes/SpriteFrameCache.h"

namespace engine {

namespace {
constexpr const char* kTag = "Sprite";

// Inline arithmetic: this runs for every sprite drawn.
bool isWhole(float v) {
    const float a = std::fabs(v);
    if (!(a < 8388608.0f)) return a >= 8388608.0f;  // from 2^23 on every float is whole; NaN is not
    // The range test above must come first, because converting a float outside the int32_t range
    // is undefined. The cast drops the fraction: 2.5 becomes 2 and differs, -3 comes back
    // unchanged. Infinity has already been answered as whole.
    return v == static_cast<float>(static_cast<int32_t>(v));
}

}  // namespace

// Factories need the protected constructor; a local subclass would change the dynamic type.
#define ENGINE_MAKE_SPRITE(call) autoreleaseIfInitialised(new Sprite(), [&](Sprite* s) { return s->call; })

// Gives a sprite without a texture, which draw() skips until one is set.
Sprite* Sprite::create() {
    return ENGINE_MAKE_SPRITE(init());
}
Sprite* Sprite::create(const std::string& filename) {
    return ENGINE_MAKE_SPRITE(initWithFile(filename));
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return ENGINE_MAKE_SPRITE(initWithFile(filename, rect));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return ENGINE_MAKE_SPRITE(initWithTexture(texture));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return ENGINE_MAKE_SPRITE(initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return ENGINE_MAKE_SPRITE(initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return ENGINE_MAKE_SPRITE(initWithSpriteFrameName(name));
}

#undef ENGINE_MAKE_SPRITE

Sprite::Sprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    // Goes straight to the full overload, since the one taking only a texture refuses null.
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& filename) {
    return initWithFile(filename, AlphaMode::Premultiplied);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    return initWithFile(filename, rect, AlphaMode::Premultiplied);
}

bool Sprite::initWithFile(const std::string& filename, AlphaMode alpha) {
    if (filename.empty()) {
        ENGINE_LOGW(kTag, "initWithFile: empty file name");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename, alpha);
    if (!texture) return false;  // the cache logged why
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect, AlphaMode alpha) {
    if (filename.empty()) {
        ENGINE_LOGW(kTag, "initWithFile: empty file name");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename, alpha);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        ENGINE_LOGW(kTag, "initWithTexture: no texture");
        return false;
    }
    // The content size is in points, as texture rectangles are throughout this class;
    // setTextureCoords() converts to pixels.
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

// A null texture is allowed here and gives an empty sprite. For a rotated picture, rect.size is
// the size of the upright picture, not of the area it covers in the atlas.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = false;
    _flippedY = false;
    _blendFuncSet = false;
    _unflippedOffsetPositionFromCenter = Vec2();
    _quad = V3F_C4B_T2F_Quad();
    _texture = nullptr;
    setTexture(texture);
    // Has to follow setTexture(), which may choose the whole texture when the sprite had no
    // rectangle yet; the caller's rectangle must win.
    setTextureRect(rect, rotated, rect.size);
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_LOGW(kTag, "initWithSpriteFrame: no frame");
        return false;
    }
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The call above knows only the rectangle. This one adds the frame's offset and original size,
    // so a trimmed picture sits where it did before trimming.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOGW(kTag, "no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Read before anything below can change the rectangle. A sprite with no rectangle takes the
    // whole texture; otherwise the rectangle stays and only its coordinates are recomputed for the
    // new pixel size. At scale 1, a 32 point wide rectangle at x 0 ends at u 0.5 in a 64 pixel
    // texture and at 0.25 in a 128 pixel one.
    const bool hadNoRect = _rect.size.isEmpty();
    _texture = texture;
    updateBlendFunc();
    if (texture && hadNoRect && !texture->getContentSize().isEmpty()) {
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    } else {
        setTextureCoords(_rect);
    }
    // updateBlendFunc() may have changed _opacityModifyRGB, which the vertex colours depend on.
    updateColor();
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    setTexture(texture);
    // Loading by name shows the whole new picture, whereas the pointer overload keeps an existing
    // rectangle.
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
    return true;
}

void Sprite::updateBlendFunc() {
    // A sprite without a texture counts as premultiplied. A blend function set by the caller is
    // left alone, but _opacityModifyRGB still follows the texture.
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    if (!_blendFuncSet) {
        _blendFunc = premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    }
    _opacityModifyRGB = premultiplied;
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    _blendFuncSet = true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The fields come first because both helpers read them: setTextureCoords() needs the rotation, and
// setVertexRect() needs the rectangle and content size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    _rect = rect;
    setContentSize(untrimmedSize);
    setTextureCoords(rect);
    setVertexRect();
}

// Places the trimmed rectangle inside the untrimmed content. With content 100 x 80, a rectangle of
// 60 x 40 and offset (5, -10), the quad starts at (25, 10) and ends at (85, 50). Flipped in x, the
// offset becomes -5 and the quad spans 15 to 75, the mirror image within the content.
void Sprite::setVertexRect() {
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    _offsetPosition.x = relative.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relative.y + (_contentSize.height - _rect.size.height) / 2;
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
    // The sprite's own half of the test in isPixelAligned2D(), kept here so that drawing need not
    // repeat it. An odd difference in size spoils it: content 101 wide around a rectangle of 60
    // starts at 20.5.
    _texelAligned = !_rectRotated && Texture2D::getContentScaleFactor() == 1.0f && isWhole(x1) && isWhole(y1) &&
                    isWhole(_rect.origin.x) && isWhole(_rect.origin.y) && isWhole(_rect.size.width) &&
                    isWhole(_rect.size.height);
}

void Sprite::setTextureCoords(const Rect& rectInPoints) {
    if (!_texture) return;
    const float scale = Texture2D::getContentScaleFactor();
    const Rect rect(rectInPoints.origin * scale, rectInPoints.size * scale);
    const float w = static_cast<float>(_texture->getPixelsWide());
    const float h = static_cast<float>(_texture->getPixelsHigh());
    // Avoids dividing by zero; the previous coordinates stay in the quad.
    if (w <= 0 || h <= 0) return;
    if (_rectRotated) {
        // Stored turned 90° clockwise: the atlas area is rect.height wide, rect.width high.
        float left = rect.origin.x / w;
        float right = (rect.origin.x + rect.size.height) / w;
        float top = rect.origin.y / h;
        float bottom = (rect.origin.y + rect.size.width) / h;
        // In the turned picture x runs along the atlas's y axis, so a horizontal flip swaps top
        // and bottom here. A rectangle at (100, 50) of 40 x 20 covers x 100 to 120 and y 50 to 90,
        // with the picture's lower-left corner at (100, 50).
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        float left = rect.origin.x / w;
        float right = (rect.origin.x + rect.size.width) / w;
        float top = rect.origin.y / h;
        float bottom = (rect.origin.y + rect.size.height) / h;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // Texture rows count downwards while node y grows upwards, so the lower vertices take the
        // larger v.
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect(), whose vertex step reads it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != _texture.get()) {
        // Assigned directly, because setTexture() would also compute coordinates for the old
        // rectangle, which is about to be replaced.
        _texture = frame->getTexture();
        updateBlendFunc();
        updateColor();
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOGW(kTag, "no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    // The sprite holds no frame object, so one is described from its current fields. Compare with
    // isFrameDisplayed() rather than by pointer.
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

// Compares by value, so a different frame object with the same texture, rectangle and offset
// matches. Rotation and original size take no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->getOffset() == _unflippedOffsetPositionFromCenter;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Passing the current values again refreshes both parts of a flip: the swapped texture
    // coordinates and the mirrored trim offset.
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setGLProgramState(GLProgramState* state) {
    _programState = state;
    // A custom program rules out the pixel-aligned case in isPixelAligned2D(); passing null makes
    // it possible again.
    _customProgram = state != nullptr;
}

void Sprite::setGLProgram(GLProgram* program) {
    _programState = program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    _customProgram = program != nullptr;
}

GLProgramState* Sprite::defaultGLProgramState() const {
    // Stored without touching _customProgram, so a sprite on the default program can still count
    // as pixel aligned.
    _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    return _programState.get();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB == modify) return;
    // Holds until the texture next changes, when updateBlendFunc() sets it from the texture again.
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor() {
    setQuadColors(&_quad, 1, vertexColorOf(_displayedColor, _displayedOpacity, _opacityModifyRGB));
}

SpriteBatchNode* Sprite::getBatchNode() const {
    // Looks at the direct parent only; a batch node further up gives nullptr.
    return dynamic_cast<SpriteBatchNode*>(_parent);
}

void Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // With children the general traversal is needed. A sprite without any skips it and draws
    // itself directly.
    if (!_children.empty()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    draw(renderer, _modelViewTransform, flags);
}

bool Sprite::isPixelAligned2D(const Mat4& transform) const {
    // Moved by whole points only: no scale, turn or skew (a flip is in the texture coordinates).
    const float* m = transform.m;
    // Elements 0 and 5 are the scale, 1 and 4 the turn and skew, 12 and 13 the translation. A move
    // by (10, 20) passes, one by (10.5, 20) does not.
    return _texelAligned && !_customProgram && m[0] == 1.0f && m[5] == 1.0f && m[1] == 0.0f && m[4] == 0.0f &&
           isWhole(m[12]) && isWhole(m[13]);
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Such a transform cannot be applied with the 2D shortcut below, so the quad goes out in node
    // space together with its matrix.
    if (!isModelViewAffine2D(transform)) {
        renderer->addQuads(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1, transform,
                           false);
        return;
    }
    // The common case: transformed now, while this sprite is in the cache, straight into the
    // storage the batch uploads from.
    V3F_C4B_T2F_Quad* world = renderer->queueWorldQuads(_globalZOrder, _texture->getName(), getGLProgramState(),
                                                        _blendFunc, 1, isPixelAligned2D(transform));
    // Handles the four corners as one run of vertices starting at tl, so tl must stay the first in
    // the quad's layout, with the others directly behind it.
    transformVertices2D(&_quad.tl, 4, transform, &world->tl);
}

}  // namespace engine
