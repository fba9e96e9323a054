/*
 * Draws a sprite frame stretched over the node's content size as up to nine quads, so the corners
 * keep their shape while the edges and centre stretch. The init variants lead to setSpriteFrame(),
 * which stores the frame and insets, picks the blending and calls rebuild(). rebuild() turns
 * frame, insets and content size into node-space quads, and updateColor() then writes the vertex
 * colours. draw() only hands the finished quads to the renderer, so code that changes the frame,
 * insets, size or slicing mode must rebuild, while state, blending and program are read at draw
 * time.
 */
#include "engine/scene/nodes/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteFrameCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "Scale9Sprite";

}  // namespace

// Without a frame the node has no quads and draw() returns at once; setSpriteFrame() can supply
// the picture later.
Scale9Sprite* Scale9Sprite::create() {
    return autoreleaseIfInitialised(new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    return autoreleaseIfInitialised(new Scale9Sprite(),
                                    [&](Scale9Sprite* s) { return s->initWithFile(filename, capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return autoreleaseIfInitialised(new Scale9Sprite(),
                                    [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return autoreleaseIfInitialised(new Scale9Sprite(),
                                    [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite::Scale9Sprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// The whole texture becomes one frame, with its rectangle in points, so files and atlas frames
// share the same path from here on.
bool Scale9Sprite::initWithFile(const std::string& filename, const Rect& capInsets, AlphaMode alpha) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename, alpha);
    if (!texture) return false;  // the cache logged why
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())),
                               capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        ENGINE_LOGW(kTag, "initWithSpriteFrame: no frame");
        return false;
    }
    if (!init()) return false;
    // An empty size makes setSpriteFrame() take the frame's original size, even when the node is
    // initialised a second time with a size of its own.
    _contentSize = Size();
    return setSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOGW(kTag, "no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // Refused before anything is changed, so a node that already shows a picture keeps it.
    if (!frame || !frame->getTexture()) {
        ENGINE_LOGW(kTag, "setSpriteFrame: no frame");
        return false;
    }
    // Must be worked out before _frame is replaced, since it compares with the old picture. With
    // an old picture of 30 x 30 and a new one of 50 x 40, a node still at 30 x 30 becomes 50 x 40,
    // while one resized to 200 x 60 stays at 200 x 60.
    const bool sizeWasPicture = !_frame || _contentSize == _frame->getOriginalSize() || _contentSize.isEmpty();
    _frame = frame;
    _capInsets = capInsets;
    const bool premultiplied = frame->getTexture()->hasPremultipliedAlpha();
    _opacityModifyRGB = premultiplied;
    // A blend function chosen through setBlendFunc() outlives picture changes; _opacityModifyRGB
    // follows the texture either way.
    if (!_blendFuncSet) {
        _blendFunc = premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    }
    // Calls the base version, because the override would rebuild here and again on the next line.
    if (sizeWasPicture) Node::setContentSize(frame->getOriginalSize());
    rebuild();
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    rebuild();
}

// Returns the stretchable centre in picture points. With the default insets a 30 x 30 picture
// gives origin (10, 10) and size 10 x 10. An empty size with a non-zero origin is not the default
// and goes through the clamping below.
Rect Scale9Sprite::effectiveInsets() const {
    const Size size = _frame ? _frame->getRect().size : Size();
    if (_capInsets.size.isEmpty() && _capInsets.origin == Vec2()) {
        return Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    }
    // Clamped into the picture, so odd insets never reach outside the texture rectangle.
    Rect r = _capInsets;
    // The origin is clamped first because the size limits depend on it and must not be negative.
    // For a width of 30, an inset at x 40 with width 10 becomes x 30 with width 0.
    r.origin.x = std::clamp(r.origin.x, 0.0f, size.width);
    r.origin.y = std::clamp(r.origin.y, 0.0f, size.height);
    r.size.width = std::clamp(r.size.width, 0.0f, size.width - r.origin.x);
    r.size.height = std::clamp(r.size.height, 0.0f, size.height - r.origin.y);
    return r;
}

float Scale9Sprite::getInsetLeft() const {
    return effectiveInsets().origin.x;
}
float Scale9Sprite::getInsetTop() const {
    return effectiveInsets().origin.y;
}
// The right and bottom insets are what remains beyond the centre: 30 wide with the centre ending
// at 20 leaves 10.
float Scale9Sprite::getInsetRight() const {
    const Rect r = effectiveInsets();
    return (_frame ? _frame->getRect().size.width : 0) - r.getMaxX();
}
float Scale9Sprite::getInsetBottom() const {
    const Rect r = effectiveInsets();
    return (_frame ? _frame->getRect().size.height : 0) - r.getMaxY();
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    rebuild();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

// No rebuild is needed, since draw() picks the program from the state each time.
void Scale9Sprite::setState(State state) {
    _state = state;
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    _blendFuncSet = true;
}

// Fetched on first use and kept. Setting a null state therefore brings the default program back on
// the next call.
GLProgramState* Scale9Sprite::getGLProgramState() const {
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    }
    return _programState.get();
}

void Scale9Sprite::rebuild() {
    // Cleared before the checks, so an early return leaves nothing to draw instead of the old
    // layout.
    _quads.clear();
    if (!_frame) return;
    Texture2D* texture = _frame->getTexture();
    const Rect rect = _frame->getRect();
    const float scale = Texture2D::getContentScaleFactor();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0 || rect.size.isEmpty()) return;
    const bool rotated = _frame->isRotated();

    // Texture coordinates of a point of the picture (points, y down from its top-left).
    auto texAt = [&](float px, float py) {
        if (!rotated) {
            return Tex2F((rect.origin.x + px) * scale / tw, (rect.origin.y + py) * scale / th);
        }
        // Stored turned 90° clockwise: picture x runs down the atlas, picture y runs leftwards.
        return Tex2F((rect.origin.x + rect.size.height - py) * scale / tw, (rect.origin.y + px) * scale / th);
    };

    // Four cut lines per axis bound three columns and rows: us and vs in picture points, xs and ys
    // in node points. A 30 x 30 picture with default insets on a 100 x 60 node gives us 0, 10, 20,
    // 30, xs 0, 10, 90, 100 and ys 60, 50, 10, 0.
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    float us[4], vs[4], xs[4], ys[4];
    if (_scale9Enabled) {
        const Rect insets = effectiveInsets();
        float left = insets.origin.x;
        float right = rect.size.width - insets.getMaxX();
        float top = insets.origin.y;
        float bottom = rect.size.height - insets.getMaxY();
        us[0] = 0;
        us[1] = left;
        us[2] = rect.size.width - right;
        us[3] = rect.size.width;
        vs[0] = 0;
        vs[1] = top;
        vs[2] = rect.size.height - bottom;
        vs[3] = rect.size.height;
        // The picture cuts are already stored, so shrinking squeezes whole corners instead of
        // cropping them. With left and right 10 and W 10, k is 0.5 and both become 5. The second
        // test keeps the divisor above zero even for a negative W.
        if (left + right > W && left + right > 0) {
            const float k = W / (left + right);
            left *= k;
            right *= k;
        }
        if (top + bottom > H && top + bottom > 0) {
            const float k = H / (top + bottom);
            top *= k;
            bottom *= k;
        }
        xs[0] = 0;
        xs[1] = left;
        xs[2] = W - right;
        xs[3] = W;
        // Node y grows upwards: row 0 of the picture (top) is at the node's top.
        ys[0] = H;
        ys[1] = H - top;
        ys[2] = bottom;
        ys[3] = 0;
    } else {
        // Doubled cut lines collapse the outer rows and columns, so the loop below emits just the
        // middle cell: one quad with the whole picture.
        us[0] = 0;
        us[1] = 0;
        us[2] = rect.size.width;
        us[3] = rect.size.width;
        vs[0] = 0;
        vs[1] = 0;
        vs[2] = rect.size.height;
        vs[3] = rect.size.height;
        xs[0] = 0;
        xs[1] = 0;
        xs[2] = W;
        xs[3] = W;
        ys[0] = H;
        ys[1] = H;
        ys[2] = 0;
        ys[3] = 0;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops cells without area, such as the middle column when the corners have shrunk to
            // meet. ys falls as the row grows, hence the reversed subtraction.
            if (xs[col + 1] - xs[col] <= 0 || ys[row] - ys[row + 1] <= 0) continue;
            V3F_C4B_T2F_Quad q;
            q.tl.vertices = Vec3(xs[col], ys[row], 0);
            q.tr.vertices = Vec3(xs[col + 1], ys[row], 0);
            q.bl.vertices = Vec3(xs[col], ys[row + 1], 0);
            q.br.vertices = Vec3(xs[col + 1], ys[row + 1], 0);
            q.tl.texCoords = texAt(us[col], vs[row]);
            q.tr.texCoords = texAt(us[col + 1], vs[row]);
            q.bl.texCoords = texAt(us[col], vs[row + 1]);
            q.br.texCoords = texAt(us[col + 1], vs[row + 1]);
            _quads.push_back(q);
        }
    }
    // The quads were built anew, so the displayed colour and opacity have to be written into them
    // again.
    updateColor();
}

void Scale9Sprite::updateColor() {
    setQuadColors(_quads.data(), _quads.size(), vertexColorOf(_displayedColor, _displayedOpacity, _opacityModifyRGB));
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (_quads.empty() || !_frame) return;
    // Gray takes precedence over a program set with setGLProgramState(), which is kept and used
    // again in the normal state.
    GLProgramState* state =
        _state == State::Gray ? GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorGray)
                              : getGLProgramState();
    renderer->addQuads(_globalZOrder, _frame->getTexture()->getName(), state, _blendFunc, _quads.data(),
                       static_cast<int>(_quads.size()), transform);
}

}  // namespace engine
