// The stroke font and the CJK lettering. The stroke font is the generator's own: rounded
// strokes on a grid 10 units high (baseline 0, y up), so Latin lettering needs no system font.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "Draw.h"

namespace assetgen {

namespace {

// Both members are in grid units. The advance leaves out the tracking, which the text functions
// add between glyphs. The path is parsed by glyphPath each time the glyph is drawn.
struct Glyph {
    double advance;
    const char*
        path;  // M x y | L x y | C x1 y1 x2 y2 x y | A cx cy rx ry fromDeg toDeg (counter-clockwise, own stroke)
};

const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> table = {
        {' ', {3.5, ""}},
        {'0', {6, "M3 0 C1.2 0 0 2.3 0 5 C0 7.7 1.2 10 3 10 C4.8 10 6 7.7 6 5 C6 2.3 4.8 0 3 0"}},
        {'1', {4, "M0.6 7.9 L2.8 10 L2.8 0"}},
        {'2', {6, "M0.3 7.8 C0.8 9.4 1.9 10 3.1 10 C4.9 10 5.9 8.9 5.9 7.4 C5.9 4.8 0.2 3.2 0 0 L6 0"}},
        {'3',
         {6,
          "M0.3 8.6 C1 9.6 2 10 3 10 C4.8 10 5.7 9 5.7 7.7 C5.7 6.2 4.5 5.3 2.8 5.3 C4.8 5.3 6 4.3 6 2.7 "
          "C6 1 4.7 0 3 0 C1.7 0 0.7 0.5 0 1.5"}},
        {'4', {6, "M4.6 0 L4.6 10 L0 3 L6 3"}},
        {'5',
         {6,
          "M5.6 10 L0.8 10 L0.4 5.6 C1.2 6.2 2.2 6.5 3.1 6.5 C4.9 6.5 6 5.2 6 3.3 C6 1.3 4.7 0 3 0 "
          "C1.7 0 0.7 0.5 0 1.4"}},
        {'6',
         {6,
          "M5.2 9.4 C4.5 9.8 3.8 10 3.2 10 C1 10 0 7.5 0 4.5 C0 1.5 1.2 0 3 0 C4.8 0 6 1.3 6 3.2 "
          "C6 5 4.8 6.3 3.1 6.3 C1.6 6.3 0.5 5.3 0 4"}},
        {'7', {6, "M0 10 L6 10 L2.2 0"}},
        {'8',
         {6,
          "M3 5.3 C1.5 5.3 0.4 6.2 0.4 7.6 C0.4 9 1.5 10 3 10 C4.5 10 5.6 9 5.6 7.6 C5.6 6.2 4.5 5.3 3 5.3 "
          "C1.2 5.3 0 4.2 0 2.6 C0 1 1.3 0 3 0 C4.7 0 6 1 6 2.6 C6 4.2 4.8 5.3 3 5.3"}},
        {'9',
         {6,
          "M0.8 0.6 C1.5 0.2 2.2 0 2.8 0 C5 0 6 2.5 6 5.5 C6 8.5 4.8 10 3 10 C1.2 10 0 8.7 0 6.8 "
          "C0 5 1.2 3.7 2.9 3.7 C4.4 3.7 5.5 4.7 6 6"}},
        {'A', {7, "M0 0 L3.5 10 L7 0 M1.3 3.6 L5.7 3.6"}},
        {'B',
         {6,
          "M0 0 L0 10 L3.2 10 C4.8 10 5.6 9 5.6 7.7 C5.6 6.3 4.6 5.4 3.1 5.4 L0 5.4 M3.1 5.4 "
          "C5 5.4 6 4.3 6 2.7 C6 1.1 4.9 0 3.3 0 L0 0"}},
        {'C', {6.6, "A 3.7 5 3.7 5 45 315"}},
        {'D', {6.5, "M0 0 L0 10 L2.5 10 C5 10 6.5 8 6.5 5 C6.5 2 5 0 2.5 0 L0 0"}},
        {'E', {5.5, "M5.5 10 L0 10 L0 0 L5.5 0 M0 5.2 L4.5 5.2"}},
        {'F', {5.5, "M5.5 10 L0 10 L0 0 M0 5.2 L4.5 5.2"}},
        {'G', {7.2, "A 3.7 5 3.7 5 45 360 L4.2 5"}},
        {'H', {6, "M0 0 L0 10 M6 0 L6 10 M0 5 L6 5"}},
        {'I', {1, "M0.5 0 L0.5 10"}},
        {'J', {5, "M5 10 L5 3 C5 1 4 0 2.5 0 C1 0 0 1 0 2.5"}},
        {'K', {6, "M0 0 L0 10 M6 10 L0 3.8 M1.8 5.6 L6 0"}},
        {'L', {5, "M0 10 L0 0 L5 0"}},
        {'M', {8, "M0 0 L0 10 L4 3 L8 10 L8 0"}},
        {'N', {6.5, "M0 0 L0 10 L6.5 0 L6.5 10"}},
        {'O', {7.5, "A 3.75 5 3.75 5 0 360"}},
        {'P', {6, "M0 0 L0 10 L3.2 10 C5 10 6 8.8 6 7.2 C6 5.6 5 4.4 3.2 4.4 L0 4.4"}},
        {'Q', {7.5, "A 3.75 5 3.75 5 0 360 M4.6 2.2 L7.5 -0.5"}},
        {'R', {6, "M0 0 L0 10 L3.2 10 C5 10 6 8.8 6 7.2 C6 5.6 5 4.4 3.2 4.4 L0 4.4 M3 4.4 L6 0"}},
        {'S',
         {6,
          "M5.6 8.6 C5 9.5 4.1 10 3 10 C1.5 10 0.3 9.1 0.3 7.6 C0.3 4.4 6 5.8 6 2.6 C6 1 4.7 0 3 0 "
          "C1.8 0 0.7 0.5 0 1.5"}},
        {'T', {6.5, "M0 10 L6.5 10 M3.25 10 L3.25 0"}},
        {'U', {6, "M0 10 L0 3.2 C0 1.2 1.2 0 3 0 C4.8 0 6 1.2 6 3.2 L6 10"}},
        {'V', {7, "M0 10 L3.5 0 L7 10"}},
        {'W', {9.5, "M0 10 L2.3 0 L4.75 7.5 L7.2 0 L9.5 10"}},
        {'X', {6.5, "M0 10 L6.5 0 M0 0 L6.5 10"}},
        {'Y', {7, "M0 10 L3.5 5 L7 10 M3.5 5 L3.5 0"}},
        {'Z', {6, "M0 10 L6 10 L0 0 L6 0"}},
        {'!', {1, "M0.5 10 L0.5 3.4 M0.5 0 L0.5 0.01"}},
        {'?', {5.5, "M0.2 8 C0.7 9.4 1.7 10 2.9 10 C4.5 10 5.5 9 5.5 7.5 C5.5 5.2 2.8 5 2.8 3 M2.8 0 L2.8 0.01"}},
        {'.', {1, "M0.5 0 L0.5 0.01"}},
        {',', {1.5, "M1 0.4 L0.2 -1.8"}},
        {':', {1, "M0.5 0 L0.5 0.01 M0.5 6 L0.5 6.01"}},
        {'-', {4, "M0.3 4.5 L3.7 4.5"}},
        {'+', {5, "M0 4.8 L5 4.8 M2.5 2.3 L2.5 7.3"}},
        {'/', {4.5, "M0 -0.5 L4.5 10.5"}},
        {'\'', {1, "M0.5 10 L0.5 7.4"}},
        {'_', {5, "M0 -1.2 L5 -1.2"}},
        {'(', {2.5, "M2.5 11 C0.5 9 0 7 0 5 C0 3 0.5 1 2.5 -1"}},
        {')', {2.5, "M0 11 C2 9 2.5 7 2.5 5 C2.5 3 2 1 0 -1"}},
        {'%', {7, "M0 0 L7 10 A 1.5 8 1.3 1.7 0 360 A 5.5 2 1.3 1.7 0 360"}},
    };
    return table;
}

// At 10 units per cap height this equals the 0.26 stroke of bubbleText, so the bodies of two
// neighbouring H glyphs just touch: half of 2.6 from each side fills the gap.
constexpr double kTracking = 2.6;  // units between glyphs, room for the thick strokes

// Appends one glyph to the current path and strokes nothing. X and Y scale grid units by s and
// flip the y axis: with baseline 100 and s = 5, grid height 10 lands at y = 50.
void glyphPath(cairo_t* cr, const char* path, double ox, double baseline, double s) {
    std::string spaced;
    // The table writes commands against their numbers, as in "M3 0", so every letter gets blanks
    // around it and the stream below can read words and numbers in turn. For the same reason a
    // number in the table must not use an exponent, whose letter would be split off as a command.
    for (const char* p = path; *p; ++p) {
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            spaced += ' ';
            spaced += *p;
            spaced += ' ';
        } else {
            spaced += *p;
        }
    }
    std::istringstream in(spaced);
    std::string cmd;
    auto X = [&](double x) { return ox + x * s; };
    auto Y = [&](double y) { return baseline - y * s; };
    while (in >> cmd) {
        if (cmd == "M") {
            double x, y;
            in >> x >> y;
            cairo_move_to(cr, X(x), Y(y));
        } else if (cmd == "L") {
            double x, y;
            in >> x >> y;
            cairo_line_to(cr, X(x), Y(y));
        } else if (cmd == "C") {
            double x1, y1, x2, y2, x, y;
            in >> x1 >> y1 >> x2 >> y2 >> x >> y;
            cairo_curve_to(cr, X(x1), Y(y1), X(x2), Y(y2), X(x), Y(y));
        } else if (cmd == "A") {
            double cx, cy, rx, ry, a0, a1;
            in >> cx >> cy >> rx >> ry >> a0 >> a1;
            // The matrix is changed only while the arc is added, so that a unit circle becomes an
            // ellipse with radii rx and ry.
            cairo_matrix_t saved;
            cairo_get_matrix(cr, &saved);
            double sx = X(cx), sy = Y(cy);
            // An arc always starts a stroke of its own.
            cairo_new_sub_path(cr);
            // The start point is worked out in the unscaled matrix and matches where the arc
            // begins. For C, centre 3.7, 5 at 45 degrees gives about 6.3, 8.5 on the grid.
            cairo_move_to(cr, sx + rx * s * std::cos(a0 * M_PI / 180), sy - ry * s * std::sin(a0 * M_PI / 180));
            cairo_translate(cr, sx, sy);
            cairo_scale(cr, rx * s, ry * s);
            // Counter-clockwise in the y-up font grid is clockwise-negative on screen.
            cairo_arc_negative(cr, 0, 0, 1, -a0 * M_PI / 180, -a1 * M_PI / 180);
            // Points already in the path keep their place when the matrix is put back, and so does
            // the current point. G depends on this: its arc ends at 360 degrees, at 7.4, 5, and
            // the following L draws the bar from there to 4.2, 5.
            cairo_set_matrix(cr, &saved);
        }
    }
}

// Held by cjkFace during the lazy set-up, so that threads drawing at once share one library and
// one face.
std::mutex g_fontMutex;
std::string g_fontPath;
FT_Library g_library = nullptr;
FT_Face g_face = nullptr;
cairo_font_face_t* g_cairoFace = nullptr;

// Returns the shared face, which callers must not destroy, or null when FreeType or the font
// cannot be opened. A failure is not remembered, so the next call tries again and may print the
// message again.
cairo_font_face_t* cjkFace() {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    if (g_cairoFace) return g_cairoFace;
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
    if (FT_New_Face(g_library, g_fontPath.c_str(), 0, &g_face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", g_fontPath.c_str());
        g_face = nullptr;
        return nullptr;
    }
    // Cairo does not take ownership of the FreeType face here, so g_face has to stay open as long
    // as g_cairoFace is in use.
    g_cairoFace = cairo_ft_font_face_create_for_ft_face(g_face, 0);
    return g_cairoFace;
}

}  // namespace

// Has to be called before the first cjkText: the path is read when the face is opened, and once a
// face is cached a new path changes nothing.
void setCjkFontPath(const std::string& path) {
    g_fontPath = path;
}
const std::string& cjkFontPath() {
    return g_fontPath;
}

// Measures between stroke centre lines, so the thickness of the strokes is not included. "GO" at
// cap height 50 has s = 5 and gives 36 + 13 + 37.5 = 86.5. The loop must stay in step with
// strokeTextPath, or centred text drifts.
double strokeTextWidth(const std::string& text, double capHeight) {
    double s = capHeight / 10.0, w = 0;
    bool first = true;
    for (char c : text) {
        auto it = glyphs().find(char(std::toupper(static_cast<unsigned char>(c))));
        if (it == glyphs().end()) continue;
        // Tracking goes in front of each glyph but the first, so none trails at the end; skipped
        // characters add neither width nor tracking.
        if (!first) w += kTracking * s;
        w += it->second.advance * s;
        first = false;
    }
    return w;
}

// Only adds to the path: the caller starts a new path before and strokes it after. The same
// skipping and spacing rules as in strokeTextWidth apply.
void strokeTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight) {
    double s = capHeight / 10.0;
    bool first = true;
    for (char c : text) {
        auto it = glyphs().find(char(std::toupper(static_cast<unsigned char>(c))));
        if (it == glyphs().end()) continue;
        if (!first) x += kTracking * s;
        cairo_new_sub_path(cr);
        glyphPath(cr, it->second.path, x, baseline, s);
        x += it->second.advance * s;
        first = false;
    }
}

// Paints one path three times, from wide to narrow: outline, body, then a translucent highlight.
// The text is centred on cx.
void bubbleText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight, Rgb body,
                Rgb outlineColor) {
    double w = strokeTextWidth(text, capHeight);
    double x = cx - w / 2;
    // At cap height 50 the body is 13 wide and the outline 21, which leaves a rim of 4 on either
    // side.
    double stroke = capHeight * 0.26;
    cairo_new_path(cr);
    strokeTextPath(cr, text, x, baseline, capHeight);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, outlineColor.r, outlineColor.g, outlineColor.b);
    cairo_set_line_width(cr, stroke + capHeight * 0.16);
    // The path must be preserved here and after the body, since the later passes stroke it again;
    // the last pass uses it up.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, body.r, body.g, body.b);
    cairo_set_line_width(cr, stroke);
    cairo_stroke_preserve(cr);
    Rgb hi = lighter(body, 0.55);
    cairo_save(cr);
    cairo_translate(cr, -stroke * 0.12, -stroke * 0.15);
    cairo_set_source_rgba(cr, hi.r, hi.g, hi.b, 0.8);
    cairo_set_line_width(cr, stroke * 0.28);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// Here x is the left end of the text, not its centre as in bubbleText.
void labelText(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight, Rgb c) {
    cairo_new_path(cr);
    strokeTextPath(cr, text, x, baseline, capHeight);
    // The floor of 1 takes over below a cap height of about 7, keeping small labels from thinning
    // out.
    strokeRound(cr, std::max(1.0, capHeight * 0.14), c);
}

// Draws nothing if the font cannot be opened; cjkFace has then dealt with the message.
void cjkText(cairo_t* cr, const std::string& utf8, double cx, double baseline, double size, Rgb body,
             Rgb outlineColor) {
    cairo_font_face_t* face = cjkFace();
    if (!face) return;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    // The extents depend on the face and size set just above, so they are measured after both.
    cairo_text_extents(cr, utf8.c_str(), &ext);
    cairo_new_path(cr);
    // Centres the ink rather than the advance. With cx 100, width 80 and bearing 4 the pen starts
    // at 56 and the ink runs from 60 to 140.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, baseline);
    cairo_text_path(cr, utf8.c_str());
    cairo_set_source_rgb(cr, outlineColor.r, outlineColor.g, outlineColor.b);
    // The stroke is centred on the contour, so at size 50 it is 8 wide with 4 outside. It goes
    // first, so that the fill is laid over its inner half.
    cairo_set_line_width(cr, size * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillShaded(cr, body);
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
