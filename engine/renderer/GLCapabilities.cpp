/*
 * Reads the version, extension, profile and shading-language strings of the current GL context and
 * turns them into a set of feature flags. An ES context leaves early with the packed depth-stencil
 * answer alone; a desktop context goes on through version parsing, the profile check and the GLSL
 * check. Every flag starts false and is raised on evidence, so an early return means "not
 * available".
 */
#include "engine/renderer/GLCapabilities.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Desktop-only queries, by value: the ES headers do not name them.
constexpr GLenum kContextProfileMask = 0x9126;
constexpr GLint kCompatibilityProfileBit = 0x2;

// Matches whole space-separated words, since one extension name can be the start of another:
// "GL_X_foo" must not be found inside "GL_X_foo2". A null list, which a core profile returns for
// GL_EXTENSIONS, counts as having nothing.
bool hasExtension(const char* extensions, const char* name) {
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

GLCapabilities GLCapabilities::query() {
    GLCapabilities caps;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return caps;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    caps.desktop = std::strncmp(version, "OpenGL ES", 9) != 0;
    if (!caps.desktop) {
        caps.packedDepthStencil = hasExtension(extensions, "GL_OES_packed_depth_stencil");
        return caps;
    }
    int major = 0, minor = 0;
    // "4.6.0 ..." gives 4 and 6. A version that does not parse leaves desktop set and the other
    // flags false.
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2) return caps;
    // Before 3.1 every context is a compatibility one; 3.1 has it as an extension; from 3.2
    // the context says which profile it has.
    if (major < 3 || (major == 3 && minor == 0)) {
        caps.quads = true;
    } else if (major == 3 && minor == 1) {
        caps.quads = hasExtension(extensions, "GL_ARB_compatibility");
    } else {
        GLint profile = 0;
        glGetIntegerv(kContextProfileMask, &profile);
        // A refused query leaves profile at 0, so quads stay off. Draining the queue keeps its
        // error from being blamed on a later GL call.
        while (glGetError() != GL_NO_ERROR) {
        }
        caps.quads = (profile & kCompatibilityProfileBit) != 0;
    }
    int glslMajor = 0, glslMinor = 0;
    const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (glsl && std::sscanf(glsl, "%d.%d", &glslMajor, &glslMinor) == 2) {
        caps.glsl130 = glslMajor > 1 || (glslMajor == 1 && glslMinor >= 30);
    }
    caps.packedDepthStencil = major >= 3 || hasExtension(extensions, "GL_EXT_packed_depth_stencil") ||
                              hasExtension(extensions, "GL_ARB_framebuffer_object");
    return caps;
}

}  // namespace engine
