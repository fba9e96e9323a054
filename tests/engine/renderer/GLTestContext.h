#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/support/Pictures.h"

namespace engine::test {

// One offscreen SDL window with a GL context for the whole test process (Mesa's llvmpipe
// draws it), of the kind the view makes: a desktop compatibility context without depth
// buffer, or OpenGL ES 2 with depth and stencil when TAMVO_GL=gles2. Pixel tests draw into
// the default framebuffer and read it back.
class GLTestContext {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    static GLTestContext& get() {
        static GLTestContext context;
        return context;
    }

    bool ok() const { return _context != nullptr; }

    // The default framebuffer bound, viewport over the window, state cache forgotten.
    void reset() {
        SDL_GL_MakeCurrent(_window, _context);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        GLStateCache::invalidate();
    }

    // Points map to pixels one to one, origin lower-left.
    static Mat4 projection() { return Mat4::orthographic(0, kWidth, 0, kHeight, -1024, 1024); }

    // Pixel at (x, y) from the lower-left corner of the bound framebuffer.
    static Color4B pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

private:
    GLTestContext() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        const char* api = std::getenv("TAMVO_GL");
        const bool gles2 = api && std::string(api) == "gles2";
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            gles2 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles2 ? 0 : 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gles2 ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gles2 ? 8 : 0);
        _window = SDL_CreateWindow("tests", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) return;
        _context = SDL_GL_CreateContext(_window);
        if (_context) reset();
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace engine::test
