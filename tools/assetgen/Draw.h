#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(uint32_t hex) {
    return Rgb{double((hex >> 16) & 0xff) / 255.0, double((hex >> 8) & 0xff) / 255.0, double(hex & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);

struct Pt {
    double x = 0, y = 0;
};

// The house style: one warm dark ink for every outline, thick at character scale.
constexpr Rgb kInk = rgb(0x5b3a2c);
constexpr Rgb kWhite = rgb(0xffffff);
constexpr double kLine = 6.0;

// A picture being drawn: an image surface and its context. Premultiplied ARGB unless opaque.
class Pic {
public:
    Pic(int width, int height, bool opaque = false);
    ~Pic();
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;

    // From now on draw in y-up world coordinates: the world point (left, top) is the
    // picture's top-left corner, `scale` world units per pixel inverse.
    void worldView(double left, double top, double scale = 1.0);

    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
};

// Path builders: each appends to the current path.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygon(cairo_t* cr, const std::vector<Pt>& pts);
// A closed (or open) Catmull-Rom curve through the points.
void smoothClosed(cairo_t* cr, const std::vector<Pt>& pts);
void smoothOpen(cairo_t* cr, const std::vector<Pt>& pts);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg);
// A heart of the given width, its centre at (cx, cy), pointing down in picture space.
void heart(cairo_t* cr, double cx, double cy, double width);
// The same heart for y-up world coordinates (still pointing down on screen).
void heartWorld(cairo_t* cr, double cx, double cy, double width);
// Points on an ellipse, for blobs; `wobble` shifts radii by a smooth pseudo-random amount.
std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, int n, double wobble = 0, uint64_t seed = 1);

// Painters for the current path. The fills keep the path; `outline` consumes it.
void fillFlat(cairo_t* cr, Rgb c, double alpha = 1.0);
// A soft top-to-bottom shading in screen space (lighter at the top of the shape).
void fillShaded(cairo_t* cr, Rgb c, double alpha = 1.0);
void outline(cairo_t* cr, double width = kLine, Rgb c = kInk, double alpha = 1.0);
// Shaded fill plus outline: the standard look of every cartoon shape.
void paint(cairo_t* cr, Rgb c, double line = kLine);
// A white gloss spot.
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double rotationDeg, double alpha = 0.55);
// A soft round shadow.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.22);
// A stroke along the current path (consumed) with round caps and joins.
void strokeRound(cairo_t* cr, double width, Rgb c, double alpha = 1.0);

// Lettering. Latin text uses the generator's own rounded stroke font (caps, digits, a few
// marks); CJK text uses the pack's TrueType font.
double strokeTextWidth(const std::string& text, double capHeight);
// Appends the centre lines of the glyphs, baseline at y, in picture space.
void strokeTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight);
// Bubble lettering: thick outline, coloured body, a light inner line. Centred on cx.
void bubbleText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight, Rgb body,
                Rgb outlineColor = kInk);
// Thin single-stroke lettering for captions.
void labelText(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight, Rgb c);
void cjkText(cairo_t* cr, const std::string& utf8, double cx, double baseline, double size, Rgb body,
             Rgb outlineColor = kInk);

// The TrueType font used for CJK lettering; set once before any task runs.
void setCjkFontPath(const std::string& path);
const std::string& cjkFontPath();

}  // namespace assetgen
