/*
 * Builds and copies frame descriptions, which hold their rectangles and sizes in points. The short
 * factory describes an untrimmed picture by passing a zero offset and the rectangle's own size to
 * the full one.
 */
#include "engine/scene/nodes/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) {
        ENGINE_LOGW("SpriteFrame", "createWithTexture: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    // Assumes the trimmed area starts at the picture's top-left corner; a caller that knows better
    // sets it afterwards, as SpriteFrameCache::addFrames does.
    frame->_sourceColorRect = Rect(Vec2(), rect.size);
    frame->autorelease();
    return frame;
}

Rect SpriteFrame::getRectInPixels() const {
    // Turns points back into texture pixels: at scale factor 2, a width of 32 points gives 64.
    const float s = Texture2D::getContentScaleFactor();
    return Rect(_rect.origin.x * s, _rect.origin.y * s, _rect.size.width * s, _rect.size.height * s);
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->_texture = _texture;
    copy->_rect = _rect;
    copy->_rotated = _rotated;
    copy->_offset = _offset;
    copy->_originalSize = _originalSize;
    copy->_sourceColorRect = _sourceColorRect;
    copy->autorelease();
    return copy;
}

}  // namespace engine
