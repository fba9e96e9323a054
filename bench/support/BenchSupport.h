#pragma once

// What the bench programs share: the median they print, the headless GL view they draw into
// and the textured GL program of their hand-written reference paths. Header-only, so that a
// bench needs no more than the engine it measures.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Director.h"

namespace bench {

// The median of `v` (the mean of the two middle values for an even count; 0 when empty).
// Benches print medians because a shared machine adds spikes to any single run.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Warnings and errors only (unless TAMVO_LOG says otherwise), so the figures stand alone.
inline void quietLogs() {
    setenv("TAMVO_LOG", "*:W", 0);
    engine::logReloadFilter();
}

// A headless `width` × `height` view (offscreen SDL unless the environment names a driver),
// made the director's view; nullptr when there is no GL.
inline engine::RefPtr<engine::SdlGLView> openHeadlessView(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SdlViewOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    engine::RefPtr<engine::SdlGLView> view = engine::SdlGLView::create(options);
    if (view) engine::Director::getInstance()->setOpenGLView(view.get());
    return view;
}

// The reference paths' program: position, colour and texture coordinates at attributes 0, 1
// and 2, colour times texel, the projection in uniform "u_p" (its location in `projection`).
// 0 when it does not link.
inline GLuint linkTexturedProgram(GLint* projection) {
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const char* vs =
        "attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord;"
        "uniform mat4 u_p; varying lowp vec4 v_c; varying mediump vec2 v_t;"
        "void main() { gl_Position = u_p * a_position; v_c = a_color; v_t = a_texCoord; }";
    const char* fs =
        "precision mediump float; varying lowp vec4 v_c; varying mediump vec2 v_t;"
        "uniform sampler2D u_tex; void main() { gl_FragColor = v_c * texture2D(u_tex, v_t); }";
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    *projection = glGetUniformLocation(program, "u_p");
    return program;
}

// Draws with `program` into a `width` × `height` target from its lower-left corner: the
// projection, `texture` on unit 0, premultiplied alpha blending.
inline void useTexturedProgram(GLuint program, GLint projection, float width, float height, GLuint texture) {
    glUseProgram(program);
    const engine::Mat4 p = engine::Mat4::orthographic(0, width, 0, height, -1024, 1024);
    glUniformMatrix4fv(projection, 1, GL_FALSE, p.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace bench
