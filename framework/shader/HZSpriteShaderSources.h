#pragma once

// Fragment stages of the effect sprites (GLSL ES 1.00), paired with the engine's world-space
// position-texture-colour vertex stage. Notation in the comments: t = texel of the sprite,
// m = texel of the mask at the same coordinate, v = vertex colour (node colour and opacity).
namespace hzshader {

extern const char* const kMultiplyFrag;    // v · t · m, alpha included
extern const char* const kScreenFrag;      // v · (1 − (1 − t.rgb)(1 − m.rgb), t.a)
extern const char* const kOverlayFrag;     // per channel t < ½ ? 2tm : 1 − 2(1 − t)(1 − m); t.a
// HSL mixes: v · t where m.a or t.a is 0, else the colour rebuilt from HSL parts, alpha t.a.
extern const char* const kHueFrag;         // hue of m; saturation, lightness of t
extern const char* const kSaturationFrag;  // saturation of m; hue, lightness of t
extern const char* const kLuminosityFrag;  // lightness of m; hue, saturation of t
extern const char* const kColorFrag;       // hue, saturation of m; lightness of t
// c = HSL of c_mask: (hue c, sat c · sat t · s_scale, light t · light c · l_scale), t.a.
extern const char* const kColorHSLFrag;
// Tent filter with radius "blurRadius" and step "sampleStep" (texels; resolution = 1/size).
extern const char* const kBlurFrag;
// The same tent unrolled for radius 5 and 3 samples: 5 × 5 taps.
extern const char* const kBlurQuickFrag;

}  // namespace hzshader
