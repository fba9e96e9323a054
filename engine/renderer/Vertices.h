#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/Types.h"

namespace engine {

// `out` = `in` with every position transformed by `m` (colours and texture coordinates
// copied). `out` may be `in`.
inline void transformVertices(const V3F_C4B_T2F* in, int count, const Mat4& m, V3F_C4B_T2F* out) {
    const float* k = m.m;
    for (int i = 0; i < count; ++i) {
        const float x = in[i].vertices.x, y = in[i].vertices.y, z = in[i].vertices.z;
        const Color4B colors = in[i].colors;
        const Tex2F texCoords = in[i].texCoords;
        out[i].vertices.x = k[0] * x + k[4] * y + k[8] * z + k[12];
        out[i].vertices.y = k[1] * x + k[5] * y + k[9] * z + k[13];
        out[i].vertices.z = k[2] * x + k[6] * y + k[10] * z + k[14];
        out[i].colors = colors;
        out[i].texCoords = texCoords;
    }
}

// True when `m` only moves, turns, scales and skews in the x-y plane and moves along z: the
// transform of every 2D node. Then x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13 and
// z' = z + m14; the general formulas add only exact zeros to these, so both give the same bits.
inline bool isAffine2D(const Mat4& m) {
    const float* k = m.m;
    return k[2] == 0.0f && k[3] == 0.0f && k[6] == 0.0f && k[7] == 0.0f && k[8] == 0.0f && k[9] == 0.0f &&
           k[10] == 1.0f && k[11] == 0.0f && k[15] == 1.0f;
}

// `a` * `b` (apply `b` first) for two matrices known to be 2D affine (isAffine2D). `out` may
// not be `a` or `b`.
inline void multiplyAffine2D(const Mat4& a, const Mat4& b, Mat4* out) {
    const float* x = a.m;
    const float* y = b.m;
    float* r = out->m;
    r[0] = x[0] * y[0] + x[4] * y[1];
    r[1] = x[1] * y[0] + x[5] * y[1];
    r[4] = x[0] * y[4] + x[4] * y[5];
    r[5] = x[1] * y[4] + x[5] * y[5];
    r[12] = x[0] * y[12] + x[4] * y[13] + x[12];
    r[13] = x[1] * y[12] + x[5] * y[13] + x[13];
    r[14] = y[14] + x[14];
    r[2] = r[3] = r[6] = r[7] = r[8] = r[9] = r[11] = 0.0f;
    r[10] = r[15] = 1.0f;
}

// `a` * `b` (apply `b` first), with the short form when both are 2D affine. `out` may not be
// `a` or `b`.
inline void multiplyTransforms(const Mat4& a, const Mat4& b, Mat4* out) {
    if (!isAffine2D(a) || !isAffine2D(b)) {
        *out = a * b;
        return;
    }
    multiplyAffine2D(a, b, out);
}

// `count` vertices through a matrix known to be a 2D affine one (isAffine2D).
inline void transformVertices2D(const V3F_C4B_T2F* src, int count, const Mat4& m, V3F_C4B_T2F* dst) {
    const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5], tx = m.m[12], ty = m.m[13], tz = m.m[14];
    for (int i = 0; i < count; ++i) {
        const float x = src[i].vertices.x, y = src[i].vertices.y, z = src[i].vertices.z;
        const Color4B colors = src[i].colors;
        const Tex2F texCoords = src[i].texCoords;
        dst[i].vertices.x = a * x + c * y + tx;
        dst[i].vertices.y = b * x + d * y + ty;
        dst[i].vertices.z = z + tz;
        dst[i].colors = colors;
        dst[i].texCoords = texCoords;
    }
}

inline void transformQuads(const V3F_C4B_T2F_Quad* in, int count, const Mat4& m, V3F_C4B_T2F_Quad* out) {
    if (!isAffine2D(m)) {
        transformVertices(&in[0].tl, 4 * count, m, &out[0].tl);
        return;
    }
    transformVertices2D(&in[0].tl, 4 * count, m, &out[0].tl);
}

// The vertex colour of a node's displayed colour and opacity. When the opacity modifies the
// colour (premultiplied textures) the channels are multiplied by it, rounded.
inline Color4B vertexColorOf(const Color3B& color, uint8_t opacity, bool opacityModifiesRGB) {
    Color4B c(color, opacity);
    if (opacityModifiesRGB && opacity != 255) {
        const unsigned a = opacity;
        c.r = static_cast<uint8_t>((c.r * a + 127) / 255);
        c.g = static_cast<uint8_t>((c.g * a + 127) / 255);
        c.b = static_cast<uint8_t>((c.b * a + 127) / 255);
    }
    return c;
}

inline void setQuadColors(V3F_C4B_T2F_Quad* quads, size_t count, const Color4B& color) {
    for (size_t i = 0; i < count; ++i) {
        quads[i].tl.colors = color;
        quads[i].bl.colors = color;
        quads[i].tr.colors = color;
        quads[i].br.colors = color;
    }
}

// The indices of `quads` consecutive quads whose first vertex is `firstVertex`: each quad
// (tl, bl, br, tr in memory) is the triangles (tl, bl, tr) and (br, tr, bl).
template <typename Index>
void writeQuadIndices(Index* out, uint32_t firstVertex, int quads) {
    for (int q = 0; q < quads; ++q) {
        const Index b = static_cast<Index>(firstVertex + static_cast<uint32_t>(q) * 4);
        out[0] = b;
        out[1] = static_cast<Index>(b + 1);
        out[2] = static_cast<Index>(b + 3);
        out[3] = static_cast<Index>(b + 2);
        out[4] = static_cast<Index>(b + 3);
        out[5] = static_cast<Index>(b + 1);
        out += 6;
    }
}

}  // namespace engine
