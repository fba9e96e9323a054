/*
 * Holds the GLSL sources of the standard programs as string constants. The vertex stages transform
 * a_position with one matrix and hand colour, and where needed texture coordinates, to the
 * fragment stages through varyings. Stages link by name and type, so a varying renamed in one must
 * be renamed in its partners. The fragment stages keep colour premultiplied from input to output.
 */
#include "engine/renderer/Shaders.h"

namespace engine::shaders {

// Vertices already carry their node's transform, so quads from different nodes can share one draw
// with a single projection matrix.
const char* const kPositionTextureColorWorldVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionColorWorldVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_PMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionTextureColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// The test uses the texel's own alpha, before the vertex colour, so fading a node does not change
// its cut-out shape. With u_alphaValue 0.5, a texel alpha of exactly 0.5 is dropped.
const char* const kPositionTextureColorAlphaTestFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaValue) discard;
    gl_FragColor = v_fragmentColor * texel;
}
)";

const char* const kPositionTextureColorGrayFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 p = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float g = dot(p.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, p.a);
}
)";

// Scaling all four channels by coverage keeps the result premultiplied: text colour (1, 0, 0, 0.5)
// at coverage 0.5 gives (0.25, 0, 0, 0.25).
const char* const kLabelNormalFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
void main() {
    float coverage = texture2D(u_texture, v_texCoord).a;
    vec4 fill = vec4(u_textColor.rgb * u_textColor.a, u_textColor.a) * coverage;
    gl_FragColor = v_fragmentColor * fill;
}
)";

// Lays the fill over the edge with premultiplied "over" blending. With opaque white text, a black
// outline, glyph 0.5 and outline 1, fill is 0.5 in every channel and the edge adds 0.5 alpha,
// giving opaque mid-grey with no gap between the two.
const char* const kLabelOutlineFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
uniform vec4 u_effectColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float glyph = texel.a;
    float outline = max(texel.r, glyph);
    vec4 fill = vec4(u_textColor.rgb * u_textColor.a, u_textColor.a) * glyph;
    vec4 edge = vec4(u_effectColor.rgb * u_effectColor.a, u_effectColor.a) * outline;
    gl_FragColor = v_fragmentColor * (fill + edge * (1.0 - fill.a));
}
)";

}  // namespace engine::shaders
