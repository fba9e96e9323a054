#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;

    constexpr Tex2F() = default;
    constexpr Tex2F(float uValue, float vValue) : u(uValue), v(vValue) {}
    constexpr bool operator==(const Tex2F& o) const { return u == o.u && v == o.v; }
};

// The one vertex layout of batched geometry: 24 bytes, attribute locations position → 0,
// colour → 1, texture coordinate → 2 (see GLProgram).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is uploaded as is");

struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// A textured quad. Its corners lie in memory in the order round its outline (top-left,
// bottom-left, bottom-right, top-right), so consecutive quads are drawable as quad primitives
// where the GL has them; the renderer's triangles are (tl, bl, tr) and (br, tr, bl). Code
// names the corners and never relies on their positions.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F br;
    V3F_C4B_T2F tr;
};

// Indexed triangles: what a TrianglesCommand draws. Queued geometry lives in the renderer's
// frame storage (see Renderer::addTriangles) until the queue has run.
struct Triangles {
    V3F_C4B_T2F* verts = nullptr;
    uint16_t* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
};

}  // namespace engine
