// The small sprites stuck to the pet while it is groomed: soap bubbles, water drops, dirt
// spots, ear spots, and the hint arrow.
#include <cmath>
#include <cstdio>

#include "Draw.h"
#include "Rng.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Draws one bubble around (cx, cy) with all proportions tied to r, except for the minimum line
// width.
void soapBubble(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r, r);
    // The inner circle sits 0.3 r up and to the left of the centre, which moves the bright spot to
    // the side where the highlight goes.
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(pat, 0.7, 0.85, 0.93, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.95, 0.8, 1, 0.85);
    cairo_set_source(cr, pat);
    // Keeps the path, because the outline below strokes the same circle.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    // The floor of 2 keeps small bubbles readable: radius 22 gets 2.2, while 11 and 8 both get 2.
    outline(cr, std::max(2.0, r * 0.1), rgb(0x86bfe6));
    shine(cr, cx - r * 0.38, cy - r * 0.38, r * 0.26, r * 0.15, -40, 0.95);
}

void writeClean(Pack& pack) {
    {
        Pic pic(64, 64);
        // One big bubble with two small ones drawn over its right side, all within the 64 pixel
        // square.
        soapBubble(pic.cr, 28, 34, 22);
        soapBubble(pic.cr, 48, 18, 11);
        soapBubble(pic.cr, 50, 48, 8);
        pack.writePng("game/p003_game/clean/bubbles.png", pic.surface);
    }
    {
        Pic pic(44, 58);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        smoothClosed(cr, {{22, 4}, {34, 24}, {38, 38}, {30, 52}, {14, 52}, {6, 38}, {10, 24}});
        cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 58);
        cairo_pattern_add_color_stop_rgba(pat, 0, 0.7, 0.9, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(pat, 1, 0.35, 0.7, 1, 0.9);
        cairo_set_source(cr, pat);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pat);
        outline(cr, 3.5, rgb(0x3f86c8));
        shine(cr, 16, 34, 4, 8, 20, 0.9);
        pack.writePng("game/p003_game/clean/pet_water02.png", pic.surface);
    }
    // The number sets the seed, the colour and the size, so the three spots differ: base radii
    // grow from 24 by 19 to 28 by 21.
    for (int n = 1; n <= 3; ++n) {
        Pic pic(64, 64);
        cairo_t* cr = pic.cr;
        Rng rng(uint64_t(n) * 31);
        static const Rgb colors[3] = {rgb(0x9a6b42), rgb(0x7d7a52), rgb(0xa8784c)};
        cairo_new_path(cr);
        // Takes the first draw from the generator for the wobble of the outline; the specks below
        // use the following ones. An extra draw before this line would change the whole spot.
        smoothClosed(cr, ellipsePoints(32, 32, 22 + n * 2, 18 + n, 10, 0.18, rng.next()));
        fillShaded(cr, colors[n - 1], 0.95);
        outline(cr, 3, darker(colors[n - 1], 0.35));
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            ellipse(cr, rng.range(18, 46), rng.range(20, 44), 3.5, 3);
            fillFlat(cr, darker(colors[n - 1], 0.35), 0.8);
        }
        cairo_new_path(cr);
        shine(cr, 24, 24, 6, 3.5, -30, 0.45);
        char path[64];
        std::snprintf(path, sizeof path, "game/p003_game/clean/dirty%02d.png", n);
        pack.writePng(path, pic.surface);
    }
    // Ear spots: little fluff balls in seven colours.
    static const Rgb fluff[7] = {rgb(0xb8a48c), rgb(0x9e9488), rgb(0xc9ad7c), rgb(0xa7b4a0),
                                 rgb(0xbfa0a0), rgb(0x9fa9b8), rgb(0xc4b494)};
    // Counts from 0, unlike the dirt spots, so n indexes the colours directly and the files run
    // from pipe_0 to pipe_6.
    for (int n = 0; n <= 6; ++n) {
        Pic pic(52, 52);
        cairo_t* cr = pic.cr;
        std::vector<Pt> pts;
        for (int i = 0; i < 20; ++i) {
            // Alternating radii of 21 and 15 over 20 points give ten soft tufts once the curve is
            // smoothed.
            double a = 2 * M_PI * i / 20, r = (i % 2) ? 15 : 21;
            pts.push_back({26 + r * std::cos(a), 26 + r * std::sin(a)});
        }
        cairo_new_path(cr);
        smoothClosed(cr, pts);
        fillShaded(cr, fluff[n]);
        outline(cr, 3, darker(fluff[n], 0.45));
        shine(cr, 20, 20, 5, 3, -30, 0.5);
        char path[64];
        std::snprintf(path, sizeof path, "game/p003_game/clean/pipe_%d.png", n);
        pack.writePng(path, pic.surface);
    }
    {
        // Points right: the scene anchors it at its tip (1, 0.5).
        Pic pic(96, 64);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        // Symmetric around y = 32, half the picture height, so the tip lies on the middle row that
        // the anchor refers to.
        polygon(cr, {{6, 22}, {52, 22}, {52, 6}, {90, 32}, {52, 58}, {52, 42}, {6, 42}});
        fillShaded(cr, rgb(0xffd23f));
        outline(cr, 5);
        pack.writePng("game/p003_game/clean/arrowhead.png", pic.surface);
    }
}

}  // namespace

void addCleanPictureTasks(Tasks& tasks) {
    tasks.push_back({"cleaning sprites", 0.3, true, writeClean});
}

}  // namespace assetgen
