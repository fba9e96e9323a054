// Clothes, shoes and hair: one picture per dress slot a garment covers, drawn to fit the
// dog's body, plus the garment's board icon.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DogModel.h"
#include "Grooming.h"
#include "Items.h"
#include "LayerImages.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Draws dog garments as vector shapes and writes them out as PNG files. A garment is picked by a
// number counted from 1 and a part of it by a slot name; the coverage tests say which pairs exist,
// and the drawing functions turn a pair into shapes in body coordinates, where y grows upward. The
// tasks loop over numbers and slots, test coverage first and then draw, once into the slot's own
// picture and again into a combined icon. drawGarment follows the same order for a single slot of
// a dressed dog. Nothing here checks a number's upper limit, so callers must stay within the
// counts.
struct Palette {
    Rgb main, accent, extra;
};

// Row n - 1 belongs to garment n, so the rows must stay in step with the cover lists and with the
// switch cases in the drawing functions.
constexpr Palette kClothColors[kClothCount] = {
    {rgb(0xff6f6f), rgb(0xffd45c), rgb(0xffffff)},  // 1 T-shirt
    {rgb(0x5b9cf0), rgb(0xffd45c), rgb(0xe8f1ff)},  // 2 overalls
    {rgb(0xffa6cf), rgb(0xffffff), rgb(0xff6fa8)},  // 3 princess
    {rgb(0x4f7be8), rgb(0xff5a5a), rgb(0xffd45c)},  // 4 superhero
    {rgb(0xffffff), rgb(0x3f6fd8), rgb(0xff6f6f)},  // 5 sailor
    {rgb(0x7fcf8a), rgb(0xffffff), rgb(0xff8f5c)},  // 6 winter sweater
    {rgb(0xd9b3ff), rgb(0xff9fcf), rgb(0xffffff)},  // 7 tutu
    {rgb(0xffd23f), rgb(0xfff3b0), rgb(0x5fa8e8)},  // 8 raincoat
    {rgb(0xa8d8ff), rgb(0xfff3a0), rgb(0xffffff)},  // 9 pyjamas
    {rgb(0x464a5c), rgb(0xffffff), rgb(0xff5a7a)},  // 10 tuxedo
};

// n must lie in 1..kClothCount, as it indexes the table unchecked. Each slot listed for a garment
// needs a matching branch in the function drawCloth picks for it, or the slot's picture comes out
// blank.
bool clothCovers(int n, const std::string& slot) {
    // Built once on the first call; the language makes that initialisation thread-safe, which
    // matters because tasks run on several threads.
    static const std::vector<std::string> covers[kClothCount] = {
        {"dress02", "dress04", "dress05"},
        {"dress02", "dress10", "dress11", "dress16"},
        {"dress02", "dress12", "dress14", "dress03"},
        {"dress02", "dress13", "dress14"},
        {"dress02", "dress03", "dress04", "dress05"},
        {"dress02", "dress04", "dress05", "dress17"},
        {"dress12", "dress15", "dress03"},
        {"dress02", "dress04", "dress05", "dress13"},
        {"dress02", "dress04", "dress05", "dress10", "dress11"},
        {"dress02", "dress03", "dress14", "dress16"},
    };
    const auto& list = covers[n - 1];
    return std::find(list.begin(), list.end(), slot) != list.end();
}

// Fills the part of `path` above `fromY` with the garment colour, lets `pattern` draw inside,
// and inks the part's outline and the hem.
template <class Path, class Pattern>
void cover(cairo_t* cr, Path path, double fromY, double toY, Rgb color, Pattern pattern) {
    cairo_save(cr);
    cairo_new_path(cr);
    path();
    cairo_clip(cr);
    cairo_new_path(cr);
    // The rectangle is 800 wide just to be wider than the shape; the clip trims it to the path.
    cairo_rectangle(cr, -400, fromY, 800, toY - fromY);
    fillShaded(cr, color);
    cairo_new_path(cr);
    pattern();
    cairo_new_path(cr);
    cairo_move_to(cr, -400, fromY);
    cairo_line_to(cr, 400, fromY);
    outline(cr, kLine);
    // A real upper edge gets its own ink line: the overalls stop at 250 and are inked there, while
    // 1e4 means the garment runs to the top of the path and has no edge to draw.
    if (toY < 1000) {
        cairo_move_to(cr, -400, toY);
        cairo_line_to(cr, 400, toY);
        outline(cr, kLine);
    }
    cairo_restore(cr);
    // The path clip is gone after the restore. Under it only the inner half of the outline's width
    // would show; the band clip keeps the full width and merely stops the line at the garment's
    // edges.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -400, fromY, 800, toY - fromY);
    cairo_clip(cr);
    cairo_new_path(cr);
    path();
    outline(cr, kLine);
    cairo_restore(cr);
}

// Both ends are included, so equal y0 and y1 give exactly one stripe, as in stripes(cr, 96, 96, 1,
// 22, ...). The step must be above zero even then, or the loop would not end. Lines span -400 to
// 400 and rely on the caller's clip to cut them to shape.
void stripes(cairo_t* cr, double y0, double y1, double step, double width, Rgb c) {
    for (double y = y0; y <= y1; y += step) {
        cairo_new_path(cr);
        cairo_move_to(cr, -400, y);
        cairo_line_to(cr, 400, y);
        strokeRound(cr, width, c);
    }
}

// Lays dots in staggered rows. The step serves both directions and must be above zero.
void dotPattern(cairo_t* cr, double x0, double x1, double y0, double y1, double step, double r, Rgb c) {
    int row = 0;
    for (double y = y0; y <= y1; y += step, ++row) {
        // Odd rows start half a step further right: with x0 = -200 and step 30, row 0 begins at
        // -200 and row 1 at -185.
        for (double x = x0 + (row % 2) * step / 2; x <= x1; x += step) {
            cairo_new_path(cr);
            ellipse(cr, x, y, r, r);
            fillFlat(cr, c);
        }
    }
    // Leaves no dot in the current path for whatever the caller draws next.
    cairo_new_path(cr);
}

// Draws the dress02 part. The first number given to cover is the hem height, so a lower value
// makes a longer garment: 110 for garment 1, 36 for garment 4.
void torso(cairo_t* cr, int n, const Palette& p) {
    auto body = [&] { bodyPath(cr); };
    switch (n) {
        case 1:
            cover(cr, body, 110, 1e4, p.main, [&] {
                cairo_new_path(cr);
                star(cr, 0, 190, 40, 18, 5, 0);
                paint(cr, p.accent, 4);
            });
            break;
        case 2:
            // The only torso with a real upper edge: the band ends at 250, so cover inks a line
            // there, and the buttons at 236 with radius 9 sit just under it.
            cover(cr, body, 40, 250, p.main, [&] {
                cairo_new_path(cr);
                roundRect(cr, -60, 150, 120, 80, 14);
                paint(cr, lighter(p.main, 0.2), 4);
                for (double x : {-44.0, 44.0}) {
                    cairo_new_path(cr);
                    ellipse(cr, x, 236, 9, 9);
                    paint(cr, p.accent, 3);
                }
            });
            break;
        case 3:
            cover(cr, body, 130, 1e4, p.main, [&] { dotPattern(cr, -140, 140, 150, 330, 34, 6, p.accent); });
            break;
        case 4:
            cover(cr, body, 36, 1e4, p.main, [&] { stripes(cr, 96, 96, 1, 22, p.accent); });
            break;
        case 5:
            // Six stripes, at 130, 170, 210, 250, 290 and 330.
            cover(cr, body, 100, 1e4, p.main, [&] { stripes(cr, 130, 330, 40, 10, lighter(p.accent, 0.55)); });
            break;
        case 6:
            cover(cr, body, 90, 1e4, p.main, [&] {
                stripes(cr, 104, 104, 1, 14, p.accent);
                // Seven columns, 40 apart, each with one small curve per row; the middle point is
                // 14 lower than its ends, so every curve sags like a shallow V.
                for (double x = -120; x <= 120; x += 40) {
                    cairo_new_path(cr);
                    smoothOpen(cr, {{x - 12, 190}, {x, 176}, {x + 12, 190}});
                    strokeRound(cr, 6, p.accent);
                    cairo_new_path(cr);
                    smoothOpen(cr, {{x - 12, 240}, {x, 226}, {x + 12, 240}});
                    strokeRound(cr, 6, p.extra);
                }
            });
            break;
        case 8:
            cover(cr, body, 50, 1e4, p.main, [&] {
                for (double y : {130.0, 190.0, 250.0}) {
                    cairo_new_path(cr);
                    ellipse(cr, 0, y, 10, 10);
                    paint(cr, p.extra, 3);
                }
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 40);
                cairo_line_to(cr, 0, 330);
                strokeRound(cr, 4, kInk, 0.6);
            });
            break;
        case 9:
            cover(cr, body, 60, 1e4, p.main, [&] {
                for (Pt q : std::vector<Pt>{{-90, 120}, {40, 100}, {-30, 200}, {90, 220}, {-100, 270}, {20, 300}}) {
                    cairo_new_path(cr);
                    star(cr, q.x, q.y, 16, 7, 5, 10);
                    paint(cr, p.accent, 3);
                }
            });
            break;
        case 10:
            cover(cr, body, 50, 1e4, p.main, [&] {
                cairo_new_path(cr);
                // A wedge with its point down at 120 and its wide side at 340. The dots come
                // afterwards because they lie on top of it.
                polygon(cr, {{-46, 340}, {46, 340}, {0, 120}});
                fillFlat(cr, p.accent);
                outline(cr, 4);
                for (double y : {170.0, 210.0}) {
                    cairo_new_path(cr);
                    ellipse(cr, 0, y, 7, 7);
                    fillFlat(cr, kInk);
                }
                cairo_new_path(cr);
            });
            break;
        // Garment 7 ends up here if asked for a torso; its cover list has no dress02, so the
        // callers that test coverage do not ask.
        default:
            break;
    }
}

// side is -1 or 1 and picks the leg through frontLegPath. As on the torso, the hem height sets the
// length: 150 for garment 1 leaves much more of the leg bare than 70 for garment 6.
void sleeve(cairo_t* cr, int n, const Palette& p, int side) {
    auto leg = [&] { frontLegPath(cr, side); };
    switch (n) {
        case 1:
            // A plain sleeve still has to pass a pattern, hence the empty one.
            cover(cr, leg, 150, 1e4, p.main, [] {});
            break;
        case 5:
            cover(cr, leg, 140, 1e4, p.main, [&] { stripes(cr, 150, 150, 1, 10, p.accent); });
            break;
        case 6:
            cover(cr, leg, 70, 1e4, p.main, [&] { stripes(cr, 84, 84, 1, 12, p.accent); });
            break;
        case 8:
            cover(cr, leg, 80, 1e4, p.main, [&] { stripes(cr, 92, 92, 1, 10, p.accent); });
            break;
        case 9:
            cover(cr, leg, 76, 1e4, p.main, [&] { dotPattern(cr, -200, 200, 90, 220, 30, 6, p.accent); });
            break;
        default:
            break;
    }
}

void trouser(cairo_t* cr, int n, const Palette& p, int side) {
    auto leg = [&] { backLegPath(cr, side); };
    if (n == 2)
        cover(cr, leg, 44, 1e4, p.main, [&] {
            cairo_new_path(cr);
            // side * 140 - 22 centres the 44-wide patch on the leg: it spans 118 to 162 for side 1
            // and -162 to -118 for side -1.
            roundRect(cr, side * 140.0 - 22, 90, 44, 36, 8);
            paint(cr, lighter(p.main, 0.2), 3);
        });
    // The dots range over both legs' width; the clip in cover keeps those that fall on this leg.
    if (n == 9) cover(cr, leg, 40, 1e4, p.main, [&] { dotPattern(cr, -260, 260, 50, 200, 30, 6, p.accent); });
}

void collar(cairo_t* cr, int n, const Palette& p) {
    if (n == 3) {  // lace collar
        // Seven overlapping scallops, 34 apart and 44 wide. The middle one sits at 296 and the
        // outer ones at 278, which bends the row into an arc.
        for (int i = -3; i <= 3; ++i) {
            cairo_new_path(cr);
            ellipse(cr, i * 34.0, 296 - std::abs(i) * 6.0, 22, 18);
            paint(cr, p.accent, 4);
        }
    } else if (n == 5) {  // sailor collar with a tie
        cairo_new_path(cr);
        smoothClosed(cr, {{-130, 330}, {-110, 270}, {0, 250}, {110, 270}, {130, 330}, {0, 300}});
        paint(cr, p.accent);
        cairo_new_path(cr);
        polygon(cr, {{-20, 262}, {20, 262}, {30, 236}, {0, 250}, {-30, 236}});
        paint(cr, p.extra, 4);
        stripes(cr, 0, 0, 1, 0, p.main);
    } else if (n == 7) {  // neck ribbon
        cairo_new_path(cr);
        // The ribbon goes down before the heart, which is centred on it and hides its middle.
        roundRect(cr, -110, 286, 220, 26, 12);
        paint(cr, p.accent, 5);
        cairo_new_path(cr);
        heartWorld(cr, 0, 296, 40);
        paint(cr, p.extra, 4);
    } else if (n == 10) {  // shirt collar
        // One wing written once and mirrored through s; both meet at (0, 300).
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            polygon(cr, {{0, 300}, {s * 70.0, 338}, {s * 60.0, 270}});
            paint(cr, p.accent, 5);
        }
    }
}

void skirt(cairo_t* cr, int n, const Palette& p) {
    if (n == 3) {
        cairo_new_path(cr);
        // Runs from the waist at 150 down the right side, back along the wavy hem and up the left.
        // There is no body clip here, so these points alone give the skirt its shape.
        smoothClosed(cr, {{-120, 150},
                          {120, 150},
                          {170, 60},
                          {180, 30},
                          {120, 24},
                          {60, 34},
                          {0, 24},
                          {-60, 34},
                          {-120, 24},
                          {-180, 30},
                          {-170, 60}});
        paint(cr, p.main);
        dotPattern(cr, -150, 150, 50, 130, 36, 6, p.accent);
        cairo_new_path(cr);
        // Follows the hem's waves 6 to 8 units higher, so the two point lists must be changed
        // together.
        smoothOpen(cr, {{-178, 38}, {-120, 30}, {-60, 40}, {0, 30}, {60, 40}, {120, 30}, {178, 38}});
        strokeRound(cr, 8, p.accent);
    } else if (n == 7) {  // tutu: layered puffs
        // Row 0 is the accent row at 120, row 1 the main-colour row at 80. Row 1 is painted
        // second, so its puffs overlap the row above.
        for (int row = 0; row < 2; ++row) {
            for (int i = -4; i <= 4; ++i) {
                cairo_new_path(cr);
                ellipse(cr, i * 40.0, 120 - row * 40.0, 36, 30);
                paint(cr, row ? p.main : p.accent, 4);
            }
        }
    }
}

// Serves dress13 for garments 4 and 8. The shape does not follow the body path; whether it lies
// behind or in front of other parts is decided by the slot order, not here.
void cape(cairo_t* cr, int n, const Palette& p) {
    if (n == 4) {
        cairo_new_path(cr);
        smoothClosed(cr, {{-120, 330},
                          {120, 330},
                          {200, 120},
                          {220, 60},
                          {150, 70},
                          {80, 56},
                          {0, 70},
                          {-80, 56},
                          {-150, 70},
                          {-220, 60},
                          {-200, 120}});
        paint(cr, p.accent);
    } else if (n == 8) {  // hood and back of the raincoat
        cairo_new_path(cr);
        smoothClosed(cr,
                     {{-140, 330}, {-190, 230}, {-180, 90}, {-100, 60}, {100, 60}, {180, 90}, {190, 230}, {140, 330}});
        paint(cr, darker(p.main, 0.08));
    }
}

// Garment 4 gets the emblem and returns early. Every other number falls through to a bow in its
// extra colour; the cover lists send garments 3 and 10 that way.
void bowOrEmblem(cairo_t* cr, int n, const Palette& p) {
    if (n == 4) {
        cairo_new_path(cr);
        smoothClosed(cr, {{0, 306}, {54, 290}, {60, 250}, {0, 216}, {-60, 250}, {-54, 290}});
        paint(cr, p.extra);
        cairo_new_path(cr);
        star(cr, 0, 262, 26, 12, 5, 0);
        paint(cr, p.accent, 4);
        return;
    }
    Rgb c = p.extra;
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        smoothClosed(cr, {{0, 262}, {s * 60.0, 296}, {s * 72.0, 262}, {s * 60.0, 228}});
        paint(cr, c);
    }
    cairo_new_path(cr);
    // Both loops start at (0, 262), so the knot is painted last to cover the point where they
    // join.
    ellipse(cr, 0, 262, 16, 18);
    paint(cr, darker(c, 0.1));
}

// Takes no garment number: it draws the same bow around (176, 300) for any palette, and only the
// cover lists limit it to garment 7.
void tailBow(cairo_t* cr, const Palette& p) {
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        smoothClosed(cr, {{176, 300}, {176 + s * 50.0, 330}, {176 + s * 60.0, 300}, {176 + s * 50.0, 270}});
        paint(cr, p.accent);
    }
    cairo_new_path(cr);
    ellipse(cr, 176, 300, 14, 16);
    paint(cr, p.main);
}

// Uses cover with a narrow band, 104 to 136, so the belt takes the body's width and gets ink on
// both edges. The buckle, 106 to 134, leaves 2 units free at each edge.
void belt(cairo_t* cr, int n, const Palette& p) {
    Rgb c = n == 2 ? darker(p.main, 0.2) : p.extra;
    cover(
        cr, [&] { bodyPath(cr); }, 104, 136, c,
        [&] {
            cairo_new_path(cr);
            roundRect(cr, -22, 106, 44, 28, 6);
            paint(cr, rgb(0xffd45c), 4);
        });
}

void scarf(cairo_t* cr, const Palette& p) {
    cairo_new_path(cr);
    smoothClosed(cr, {{-140, 320}, {-120, 270}, {0, 250}, {120, 270}, {140, 320}, {0, 300}});
    fillShaded(cr, p.extra);
    cairo_save(cr);
    // Turns the scarf shape, still the current path, into a clip for the stripes. The save and
    // restore around it matter: clips only ever shrink, so without the restore the hanging end
    // below would be cut to its overlap with the neck part.
    cairo_clip_preserve(cr);
    stripes(cr, 250, 330, 24, 10, p.accent);
    cairo_restore(cr);
    outline(cr);
    cairo_new_path(cr);
    roundRect(cr, 60, 180, 46, 100, 14);
    fillShaded(cr, p.extra);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    stripes(cr, 180, 280, 24, 10, p.accent);
    cairo_restore(cr);
    outline(cr);
}

// Does not test coverage itself, so callers ask clothCovers first. Some branches ignore the
// garment number: drawCloth(cr, 1, "dress17") would draw a scarf for garment 1. An unknown slot
// draws nothing.
void drawCloth(cairo_t* cr, int n, const std::string& slot) {
    const Palette& p = kClothColors[n - 1];
    if (slot == "dress02")
        torso(cr, n, p);
    else if (slot == "dress04")
        sleeve(cr, n, p, -1);
    else if (slot == "dress05")
        sleeve(cr, n, p, 1);
    else if (slot == "dress10")
        trouser(cr, n, p, -1);
    else if (slot == "dress11")
        trouser(cr, n, p, 1);
    else if (slot == "dress03")
        collar(cr, n, p);
    else if (slot == "dress12")
        skirt(cr, n, p);
    else if (slot == "dress13")
        cape(cr, n, p);
    else if (slot == "dress14")
        bowOrEmblem(cr, n, p);
    else if (slot == "dress15")
        tailBow(cr, p);
    else if (slot == "dress16")
        belt(cr, n, p);
    else if (slot == "dress17")
        scarf(cr, p);
}

// Shoes: every pair covers all four paws except the bunny slippers, which are front paws only.
bool shoeCovers(int n, const std::string& slot) {
    if (n == 7) return slot == "dress06" || slot == "dress07";
    // True for any slot name at all, not just paws, so the caller must already know that the slot
    // is a shoe slot.
    return true;
}

void drawShoe(cairo_t* cr, int n, const std::string& slot) {
    static const Rgb colors[kShoeCount] = {rgb(0xff5f5f), rgb(0xffd23f), rgb(0xffb0d0), rgb(0x7fb8ff), rgb(0xc8935a),
                                           rgb(0xa8703f), rgb(0xffffff), rgb(0xcfd8e8), rgb(0x7fd47f), rgb(0xa77bf0)};
    Rgb c = colors[n - 1];
    // Position comes from the slot name alone. Anything but dress06 and dress07 counts as a back
    // paw, and anything but dress06 and dress08 as side 1.
    bool front = slot == "dress06" || slot == "dress07";
    int side = (slot == "dress06" || slot == "dress08") ? -1 : 1;
    // cx is the paw's centre, w half the shoe's width and top its height; pairs 2, 4, 6 and 9 are
    // the tall ones. For dress07 and pair 1 that gives cx 64, w 56 and top 34, so the sole below
    // spans x from 6 to 122.
    double cx = front ? 64.0 * side : 160.0 * side, w = front ? 56 : 58,
           top = (n == 2 || n == 6 || n == 9 || n == 4) ? 58 : 34;
    cairo_new_path(cr);
    smoothClosed(
        cr, {{cx - w, -6}, {cx + w, -6}, {cx + w + 4, 16}, {cx + w - 6, top}, {cx - w + 6, top}, {cx - w - 4, 16}});
    fillShaded(cr, c);
    cairo_save(cr);
    // Keeps the stripes, dots and star inside the shoe. The parts after the restore are unclipped
    // so that they may reach past its top.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    if (n == 4) stripes(cr, 6, top, 14, 6, rgb(0xffffff));
    if (n == 8) dotPattern(cr, cx - w, cx + w, 4, top, 14, 3, rgb(0xffffff));
    if (n == 10 || n == 1) {
        cairo_new_path(cr);
        star(cr, cx, 24, 11, 5, 5, 0);
        paint(cr, rgb(0xffffff), 2.5);
    }
    cairo_restore(cr);
    outline(cr);
    // The sole.
    cairo_new_path(cr);
    // Painted after the upper, from -10 to 4, so it hides the upper's lower edge at -6.
    roundRect(cr, cx - w - 2, -10, 2 * w + 4, 14, 7);
    paint(cr, n == 6 ? rgb(0x6b4426) : rgb(0xf7f3ee), 4);
    if (n == 1 || n == 10) {
        // Three slanted laces hung from top, so they move with the shoe's height; at top 34 they
        // run from 22 up to 30.
        for (int i = -1; i <= 1; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + i * 14 - 8, top - 12);
            cairo_line_to(cr, cx + i * 14 + 8, top - 4);
            strokeRound(cr, 4, rgb(0xffffff));
        }
    }
    if (n == 7) {  // bunny ears on the slippers
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            // The centre is 10 above the shoe's top and the half height 18, so each ear starts on
            // the shoe and stands out above it.
            ellipse(cr, cx + s * 20, top + 10, 10, 18);
            paint(cr, rgb(0xffffff), 3);
        }
    }
    if (n == 9) {  // frog eyes
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            // Centred on the top edge, so half of each eye rises above the shoe.
            ellipse(cr, cx + s * 22, top, 12, 12);
            paint(cr, rgb(0xffffff), 3);
            cairo_new_path(cr);
            ellipse(cr, cx + s * 22, top, 5, 5);
            fillFlat(cr, kInk);
            cairo_new_path(cr);
        }
    }
}

// Draws hair number n for dress01. Most styles combine two shared pieces, the cap and the row of
// curls, with extras of their own; what is painted before the cap ends up partly under it. n
// indexes the colours unchecked.
void drawHair(cairo_t* cr, int n) {
    static const Rgb colors[kHairCount] = {rgb(0xf7c948), rgb(0xff9fcf), rgb(0x5f9cff), rgb(0x9a5c32), rgb(0xf08a4b),
                                           rgb(0xff7f7f), rgb(0x6fd46f), rgb(0xa77bf0), rgb(0xffe27a), rgb(0xff9a3d)};
    Rgb c = colors[n - 1];
    // The crown goes from ear to ear over a peak at 676 and returns along a wavy fringe near 550.
    // Colour is a parameter because style 6 does not use its table colour.
    auto cap = [&](Rgb color) {
        cairo_new_path(cr);
        smoothClosed(cr, {{-206, 480},
                          {-196, 580},
                          {-140, 650},
                          {0, 676},
                          {140, 650},
                          {196, 580},
                          {206, 480},
                          {176, 470},
                          {150, 540},
                          {90, 556},
                          {30, 540},
                          {-30, 556},
                          {-90, 540},
                          {-150, 546},
                          {-178, 470}});
        paint(cr, color);
        for (double x : {-100.0, -20.0, 60.0, 130.0}) {
            cairo_new_path(cr);
            smoothOpen(cr, {{x, 640 - std::abs(x) * 0.3}, {x + 10, 600}, {x - 4, 560}});
            strokeRound(cr, 3, darker(color, 0.3), 0.5);
        }
    };
    // Sets 17 curls along the upper half of an ellipse around (0, 500), from right to left,
    // cycling through the shades. The list must not be empty, as its size is the divisor.
    auto curls = [&](const std::vector<Rgb>& shades) {
        int i = 0;
        for (double a = 0.05; a <= M_PI - 0.05; a += 0.18, ++i) {
            double x = 200 * std::cos(a), y = 500 + 150 * std::sin(a);
            cairo_new_path(cr);
            ellipse(cr, x, y, 36, 34);
            paint(cr, shades[size_t(i) % shades.size()], 5);
        }
    };
    switch (n) {
        case 1:
            cap(c);
            curls({c, lighter(c, 0.2)});
            break;
        case 2:
            cap(c);
            break;
        case 3:
            // No cap here. The tufts start 20 apart, the length-like argument goes 82, 96, 110,
            // 96, 82, and the two shades alternate.
            for (int i = 0; i < 5; ++i)
                tuft(cr, {-40.0 + i * 20, 600}, 90 + (i - 2) * 6, 110 - std::abs(i - 2) * 14, 40,
                     i % 2 ? c : lighter(c, 0.2));
            break;
        case 4:
            cap(c);
            tuft(cr, {150, 640}, 35, 120, 56, c, -20);
            cairo_new_path(cr);
            // Placed on the tuft's starting point and painted last, so it hides where the tuft
            // meets the cap.
            heartWorld(cr, 150, 640, 44);
            paint(cr, rgb(0xff5a5a), 4);
            break;
        case 5:
            // The buns come before the cap so that its edge covers their lower part.
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                smoothClosed(cr, ellipsePoints(s * 120.0, 650, 48, 46, 10, 0.05, 3));
                paint(cr, c);
            }
            cap(c);
            break;
        case 6:
            cap(rgb(0xffd45c));
            curls({rgb(0xff6f6f), rgb(0xffa25c), rgb(0xffd45c), rgb(0x7fd47f), rgb(0x6fb8ff), rgb(0xb58cff)});
            break;
        case 7:
            cap(c);
            for (int i = 0; i < 7; ++i) {
                // Spikes stand 50 apart with bases 52 wide, so neighbours just overlap. Bases and
                // tips drop with distance from the middle to follow the cap: from 620 and 700 at x
                // = 0 to 575 and 647.5 at x = 150.
                double x = -150 + i * 50;
                cairo_new_path(cr);
                polygon(cr, {{x - 26, 620 - std::abs(x) * 0.3},
                             {x, 700 - std::abs(x) * 0.35},
                             {x + 26, 620 - std::abs(x) * 0.3}});
                paint(cr, i % 2 ? c : lighter(c, 0.2), 5);
            }
            break;
        case 8:
            cairo_new_path(cr);
            smoothClosed(cr, ellipsePoints(0, 600, 214, 100, 22, 0.08, 9));
            paint(cr, c);
            for (Pt q : std::vector<Pt>{{-120, 620}, {-40, 650}, {60, 640}, {140, 610}, {0, 580}}) {
                cairo_new_path(cr);
                smoothOpen(cr, {{q.x - 14, q.y}, {q.x, q.y + 12}, {q.x + 14, q.y}});
                strokeRound(cr, 3, darker(c, 0.3), 0.5);
            }
            break;
        case 9:
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                // x is the rectangle's left edge, not its centre: 150 and -206 with width 56 give
                // mirrored spans. Both are painted before the cap, which then covers their tops.
                roundRect(cr, s > 0 ? 150 : -206, 462, 56, 160, 24);
                paint(cr, c);
            }
            cap(c);
            cairo_new_path(cr);
            smoothOpen(cr, {{-190, 570}, {-100, 630}, {0, 646}, {100, 630}, {190, 570}});
            // The band is stroked twice along the same curve, first 22 wide in ink and then 14
            // wide in colour, which leaves a 4-unit ink border on each side. The two point lists
            // must stay identical.
            strokeRound(cr, 22, kInk);
            cairo_new_path(cr);
            smoothOpen(cr, {{-190, 570}, {-100, 630}, {0, 646}, {100, 630}, {190, 570}});
            strokeRound(cr, 14, rgb(0xff8fb4));
            break;
        default:
            cap(c);
            // Four beads of hair going down from 560 to 470 in steps of 30; the tie at 450 closes
            // the lower end.
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                ellipse(cr, 190, 560 - i * 30.0, 22, 18);
                paint(cr, i % 2 ? c : lighter(c, 0.15), 5);
            }
            cairo_new_path(cr);
            ellipse(cr, 190, 450, 14, 10);
            paint(cr, rgb(0x6fb8ff), 4);
            break;
    }
}

template <class Draw>
void writeSlotPicture(Pack& pack, const std::string& slot, int n, Draw draw) {
    PartPic part(dressBox(slot));
    draw(part.pic.cr);
    char path[128];
    std::snprintf(path, sizeof path, "game/skeleton/dog/clothes/%s/cloth%02d_%s.png", slot.c_str(), n, slot.c_str());
    pack.writePng(path, part.pic.surface);
}

// The icon shows the whole garment: every covered slot drawn in the skeleton's order.
template <class Covers, class Draw>
void writeGarmentIcon(Pack& pack, const std::string& path, Covers covers, Draw draw) {
    // Starts inside out so that the first box replaces all four limits. The covers test must match
    // at least one slot, or the limits never become a real box.
    double l = 1e9, r = -1e9, t = -1e9, b = 1e9;
    std::vector<std::string> slots;
    for (const SlotDef& s : dogSlots()) {
        // The prefix test comes first, so covers and dressBox only see dress slots.
        if (s.name.rfind("dress", 0) != 0 || !covers(s.name)) continue;
        slots.push_back(s.name);
        Box box = dressBox(s.name);
        l = std::min(l, box.left());
        r = std::max(r, box.left() + box.w);
        t = std::max(t, box.top());
        b = std::min(b, box.top() - box.h);
    }
    writeBoardIcon(pack, path, [&](cairo_t* cr) {
        // The longer side decides the scale, which keeps proportions and leaves at least 10 units
        // free on every side: a 200 by 100 garment is scaled by its 200.
        double scale = (kIconSize - 20) / std::max(r - l, t - b);
        cairo_translate(cr, kIconSize / 2.0, kIconSize / 2.0);
        cairo_scale(cr, scale, -scale);
        // Cairo applies the last transform first: the garment's centre moves to the origin, then
        // it is scaled and flipped, as cairo's y grows downward, and lastly it moves to the icon's
        // centre.
        cairo_translate(cr, -(l + r) / 2, -(t + b) / 2);
        for (const std::string& s : slots) draw(cr, s);
    });
}

}  // namespace

// Draws what the dog wears in one slot. Zero means nothing of that kind is worn, and a slot the
// garment does not cover is left untouched.
void drawGarment(cairo_t* cr, int cloth, int shoes, int hair, const std::string& slot) {
    if (cloth > 0 && clothCovers(cloth, slot)) drawCloth(cr, cloth, slot);
    // begin and end come from separate calls, so shoeSlots() has to return the same list each time
    // and not a copy. This test must precede shoeCovers, which accepts any slot for most pairs.
    bool shoeSlot = std::find(shoeSlots().begin(), shoeSlots().end(), slot) != shoeSlots().end();
    if (shoes > 0 && shoeSlot && shoeCovers(shoes, slot)) drawShoe(cr, shoes, slot);
    if (hair > 0 && slot == "dress01") drawHair(cr, hair);
}

void addWardrobeTasks(Tasks& tasks) {
    // The number is the weight by which runTasks starts heavier tasks first, and true marks the
    // task as visual, so the contact sheet includes it.
    tasks.push_back({"clothes", 1.5, true, [](Pack& pack) {
                         for (int n = 1; n <= kClothCount; ++n) {
                             // A slot named in the cover lists but absent from clothSlots() would
                             // get no picture here, though the icon, which walks dogSlots(), could
                             // still show it.
                             for (const std::string& slot : clothSlots()) {
                                 if (clothCovers(n, slot))
                                     writeSlotPicture(pack, slot, n, [&](cairo_t* cr) { drawCloth(cr, n, slot); });
                             }
                             char icon[64];
                             std::snprintf(icon, sizeof icon, "game/p003_game/icon/cloth%02d.png", n);
                             writeGarmentIcon(
                                 pack, icon, [&](const std::string& s) { return clothCovers(n, s); },
                                 [&](cairo_t* cr, const std::string& s) { drawCloth(cr, n, s); });
                         }
                     }});
    tasks.push_back({"shoes", 0.8, true, [](Pack& pack) {
                         for (int n = 1; n <= kShoeCount; ++n) {
                             for (const std::string& slot : shoeSlots()) {
                                 if (shoeCovers(n, slot))
                                     writeSlotPicture(pack, slot, n, [&](cairo_t* cr) { drawShoe(cr, n, slot); });
                             }
                             char icon[64];
                             std::snprintf(icon, sizeof icon, "game/p003_game/icon/shoes%02d.png", n);
                             writeGarmentIcon(
                                 pack, icon, [&](const std::string& s) { return (s == "dress06" || s == "dress07"); },
                                 [&](cairo_t* cr, const std::string& s) { drawShoe(cr, n, s); });
                         }
                     }});
    tasks.push_back({"hair", 0.8, true, [](Pack& pack) {
                         for (int n = 1; n <= kHairCount; ++n) {
                             writeSlotPicture(pack, "dress01", n, [&](cairo_t* cr) { drawHair(cr, n); });
                             char icon[64];
                             std::snprintf(icon, sizeof icon, "game/p003_game/icon/hair%02d.png", n);
                             writeGarmentIcon(
                                 pack, icon, [](const std::string& s) { return s == "dress01"; },
                                 [&](cairo_t* cr, const std::string&) { drawHair(cr, n); });
                         }
                     }});
}

}  // namespace assetgen
