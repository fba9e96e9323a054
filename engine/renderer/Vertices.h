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

inline void transformQuads(const V3F_C4B_T2F_Quad* in, int count, const Mat4& m, V3F_C4B_T2F_Quad* out) {
    for (int q = 0; q < count; ++q) {
        transformVertices(&in[q].tl, 1, m, &out[q].tl);
        transformVertices(&in[q].bl, 1, m, &out[q].bl);
        transformVertices(&in[q].tr, 1, m, &out[q].tr);
        transformVertices(&in[q].br, 1, m, &out[q].br);
    }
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
// (tl, bl, tr, br) is the triangles (tl, bl, tr) and (br, tr, bl).
template <typename Index>
void writeQuadIndices(Index* out, uint32_t firstVertex, int quads) {
    for (int q = 0; q < quads; ++q) {
        const Index b = static_cast<Index>(firstVertex + static_cast<uint32_t>(q) * 4);
        out[0] = b;
        out[1] = static_cast<Index>(b + 1);
        out[2] = static_cast<Index>(b + 2);
        out[3] = static_cast<Index>(b + 3);
        out[4] = static_cast<Index>(b + 2);
        out[5] = static_cast<Index>(b + 1);
        out += 6;
    }
}

}  // namespace engine
