#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Renderer;
class Sprite;

// An offscreen render target: a texture of a fixed pixel size (RGBA8) with a depth 24 /
// stencil 8 buffer, shown by its sprite.
//
// Drawing into it: begin() (or beginWithClear), visit nodes, end(). Everything queued between
// the two goes into the target's own render group, in order, with a projection that maps one
// point to one pixel with the origin at the target's lower-left corner; the commands run at
// the next Renderer::flush() or render(), and the previous target (another render texture
// when they nest, or the screen) is bound again afterwards. clear() is a begin with clear and
// an end.
//
// The texture is filled bottom-up by GL, so the sprite shows it flipped (the picture appears
// upright) and newImage(true) returns rows from the top. After the texture's storage has been
// replaced (Texture2D::updateWithImage), reattachTexture() points the target at the new
// storage (and resizes the depth/stencil buffer to it).
//
// The node's content size is the size in points, its anchor the centre: the sprite covers the
// content rectangle. Factories return autoreleased nodes, nullptr with one log line.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int widthPixels, int heightPixels, PixelFormat format = PixelFormat::RGBA8888,
                                 bool depthStencil = true);
    bool initWithWidthAndHeight(int widthPixels, int heightPixels, PixelFormat format, bool depthStencil);

    // The renderer the commands go to; by default the director's.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const;

    void begin();
    // Components 0 … 1; depth is cleared to 1 and stencil to 0.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    bool isDrawing() const { return _drawing; }
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    // Visits `node` into the target as the root of a tree (its parent's world transform is
    // used when it has one), with every transform recomputed. Call between begin and end.
    void renderNode(Node* node);

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }

    // Runs what is queued (so begin/visit/end before it is on the texture), then reads the
    // pixels: a new image owned by the caller (release() it), premultiplied RGBA, rows from
    // the top when `flipImage`, else bottom-up as GL stores them. nullptr on failure.
    Image* newImage(bool flipImage = true);
    // The same into an existing image (replaced). False on failure.
    bool readImage(Image* image, bool flipImage = true);
    // Runs what is queued, then reads every `rowStep`-th row (0, rowStep, 2·rowStep, … counted
    // from the bottom, as GL stores them) into `out`: RGBA, the rows one after another. For
    // callers that sample a grid and need no more than its rows. False on failure.
    bool readRows(int rowStep, std::vector<uint8_t>* out);
    // PNG or JPEG by file ending.
    bool saveToFile(const std::string& path, bool rgbOnly = false);

    // Re-attaches the framebuffer to the texture's current storage. False (one log line) when
    // the framebuffer is not complete afterwards.
    bool reattachTexture();
    bool isComplete() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    // The node's displayed colour and opacity tint its sprite.
    void updateColor() override;

private:
    void onBegin();
    void onEnd();
    void onClear();
    bool attach();
    void readPixels(uint8_t* out);

    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    uint32_t _framebuffer = 0;
    uint32_t _depthStencil = 0;
    uint32_t _stencil = 0;  // separate stencil buffer when packed depth/stencil is missing
    bool _wantDepthStencil = true;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    int _depthWidth = 0;
    int _depthHeight = 0;
    Renderer* _renderer = nullptr;
    bool _drawing = false;
    // Commands of this target wait in the renderer (cleared when its end command ran).
    Renderer* _queuedIn = nullptr;

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
    float _clearColor[4] = {0, 0, 0, 0};
    float _clearDepthValue = 1.0f;
    int _clearStencilValue = 0;
    uint32_t _clearFlags = 0;

    // Saved by onBegin, restored by onEnd.
    uint32_t _previousFramebuffer = 0;
    int _previousViewport[4] = {0, 0, 0, 0};
};

}  // namespace engine
