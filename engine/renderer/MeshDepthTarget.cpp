/*
 * Gives meshes a depth buffer when the outer framebuffer lacks one, by drawing them into an
 * offscreen colour texture with a depth renderbuffer. begin() records the outer framebuffer,
 * viewport and scissor state, sizes the target to the viewport and redirects drawing into it;
 * end() restores that state and blends the colour back as one quad. Colour is cleared for each
 * mesh, while depth carries over between meshes of the same pass.
 */
#include "engine/renderer/MeshDepthTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Types.h"

namespace engine {

namespace {
constexpr const char* kTag = "MeshDepthTarget";
}  // namespace

MeshDepthTarget::~MeshDepthTarget() {
    release();
}

void MeshDepthTarget::release() {
    if (_framebuffer) GLStateCache::deleteFramebuffer(_framebuffer);
    if (_color) GLStateCache::deleteTexture(_color);
    if (_depth) {
        GLuint depth = _depth;
        glDeleteRenderbuffers(1, &depth);
    }
    // Zeroed ids make a second release() harmless, and the zeroed size makes the next begin()
    // clear depth again.
    _framebuffer = _color = _depth = 0;
    _width = _height = 0;
}

bool MeshDepthTarget::resize(int width, int height) {
    if (_framebuffer && width == _width && height == _height) return true;
    release();
    GLuint framebuffer = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
    _framebuffer = framebuffer;
    _color = color;
    _depth = depth;
    GLStateCache::bindTexture2DNow(0, _color);
    // OpenGL ES 2 samples a texture whose sides are not powers of two only with clamped wrapping
    // and no mipmap filter; the default settings would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLStateCache::bindFramebuffer(_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Rebinding before the status test leaves the outer framebuffer bound on success and failure
    // alike. begin() must therefore set _outerFramebuffer before it calls resize().
    GLStateCache::bindFramebuffer(_outerFramebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGE(kTag, "depth target %d x %d incomplete: 0x%x; meshes draw without depth", width, height, status);
        release();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

bool MeshDepthTarget::begin(uint64_t clearGeneration) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    // Compared before the next lines overwrite _outerFramebuffer and resize() changes the size. A
    // new size means new depth storage with undefined contents, so it counts as a different pass.
    const bool sameOuter = _used && static_cast<uint32_t>(bound) == _outerFramebuffer &&
                           clearGeneration == _clearGeneration && viewport[2] == _width && viewport[3] == _height;
    _outerFramebuffer = static_cast<uint32_t>(bound);
    for (int i = 0; i < 4; ++i) _outerViewport[i] = viewport[i];
    if (!resize(viewport[2], viewport[3])) return false;
    _outerScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLStateCache::bindFramebuffer(_framebuffer);
    // With an outer viewport of (100, 50, 640, 480) the target is 640 x 480 and drawn from (0, 0);
    // end() puts the result back at (100, 50).
    GLStateCache::viewport(0, 0, _width, _height);
    // The scissor box is in the outer framebuffer's pixels; it clips when the colour goes back.
    if (_outerScissor) glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    // glClear obeys the colour and depth masks, so both must be open first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // A second mesh in the same pass clears colour, because end() has already blended the first
    // one out, but keeps depth, so its parts behind the first mesh stay hidden.
    glClear(GL_COLOR_BUFFER_BIT | (sameOuter ? 0u : GL_DEPTH_BUFFER_BIT));
    _clearGeneration = clearGeneration;
    _used = true;
    return true;
}

void MeshDepthTarget::end() {
    GLStateCache::bindFramebuffer(_outerFramebuffer);
    GLStateCache::viewport(_outerViewport[0], _outerViewport[1], _outerViewport[2], _outerViewport[3]);
    if (_outerScissor) glEnable(GL_SCISSOR_TEST);

    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    // The outer framebuffer, viewport and scissor are already restored here, so leaving early
    // skips just the blend.
    if (!state) return;
    // The whole viewport in clip coordinates; the target's texels land on its pixels 1:1.
    const Color4B white(255, 255, 255, 255);
    const V3F_C4B_T2F quad[4] = {
        {Vec3(-1, -1, 0), white, Tex2F(0, 0)},
        {Vec3(1, -1, 0), white, Tex2F(1, 0)},
        {Vec3(-1, 1, 0), white, Tex2F(0, 1)},
        {Vec3(1, 1, 0), white, Tex2F(1, 1)},
    };
    state->applyWorldSpace(Mat4::identity());
    GLStateCache::bindTexture2D(0, _color);
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no buffer bound, the attribute pointers are addresses in client memory, so quad must
    // live until glDrawArrays returns.
    GLStateCache::bindArrayBuffer(0);
    GLStateCache::enableVertexAttribs(GLProgram::kAttribMaskPosColorTex);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, &quad[0].vertices);
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &quad[0].colors);
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, &quad[0].texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
