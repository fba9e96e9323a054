/*
 * Holds the fragment stages as string constants that the preprocessor joins from shared pieces.
 * The head declares the precision, the varyings and u_texture, so a stage adds only its own
 * uniforms and a main. The four HSL mixes share one body, into which the macro argument is pasted
 * as the expression for the new triple. The stages multiply their result by v_fragmentColor, which
 * is how node colour and opacity reach the screen. Uniforms are looked up by name at run time, so
 * renaming one here also means changing the code that sets it.
 */
#include "framework/shader/HZSpriteShaderSources.h"

// The HSL model: hue, saturation and lightness in [0, 1]; hue from the channel differences,
// wrapped into [0, 1]; zero saturation is gray of the lightness.
#define HZ_SHADER_HEAD                                 \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"              \
    "precision highp float;\n"                         \
    "#else\n"                                          \
    "precision mediump float;\n"                       \
    "#endif\n"                                         \
    "varying vec4 v_fragmentColor;\n"                  \
    "varying vec2 v_texCoord;\n"                       \
    "uniform sampler2D u_texture;\n"

// The early return for d near 0 keeps grays, black and white away from the divisions by d and by 2
// - hi - lo. Adding 1 before fract lifts negative hues: (1, 0, 0.5) has d = 1 and h = -0.5, so the
// hue is 0.9167 with s = 1 and l = 0.5. On the way back q = 1 and p = 0, and the channels at hue +
// 1/3, hue and hue - 1/3 give 1, 0 and 0.5 again.
#define HZ_SHADER_HSL                                                               \
    "vec3 toHsl(vec3 c) {\n"                                                        \
    "    float hi = max(max(c.r, c.g), c.b);\n"                                     \
    "    float lo = min(min(c.r, c.g), c.b);\n"                                     \
    "    float l = (hi + lo) * 0.5;\n"                                              \
    "    float d = hi - lo;\n"                                                      \
    "    if (d <= 0.00001) return vec3(0.0, 0.0, l);\n"                             \
    "    float s = l < 0.5 ? d / (hi + lo) : d / (2.0 - hi - lo);\n"                \
    "    float h;\n"                                                                \
    "    if (hi == c.r) h = (c.g - c.b) / d;\n"                                     \
    "    else if (hi == c.g) h = (c.b - c.r) / d + 2.0;\n"                          \
    "    else h = (c.r - c.g) / d + 4.0;\n"                                         \
    "    return vec3(fract(h / 6.0 + 1.0), s, l);\n"                                \
    "}\n"                                                                           \
    "float hueChannel(float p, float q, float h) {\n"                               \
    "    h = fract(h + 1.0);\n"                                                     \
    "    if (h < 1.0 / 6.0) return p + (q - p) * 6.0 * h;\n"                        \
    "    if (h < 0.5) return q;\n"                                                  \
    "    if (h < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - h) * 6.0;\n"          \
    "    return p;\n"                                                               \
    "}\n"                                                                           \
    "vec3 fromHsl(vec3 hsl) {\n"                                                    \
    "    float s = clamp(hsl.y, 0.0, 1.0);\n"                                       \
    "    float l = clamp(hsl.z, 0.0, 1.0);\n"                                       \
    "    if (s <= 0.0) return vec3(l);\n"                                           \
    "    float q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;\n"                      \
    "    float p = 2.0 * l - q;\n"                                                  \
    "    return vec3(hueChannel(p, q, hsl.x + 1.0 / 3.0), hueChannel(p, q, hsl.x),\n" \
    "                hueChannel(p, q, hsl.x - 1.0 / 3.0));\n"                       \
    "}\n"

// One HSL mix: MIX builds the HSL triple from th (HSL of t) and mh (HSL of m).
#define HZ_SHADER_HSL_MIX(MIX)                                       \
    HZ_SHADER_HEAD "uniform sampler2D u_mask;\n" HZ_SHADER_HSL       \
    "void main() {\n"                                                \
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"               \
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"                  \
    "    if (m.a <= 0.0 || t.a <= 0.0) {\n"                          \
    "        gl_FragColor = v_fragmentColor * t;\n"                  \
    "        return;\n"                                              \
    "    }\n"                                                        \
    "    vec3 th = toHsl(t.rgb);\n"                                  \
    "    vec3 mh = toHsl(m.rgb);\n"                                  \
    "    gl_FragColor = v_fragmentColor * vec4(fromHsl(" MIX "), t.a);\n" \
    "}\n"

namespace hzshader {

// Mask alpha counts here: where m.a is 0 the output alpha is 0 too, whereas the screen and overlay
// stages do not read m.a.
const char* const kMultiplyFrag = HZ_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) * texture2D(u_mask, v_texCoord);\n"
    "}\n";

// The result is never darker than t before the vertex colour: t = m = 0.5 gives 1 - 0.5 · 0.5 =
// 0.75, a black mask leaves t as it is and a white one gives white.
const char* const kScreenFrag = HZ_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"
    "    gl_FragColor = v_fragmentColor * vec4(1.0 - (1.0 - t.rgb) * (1.0 - m.rgb), t.a);\n"
    "}\n";

// Both branches give m at t = 0.5, so there is no jump between them. A mask of 0.5 changes
// nothing: t = 0.25 gives 2 · 0.25 · 0.5 = 0.25, and t = 0.75 gives 1 - 2 · 0.25 · 0.5 = 0.75.
const char* const kOverlayFrag = HZ_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "float overlay(float t, float m) {\n"
    "    return t < 0.5 ? 2.0 * t * m : 1.0 - 2.0 * (1.0 - t) * (1.0 - m);\n"
    "}\n"
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"
    "    gl_FragColor = v_fragmentColor * vec4(overlay(t.r, m.r), overlay(t.g, m.g), overlay(t.b, m.b), t.a);\n"
    "}\n";

// A gray mask texel has hue 0, so it turns a coloured texel red; a gray sprite texel stays gray,
// because its own saturation of 0 is kept.
const char* const kHueFrag = HZ_SHADER_HSL_MIX("vec3(mh.x, th.y, th.z)");
// A gray mask takes the colour out. A gray sprite texel has hue 0, so a saturated mask tints it
// red.
const char* const kSaturationFrag = HZ_SHADER_HSL_MIX("vec3(th.x, mh.y, th.z)");
// Mask lightness 0 gives black and 1 gives white whatever the hue, since p and q are then equal.
const char* const kLuminosityFrag = HZ_SHADER_HSL_MIX("vec3(th.x, th.y, mh.z)");
// A gray mask gives the gray of t's lightness, because fromHsl returns early at zero saturation.
const char* const kColorFrag = HZ_SHADER_HSL_MIX("vec3(mh.x, mh.y, th.z)");

// The texel's own hue is dropped. Lightness is a product, so a pure red c_mask, with lightness
// 0.5, halves it: a texel of 0.6 comes out as 0.3 at l_scale 1 and as 0.6 at l_scale 2. Scales may
// push saturation or lightness above 1, as fromHsl clamps both.
const char* const kColorHSLFrag = HZ_SHADER_HEAD
    "uniform vec3 c_mask;\n"
    "uniform float s_scale;\n"
    "uniform float l_scale;\n" HZ_SHADER_HSL
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec3 th = toHsl(t.rgb);\n"
    "    vec3 c = toHsl(c_mask);\n"
    "    vec3 hsl = vec3(c.x, c.y * th.y * s_scale, th.z * c.z * l_scale);\n"
    "    gl_FragColor = v_fragmentColor * vec4(fromHsl(hsl), t.a);\n"
    "}\n";

// GLSL ES 1.00 loops need constant bounds: the uniform range is walked by a counter with a
// fixed limit and left by a break (64 steps per axis covers any radius / step ratio below 32).
const char* const kBlurFrag = HZ_SHADER_HEAD
    "uniform vec2 resolution;\n"
    "uniform float blurRadius;\n"
    "uniform float sampleNum;\n"
    "uniform float sampleStep;\n"
    "void main() {\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float total = 0.0;\n"
    "    float r = blurRadius;\n"
    "    for (int i = 1; i < 64; ++i) {\n"
    "        float x = -r + sampleStep * float(i);\n"
    "        if (x >= r) break;\n"
    "        for (int j = 1; j < 64; ++j) {\n"
    "            float y = -r + sampleStep * float(j);\n"
    "            if (y >= r) break;\n"
    "            float w = (r - abs(x)) * (r - abs(y));\n"
    "            sum += texture2D(u_texture, v_texCoord + vec2(x * resolution.x, y * resolution.y)) * w;\n"
    "            total += w;\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = total > 0.0 ? sum / total * v_fragmentColor : v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "}\n";

// The arguments are string literals glued into one GLSL statement, so the macro only works inside
// a main that has declared sum and a stage that has the resolution uniform. Offsets are in texels
// until resolution turns them into texture coordinates.
#define HZ_TAP(X, Y, W) \
    "    sum += texture2D(u_texture, v_texCoord + vec2(" X ", " Y ") * resolution) * " W ";\n"
// U is the row's share of the tent, and the column factors are (5 - |x|) / 5. A corner tap weighs
// 25 · 1/3 · 1/3 = 2.78, which is (5 - 3.33) squared, as in kBlurFrag.
#define HZ_TAP_ROW(Y, U)                                                                           \
    HZ_TAP("-3.333333", Y, "(25.0 * 0.333333 * " U ")") HZ_TAP("-1.666667", Y, "(25.0 * 0.666667 * " U ")") \
    HZ_TAP("0.0", Y, "(25.0 * " U ")") HZ_TAP("1.666666", Y, "(25.0 * 0.666667 * " U ")")          \
    HZ_TAP("3.333333", Y, "(25.0 * 0.333333 * " U ")")

// The factors of one row add up to 1/3 + 2/3 + 1 + 2/3 + 1/3 = 3, and so do the rows, so the
// weights total 25 · 3 · 3 = 225. Changing a tap or weight means changing this divisor, or flat
// areas get lighter or darker.
const char* const kBlurQuickFrag = HZ_SHADER_HEAD
    "uniform vec2 resolution;\n"
    "void main() {\n"
    "    vec4 sum = vec4(0.0);\n"
    HZ_TAP_ROW("-3.333333", "0.333333") HZ_TAP_ROW("-1.666667", "0.666667") HZ_TAP_ROW("0.0", "1.0")
    HZ_TAP_ROW("1.666666", "0.666667") HZ_TAP_ROW("3.333333", "0.333333")
    "    gl_FragColor = sum / 225.0 * v_fragmentColor;\n"
    "}\n";

}  // namespace hzshader
