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

// A textured quad in the corner order top-left, bottom-left, top-right, bottom-right; the
// renderer draws it as the triangles (tl, bl, tr) and (tr, bl, br).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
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
