/*
 * Draws cartoon scenery with cairo: single pieces such as a cloud or a tree, and whole backgrounds
 * built from them. A typical shape goes in a fixed order: clear the path, trace the shape, fill
 * it, then ink the same path, so the fill has to leave that path in place. drawPhotoScene picks a
 * scene by number and paints it from back to front, with later shapes covering earlier ones. Sizes
 * there are mainly shares of the given width and height, and scattered pieces take their places
 * from a generator seeded by the scene number.
 */
#include "Scenery.h"

#include <cmath>

#include "Rng.h"

namespace assetgen {

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    // Only the y values differ between the two ends, so the colour changes straight down and the x
    // of the line does not matter.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pat);
    // A path left over from an earlier shape would otherwise be filled with the gradient too.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    // The context holds its own reference to its source, so dropping ours here does not take the
    // pattern away from it.
    cairo_pattern_destroy(pat);
}

// The points run clockwise on screen from the left tip, over the bumpy top and back along a nearly
// flat base. s is about half the width: cx 250 with s 140 puts the side points at x 110 and 390.
// alpha applies to the fill and the outline alike.
void cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    cairo_new_path(cr);
    smoothClosed(cr, {{cx - 1.0 * s, cy + 0.25 * s},
                      {cx - 0.85 * s, cy - 0.15 * s},
                      {cx - 0.45 * s, cy - 0.35 * s},
                      {cx - 0.1 * s, cy - 0.65 * s},
                      {cx + 0.35 * s, cy - 0.5 * s},
                      {cx + 0.7 * s, cy - 0.3 * s},
                      {cx + 1.0 * s, cy + 0.05 * s},
                      {cx + 0.8 * s, cy + 0.32 * s},
                      {cx, cy + 0.36 * s}});
    fillFlat(cr, kWhite, alpha);
    outline(cr, std::max(2.0, s * 0.04), rgb(0xbcd9f0), alpha);
}

void flower(cairo_t* cr, double cx, double cy, double r, Rgb petals) {
    for (int k = 0; k < 5; ++k) {
        // Petals stand 72 degrees apart. The quarter turn taken off makes the first one point
        // straight up, because y grows downwards.
        double a = k * 2 * M_PI / 5 - M_PI / 2;
        cairo_new_path(cr);
        ellipse(cr, cx + r * 0.62 * std::cos(a), cy + r * 0.62 * std::sin(a), r * 0.5, r * 0.5);
        fillShaded(cr, petals);
        // The line scales with the flower but stays at least 2 wide: r 20 gives 2.4, while r 14
        // would give 1.68 and gets 2.
        outline(cr, std::max(2.0, r * 0.12));
    }
    // The centre comes last so that it lies on top of the inner ends of the petals.
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r * 0.38, r * 0.38);
    fillFlat(cr, rgb(0xffd45c));
    outline(cr, std::max(2.0, r * 0.12));
}

// groundY is the foot of the trunk, and everything else is measured upwards from it. The crown is
// drawn after the trunk and hides its top end.
void tree(cairo_t* cr, double cx, double groundY, double s) {
    cairo_new_path(cr);
    roundRect(cr, cx - s * 0.12, groundY - s * 0.9, s * 0.24, s * 0.9, s * 0.06);
    fillShaded(cr, rgb(0xc08a5a));
    outline(cr, std::max(3.0, s * 0.035));
    cairo_new_path(cr);
    // The last argument comes from the position, so trees at different whole x values get
    // different ones: 150 and 860 for the two park trees when w is 1000. cx must not be negative,
    // as it is cast to an unsigned type.
    smoothClosed(cr, ellipsePoints(cx, groundY - s * 1.15, s * 0.6, s * 0.5, 10, 0.08, uint64_t(cx)));
    fillShaded(cr, rgb(0x86d46c));
    outline(cr, std::max(3.0, s * 0.035));
    shine(cr, cx - s * 0.22, groundY - s * 1.38, s * 0.16, s * 0.08, -20, 0.4);
}

void balloon(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_new_path(cr);
    // The string starts at 1.15 r below the centre, just under the body's lowest point at 1.1 r,
    // and hangs to 2.5 r. Leave that much room below cy.
    smoothOpen(cr, {{cx, cy + r * 1.15}, {cx - r * 0.2, cy + r * 1.8}, {cx + r * 0.15, cy + r * 2.5}});
    strokeRound(cr, 2.5, kInk, 0.7);
    cairo_new_path(cr);
    smoothClosed(cr, {{cx, cy - r},
                      {cx + r * 0.85, cy - r * 0.3},
                      {cx + r * 0.6, cy + r * 0.7},
                      {cx, cy + r * 1.1},
                      {cx - r * 0.6, cy + r * 0.7},
                      {cx - r * 0.85, cy - r * 0.3}});
    fillShaded(cr, color);
    outline(cr, 4);
    shine(cr, cx - r * 0.35, cy - r * 0.35, r * 0.2, r * 0.12, -40, 0.6);
}

void bunting(cairo_t* cr, double x0, double x1, double y, double sag) {
    static const Rgb colors[] = {rgb(0xff8fb4), rgb(0xffd45c), rgb(0x6fb8ff), rgb(0x7fd47f), rgb(0xb58cff)};
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y);
    // With the control points at thirds of the width, x moves evenly along the curve. The flags
    // below rely on this to find the cord.
    cairo_curve_to(cr, x0 + (x1 - x0) / 3, y + sag, x0 + 2 * (x1 - x0) / 3, y + sag, x1, y);
    strokeRound(cr, 4, kInk);
    // One flag for each full 60 units: a span of 1020 gives 17. A span under 60 gives none, and
    // only the cord is drawn.
    int n = int((x1 - x0) / 60);
    for (int i = 0; i < n; ++i) {
        double t = (i + 0.5) / n, x = x0 + (x1 - x0) * t;
        // This is the height of the cord's own curve, 3 * sag * t * (1 - t), so the flags hang
        // exactly on it. With sag 60 the middle is 45 below the ends, not 60. Change it together
        // with the curve above.
        double yy = y + sag * 0.75 * 4 * t * (1 - t);
        cairo_new_path(cr);
        polygon(cr, {{x - 22, yy}, {x + 22, yy}, {x, yy + 46}});
        fillShaded(cr, colors[i % 5]);
        outline(cr, 3.5);
    }
}

void sparkleStar(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_new_path(cr);
    // Four points with an inner radius of about a third of the outer one give a thin twinkle. It
    // gets no outline, so it stays light even at a radius of 4.
    star(cr, cx, cy, r, r * 0.35, 4, 0);
    fillFlat(cr, c);
}

void drawPhotoScene(cairo_t* cr, int number, double w, double h) {
    // The seed depends on the scene number alone, for example 202 for scene 2. Each draw advances
    // the generator, so adding or removing one shifts the random pieces that come after it.
    Rng rng(uint64_t(number) * 101);
    switch (number) {
        case 1: {  // beach
            // The bands overlap so that no gap shows between them: sky down to 0.55 h, sea from
            // 0.42 h to 0.64 h, sand from 0.62 h. Each covers the lower edge of the one before.
            verticalGradient(cr, 0, 0, w, h * 0.55, rgb(0x7fd0ff), rgb(0xd9f3ff));
            cairo_new_path(cr);
            ellipse(cr, w * 0.78, h * 0.14, w * 0.1, w * 0.1);
            fillFlat(cr, rgb(0xffe066));
            outline(cr, 5);
            cloud(cr, w * 0.25, h * 0.12, w * 0.14);
            cloud(cr, w * 0.55, h * 0.24, w * 0.1);
            verticalGradient(cr, 0, h * 0.42, w, h * 0.22, rgb(0x39a8e8), rgb(0x7fd0f0));
            for (int i = 0; i < 6; ++i) {
                cairo_new_path(cr);
                double y = h * (0.45 + i * 0.03);
                cairo_move_to(cr, 0, y);
                for (double x = 0; x <= w; x += 40) cairo_line_to(cr, x, y + 5 * std::sin(x / 40 * M_PI));
                strokeRound(cr, 3, kWhite, 0.6);
            }
            verticalGradient(cr, 0, h * 0.62, w, h * 0.38, rgb(0xffe7b0), rgb(0xf7cf86));
            for (int i = 0; i < 5; ++i) {
                cairo_new_path(cr);
                // The margin of 40 is wider than the star's radius of 26, so no star is cut off at
                // the sides. It needs w above 80.
                star(cr, rng.range(40, w - 40), rng.range(h * 0.72, h * 0.95), 26, 12, 5, rng.range(0, 60));
                fillShaded(cr, rgb(0xff9f8f));
                outline(cr, 4);
            }
            break;
        }
        case 2: {  // park
            verticalGradient(cr, 0, 0, w, h * 0.6, rgb(0x9fdcff), rgb(0xe6f7ff));
            cloud(cr, w * 0.3, h * 0.1, w * 0.13);
            cloud(cr, w * 0.75, h * 0.18, w * 0.1);
            cairo_new_path(cr);
            // The hill reaches 40 past the sides and the bottom, so its corners and the inked line
            // along those edges fall outside the picture. The hills in the later scenes do the
            // same.
            smoothClosed(cr, {{-40, h * 0.62},
                              {w * 0.3, h * 0.5},
                              {w * 0.7, h * 0.55},
                              {w + 40, h * 0.48},
                              {w + 40, h + 40},
                              {-40, h + 40}});
            fillShaded(cr, rgb(0x9ee07f));
            outline(cr, 5);
            tree(cr, w * 0.15, h * 0.6, w * 0.22);
            tree(cr, w * 0.86, h * 0.56, w * 0.26);
            for (int i = 0; i < 12; ++i) {
                static const Rgb c[] = {rgb(0xff8fb4), rgb(0xffd45c), rgb(0xb58cff), rgb(0xffffff)};
                // Twelve flowers over four colours give three of each. They start at 0.68 h, below
                // the hill's top edge.
                flower(cr, rng.range(30, w - 30), rng.range(h * 0.68, h * 0.97), rng.range(14, 22), c[i % 4]);
            }
            break;
        }
        case 3: {  // party room
            verticalGradient(cr, 0, 0, w, h, rgb(0xffe3ef), rgb(0xfff3d6));
            // Stripes 32 wide repeat every 64, leaving equal gaps. They stop at 0.7 h, where the
            // floor begins.
            for (double x = 0; x < w; x += 64) {
                cairo_new_path(cr);
                cairo_rectangle(cr, x, 0, 32, h * 0.7);
                fillFlat(cr, kWhite, 0.35);
                cairo_new_path(cr);
            }
            verticalGradient(cr, 0, h * 0.7, w, h * 0.3, rgb(0xd9b38c), rgb(0xc49a6c));
            // Both cords start and end 10 outside the picture, which hides their ends.
            bunting(cr, -10, w + 10, h * 0.05, 60);
            bunting(cr, -10, w + 10, h * 0.16, 50);
            static const Rgb c[] = {rgb(0xff6b6b), rgb(0x6fb8ff), rgb(0xffd45c), rgb(0x7fd47f), rgb(0xb58cff)};
            for (int i = 0; i < 6; ++i)
                balloon(cr, w * (0.1 + i * 0.16), h * (0.35 + 0.06 * (i % 2)), w * 0.06, c[i % 5]);
            for (int i = 0; i < 40; ++i) {
                cairo_new_path(cr);
                roundRect(cr, rng.range(0, w), rng.range(0, h * 0.68), 12, 6, 2);
                fillFlat(cr, c[i % 5]);
                cairo_new_path(cr);
            }
            break;
        }
        case 4: {  // starry night
            verticalGradient(cr, 0, 0, w, h, rgb(0x2d2a6e), rgb(0x6c4fa8));
            // Stars go in before the moon, planets and hill, so those cover any star that lands
            // behind them.
            for (int i = 0; i < 60; ++i)
                sparkleStar(cr, rng.range(0, w), rng.range(0, h * 0.75), rng.range(4, 12), rgb(0xfff3b0));
            cairo_new_path(cr);
            ellipse(cr, w * 0.25, h * 0.15, w * 0.1, w * 0.1);
            fillShaded(cr, rgb(0xfff0b8));
            outline(cr, 5);
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                // Each planet sits 0.1 w further right and a fixed 40 units lower, whatever the
                // height. The colours are indexed directly, so the loop must not outrun the array.
                ellipse(cr, w * (0.62 + i * 0.1), h * 0.3 + i * 40, w * 0.05, w * 0.05);
                static const Rgb planet[] = {rgb(0xff9fcf), rgb(0x7fd0ff), rgb(0xffc05c)};
                fillShaded(cr, planet[i]);
                outline(cr, 4);
            }
            cairo_new_path(cr);
            smoothClosed(cr,
                         {{-40, h * 0.8}, {w * 0.4, h * 0.72}, {w + 40, h * 0.78}, {w + 40, h + 40}, {-40, h + 40}});
            fillShaded(cr, rgb(0x4a3f8a));
            outline(cr, 5);
            break;
        }
        // Takes 5 and also any number without a case of its own.
        default: {  // candy land
            verticalGradient(cr, 0, 0, w, h, rgb(0xffd6ec), rgb(0xe0f0ff));
            for (int i = 0; i < 5; ++i) cloud(cr, rng.range(60, w - 60), rng.range(h * 0.05, h * 0.3), w * 0.09, 0.9);
            cairo_new_path(cr);
            smoothClosed(cr, {{-40, h * 0.7},
                              {w * 0.25, h * 0.62},
                              {w * 0.6, h * 0.68},
                              {w + 40, h * 0.6},
                              {w + 40, h + 40},
                              {-40, h + 40}});
            fillShaded(cr, rgb(0xffb3d9));
            outline(cr, 5);
            for (int i = 0; i < 5; ++i) {
                double x = w * (0.1 + i * 0.2), y = h * (0.62 + (i % 2) * 0.04);
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y - h * 0.14);
                // The stick is stroked twice: ink 12 wide, then white 6 wide, which leaves a rim
                // of 3 on either side.
                strokeRound(cr, 12, kInk);
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y - h * 0.14);
                strokeRound(cr, 6, kWhite);
                cairo_new_path(cr);
                ellipse(cr, x, y - h * 0.17, w * 0.07, w * 0.07);
                static const Rgb c[] = {rgb(0xff6b9a), rgb(0x6fb8ff), rgb(0xffd45c), rgb(0x7fd47f), rgb(0xb58cff)};
                fillShaded(cr, c[i]);
                outline(cr, 5);
                cairo_new_path(cr);
                // The arc stops at 4.5 radians, about 258 degrees, so it stays open like a swirl.
                // Without the fresh path, cairo would join its start to the current point with a
                // line.
                cairo_arc(cr, x, y - h * 0.17, w * 0.04, 0, 4.5);
                strokeRound(cr, 5, kWhite, 0.9);
            }
            for (int i = 0; i < 20; ++i) sparkleStar(cr, rng.range(0, w), rng.range(h * 0.7, h), 8, kWhite);
            break;
        }
    }
}

}  // namespace assetgen
