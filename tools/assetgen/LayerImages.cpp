// The layers the grooming tools cut, wipe or paint: drawn to fit their slots on each pet.
#include "LayerImages.h"

#include <cmath>
#include <functional>

#include "Rng.h"

namespace assetgen {

// Declared ahead of the unnamed namespace because drawLock calls both, while their definitions
// come after it.
void tuftPath(cairo_t* cr, Pt root, double angleDeg, double length, double width, double curl);
void tuftStrand(cairo_t* cr, Pt root, double angleDeg, double length, double curl, Rgb c);

namespace {

constexpr double kHairLine = 3.5;

// The angle is in degrees with y pointing up: 0 points right, 90 up, -90 down. The curl shifts the
// tip sideways by that many units.
struct TuftSpec {
    Pt root;
    double angle, length, width, curl;
    Rgb color;
};

// A lock of hair: all tufts get one outline around their union, so the lock reads as one
// fluffy mass, with a strand line in each tuft.
void drawLock(cairo_t* cr, const std::vector<TuftSpec>& tufts) {
    // The outline of all tufts is drawn first and the fills go over it, hiding the lines inside
    // the lock and leaving only its rim. Filling first would show a line round each tuft. Later
    // entries cover earlier ones, so the order of the list decides the overlap.
    cairo_new_path(cr);
    for (const TuftSpec& t : tufts) tuftPath(cr, t.root, t.angle, t.length, t.width, t.curl);
    outline(cr, kLine + 1);
    for (const TuftSpec& t : tufts) {
        cairo_new_path(cr);
        tuftPath(cr, t.root, t.angle, t.length, t.width, t.curl);
        fillShaded(cr, t.color);
        cairo_new_path(cr);
        tuftStrand(cr, t.root, t.angle, t.length, t.curl, darker(t.color, 0.28));
    }
}

// Tufts point down and lean away from x = 0 in proportion to their distance: with outward 0.12, a
// root at x = 100 gets -78 degrees and one at x = -100 gets -102, before the random spread.
void tuftsHanging(cairo_t* cr, Rng& rng, Rgb hair, const std::vector<Pt>& roots, double len, double width,
                  double spreadDeg, double outward) {
    // Callers list the top rows first; upper tufts must lie over the lower ones like shingles,
    // so they are drawn last.
    std::vector<TuftSpec> tufts;
    // Testing before the decrement lets the unsigned index count down to 0 without wrapping; an
    // empty list gives no pass.
    for (size_t i = roots.size(); i-- > 0;) {
        Pt r{roots[i].x + rng.signedUnit() * 5, roots[i].y + rng.signedUnit() * 5};
        double angle = -90 + rng.signedUnit() * spreadDeg + r.x * outward;
        int shade = rng.below(3);
        Rgb c = shade == 0 ? lighter(hair, 0.16) : (shade == 1 ? hair : mix(hair, darker(hair, 0.3), 0.35));
        // A braced list is evaluated left to right, so the random draws come in a fixed order.
        // Adding or moving a draw changes the tufts that follow.
        tufts.push_back(
            {r, angle, len * rng.range(0.85, 1.15), width * rng.range(0.9, 1.15), rng.signedUnit() * 12, c});
    }
    drawLock(cr, tufts);
}

// Rows run from y1 down to y0, the order tuftsHanging expects, and each second row is shifted by
// half a step. For (-34, 34, 70, 190, 32, 36) the rows lie at 190, 154, 118 and 82 with 3, 2, 3
// and 2 points. The 0.01 keeps rounding from dropping a point on the far edge. Both steps must be
// positive or the loops do not end.
std::vector<Pt> grid(double x0, double x1, double y0, double y1, double dx, double dy, bool stagger = true) {
    std::vector<Pt> pts;
    int row = 0;
    for (double y = y1; y >= y0 - 0.01; y -= dy, ++row) {
        double off = (stagger && row % 2) ? dx / 2 : 0;
        for (double x = x0 + off; x <= x1 + 0.01; x += dx) pts.push_back({x, y});
    }
    return pts;
}

// Keeps the order of the points, so a filtered grid still lists its top rows first.
std::vector<Pt> within(const std::vector<Pt>& pts, const std::function<bool(Pt)>& inside) {
    std::vector<Pt> out;
    for (Pt p : pts) {
        if (inside(p)) out.push_back(p);
    }
    return out;
}

// Points on the rim count as inside, and both radii must be non-zero. With centre (0, 200) and
// radii 150 and 130, the grid corner (-130, 300) gives 0.75 + 0.59 = 1.34 and is left out.
bool inEllipse(Pt p, double cx, double cy, double rx, double ry) {
    double dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Each slot has its own roots in world coordinates, filling the area the hair covers. A slot
// without a branch draws nothing and leaves the image as it was.
void longHair(cairo_t* cr, const PetLook& pet, const std::string& slot, Rng& rng) {
    Rgb hair = pet.hair;
    if (slot == "clean03") {
        auto roots = within(grid(-130, 130, 90, 300, 34, 38), [](Pt p) { return inEllipse(p, 0, 200, 150, 130); });
        tuftsHanging(cr, rng, hair, roots, 92, 40, 10, 0.12);
    } else if (slot == "clean05" || slot == "clean19") {
        std::vector<Pt> roots;
        // The sides are listed one after the other, so the top-first order holds within each side,
        // which is what the shingle overlap needs.
        for (int s : {-1, 1}) {
            for (Pt p : grid(-34, 34, 70, 190, 32, 36)) roots.push_back({p.x + 62.0 * s, p.y});
        }
        tuftsHanging(cr, rng, hair, roots, 68, 34, 8, 0.1);
    } else if (slot == "clean07") {
        std::vector<Pt> roots;
        for (int s : {-1, 1}) {
            for (Pt p : within(grid(-40, 40, 70, 170, 30, 34), [](Pt q) { return inEllipse(q, 0, 120, 56, 64); }))
                roots.push_back({p.x + 152.0 * s, p.y});
        }
        tuftsHanging(cr, rng, hair, roots, 72, 36, 10, 0.08);
    } else if (slot == "clean10") {
        std::vector<Pt> roots;
        for (double x = -120; x <= 120.1; x += 26) roots.push_back({x, 330 - std::abs(x) * 0.25});
        // Starting at -107 instead of -120 shifts this row by 13, half the step of 26, so its
        // tufts fill the gaps of the row above.
        for (double x = -107; x <= 107.1; x += 26) roots.push_back({x, 304 - std::abs(x) * 0.2});
        tuftsHanging(cr, rng, lighter(hair, 0.08), roots, 60, 32, 12, 0.35);
    } else if (slot == "clean09") {
        std::vector<Pt> centre = {{108, 216}, {148, 236}, {180, 272}, {196, 322}, {190, 362}};
        std::vector<TuftSpec> tufts;
        for (size_t i = 0; i < centre.size(); ++i) {
            // The direction at each point is taken towards the next one; the last point has no
            // next and uses straight up. From (108, 216) to (148, 236) it is about 27 degrees, so
            // the pair of tufts points to about 97 and -43, before the curl.
            double a = (i + 1 < centre.size())
                           ? std::atan2(centre[i + 1].y - centre[i].y, centre[i + 1].x - centre[i].x)
                           : M_PI / 2;
            for (int s : {-1, 1}) {
                double deg = a * 180 / M_PI + 70.0 * s;
                tufts.push_back({centre[i], deg, 62 * rng.range(0.9, 1.1), 36, rng.signedUnit() * 8,
                                 i % 2 ? hair : lighter(hair, 0.15)});
            }
        }
        // Added last so that it lies over the pairs and closes the end of the lock.
        tufts.push_back({centre.back(), 80, 66, 40, 8, lighter(hair, 0.1)});
        drawLock(cr, tufts);
    } else if (slot == "clean17") {
        auto roots = within(grid(-80, 80, 110, 200, 30, 30), [](Pt p) { return inEllipse(p, 0, 160, 96, 60); });
        tuftsHanging(cr, rng, lighter(hair, 0.12), roots, 62, 32, 10, 0.15);
    } else if (slot == "clean18") {
        std::vector<TuftSpec> tufts;
        for (int i = 0; i < 9; ++i) {
            // Nine roots from -88 to 88 on a shallow arch, fanning outwards: before the jitter the
            // angle falls from about 138 degrees on the left through 90 in the middle to about 42
            // on the right.
            double x = -88 + i * 22;
            tufts.push_back({{x, 572 + 20 * std::cos(x / 100)},
                             90 - x * 0.55 + rng.signedUnit() * 8,
                             58 * rng.range(0.9, 1.1),
                             32,
                             rng.signedUnit() * 10,
                             i % 2 ? hair : lighter(hair, 0.16)});
        }
        drawLock(cr, tufts);
    }
}

// Three rows, each below the one before, with the upper two bending down at the sides. The second
// is offset by half a step from the first. The strong outward factor of 0.28 turns a tuft at x =
// 104 to about -61 degrees.
void faceHair(cairo_t* cr, const PetLook& pet, Rng& rng) {
    std::vector<Pt> roots;
    for (double x = -104; x <= 104.1; x += 26) roots.push_back({x, 398 - std::abs(x) * 0.35});
    for (double x = -117; x <= 117.1; x += 26) roots.push_back({x, 368 - std::abs(x) * 0.3});
    for (double x = -80; x <= 80.1; x += 26) roots.push_back({x, 340});
    tuftsHanging(cr, rng, lighter(pet.hair, 0.1), roots, 70, 32, 8, 0.28);
}

// The slot picks the ear, with -1 for the left and 1 for the right, and the image number picks the
// outer edge or the inside. Positions are fractions of the ear's box, so the hair follows each
// pet's ear size.
void earHair(cairo_t* cr, const PetLook& pet, const LayerImage& img, Rng& rng) {
    int side = (img.slot == "clean12" || img.slot == "clean13" || img.slot == "clean16") ? -1 : 1;
    bool outer = img.image == "07" || img.image == "08";
    Box ear = earBox(pet.ears, side);
    cairo_save(cr);
    if (!earsInFront(pet.ears)) {
        // These ears stand behind the head: hair only where the ear shows.
        cairo_new_path(cr);
        // The rectangle reaches 200 beyond the ear on each side; its height is negative because y
        // points up and it starts at the top. Under the even-odd rule the head inside it is
        // crossed twice and drops out, so the clip keeps hair off the head.
        cairo_rectangle(cr, ear.left() - 200, ear.top() + 200, ear.w + 400, -(ear.h + 400));
        headPath(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // The winding rule must be back before drawLock fills anything, or areas where a path
        // overlaps itself would turn into holes.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    Rgb c = outer ? mix(pet.hair, pet.ear, 0.5) : lighter(pet.hair, 0.25);
    int n = outer ? 7 : 6;
    std::vector<TuftSpec> tufts;
    for (int i = 0; i < n; ++i) {
        // Half-step positions keep tufts off both ends: with 7 tufts, t runs from about 0.07 to
        // 0.93.
        double t = (i + 0.5) / n;
        double x, y, angle;
        if (outer) {
            // Along the outside edge, pointing away from the head.
            x = ear.cx + side * ear.w * 0.36;
            y = ear.top() - ear.h * (0.15 + 0.7 * t);
            // The left ear mirrors the right across the vertical: at t = 0.5 the angles are -5 and
            // 185, and the two always add up to 180.
            angle = side > 0 ? -20 + 30 * t : 200 - 30 * t;
        } else {
            x = ear.cx + side * ear.w * (0.05 - 0.12 * t);
            y = ear.cy - ear.h * 0.25 + ear.h * 0.45 * t;
            angle = 90 + side * (-25 + 18 * (i % 3));
        }
        tufts.push_back({{x, y},
                         angle + rng.signedUnit() * 8,
                         (outer ? 52 : 48) * rng.range(0.9, 1.1),
                         28,
                         rng.signedUnit() * 6,
                         i % 2 ? c : lighter(c, 0.15)});
    }
    drawLock(cr, tufts);
    cairo_restore(cr);
}

constexpr Rgb kMud = rgb(0xa5774b);
constexpr Rgb kMudDark = rgb(0x70482a);

void mudBlob(cairo_t* cr, Rng& rng, double cx, double cy, double r) {
    // A soft lumpy splat with a wet shine, and a few drops round it.
    cairo_new_path(cr);
    smoothClosed(cr, ellipsePoints(cx, cy, r, r * 0.82, 9, 0.16, rng.next()));
    fillShaded(cr, kMud, 0.93);
    outline(cr, 3.5, kMudDark, 0.85);
    cairo_new_path(cr);
    ellipse(cr, cx + r * 0.2, cy - r * 0.15, r * 0.45, r * 0.3);
    fillFlat(cr, kMudDark, 0.35);
    cairo_new_path(cr);
    shine(cr, cx - r * 0.35, cy + r * 0.3, r * 0.22, r * 0.12, 30, 0.5);
    // Drops start at 1.25 times the radius so that they stand apart from the splat: for a radius
    // of 32 they lie 40 to 48 out, with y squashed to 0.85, and are about 4 to 6 in radius.
    for (int i = 0; i < 3; ++i) {
        double a = rng.range(0, 2 * M_PI), d = r * rng.range(1.25, 1.5), sz = r * rng.range(0.12, 0.2);
        cairo_new_path(cr);
        ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.85, sz, sz * 0.9);
        fillFlat(cr, kMud, 0.93);
        outline(cr, 2, kMudDark, 0.8);
    }
}

void mud(cairo_t* cr, const std::string& slot, Rng& rng) {
    if (slot == "clean01") {
        for (Pt p : std::vector<Pt>{{-96, 356}, {84, 380}, {12, 312}, {126, 318}}) mudBlob(cr, rng, p.x, p.y, 32);
    } else if (slot == "clean05") {
        for (Pt p : std::vector<Pt>{{-64, 150}, {-56, 50}, {60, 110}, {70, 28}}) mudBlob(cr, rng, p.x, p.y, 30);
    } else {
        for (Pt p : std::vector<Pt>{{-150, 128}, {-178, 44}, {152, 96}, {180, 30}, {128, 160}})
            mudBlob(cr, rng, p.x, p.y, 29);
    }
}

// The gradient starts up and to the left of the centre, so the bubble looks lit from there. Alpha
// values above 1 are clamped by cairo: foam at 0.92 gets a solid rim, while the beard's 0.45 gives
// 0.65.
void bubble(cairo_t* cr, double cx, double cy, double r, double fillAlpha) {
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r, r);
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx - r * 0.3, cy + r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, fillAlpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.75, 0.86, 0.95, 1, fillAlpha * 0.8);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.8, 0.88, 1, fillAlpha + 0.2);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this one can
    // be dropped at once; keeping it would leak a pattern per bubble.
    cairo_pattern_destroy(pat);
    // The line grows with the bubble but not below 2.5, which applies up to a radius of about 27;
    // a radius of 48 gives 4.32.
    outline(cr, std::max(2.5, r * 0.09), rgb(0x8fc6ea));
    shine(cr, cx - r * 0.38, cy + r * 0.38, r * 0.24, r * 0.14, 40, 0.9);
    shine(cr, cx + r * 0.42, cy - r * 0.35, r * 0.08, r * 0.08, 0, 0.7);
}

void foam(cairo_t* cr, Rng& rng) {
    struct B {
        double x, y, r;
    };
    std::vector<B> list;
    for (double x = -140; x <= 140.1; x += 24) {
        // Columns shrink towards the sides, which rounds the foam: x = 4 spans about 291 to 418
        // and holds 6 bubbles, x = -140 spans 318 to 357 and holds 2.
        double top = 420 - std::abs(x) * 0.45, bottom = 290 + std::abs(x) * 0.2;
        for (double y = bottom; y <= top; y += 24)
            list.push_back({x + rng.signedUnit() * 6, y + rng.signedUnit() * 6, rng.range(16, 26)});
    }
    for (const B& b : list) bubble(cr, b.x, b.y, b.r, 0.92);
}

void beardBubble(cairo_t* cr) {
    struct B {
        double x, y, r;
    };
    for (const B& b : {B{0, 312, 48}, B{-62, 330, 34}, B{62, 332, 36}, B{-96, 296, 22}, B{96, 300, 24}, B{-30, 268, 20},
                       B{34, 270, 18}}) {
        bubble(cr, b.x, b.y, b.r, 0.45);
    }
}

void noseDirt(cairo_t* cr, Rng& rng) {
    // A smear across the nose and muzzle top, with specks: dirt, not a second nose.
    cairo_new_path(cr);
    smoothClosed(cr, {{-66, 420}, {-20, 446}, {40, 440}, {70, 414}, {52, 380}, {10, 368}, {-40, 374}});
    fillFlat(cr, kMud, 0.6);
    outline(cr, 3, kMudDark, 0.55);
    for (int i = 0; i < 9; ++i) {
        cairo_new_path(cr);
        double r = rng.range(4, 8);
        ellipse(cr, rng.range(-60, 62), rng.range(368, 440), r, r * 0.85);
        fillFlat(cr, kMudDark, 0.85);
        cairo_new_path(cr);
    }
}

void eyeShadow(cairo_t* cr) {
    for (int s : {-1, 1}) {
        double cx = 78.0 * s;
        cairo_new_path(cr);
        // The points run over the upper edge and back along a lower arch, forming a crescent 26
        // high in the middle that leaves the area under it free.
        smoothClosed(cr, {{cx - 36, 484},
                          {cx - 22, 518},
                          {cx, 530},
                          {cx + 22, 518},
                          {cx + 36, 484},
                          {cx + 16, 500},
                          {cx, 504},
                          {cx - 16, 500}});
        cairo_pattern_t* pat = cairo_pattern_create_linear(cx - 36, 0, cx + 36, 0);
        cairo_pattern_add_color_stop_rgba(pat, 0, 0.72, 0.48, 0.95, 0.92);
        cairo_pattern_add_color_stop_rgba(pat, 1, 1.0, 0.55, 0.78, 0.92);
        cairo_set_source(cr, pat);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pat);
        outline(cr, 2.5, rgb(0x8a4fb8), 0.8);
        for (Pt p : std::vector<Pt>{{cx - 12, 512}, {cx + 10, 516}, {cx + 22, 504}}) shine(cr, p.x, p.y, 3, 3, 0, 0.95);
    }
}

// Only adds to the current path, so both legs of a pair end up in one clip. For a slot not listed
// the path stays empty, and clipping to it in mist hides everything drawn there.
void partPathFor(cairo_t* cr, const PetLook& pet, const std::string& slot) {
    if (slot == "clean02" || slot == "clean28")
        headPath(cr);
    else if (slot == "clean04")
        bodyPath(cr);
    else if (slot == "clean06") {
        frontLegPath(cr, -1);
        frontLegPath(cr, 1);
    } else if (slot == "clean08") {
        backLegPath(cr, -1);
        backLegPath(cr, 1);
    } else if (slot == "clean25")
        earPath(cr, pet.ears, -1);
    else if (slot == "clean26")
        earPath(cr, pet.ears, 1);
    else if (slot == "clean27")
        tailPath(cr);
}

void mist(cairo_t* cr, const PetLook& pet, const std::string& slot, const Box& box, Rng& rng) {
    cairo_save(cr);
    cairo_new_path(cr);
    partPathFor(cr, pet, slot);
    // Clips intersect, so this slot keeps only the part of the head within the upper 55 percent of
    // the box. The clip below then applies to the rectangle.
    if (slot == "clean28") {
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, box.left(), box.top(), box.w, -box.h * 0.55);
    }
    cairo_clip(cr);
    // The number of puffs follows the area of the box: 260 by 200 gives 20 + 6 = 26 puffs and 26 /
    // 3 + 2 = 10 stars.
    int n = int(box.w * box.h / 2600) + 6;
    for (int i = 0; i < n; ++i) {
        double x = rng.range(box.left(), box.left() + box.w), y = rng.range(box.top() - box.h, box.top());
        double r = rng.range(26, 48);
        cairo_pattern_t* pat = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(pat, 0, 0.92, 0.97, 1, 0.75);
        cairo_pattern_add_color_stop_rgba(pat, 0.6, 0.85, 0.94, 1, 0.45);
        // Fading to zero alpha at the radius hides the edge of each circle, so neighbouring puffs
        // melt together.
        cairo_pattern_add_color_stop_rgba(pat, 1, 0.8, 0.92, 1, 0.0);
        cairo_set_source(cr, pat);
        cairo_new_path(cr);
        ellipse(cr, x, y, r, r);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
    }
    for (int i = 0; i < n / 3 + 2; ++i) {
        double x = rng.range(box.left() + 10, box.left() + box.w - 10),
               y = rng.range(box.top() - box.h + 10, box.top() - 10);
        cairo_new_path(cr);
        star(cr, x, y, 9, 3.5, 4, 0);
        fillFlat(cr, rgb(0x9fd8ff), 1.0);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Adds one closed shape without clearing the path, so drawLock can collect many; callers clear it
// first. Here d runs along the tuft and n is d turned 90 degrees counterclockwise. At -90 degrees
// n points right, so a positive curl moves the tip right.
void tuftPath(cairo_t* cr, Pt root, double angleDeg, double length, double width, double curl) {
    double a = angleDeg * M_PI / 180;
    Pt d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    double hw = width / 2;
    Pt left{root.x + n.x * hw, root.y + n.y * hw}, right{root.x - n.x * hw, root.y - n.y * hw};
    Pt tip{root.x + d.x * length + n.x * curl, root.y + d.y * length + n.y * curl};
    // A wavy lock: full near the root, a soft S towards a rounded point.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, left.x, left.y);
    cairo_curve_to(cr, left.x + d.x * length * 0.5 + n.x * hw * 0.45, left.y + d.y * length * 0.5 + n.y * hw * 0.45,
                   tip.x - d.x * length * 0.28 + n.x * hw * 0.5, tip.y - d.y * length * 0.28 + n.y * hw * 0.5, tip.x,
                   tip.y);
    cairo_curve_to(cr, tip.x - d.x * length * 0.22 - n.x * hw * 0.05, tip.y - d.y * length * 0.22 - n.y * hw * 0.05,
                   right.x + d.x * length * 0.45 - n.x * hw * 0.35, right.y + d.y * length * 0.45 - n.y * hw * 0.35,
                   right.x, right.y);
    // The base bulges back behind the root instead of ending in a straight cut; for a width of 40
    // it reaches 12 units back.
    cairo_curve_to(cr, right.x - d.x * hw * 0.8, right.y - d.y * hw * 0.8, left.x - d.x * hw * 0.8,
                   left.y - d.y * hw * 0.8, left.x, left.y);
    cairo_close_path(cr);
}

// Starts its own path and drops the current one, so it must come after the tuft has been filled
// and outlined. The line begins 20 percent along and stops short of the tip.
void tuftStrand(cairo_t* cr, Pt root, double angleDeg, double length, double curl, Rgb c) {
    double a = angleDeg * M_PI / 180;
    Pt d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    Pt tip{root.x + d.x * length + n.x * curl, root.y + d.y * length + n.y * curl};
    cairo_new_path(cr);
    cairo_move_to(cr, root.x + d.x * length * 0.2, root.y + d.y * length * 0.2);
    cairo_curve_to(cr, root.x + d.x * length * 0.5, root.y + d.y * length * 0.5, tip.x - d.x * length * 0.35,
                   tip.y - d.y * length * 0.35, tip.x - d.x * length * 0.16 + n.x * curl * 0.2,
                   tip.y - d.y * length * 0.16 + n.y * curl * 0.2);
    strokeRound(cr, 2.2, c, 0.6);
}

// A single tuft is outlined after its fill, unlike a lock, so the whole width of the line stays
// visible.
void tuft(cairo_t* cr, Pt root, double angleDeg, double length, double width, Rgb color, double curl) {
    cairo_new_path(cr);
    tuftPath(cr, root, angleDeg, length, width, curl);
    fillShaded(cr, color);
    outline(cr, kHairLine);
    tuftStrand(cr, root, angleDeg, length, curl, darker(color, 0.28));
}

cairo_surface_t* drawLayerImage(int pet, const LayerImage& img) {
    const PetLook& look = petLook(pet);
    Box box = layerBox(pet, img.slot);
    PartPic part(box);
    cairo_t* cr = part.pic.cr;
    // The seed depends only on the pet and image number, so pet 3 with image "07" gets 3007. Image
    // numbers must stay below 1000 to keep the pets' seeds apart, and std::stoi throws when the
    // text does not start with a number.
    Rng rng(uint64_t(pet) * 1000 + uint64_t(std::stoi(img.image)));
    switch (img.kind) {
        case LayerKind::LongHair:
            longHair(cr, look, img.slot, rng);
            break;
        case LayerKind::FaceHair:
            faceHair(cr, look, rng);
            break;
        case LayerKind::EarHair:
            earHair(cr, look, img, rng);
            break;
        case LayerKind::Mud:
            mud(cr, img.slot, rng);
            break;
        case LayerKind::NoseDirt:
            noseDirt(cr, rng);
            break;
        case LayerKind::BeardBubble:
            beardBubble(cr);
            break;
        case LayerKind::Foam:
            foam(cr, rng);
            break;
        case LayerKind::Mist:
            mist(cr, look, img.slot, box, rng);
            break;
        case LayerKind::EyeShadow:
            eyeShadow(cr);
            break;
    }
    cairo_surface_flush(part.pic.surface);
    // Takes an extra reference for the caller, who must release it with cairo_surface_destroy; it
    // keeps the surface alive after the local part is gone.
    return cairo_surface_reference(part.pic.surface);
}

}  // namespace assetgen
