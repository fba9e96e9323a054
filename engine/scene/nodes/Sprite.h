#pragma once

#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;

// A textured rectangle: a texture (retained), the rectangle of it that is shown (points), and
// how it was trimmed out of a larger picture (sprite frames). The content size is the
// untrimmed size; the anchor defaults to the centre.
//
// Drawing queues one quad at the node's global z order (Renderer::addQuads); sprites with the
// same texture, program state and blend function share a draw call. Textures with
// premultiplied alpha blend with (ONE, ONE_MINUS_SRC_ALPHA) and get premultiplied vertex
// colours; straight-alpha textures blend with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). A sprite
// without texture draws nothing.
//
// Factories return autoreleased sprites, or nullptr with one log line when the picture cannot
// be had.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    // The file through the texture cache, whole (premultiplied alpha).
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    // The same with the texture loaded in the given alpha mode.
    bool initWithFile(const std::string& filename, AlphaMode alpha);
    bool initWithFile(const std::string& filename, const Rect& rect, AlphaMode alpha);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Changes the texture and keeps the rectangle (a null texture draws nothing). The blend
    // function follows the texture's alpha kind unless one was set explicitly.
    virtual void setTexture(Texture2D* texture);
    // The file through the texture cache; the rectangle becomes the whole texture. False (and
    // nothing changes) when the file cannot be loaded.
    bool setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }

    // Shows `rect` (points) of the texture; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the trimmed rectangle sits in the untrimmed content (points from lower-left).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Takes texture, rectangle, rotation, offset and untrimmed size from the frame.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // A frame of SpriteFrameCache; false (one log line) when there is none of that name.
    bool setSpriteFrame(const std::string& name);
    // A new autoreleased frame describing what is shown now; nullptr without texture.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The program state the quad is drawn with; by default the shared state of the
    // world-space position-texture-colour program.
    void setGLProgramState(GLProgramState* state);
    void setGLProgram(GLProgram* program);
    GLProgramState* getGLProgramState() const {
        return _programState ? _programState.get() : defaultGLProgramState();
    }

    // Vertex colour multiplied by opacity (premultiplied textures do; set with the texture).
    void setOpacityModifyRGB(bool modify);
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

    // The quad in node space.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    // The batch node this sprite is a child of (it draws the sprite), or nullptr.
    SpriteBatchNode* getBatchNode() const;

    // A sprite without children skips the child walk (the common leaf of large scenes).
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite();
    ~Sprite() override;

    void updateColor() override;
    void updateBlendFunc();
    void setTextureCoords(const Rect& rectInPoints);
    void setVertexRect();
    // Whether the quad, drawn with the 2D affine `transform`, covers whole pixels with one
    // texel each (see Renderer::addQuads).
    bool isPixelAligned2D(const Mat4& transform) const;
    // Resolves the default program state on first use (creating a sprite needs no GL context,
    // drawing does).
    GLProgramState* defaultGLProgramState() const;

    // What every draw reads first, together.
    RefPtr<Texture2D> _texture;
    mutable RefPtr<GLProgramState> _programState;
    Rect _rect;
    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    bool _customProgram = false;  // set by the owner: its shader may sample around the texel
    bool _texelAligned = false;   // corners and texture rectangle on whole texels, one point each
    V3F_C4B_T2F_Quad _quad;

    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _blendFuncSet = false;  // set explicitly: the texture no longer decides
    bool _opacityModifyRGB = true;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
};

}  // namespace engine
