#pragma once

namespace engine {

// What the current GL context offers beyond OpenGL ES 2.0, read from the context itself.
//
// The engine's GL code is written against ES 2.0. On a desktop it may run in a desktop
// compatibility context instead, where the same calls work and two more things are at hand:
// quad primitives (some rasterisers fill axis-aligned quads far faster than the two triangles
// of the same quad) and packed depth-stencil storage under its desktop name.
struct GLCapabilities {
    // A desktop (not ES) context.
    bool desktop = false;
    // GL_QUADS may be drawn: a desktop context with the compatibility profile.
    bool quads = false;
    // GLSL 1.30 compiles: ES 1.00 sources run unchanged under "#version 130" there.
    bool glsl130 = false;
    // A renderbuffer may hold depth and stencil together.
    bool packedDepthStencil = false;

    // Of the context current on the calling thread; all false without one.
    static GLCapabilities query();
};

// GL_QUADS: not in the ES headers, the same value on every desktop GL.
inline constexpr unsigned kGLQuads = 0x0007;

}  // namespace engine
