// Head items for the dress-up board: hats, ornaments (glasses and larger head pieces) and
// face tattoos, each with its board icon.
#include <cmath>
#include <cstdio>
#include <functional>

#include "Draw.h"
#include "Items.h"
#include "Rng.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Shared by all three kinds of item, so changing one colour reaches far: kPink is in the party
// cone, the heart glasses and the flower tattoo.
constexpr Rgb kPink = rgb(0xff8fb4), kBlue = rgb(0x6fb8ff), kYellow = rgb(0xffd45c), kPurple = rgb(0xb58cff),
              kGreen = rgb(0x7fd47f), kRed = rgb(0xff6b6b), kOrange = rgb(0xffa25c), kTeal = rgb(0x5fd3c8),
              kGold = rgb(0xffcf4a), kBrown = rgb(0xb7834f), kDark = rgb(0x4a4458), kCream = rgb(0xfff6e0);

// Flat discs without an outline, for gems, eyes and flower centres. The path is cleared before and
// after each disc, so neither a leftover path nor the disc itself gets into another fill.
void dots(cairo_t* cr, const std::vector<Pt>& pts, double r, Rgb c) {
    for (Pt p : pts) {
        cairo_new_path(cr);
        ellipse(cr, p.x, p.y, r, r);
        fillFlat(cr, c);
        cairo_new_path(cr);
    }
}

// Only position, radius and colour vary; the point count and shape values are fixed, so the tufts
// on the cone, the cap and the beanie are built alike.
void pompom(cairo_t* cr, double x, double y, double r, Rgb c) {
    cairo_new_path(cr);
    smoothClosed(cr, ellipsePoints(x, y, r, r, 12, 0.12, 5));
    paint(cr, c, 5);
}

// Hats are drawn with the brim's centre at the origin, y down, growing upwards.
void drawHat(cairo_t* cr, int n) {
    // Numbers 1 to 9 have a case of their own; 10, and any other number, gives the propeller cap.
    // A new hat therefore needs its case before kHatCount is raised. The picture leaves 200 units
    // above the origin and 130 to each side: the cone's pompom reaches about -192 and the cowboy
    // brim 120.
    switch (n) {
        case 1:  // party cone
            cairo_new_path(cr);
            smoothClosed(cr, {{-70, -10}, {-8, -170}, {8, -170}, {70, -10}, {0, 4}});
            paint(cr, kPink);
            // The clip keeps the stripes inside the cone. Cairo can only shrink a clip, so the
            // save and restore are what lets the pompom be drawn outside it later.
            cairo_save(cr);
            smoothClosed(cr, {{-70, -10}, {-8, -170}, {8, -170}, {70, -10}, {0, 4}});
            cairo_clip(cr);
            // Four slanted stripes, 40 apart: the first runs from (-90, -30) to (90, -60), the
            // last from (-90, -150) to (90, -180). They start and end beyond the cone's 70, so the
            // clip cuts their ends along the slope.
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, -90, -30 - i * 40);
                cairo_line_to(cr, 90, -60 - i * 40);
                strokeRound(cr, 12, kYellow);
            }
            cairo_restore(cr);
            // The stripes ran over the cone's edge, so the contour is drawn again on top. This has
            // to follow the restore, as the clip would cut off the outer half of the line.
            cairo_new_path(cr);
            smoothClosed(cr, {{-70, -10}, {-8, -170}, {8, -170}, {70, -10}, {0, 4}});
            outline(cr);
            pompom(cr, 0, -172, 20, kBlue);
            break;
        case 2:  // crown
            cairo_new_path(cr);
            polygon(cr, {{-80, 0}, {-90, -100}, {-45, -55}, {0, -120}, {45, -55}, {90, -100}, {80, 0}});
            paint(cr, kGold);
            dots(cr, {{-45, -22}, {45, -22}}, 10, kRed);
            dots(cr, {{0, -30}}, 14, kBlue);
            // One bead per spike, centred 4 above the tip: the middle tip is at -120 and its bead
            // at -124.
            dots(cr, {{-90, -104}, {0, -124}, {90, -104}}, 9, kCream);
            shine(cr, -50, -70, 10, 22, 20, 0.5);
            break;
        case 3:  // baseball cap
            // The peak goes first, so the dome hides its inner end: it starts at x = -15, under a
            // dome that ends at 82, and only the part out to 120 shows.
            cairo_new_path(cr);
            smoothClosed(cr, {{-15, -6}, {60, -12}, {120, -4}, {118, 6}, {40, 8}});
            paint(cr, darker(kBlue, 0.15));
            cairo_new_path(cr);
            smoothClosed(cr, {{-80, 0}, {-78, -60}, {-40, -100}, {20, -104}, {70, -70}, {82, 0}});
            paint(cr, kBlue);
            pompom(cr, 0, -104, 10, kYellow);
            cairo_new_path(cr);
            star(cr, -10, -52, 24, 11, 5, 0);
            paint(cr, kYellow, 4);
            break;
        case 4:  // top hat
            cairo_new_path(cr);
            roundRect(cr, -62, -160, 124, 150, 16);
            paint(cr, kDark);
            cairo_new_path(cr);
            roundRect(cr, -62, -56, 124, 26, 6);
            paint(cr, kRed, 5);
            // Drawn after the body to cover its lower edge at -10. The brim spans -24 to 8 and so
            // stays clear of the red band, which ends at -30.
            cairo_new_path(cr);
            ellipse(cr, 0, -8, 100, 16);
            paint(cr, darker(kDark, 0.1));
            shine(cr, -36, -120, 10, 34, 0, 0.3);
            cairo_new_path(cr);
            heart(cr, 40, -44, 22);
            paint(cr, kPink, 3);
            break;
        case 5:  // wizard
            cairo_new_path(cr);
            smoothClosed(cr, {{-78, -8}, {-30, -100}, {20, -180}, {40, -172}, {24, -100}, {78, -8}});
            paint(cr, kPurple);
            for (Pt p : std::vector<Pt>{{-20, -60}, {22, -110}, {30, -40}}) {
                cairo_new_path(cr);
                star(cr, p.x, p.y, 14, 6, 5, 0);
                paint(cr, kYellow, 3);
            }
            // The brim comes last and hides the base of the cone at -8, since it spans -24 to 12.
            cairo_new_path(cr);
            ellipse(cr, 0, -6, 104, 18);
            paint(cr, darker(kPurple, 0.15));
            break;
        case 6:  // beanie
            cairo_new_path(cr);
            smoothClosed(cr, {{-82, -4}, {-78, -70}, {-40, -112}, {40, -112}, {78, -70}, {82, -4}});
            paint(cr, kTeal);
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, -76, -40 - i * 26);
                cairo_line_to(cr, 76, -40 - i * 26);
                strokeRound(cr, 8, lighter(kTeal, 0.5));
            }
            // The cuff covers the dome's lower edge: it spans -30 to 4 and is 176 wide, against
            // 164 for the dome.
            cairo_new_path(cr);
            roundRect(cr, -88, -30, 176, 34, 14);
            paint(cr, kPink);
            pompom(cr, 0, -118, 24, kYellow);
            break;
        case 7:  // straw sun hat with flowers
            // Here the brim comes first and the crown stands on it, the other way round from the
            // top hat.
            cairo_new_path(cr);
            ellipse(cr, 0, -10, 118, 26);
            paint(cr, rgb(0xf3d28c));
            cairo_new_path(cr);
            smoothClosed(cr, {{-62, -14}, {-56, -70}, {0, -90}, {56, -70}, {62, -14}});
            paint(cr, rgb(0xf6dc9f));
            cairo_new_path(cr);
            roundRect(cr, -62, -40, 124, 22, 8);
            paint(cr, kPink, 4);
            for (Pt p : std::vector<Pt>{{-36, -30}, {-8, -34}}) {
                // Five petals at 72 degree steps, 11 from the centre with radius 9. They overlap
                // each other but leave a gap of about 2 in the middle, which the yellow dot of
                // radius 7 covers.
                for (int k = 0; k < 5; ++k) {
                    double a = k * 2 * M_PI / 5;
                    cairo_new_path(cr);
                    ellipse(cr, p.x + 11 * std::cos(a), p.y + 11 * std::sin(a), 9, 9);
                    paint(cr, kCream, 3);
                }
                dots(cr, {p}, 7, kYellow);
            }
            break;
        case 8:  // chef
            cairo_new_path(cr);
            roundRect(cr, -60, -54, 120, 50, 10);
            paint(cr, kCream);
            // The puff starts at -50, 4 below the top of the band at -54, so it covers that edge
            // and no gap shows between the two.
            cairo_new_path(cr);
            smoothClosed(cr, {{-60, -50},
                              {-92, -100},
                              {-60, -150},
                              {-20, -140},
                              {0, -170},
                              {30, -140},
                              {70, -150},
                              {92, -100},
                              {60, -50}});
            paint(cr, kWhite);
            break;
        case 9:  // cowboy
            cairo_new_path(cr);
            smoothClosed(cr, {{-120, -30}, {-90, -6}, {0, 6}, {90, -6}, {120, -30}, {80, -16}, {0, -12}, {-80, -16}});
            paint(cr, kBrown);
            // The crown goes over the brim. Its middle top point is at -84 between two at -100,
            // which makes the dent.
            cairo_new_path(cr);
            smoothClosed(cr, {{-60, -14}, {-66, -80}, {-30, -100}, {0, -84}, {30, -100}, {66, -80}, {60, -14}});
            paint(cr, lighter(kBrown, 0.1));
            cairo_new_path(cr);
            roundRect(cr, -62, -34, 124, 18, 6);
            paint(cr, kRed, 4);
            cairo_new_path(cr);
            star(cr, 0, -60, 16, 7, 5, 0);
            paint(cr, kGold, 3);
            break;
        default:  // propeller cap
            cairo_new_path(cr);
            smoothClosed(cr, {{-80, 0}, {-74, -60}, {-30, -96}, {30, -96}, {74, -60}, {80, 0}});
            // Shaded only, with no outline yet, because the bands would cover it. The cairo_clip
            // below has no path of its own and uses the one fillShaded leaves in the context; if
            // that path were gone, the clip would be empty and no band would show.
            fillShaded(cr, kRed);
            cairo_save(cr);
            cairo_clip(cr);
            Rgb bands[4] = {kYellow, kGreen, kBlue, kPurple};
            // The bands are 24 wide and 50 apart, so the red dome shows between them. They lean to
            // the right, from x = -100 at the bottom to -60 at the top for the first.
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, -100 + i * 50, 0);
                cairo_line_to(cr, -60 + i * 50, -110);
                strokeRound(cr, 24, bands[i]);
            }
            cairo_restore(cr);
            cairo_new_path(cr);
            smoothClosed(cr, {{-80, 0}, {-74, -60}, {-30, -96}, {30, -96}, {74, -60}, {80, 0}});
            outline(cr);
            // The post rises from the dome's top at -96. The two blades, 34 from the middle with
            // radius 34, just meet at x = 0, and the red dot hides the joint.
            cairo_new_path(cr);
            cairo_move_to(cr, 0, -96);
            cairo_line_to(cr, 0, -124);
            strokeRound(cr, 6, kInk);
            cairo_new_path(cr);
            ellipse(cr, -34, -128, 34, 11);
            paint(cr, kYellow, 4);
            cairo_new_path(cr);
            ellipse(cr, 34, -128, 34, 11);
            paint(cr, kBlue, 4);
            dots(cr, {{0, -128}}, 8, kRed);
            break;
    }
}

// Glasses are drawn centred between the eyes; the larger pieces sit on the head top, centred.
void drawOrnament(cairo_t* cr, int n) {
    // Joins two lenses across the middle, with its centre point 10 higher than its ends. It
    // reaches 26 to each side, while round lenses at 70 with radius 46 begin at 24, so the ends
    // overlap the frames by 2. It is drawn after both lenses to lie on top.
    auto bridge = [&](double y) {
        cairo_new_path(cr);
        smoothOpen(cr, {{-26, y}, {0, y - 10}, {26, y}});
        strokeRound(cr, 6, kInk);
    };
    // Only builds the path and draws nothing, so that lens() can use the same shape more than
    // once. It clears the old path first. Any kind other than 0 to 4 gives the oval.
    auto lensPath = [&](int kind, double cx) {
        cairo_new_path(cr);
        switch (kind) {
            case 0:
                ellipse(cr, cx, 0, 46, 44);
                break;
            case 1:
                star(cr, cx, 0, 56, 30, 5, 0);
                break;
            case 2:
                heart(cr, cx, 2, 96);
                break;
            case 3:
                roundRect(cr, cx - 50, -34, 100, 68, 26);
                break;
            case 4:
                smoothClosed(cr,
                             {{cx - 52, -20}, {cx - 20, -34}, {cx + 52, -30}, {cx + 44, 22}, {cx, 36}, {cx - 44, 22}});
                break;
            default:
                ellipse(cr, cx, 0, 50, 40);
                break;
        }
    };
    // The glass is filled at 0.55 opacity, so the face shows through, and the fill keeps the path
    // for the frame line. The path is then built anew for a thin ink line along the middle of the
    // 10 wide frame. The shine is up and to the left on both lenses, as if lit from one side.
    auto lens = [&](int kind, double cx, Rgb frame, Rgb glass) {
        lensPath(kind, cx);
        cairo_set_source_rgba(cr, glass.r, glass.g, glass.b, 0.55);
        cairo_fill_preserve(cr);
        outline(cr, 10, frame);
        lensPath(kind, cx);
        outline(cr, 3, kInk);
        shine(cr, cx - 16, -14, 12, 7, -30, 0.8);
    };
    // Numbers 1 to 8 are worn on the eyes and use the small picture; from 9 on they are head
    // pieces for the large one. The same split is written as n > 8 in addItemTasks, so glasses
    // added after 8 would need both changed. Numbers without a case give the unicorn horn.
    switch (n) {
        case 1:
            lens(0, -70, kRed, rgb(0xdff3ff));
            lens(0, 70, kRed, rgb(0xdff3ff));
            bridge(-6);
            break;
        case 2:
            lens(1, -72, kYellow, kPink);
            lens(1, 72, kYellow, kPink);
            bridge(-8);
            break;
        case 3:
            lens(2, -70, kPink, kRed);
            lens(2, 70, kPink, kRed);
            bridge(-14);
            break;
        case 4:
            lens(3, -72, kDark, rgb(0x3b3b55));
            lens(3, 72, kDark, rgb(0x3b3b55));
            bridge(-10);
            break;
        case 5:
            lens(4, -70, kPurple, rgb(0xe9dcff));
            lens(4, 70, kPurple, rgb(0xe9dcff));
            bridge(-12);
            break;
        case 6:
            lens(0, -70, kGreen, rgb(0xfff8c4));
            lens(0, 70, kGreen, rgb(0xfff8c4));
            bridge(-6);
            // A flower on each outer corner, at 112 while the lens centre is at 70. The petals
            // reach at most 112 + 12 + 10 = 134, within the 150 the small picture has on each
            // side.
            for (double cx : {-112.0, 112.0}) {
                for (int k = 0; k < 5; ++k) {
                    double a = k * 2 * M_PI / 5;
                    cairo_new_path(cr);
                    ellipse(cr, cx + 12 * std::cos(a), -34 + 12 * std::sin(a), 10, 10);
                    paint(cr, kPink, 3);
                }
                dots(cr, {{cx, -34}}, 8, kYellow);
            }
            break;
        case 7:
            lens(5, -70, kTeal, rgb(0xd9fff9));
            lens(5, 70, kTeal, rgb(0xd9fff9));
            bridge(-8);
            break;
        case 8:
            // One visor instead of two lenses, so there is no bridge. The corner radius of 40 is
            // half the height, which makes the ends round. It is layered like a lens: clear fill,
            // wide frame, thin ink line.
            cairo_new_path(cr);
            roundRect(cr, -130, -40, 260, 80, 40);
            cairo_set_source_rgba(cr, 1, 0.7, 0.3, 0.6);
            cairo_fill_preserve(cr);
            outline(cr, 12, kBlue);
            cairo_new_path(cr);
            roundRect(cr, -130, -40, 260, 80, 40);
            outline(cr, 3, kInk);
            shine(cr, -60, -14, 40, 9, -8, 0.8);
            break;
        case 9:  // big bow
            cairo_new_path(cr);
            smoothClosed(cr, {{0, 0}, {-90, -60}, {-110, 0}, {-90, 60}});
            paint(cr, kRed);
            cairo_new_path(cr);
            smoothClosed(cr, {{0, 0}, {90, -60}, {110, 0}, {90, 60}});
            paint(cr, kRed);
            // Both loops come to a point at the origin; the knot is drawn last to cover where they
            // meet.
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 26, 30);
            paint(cr, darker(kRed, 0.1));
            dots(cr, {{-70, -20}, {-60, 24}, {70, -18}, {62, 26}}, 8, kCream);
            break;
        case 10:  // flower crown
            cairo_new_path(cr);
            smoothOpen(cr, {{-150, 20}, {-75, -8}, {0, -16}, {75, -8}, {150, 20}});
            strokeRound(cr, 14, kGreen);
            for (int i = 0; i < 5; ++i) {
                // Sets the flowers along the arched vine: for i = 0 to 4, x is -120, -60, 0, 60,
                // 120 and y is 8, -10, -22, -10, 8. The colours mirror as well: pink, yellow,
                // purple, yellow, pink.
                double x = -120 + i * 60, y = (i == 2) ? -22 : (i % 4 == 0 ? 8 : -10);
                Rgb c = i % 2 ? kYellow : (i == 2 ? kPurple : kPink);
                for (int k = 0; k < 5; ++k) {
                    double a = k * 2 * M_PI / 5;
                    cairo_new_path(cr);
                    ellipse(cr, x + 16 * std::cos(a), y + 16 * std::sin(a), 15, 15);
                    paint(cr, c, 4);
                }
                dots(cr, {{x, y}}, 10, kOrange);
            }
            break;
        case 11:  // bunny ears headband
            for (double cx : {-60.0, 60.0}) {
                cairo_new_path(cr);
                smoothClosed(cr, {{cx - 34, 30}, {cx - 40, -80}, {cx, -170}, {cx + 40, -80}, {cx + 34, 30}});
                paint(cr, kWhite);
                cairo_new_path(cr);
                smoothClosed(cr, {{cx - 16, 20}, {cx - 20, -70}, {cx, -140}, {cx + 20, -70}, {cx + 16, 20}});
                paint(cr, kPink, 0);
            }
            // The band follows the ears so that it lies over their lower ends. It is stroked twice
            // along one curve, ink at 20 and pink at 12, which leaves an ink edge of (20 - 12) / 2
            // = 4 on each side.
            cairo_new_path(cr);
            smoothOpen(cr, {{-140, 60}, {-70, 26}, {0, 18}, {70, 26}, {140, 60}});
            strokeRound(cr, 20, kInk);
            cairo_new_path(cr);
            smoothOpen(cr, {{-140, 60}, {-70, 26}, {0, 18}, {70, 26}, {140, 60}});
            strokeRound(cr, 12, kPink);
            break;
        default:  // unicorn horn with a star band
            // Same two strokes as the bunny band, but drawn before the horn, whose base at y = 14
            // then stands in front of it.
            cairo_new_path(cr);
            smoothOpen(cr, {{-140, 50}, {-70, 18}, {0, 10}, {70, 18}, {140, 50}});
            strokeRound(cr, 20, kInk);
            cairo_new_path(cr);
            smoothOpen(cr, {{-140, 50}, {-70, 18}, {0, 10}, {70, 18}, {140, 50}});
            strokeRound(cr, 12, kPurple);
            cairo_new_path(cr);
            polygon(cr, {{-32, 14}, {0, -160}, {32, 14}});
            paint(cr, kGold);
            // Grooves that shorten with the horn's taper: each is 38 higher than the last and 5
            // shorter at each end, so the width goes from 48 at i = 0 to 18 at i = 3.
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, -26 + i * 5, -10 - i * 38);
                cairo_line_to(cr, 22 - i * 5, -26 - i * 38);
                strokeRound(cr, 4, kInk, 0.6);
            }
            for (Pt p : std::vector<Pt>{{-80, 10}, {80, 10}}) {
                cairo_new_path(cr);
                star(cr, p.x, p.y, 20, 9, 5, 0);
                paint(cr, kPink, 4);
            }
            break;
    }
}

void drawTattoo(cairo_t* cr, int n) {
    // Tattoos are centred on the origin, with 55 units to each side in their picture; the star's
    // points reach 44. A number outside 1 to 9 gives the cloud.
    cairo_new_path(cr);
    switch (n) {
        case 1:
            star(cr, 0, 0, 44, 20, 5, 0);
            paint(cr, kYellow, 4);
            break;
        case 2:
            heart(cr, 0, 0, 84);
            paint(cr, kRed, 4);
            shine(cr, -16, -12, 9, 6, -30, 0.7);
            break;
        case 3:
            // Six petals at 60 degree steps, 22 out with radius 17, so they overlap and leave a
            // hole of radius 5 that the centre dot covers.
            for (int k = 0; k < 6; ++k) {
                double a = k * M_PI / 3;
                cairo_new_path(cr);
                ellipse(cr, 22 * std::cos(a), 22 * std::sin(a), 17, 17);
                paint(cr, kPink, 3);
            }
            dots(cr, {{0, 0}}, 13, kYellow);
            break;
        case 4:
            // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle.
            // The radii are 44, 35, 26 and 17; the step of 9 equals the line width, so the bands
            // touch without a gap. The centre at y = 22 puts the arch evenly around the origin.
            for (int i = 0; i < 4; ++i) {
                Rgb c[4] = {kRed, kYellow, kGreen, kBlue};
                cairo_new_path(cr);
                cairo_arc(cr, 0, 22, 44 - i * 9, M_PI, 2 * M_PI);
                strokeRound(cr, 9, c[i]);
            }
            break;
        case 5:  // paw
            cairo_new_path(cr);
            ellipse(cr, 0, 12, 24, 20);
            paint(cr, kPurple, 3);
            for (Pt p : std::vector<Pt>{{-26, -16}, {-9, -30}, {9, -30}, {26, -16}}) {
                cairo_new_path(cr);
                ellipse(cr, p.x, p.y, 9, 11);
                paint(cr, kPurple, 3);
            }
            break;
        case 6:  // moon: a disc with a smaller disc cut away, the cut edge inked
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 40, 40);
            paint(cr, kGold, 4);
            cairo_new_path(cr);
            ellipse(cr, 20, -12, 34, 34);
            // CLEAR makes the pixels under the shape transparent instead of painting them. The
            // operator has to go back to OVER straight after, or the following strokes would erase
            // as well.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            // The cutting disc reaches x = 54, well outside the moon. Clipping to radius 42, the
            // moon's 40 plus half of its 4 wide line, keeps the ink only on the inner curve of the
            // crescent.
            cairo_save(cr);
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 42, 42);
            cairo_clip(cr);
            cairo_new_path(cr);
            ellipse(cr, 20, -12, 34, 34);
            outline(cr, 4);
            cairo_restore(cr);
            break;
        case 7:  // butterfly
            // The sign mirrors the wings, and the body is drawn last over the place where they
            // meet.
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                ellipse(cr, s * 22, -14, 22, 20);
                paint(cr, kTeal, 3);
                cairo_new_path(cr);
                ellipse(cr, s * 18, 18, 15, 14);
                paint(cr, kPink, 3);
            }
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 6, 26);
            paint(cr, kDark, 3);
            break;
        case 8:  // cherries
            // Both stems go into one path and end at (8, -38), so a single stroke draws the pair.
            // The fruits come after and cover the lower ends.
            cairo_new_path(cr);
            smoothOpen(cr, {{-18, 18}, {-6, -20}, {8, -38}});
            smoothOpen(cr, {{18, 22}, {10, -16}, {8, -38}});
            strokeRound(cr, 4, rgb(0x3f8f3f));
            cairo_new_path(cr);
            ellipse(cr, -20, 22, 18, 18);
            paint(cr, kRed, 3);
            cairo_new_path(cr);
            ellipse(cr, 20, 26, 18, 18);
            paint(cr, kRed, 3);
            shine(cr, -25, 16, 5, 4, 0, 0.8);
            shine(cr, 15, 20, 5, 4, 0, 0.8);
            break;
        case 9:  // sun
            // Eight rays at 45 degree steps run from 30 to 44, just outside the disc of radius 26
            // that is drawn afterwards.
            for (int k = 0; k < 8; ++k) {
                double a = k * M_PI / 4;
                cairo_new_path(cr);
                cairo_move_to(cr, 30 * std::cos(a), 30 * std::sin(a));
                cairo_line_to(cr, 44 * std::cos(a), 44 * std::sin(a));
                strokeRound(cr, 8, kOrange);
            }
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 26, 26);
            paint(cr, kYellow, 4);
            break;
        default:  // smiling cloud
            cairo_new_path(cr);
            smoothClosed(cr, {{-44, 14}, {-40, -8}, {-20, -22}, {0, -30}, {22, -22}, {40, -10}, {46, 12}, {0, 20}});
            paint(cr, rgb(0xe9f6ff), 4);
            cairo_new_path(cr);
            smoothOpen(cr, {{-12, 0}, {0, 8}, {12, 0}});
            strokeRound(cr, 4, kInk);
            dots(cr, {{-14, -10}, {14, -10}}, 3.5, kInk);
            break;
    }
}

// A w × h picture of an item drawn around (ox, oy) at the given scale.
template <class Draw>
void writeItem(Pack& pack, const std::string& path, int w, int h, double ox, double oy, double scale, Draw draw) {
    // The translation comes before the scale, so ox and oy are in pixels whatever the scale is: a
    // drawn point (x, y) lands at (ox + scale * x, oy + scale * y). Whatever falls outside w by h
    // is lost.
    Pic pic(w, h);
    cairo_translate(pic.cr, ox, oy);
    cairo_scale(pic.cr, scale, scale);
    draw(pic.cr);
    pack.writePng(path, pic.surface);
}

}  // namespace

// Paints the halo in pixel units and then calls draw on the same context, with the origin still in
// the top left corner. Each caller does its own translate and scale inside the callback, so those
// can't move the halo.
void writeBoardIcon(Pack& pack, const std::string& path, const std::function<void(cairo_t*)>& draw) {
    // A soft white halo keeps dark items readable on the board.
    Pic pic(kIconSize, kIconSize);
    cairo_t* cr = pic.cr;
    cairo_pattern_t* halo = cairo_pattern_create_radial(kIconSize / 2.0, kIconSize / 2.0, 8, kIconSize / 2.0,
                                                        kIconSize / 2.0, kIconSize / 2.0);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(halo, 0.75, 1, 1, 1, 0.6);
    // Full transparency at the outer radius lets the halo fade out with no rim. Cairo continues a
    // gradient with its last colour, so the corners beyond the circle stay clear too.
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 1, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    // The context holds its own reference to the source, so ours can go before draw runs.
    cairo_pattern_destroy(halo);
    draw(cr);
    pack.writePng(path, pic.surface);
}

// Queues one task per kind of item; nothing is drawn until a task runs. Each item is drawn twice
// by the same function, once as the picture worn by the pet and once as its board icon, so both
// follow from one change. The inner lambdas take n by reference, which works because the writers
// call them before they return.
void addItemTasks(Tasks& tasks) {
    tasks.push_back({"hats", 0.8, true, [](Pack& pack) {
                         for (int n = 1; n <= kHatCount; ++n) {
                             char path[64];
                             std::snprintf(path, sizeof path, "game/p003_game/hat/%02d.png", n);
                             // The origin is 10 above the bottom edge, because hats grow upwards
                             // from the brim.
                             writeItem(pack, path, 260, 210, 130, 200, 1.0, [&](cairo_t* cr) { drawHat(cr, n); });
                             std::snprintf(path, sizeof path, "game/p003_game/icon/hat%02d.png", n);
                             writeBoardIcon(pack, path, [&](cairo_t* cr) {
                                 // Half size, with the brim 22 pixels above the icon's lower edge;
                                 // the cone, about 192 tall, then takes some 96 pixels.
                                 cairo_translate(cr, kIconSize / 2.0, kIconSize - 22);
                                 cairo_scale(cr, 0.5, 0.5);
                                 drawHat(cr, n);
                             });
                         }
                     }});
    tasks.push_back(
        {"ornaments", 0.8, true, [](Pack& pack) {
             for (int n = 1; n <= kOrnamentCount; ++n) {
                 bool large = n > 8;
                 char path[64];
                 std::snprintf(path, sizeof path, "game/p003_game/ornament/%02d.png", n);
                 // Head pieces rise far above their origin, the bunny ears to -170, so the origin
                 // is 184 down in a 250 high picture. Glasses are about even around theirs and get
                 // it in the exact middle.
                 if (large)
                     writeItem(pack, path, 320, 250, 160, 184, 1.0, [&](cairo_t* cr) { drawOrnament(cr, n); });
                 else
                     writeItem(pack, path, 300, 130, 150, 65, 1.0, [&](cairo_t* cr) { drawOrnament(cr, n); });
                 std::snprintf(path, sizeof path, "game/p003_game/icon/ornament%02d.png", n);
                 writeBoardIcon(pack, path, [&](cairo_t* cr) {
                     // Head pieces are set lower, at 62% of the height, to make room for what
                     // rises above the origin: the ears take 170 * 0.42, about 71 pixels.
                     cairo_translate(cr, kIconSize / 2.0, large ? kIconSize * 0.62 : kIconSize / 2.0);
                     cairo_scale(cr, 0.42, 0.42);
                     drawOrnament(cr, n);
                 });
             }
         }});
    tasks.push_back({"tattoos", 0.5, true, [](Pack& pack) {
                         for (int n = 1; n <= kTattooCount; ++n) {
                             char path[64];
                             std::snprintf(path, sizeof path, "game/p003_game/tattoo/%02d.png", n);
                             writeItem(pack, path, 110, 110, 55, 55, 1.0, [&](cairo_t* cr) { drawTattoo(cr, n); });
                             std::snprintf(path, sizeof path, "game/p003_game/icon/tattoo%02d.png", n);
                             writeBoardIcon(pack, path, [&](cairo_t* cr) {
                                 cairo_translate(cr, kIconSize / 2.0, kIconSize / 2.0);
                                 // Tattoos are small, so their icons are enlarged rather than
                                 // reduced: a star point at 44 lands 48.4 pixels from the middle.
                                 cairo_scale(cr, 1.1, 1.1);
                                 drawTattoo(cr, n);
                             });
                         }
                     }});
}

}  // namespace assetgen
