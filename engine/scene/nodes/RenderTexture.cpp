/*
 * Renders nodes into a texture through its own framebuffer and shows that texture with a sprite.
 * Drawing is deferred: begin() opens a command group in the renderer, whatever is queued until
 * end() lands in it, and the GL work happens when the renderer runs the callbacks onBegin, onClear
 * and onEnd. onBegin saves the framebuffer and viewport that GL has at that moment and onEnd puts
 * them back, so the two must run as a pair. The reading functions work at once instead, and
 * readImage and readRows first flush the renderer so that queued drawing is included.
 */
#include "engine/scene/nodes/RenderTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cfloat>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/GLCapabilities.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/Sprite.h"

namespace engine {

namespace {

constexpr const char* kTag = "RenderTexture";

// Every view of the process shares one context, so its answer holds for the process.
bool hasPackedDepthStencil() {
    static const bool has = GLCapabilities::query().packedDepthStencil;
    return has;
}

// The framebuffer and viewport GL has now; views may set them without the state cache.
uint32_t boundFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<uint32_t>(bound);
}

// The cache may hold a framebuffer that is no longer the bound one, and would then skip a bind
// that is needed. Forgetting its value first forces the real GL call.
void bindFramebufferNow(uint32_t framebuffer) {
    GLStateCache::forgetFramebuffer();
    GLStateCache::bindFramebuffer(framebuffer);
}

}  // namespace

RenderTexture* RenderTexture::create(int widthPixels, int heightPixels, PixelFormat format, bool depthStencil) {
    auto* rt = new RenderTexture();
    // Init may return early at any step: the release here runs the destructor, which frees the GL
    // objects made so far.
    if (!rt->initWithWidthAndHeight(widthPixels, heightPixels, format, depthStencil)) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // Dropped with commands still queued (never flushed): they must not run on freed memory.
    if (_queuedIn && !_queuedIn->isRendering()) {
        // The callbacks capture `this`, and the renderer holds pointers to commands that are
        // members of this object.
        for (RenderCommand* c :
             {static_cast<RenderCommand*>(&_groupCommand), static_cast<RenderCommand*>(&_beginCommand),
              static_cast<RenderCommand*>(&_clearCommand), static_cast<RenderCommand*>(&_endCommand)}) {
            _queuedIn->removeCommand(c);
        }
        // Also drops what nodes queued inside the group, since nothing will bind the target for it
        // any more.
        _queuedIn->clearRenderQueue(_groupCommand.getRenderQueueId());
    }
    if (_depthStencil || _stencil) {
        // Without packed depth-stencil there are two buffers, otherwise the second name is 0,
        // which GL ignores.
        GLuint buffers[2] = {_depthStencil, _stencil};
        glDeleteRenderbuffers(2, buffers);
    }
    GLStateCache::deleteFramebuffer(_framebuffer);
}

bool RenderTexture::initWithWidthAndHeight(int widthPixels, int heightPixels, PixelFormat format, bool depthStencil) {
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > Image::kMaxSide || heightPixels > Image::kMaxSide) {
        ENGINE_LOGW(kTag, "bad size %d x %d", widthPixels, heightPixels);
        return false;
    }
    if (format == PixelFormat::Auto) format = PixelFormat::RGBA8888;
    if (format == PixelFormat::A8) {
        ENGINE_LOGW(kTag, "A8 cannot be rendered into");
        return false;
    }
    // Size and format are rejected above, before anything is allocated.
    if (!Node::init()) return false;
    _wantDepthStencil = depthStencil;
    // Starts transparent black, as a cleared target would.
    std::vector<uint8_t> zeros(static_cast<size_t>(widthPixels) * heightPixels * Texture2D::bitsPerPixel(format) / 8);
    _texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!_texture->initWithData(zeros.data(), zeros.size(), format, widthPixels, heightPixels, true)) {
        return false;
    }
    _pixelsWide = widthPixels;
    _pixelsHigh = heightPixels;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    _framebuffer = framebuffer;
    // Needs the texture, the pixel size and the framebuffer name, all set just above.
    if (!attach()) return false;

    _sprite = Sprite::createWithTexture(_texture.get());
    if (!_sprite) return false;
    // GL stores the bottom row first, while image data starts with the top row; without the flip
    // the picture would appear upside down.
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::alphaPremultiplied());
    // Pixels are converted to the scene's units: 200 x 100 pixels at a scale factor of 2 make a
    // node of 100 x 50.
    const float scale = Texture2D::getContentScaleFactor();
    const Size size(widthPixels / scale, heightPixels / scale);
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _sprite->setPosition(size.width / 2, size.height / 2);
    return true;
}

// Connects the texture, and depth and stencil if wanted, to the framebuffer and checks the result.
// It runs at creation and again from reattachTexture, so it reuses existing renderbuffers. The
// previous framebuffer is bound again on success and on failure.
bool RenderTexture::attach() {
    const uint32_t previous = boundFramebuffer();
    bindFramebufferNow(_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    // Storage is reallocated only when the size differs from the last one. Otherwise the earlier
    // attachments remain, because they belong to the framebuffer object.
    if (_wantDepthStencil && (_depthWidth != _pixelsWide || _depthHeight != _pixelsHigh)) {
        if (!_depthStencil) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            _depthStencil = rb;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        // A packed buffer serves both attachment points; without the extension, depth and stencil
        // each get a buffer of their own.
        if (hasPackedDepthStencil()) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, _pixelsWide, _pixelsHigh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, _pixelsWide, _pixelsHigh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
            if (!_stencil) {
                GLuint rb = 0;
                glGenRenderbuffers(1, &rb);
                _stencil = rb;
            }
            glBindRenderbuffer(GL_RENDERBUFFER, _stencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, _pixelsWide, _pixelsHigh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencil);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        _depthWidth = _pixelsWide;
        _depthHeight = _pixelsHigh;
    }
    // The status is that of the bound framebuffer, so it must be read before the previous one is
    // bound again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bindFramebufferNow(previous);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGE(kTag, "framebuffer %d x %d incomplete: 0x%04x", _pixelsWide, _pixelsHigh, status);
        return false;
    }
    return true;
}

// Follows a texture whose GL name or size has changed: the texture's current size is taken over
// first, then the attachments, the sprite's rectangle and position and the node's size are derived
// from it. If attaching fails, the sprite and node keep their old size.
bool RenderTexture::reattachTexture() {
    if (!_framebuffer || !_texture) return false;
    _pixelsWide = _texture->getPixelsWide();
    _pixelsHigh = _texture->getPixelsHigh();
    if (!attach()) return false;
    const float scale = Texture2D::getContentScaleFactor();
    const Size size(_pixelsWide / scale, _pixelsHigh / scale);
    _sprite->setTextureRect(Rect(Vec2(), size));
    _sprite->setPosition(size.width / 2, size.height / 2);
    setContentSize(size);
    return true;
}

bool RenderTexture::isComplete() const {
    if (!_framebuffer) return false;
    const uint32_t previous = boundFramebuffer();
    bindFramebufferNow(_framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bindFramebufferNow(previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

Renderer* RenderTexture::getRenderer() const {
    // A renderer set on this object takes precedence over the director's.
    return _renderer ? _renderer : Director::getInstance()->getRenderer();
}

void RenderTexture::begin() {
    Renderer* renderer = getRenderer();
    if (!renderer || !_framebuffer) {
        ENGINE_LOGW(kTag, "begin: no renderer or no framebuffer");
        return;
    }
    if (_drawing) {
        ENGINE_LOGW(kTag, "begin: already drawing (end() missing)");
        return;
    }
    _drawing = true;
    // Remembered so that the destructor can withdraw the commands if they never run; onEnd clears
    // it.
    _queuedIn = renderer;
    _groupCommand.init(renderer, _globalZOrder);
    // The group command goes into the queue that is current now, at this node's global order. Only
    // after pushGroup do further commands land inside the group, so swapping the two calls would
    // put the group into itself.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueId());
    // First and last in the group whatever global orders the nodes inside use.
    _beginCommand.init(-FLT_MAX, [this]() { onBegin(); });
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // False here means that begin() found no renderer or framebuffer, so no group is open to
    // receive the clear.
    if (!_drawing) return;
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
    _clearDepthValue = depth;
    _clearStencilValue = stencil;
    // Depth and stencil are cleared only if this target has them.
    _clearFlags = GL_COLOR_BUFFER_BIT | (_depthStencil ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : 0u);
    // Same order value as the begin command, which was added earlier: the clear must come after
    // the bind or it would wipe the previous target.
    _clearCommand.init(-FLT_MAX, [this]() { onClear(); });
    getRenderer()->addCommand(&_clearCommand);
}

void RenderTexture::end() {
    if (!_drawing) {
        ENGINE_LOGW(kTag, "end without begin");
        return;
    }
    Renderer* renderer = getRenderer();
    // The largest order keeps the restore behind the nodes' drawing. It has to be added before
    // popGroup, while the group is still the current one.
    _endCommand.init(FLT_MAX, [this]() { onEnd(); });
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    begin();
    if (!_drawing) return;
    _clearDepthValue = depth;
    // Only the depth bit is set, so the picture already in the texture is kept.
    _clearFlags = GL_DEPTH_BUFFER_BIT;
    _clearCommand.init(-FLT_MAX, [this]() { onClear(); });
    getRenderer()->addCommand(&_clearCommand);
    end();
}

void RenderTexture::clearStencil(int stencil) {
    begin();
    if (!_drawing) return;
    _clearStencilValue = stencil;
    _clearFlags = GL_STENCIL_BUFFER_BIT;
    _clearCommand.init(-FLT_MAX, [this]() { onClear(); });
    getRenderer()->addCommand(&_clearCommand);
    end();
}

void RenderTexture::onBegin() {
    Renderer* renderer = getRenderer();
    // Read when the command runs, not in begin(), because the target bound by then may be a
    // different one.
    _previousFramebuffer = boundFramebuffer();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) _previousViewport[i] = viewport[i];
    const float scale = Texture2D::getContentScaleFactor();
    // The projection is in scene units and the viewport in pixels: at a scale factor of 2, a 200 x
    // 100 target shows 100 x 50 units.
    renderer->pushProjection(Mat4::orthographic(0, _pixelsWide / scale, 0, _pixelsHigh / scale, -1024, 1024));
    // A scissor rectangle set for the outer target would otherwise cut both the drawing and the
    // clear.
    renderer->suspendScissor();
    bindFramebufferNow(_framebuffer);
    GLStateCache::forgetViewport();
    GLStateCache::viewport(0, 0, _pixelsWide, _pixelsHigh);
}

void RenderTexture::onClear() {
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
        // glClear obeys the write masks, so a mask left off by earlier drawing would make the
        // clear do nothing.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(_clearDepthValue);
        glDepthMask(GL_TRUE);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(_clearStencilValue);
        glStencilMask(0xFF);
    }
    glClear(_clearFlags);
}

void RenderTexture::onEnd() {
    Renderer* renderer = getRenderer();
    _queuedIn = nullptr;
    // Undoes onBegin: projection, framebuffer, viewport and scissor all return to the outer
    // target.
    renderer->popProjection();
    bindFramebufferNow(_previousFramebuffer);
    GLStateCache::forgetViewport();
    GLStateCache::viewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
    renderer->resumeScissor();
}

void RenderTexture::renderNode(Node* node) {
    Renderer* renderer = getRenderer();
    if (!node || !renderer) return;
    if (!_drawing) ENGINE_LOGW(kTag, "renderNode outside begin/end draws to the current target");
    // The identity parent places the node by its own transform in this target, and the dirty flag
    // stops it from reusing matrices computed for the scene.
    node->visit(renderer, Mat4::identity(), Node::kFlagTransformDirty);
    // The subtree now caches model-views relative to this target; its next visit in the scene
    // must compute them against its real parent again.
    node->markTransformDirty();
}

// Takes no size: `out` must hold width * height * 4 bytes, which are filled with the bottom row
// first.
void RenderTexture::readPixels(uint8_t* out) {
    const uint32_t previous = boundFramebuffer();
    bindFramebufferNow(_framebuffer);
    // An alignment of 8 would pad rows with an odd number of pixels; 1 keeps them at exactly width
    // * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _pixelsWide, _pixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, out);
    bindFramebufferNow(previous);
}

bool RenderTexture::readImage(Image* image, bool flipImage) {
    if (!image || !_framebuffer) return false;
    Renderer* renderer = getRenderer();
    // Not while the renderer is already running its commands; then the pixels are taken as they
    // are at that point.
    if (renderer && !renderer->isRendering()) renderer->flush();
    std::vector<uint8_t> pixels(static_cast<size_t>(_pixelsWide) * _pixelsHigh * 4);
    readPixels(pixels.data());
    if (!image->initWithRawData(pixels.data(), pixels.size(), _pixelsWide, _pixelsHigh, 4, true)) {
        return false;
    }
    // Puts the top row first, as image files expect.
    if (flipImage) image->flipVertical();
    return true;
}

bool RenderTexture::readRows(int rowStep, std::vector<uint8_t>* out) {
    if (!out || rowStep < 1 || !_framebuffer) return false;
    Renderer* renderer = getRenderer();
    if (renderer && !renderer->isRendering()) renderer->flush();
    const size_t rowBytes = static_cast<size_t>(_pixelsWide) * 4;
    // Rounded up, so row 0 is always included: height 10 with step 4 gives (10 + 3) / 4 = 3 rows,
    // at 0, 4 and 8 counted from the bottom.
    const int rows = (_pixelsHigh + rowStep - 1) / rowStep;
    out->resize(rowBytes * static_cast<size_t>(rows));
    const uint32_t previous = boundFramebuffer();
    bindFramebufferNow(_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < rows; ++i) {
        glReadPixels(0, i * rowStep, _pixelsWide, 1, GL_RGBA, GL_UNSIGNED_BYTE, out->data() + rowBytes * i);
    }
    bindFramebufferNow(previous);
    return true;
}

// The image is not autoreleased: the caller owns the reference and must release it, as saveToFile
// does by adopting it.
Image* RenderTexture::newImage(bool flipImage) {
    auto* image = new Image();
    if (!readImage(image, flipImage)) {
        ENGINE_LOGW(kTag, "newImage: reading the pixels failed");
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool rgbOnly) {
    RefPtr<Image> image = RefPtr<Image>::adopt(newImage(true));
    return image && image->saveToFile(path, rgbOnly);
}

void RenderTexture::updateColor() {
    if (!_sprite) return;
    // The sprite is not added as a child, so colour and opacity do not cascade to it and are
    // passed on by hand.
    _sprite->updateDisplayedColor(_displayedColor);
    _sprite->updateDisplayedOpacity(_displayedOpacity);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Visited by hand for the same reason, with this node's transform as its parent.
    if (_sprite) _sprite->visit(renderer, transform, flags);
}

}  // namespace engine
