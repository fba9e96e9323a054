#pragma once

namespace engine::shaders {

// Sources of the standard programs (GLSL ES 1.00). Code that builds its own effect programs
// pairs one of the vertex stages here with a fragment stage of its own; the fragment stage
// then receives v_fragmentColor (premultiplied vertex colour) and v_texCoord, and samples
// u_texture.

// Geometry already in world space (batched quads and triangles): gl_Position = u_PMatrix · p.
extern const char* const kPositionTextureColorWorldVert;
// Geometry in node space, drawn with u_MVPMatrix (custom draws).
extern const char* const kPositionTextureColorVert;
extern const char* const kPositionColorWorldVert;
extern const char* const kPositionColorVert;

extern const char* const kPositionTextureColorFrag;           // v_fragmentColor · texel
extern const char* const kPositionColorFrag;                  // v_fragmentColor
extern const char* const kPositionTextureColorAlphaTestFrag;  // discards texel.a <= u_alphaValue
// Gray look: p = v · t, g = 0.299 p.r + 0.587 p.g + 0.114 p.b, output (g, g, g, p.a).
extern const char* const kPositionTextureColorGrayFrag;
// Glyph atlases (A8: coverage in alpha). u_textColor is a plain (not premultiplied) colour.
extern const char* const kLabelNormalFrag;
// Outline atlases: alpha = glyph coverage, red = outline coverage (the outline includes the
// glyph). u_textColor fills the glyph, u_effectColor the outline, both plain colours.
extern const char* const kLabelOutlineFrag;

}  // namespace engine::shaders
