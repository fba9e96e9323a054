/*
 * Builds shapes and paints them through a cairo context. The path builders append to the context's
 * current path, and a painter then fills or strokes it. fillFlat and fillShaded leave the path in
 * place so that outline can follow, while outline, paint and strokeRound use it up. shine and
 * softShadow begin with a fresh path and so drop one that is still pending. Path points are fixed
 * in device space as they are added, which lets builders change the matrix for a moment and put it
 * back. Colour, line width and line style stay set on the context after a call.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace assetgen {

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, kWhite, t);
}
Rgb darker(Rgb c, double t) {
    // The target is a dark brown instead of black, so even t = 1 keeps some colour.
    return mix(c, rgb(0x2a1a12), t);
}

Pic::Pic(int w, int h, bool opaque) : width(w), height(h) {
    // Cairo clears a new surface to zero, so the ARGB32 picture starts transparent and the RGB24
    // one starts black.
    surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Pic::~Pic() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Pic::worldView(double left, double top, double scale) {
    cairo_matrix_t m;
    // Device x is (x - left) * scale and device y is (top - y) * scale. With left -100, top 200
    // and scale 2, the world origin lands on pixel (200, 400). Setting the matrix replaces the
    // earlier one, so repeated calls do not add up, and line widths grow with the scale too.
    cairo_matrix_init(&m, scale, 0, 0, -scale, -left * scale, top * scale);
    cairo_set_matrix(cr, &m);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap: a 20 by 100 box
    // with r = 40 gets r = 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from the previous current point. Between
    // the four arcs that same joining line is wanted, as it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_new_sub_path(cr);
    cairo_translate(cr, cx, cy);
    // A unit circle is stretched to the radii, which must not be zero because cairo rejects a
    // matrix it cannot invert. The matrix is restored before stroking, so the outline has an even
    // width.
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_set_matrix(cr, &saved);
}

void polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.empty()) return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

static void catmullRom(cairo_t* cr, const std::vector<Pt>& p, bool closed) {
    size_t n = p.size();
    if (n < 2) return;
    // Neighbours past the ends wrap on a closed curve (with four points, -1 becomes 3). On an open
    // curve they repeat the end point.
    auto at = [&](long i) -> Pt {
        if (closed) return p[size_t((i % long(n) + long(n)) % long(n))];
        return p[size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    cairo_move_to(cr, p[0].x, p[0].y);
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        Pt p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
        // Catmull-Rom tangents become Bezier control points: the tangent at p1 is (p2 - p0) / 2,
        // and a third of it gives the division by 6. For x values 0, 30, 60, 90 the controls are
        // 40 and 50.
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

void smoothClosed(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_sub_path(cr);
    catmullRom(cr, pts, true);
}
void smoothOpen(cairo_t* cr, const std::vector<Pt>& pts) {
    catmullRom(cr, pts, false);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 puts the first outer point straight up in picture space. Five points give ten
        // corners, 36 degrees apart, alternating between the outer and inner radius.
        double a = (rotationDeg - 90) * M_PI / 180 + i * M_PI / points;
        double r = (i % 2) ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // Slightly rounded corners read friendlier than sharp ones.
    cairo_new_sub_path(cr);
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Pt prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        // Share of each edge given to the rounding at either end; it must stay below 0.5 or
        // neighbouring corners would overlap.
        double k = 0.18;
        Pt a{cur.x + (prev.x - cur.x) * k, cur.y + (prev.y - cur.y) * k};
        Pt b{cur.x + (next.x - cur.x) * k, cur.y + (next.y - cur.y) * k};
        if (i == 0)
            cairo_move_to(cr, a.x, a.y);
        else
            cairo_line_to(cr, a.x, a.y);
        // Both control points sit on the sharp corner, so the curve leans towards it without
        // reaching it.
        cairo_curve_to(cr, cur.x, cur.y, cur.x, cur.y, b.x, b.y);
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double w) {
    double s = w / 2;
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, goes up the left side to the notch at cy - s / 2, and mirrors that
    // down the right. A width of 40 puts the tip 19 below the centre.
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.2, cx - s * 1.0, cy - s * 0.3);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.85, cx - s * 0.25, cy - s * 1.0, cx, cy - s * 0.5);
    cairo_curve_to(cr, cx + s * 0.25, cy - s * 1.0, cx + s * 0.95, cy - s * 0.85, cx + s * 1.0, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void heartWorld(cairo_t* cr, double cx, double cy, double w) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, -1);
    heart(cr, 0, 0, w);
    cairo_set_matrix(cr, &saved);
}

std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, int n, double wobble, uint64_t seed) {
    Rng rng(seed);
    std::vector<double> k(static_cast<size_t>(n));
    // One factor per point scales both radii, so a point moves along its own ray from the centre.
    // A wobble of 0 gives the exact ellipse.
    for (double& v : k) v = 1.0 + wobble * rng.signedUnit();
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step before a full turn, so the first point is not repeated and
        // smoothClosed can join the ends itself.
        double a = 2 * M_PI * i / n;
        pts.push_back({cx + rx * k[size_t(i)] * std::cos(a), cy + ry * k[size_t(i)] * std::sin(a)});
    }
    return pts;
}

void fillFlat(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_fill_preserve(cr);
}

void fillShaded(cairo_t* cr, Rgb c, double alpha) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    double ys[4], xs[4];
    double cx[4] = {x1, x2, x1, x2}, cy[4] = {y1, y1, y2, y2};
    // The extents are in user space, so all four corners are converted. Under a flipped or rotated
    // matrix another corner may be the highest on screen.
    for (int i = 0; i < 4; ++i) {
        xs[i] = cx[i];
        ys[i] = cy[i];
        cairo_user_to_device(cr, &xs[i], &ys[i]);
    }
    double top = std::min({ys[0], ys[1], ys[2], ys[3]});
    double bottom = std::max({ys[0], ys[1], ys[2], ys[3]});
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Cairo ties a pattern to the matrix in force at cairo_set_source, so the gradient is set in
    // device pixels and the caller's matrix can return before the fill.
    cairo_identity_matrix(cr);
    // Keeps the gradient at least one pixel long for a flat or empty shape.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, top, 0, std::max(bottom, top + 1));
    Rgb hi = lighter(c, 0.28), lo = darker(c, 0.07);
    cairo_pattern_add_color_stop_rgba(pat, 0.0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.5, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1.0, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, pat);
    cairo_set_matrix(cr, &m);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
}

void outline(cairo_t* cr, double width, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void paint(cairo_t* cr, Rgb c, double line) {
    fillShaded(cr, c);
    // The shaded fill kept the path, so it has to be cleared here when there is no outline to
    // consume it.
    if (line > 0)
        outline(cr, line);
    else
        cairo_new_path(cr);
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double rotationDeg, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotationDeg * M_PI / 180);
    // cairo_save does not cover the path, so a leftover shape would be filled white along with the
    // ellipse.
    cairo_new_path(cr);
    ellipse(cr, 0, 0, rx, ry);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // The gradient is a unit circle stretched by the scale above. Its alpha falls evenly to zero
    // at the rim: 0.22 in the middle is 0.11 halfway out.
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.2, 0.12, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.2, 0.12, 0.1, 0);
    cairo_set_source(cr, pat);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

void strokeRound(cairo_t* cr, double width, Rgb c, double alpha) {
    // outline sets the join but not the cap, so the cap is set here for contexts where it was
    // changed.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outline(cr, width, c, alpha);
}

}  // namespace assetgen
