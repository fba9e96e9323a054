/*
 * Accounts for textures without storing or drawing a pixel: a map gives each live name the size of
 * its level 0, and totalBytes holds the sum of those sizes. A name is generated, bound and then
 * uploaded to; a level 0 upload charges its bytes to the bound name, and deletion takes them off
 * again. Both upload calls go through readUpload, which aborts on a format it can't size. The
 * state is one object for the whole process, so counts, binding and a pending error last from one
 * call to the next.
 */
#include "fuzz/support/FakeGL.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace {

constexpr GLsizei kMaxTextureSize = 2048;

struct FakeState {
    GLuint nextName = 1;
    GLuint bound = 0;
    GLint unpackAlignment = 4;
    std::unordered_map<GLuint, size_t> textures;  // name → bytes of level 0
    size_t totalBytes = 0;
    GLenum error = GL_NO_ERROR;
};

// Made on first use and never deleted, so a GL call made while static objects are being destroyed
// still finds it.
FakeState& state() {
    static FakeState* s = new FakeState();
    return *s;
}

size_t bytesPerPixel(GLenum format, GLenum type) {
    // A packed type takes 2 bytes whatever the format says, so it is tested first. A result of 0
    // makes readUpload abort.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1) {
        return 2;
    }
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        default:
            return 0;
    }
}

// Reads every byte of an upload the way the driver would, aligned rows included.
size_t readUpload(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
    size_t bpp = bytesPerPixel(format, type);
    if (bpp == 0 || width < 0 || height < 0) std::abort();  // the engine asked for nonsense
    size_t align = static_cast<size_t>(state().unpackAlignment);
    size_t row = static_cast<size_t>(width) * bpp;
    // Rows start on aligned offsets, but the last one has no padding after it. With width 3,
    // GL_RGB and alignment 4, a row is 9 bytes and the stride 12, so two rows read 12 + 9 = 21
    // bytes.
    size_t stride = (row + align - 1) / align * align;
    size_t bytes = height == 0 ? 0 : stride * static_cast<size_t>(height - 1) + row;
    if (pixels) {
        const volatile uint8_t* p = static_cast<const uint8_t*>(pixels);
        uint8_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + p[i]);
        (void)sum;
    }
    return bytes;
}

}  // namespace

namespace fuzz {

size_t fakeGLTextureBytes() {
    return state().totalBytes;
}

size_t fakeGLTextureCount() {
    return state().textures.size();
}

}  // namespace fuzz

extern "C" {

GL_APICALL void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        textures[i] = state().nextName++;
        state().textures.emplace(textures[i], 0);
    }
}

GL_APICALL void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        auto it = state().textures.find(textures[i]);
        if (it == state().textures.end()) continue;
        state().totalBytes -= it->second;
        state().textures.erase(it);
    }
}

GL_APICALL void GL_APIENTRY glBindTexture(GLenum, GLuint texture) {
    state().bound = texture;
}

GL_APICALL void GL_APIENTRY glActiveTexture(GLenum) {}

GL_APICALL void GL_APIENTRY glPixelStorei(GLenum pname, GLint param) {
    if (pname == GL_UNPACK_ALIGNMENT) state().unpackAlignment = param;
}

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum, GLint level, GLint, GLsizei width, GLsizei height, GLint,
                                         GLenum format, GLenum type, const void* pixels) {
    // Tested before the pixels are read: a refused upload touches neither the buffer nor the
    // recorded size.
    if (width > kMaxTextureSize || height > kMaxTextureSize) {
        state().error = GL_INVALID_VALUE;  // what a driver answers over its maximum
        return;
    }
    size_t bytes = readUpload(width, height, format, type, pixels);
    if (level != 0) return;
    auto it = state().textures.find(state().bound);
    if (it == state().textures.end()) std::abort();  // upload without a texture bound
    // The difference may wrap when a texture shrinks, but unsigned arithmetic brings the total out
    // right: going from 400 to 100 bytes lowers it by 300.
    state().totalBytes += bytes - it->second;
    it->second = bytes;
}

GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei width, GLsizei height, GLenum format,
                                            GLenum type, const void* pixels) {
    readUpload(width, height, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glTexParameteri(GLenum, GLenum, GLint) {}

GL_APICALL void GL_APIENTRY glGenerateMipmap(GLenum) {}

GL_APICALL GLenum GL_APIENTRY glGetError(void) {
    GLenum error = state().error;
    state().error = GL_NO_ERROR;
    return error;
}

GL_APICALL void GL_APIENTRY glGetIntegerv(GLenum pname, GLint* data) {
    *data = pname == GL_MAX_TEXTURE_SIZE ? kMaxTextureSize : 0;
}
}
