#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// A picture inside a texture: the rectangle it occupies (points), whether it is stored turned
// 90° clockwise, and how it was trimmed: `offset` moves the trimmed rectangle's centre from
// the centre of the untrimmed picture (y up), `originalSize` is the untrimmed size.
// `sourceColorRect` (when the atlas gives one) is the trimmed area inside the untrimmed
// picture, y down from its top-left corner.
//
// Frames hold their texture (retained). Factories return autoreleased frames, nullptr for a
// null texture.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    Rect getRectInPixels() const;
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Rect& getSourceColorRect() const { return _sourceColorRect; }
    void setSourceColorRect(const Rect& rect) { _sourceColorRect = rect; }

    // Autoreleased copy sharing the texture.
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Rect _sourceColorRect;
};

}  // namespace engine
