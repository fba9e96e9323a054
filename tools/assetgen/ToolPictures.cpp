// The grooming tools. Working ends point up and to the left, towards the pet, at the places
// the scene's effect offsets expect (the dryer blows at (6, 185), the nozzle sprays at
// (15, 143), the cloths wipe along their top edge ...).
#include <array>
#include <cmath>
#include <cstdio>

#include "Draw.h"
#include "Grooming.h"
#include "Tasks.h"
#include "ToolLook.h"

namespace assetgen {

// Draws the grooming tools with cairo and writes them out as PNG files. The tool id is the key
// throughout: it picks the size and hit areas here, the name in toolPicture and the case in
// drawTool, so these orders must stay in step. addToolPictureTasks queues a task that walks the
// ids, makes a picture of the table's size and draws into it, while drawToolPicture offers the
// same drawing on a caller's context. An id outside 0 to kToolCount - 1 gets entry 0 here, and the
// returned reference stays valid because the table is static.
const ToolLook& toolLook(int id) {
    // Hit areas have y up from the bottom edge, while the drawing code below has y down. The
    // brush's area covers y 64 to 138 of a height of 150, which is rows 12 to 86 of the picture
    // and so falls on the bristle head. An area may reach past the picture: the dryer's runs from
    // x -150 to 10, in front of its nozzle.
    static const ToolLook looks[kToolCount] = {
        {150, 150, {}},                                     // ball
        {150, 230, {}},                                     // bottle
        {220, 150, {{"brush_rect", 10, 64, 110, 74}}},      // brush
        {110, 170, {}},                                     // clipper
        {240, 220, {{"dry_rect", -150, 110, 160, 150}}},    // dryer
        {150, 110, {}},                                     // nailClipper
        {190, 230, {{"nozzle_rect", -130, 30, 150, 150}}},  // nozzle
        {60, 200, {}},                                      // pencil
        {130, 250, {{"pipe_rect", 0, 196, 56, 54}}},        // pipe
        {150, 210, {}},                                     // razor
        {140, 220, {}},                                     // scissors_all
        {150, 280, {}},                                     // vail_nose
        {160, 190, {{"bowl", 80, 26, 160, 84}}},            // woodenBrush (the bowl is a picture too)
        {150, 280, {}},                                     // vail_all
        {140, 220, {}},                                     // scissors_body
        {110, 170, {}},                                     // clipper_face
        {120, 200, {}},                                     // scissors_ear
        {150, 280, {}},                                     // vail_beardBubble
    };
    return looks[(id < 0 || id >= kToolCount) ? 0 : id];
}

// The id goes to toolName as it is, without toolLook's fallback to entry 0, so callers should keep
// to 0 to kToolCount - 1 as the export loop does.
std::string toolPicture(int id) {
    return std::string("game/p003_game/tool/") + toolName(id) + ".png";
}

namespace {

constexpr Rgb kMetal = rgb(0xd9e2ec), kHandlePink = rgb(0xff9fc2), kHandleBlue = rgb(0x7fb8ff),
              kHandleGreen = rgb(0x8fdc8f), kHandleYellow = rgb(0xffd45c), kWood = rgb(0xd9a066),
              kPurple = rgb(0xc29cff);

// Entries are centre x, centre y and radius. They are drawn in list order, so a later bubble
// overlaps an earlier one.
void bubbles(cairo_t* cr, const std::vector<std::array<double, 3>>& list) {
    for (const auto& b : list) {
        cairo_new_path(cr);
        ellipse(cr, b[0], b[1], b[2], b[2]);
        fillFlat(cr, rgb(0xffffff), 0.75);
        // Reuses the ellipse built for the fill, so it depends on fillFlat leaving the path in
        // place.
        outline(cr, 3, rgb(0x8fc6ea));
        // The highlight scales with the bubble: for centre (118, 28) and radius 14 it sits 4.9 up
        // and to the left, at (113.1, 23.1).
        shine(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.25, b[2] * 0.15, -40, 0.9);
    }
}

// Both halves are drawn in a local space whose origin is the pivot area at the picture's centre,
// so w and h must be the size of the picture. The size factor shrinks the whole shape, line widths
// set under it included.
void scissors(cairo_t* cr, double w, double h, Rgb handle, double size) {
    // Blades up and to the left, finger loops at the bottom right.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, size, size);
    // Cairo's positive angles turn clockwise when y points down, so -0.55 radians (about 32
    // degrees) leans the blades left. A tip at (0, -112) ends up near (-59, -95) from the centre.
    cairo_rotate(cr, -0.55);
    // The two passes are mirror images: s tilts the half by 0.16 radians to its own side and picks
    // the side of its finger loop. The inner save and restore keep the first tilt from adding to
    // the second.
    for (int s : {-1, 1}) {
        cairo_save(cr);
        cairo_rotate(cr, s * 0.16);
        cairo_new_path(cr);
        smoothClosed(cr, {{-8, 6}, {-10, -60}, {0, -112}, {10, -60}, {8, 6}});
        paint(cr, kMetal, 5);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -20);
        cairo_line_to(cr, 0, 60);
        strokeRound(cr, 10, kInk);
        cairo_new_path(cr);
        ellipse(cr, s * 22, 72, 22, 18);
        // Drops the current point, so no line joins the outer ellipse of the loop to the inner
        // one.
        cairo_new_sub_path(cr);
        ellipse(cr, s * 22, 72, 11, 8);
        // With the even-odd rule the area inside both ellipses counts as outside, which leaves the
        // finger hole open. The rule goes back to winding afterwards so that later shapes fill
        // solid.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        paint(cr, handle, 5);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_restore(cr);
    }
    // The screw comes after both halves because it has to cover the place where they meet.
    cairo_new_path(cr);
    ellipse(cr, 0, 6, 8, 8);
    paint(cr, rgb(0xffd45c), 4);
    cairo_restore(cr);
}

// Shared by the two clipper tools, which differ in body colour alone. Coordinates are absolute and
// made for the 110 by 170 entries in the table, so a change of size there needs a change here.
void clipper(cairo_t* cr, Rgb body) {
    cairo_new_path(cr);
    roundRect(cr, 18, 8, 74, 140, 30);
    paint(cr, body);
    cairo_new_path(cr);
    roundRect(cr, 12, 2, 86, 26, 10);
    paint(cr, kMetal);
    // Six teeth at x 20, 34, 48, 62, 76 and 90, inside the metal head that spans 12 to 98. They
    // must follow the head, or its fill would hide them.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 20 + i * 14, 4);
        cairo_line_to(cr, 20 + i * 14, 14);
        strokeRound(cr, 3, kInk);
    }
    cairo_new_path(cr);
    roundRect(cr, 42, 70, 26, 34, 10);
    paint(cr, rgb(0xffffff), 4);
    shine(cr, 34, 60, 6, 28, 0, 0.5);
    // The cord starts at y 148, exactly the bottom edge of the body (8 + 140).
    cairo_new_path(cr);
    cairo_move_to(cr, 55, 148);
    cairo_curve_to(cr, 55, 160, 70, 166, 90, 168);
    strokeRound(cr, 5, kInk);
}

// Pattern 0 gives stripes, 1 gives light spots, and other values give small dark dots. The shape
// is in absolute coordinates for the 150 by 280 cloth entries.
void cloth(cairo_t* cr, Rgb c, int pattern) {
    // A folded cloth held at the bottom; its top edge is what wipes.
    cairo_new_path(cr);
    smoothClosed(
        cr,
        {{14, 16}, {75, 6}, {136, 16}, {140, 120}, {132, 220}, {138, 268}, {75, 276}, {12, 268}, {18, 220}, {10, 120}});
    fillShaded(cr, c);
    cairo_save(cr);
    // The stripes run the full width from 0 to 150 and are cut to the cloth's edge by this clip.
    // The surrounding save and restore lift the clip again, since cairo can otherwise only make a
    // clip smaller.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    if (pattern == 0) {
        for (double y = 40; y < 280; y += 40) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 150, y);
            strokeRound(cr, 8, lighter(c, 0.45));
        }
    } else if (pattern == 1) {
        for (double y = 30; y < 280; y += 34) {
            // Dividing y by the row step gives the row number, and its parity shifts alternate
            // rows by half a step. Row y 30 gives 0 and starts at x 24, row y 64 gives 1 and
            // starts at x 41.
            for (double x = 24 + (int(y) / 34 % 2) * 17; x < 140; x += 34) {
                cairo_new_path(cr);
                ellipse(cr, x, y, 6, 6);
                fillFlat(cr, lighter(c, 0.5));
            }
        }
    } else {
        for (double y = 30; y < 280; y += 22) {
            // Same staggering with a step of 22: y 30 gives 1 and starts at x 31, y 52 gives 2 and
            // starts at x 20.
            for (double x = 20 + (int(y) / 22 % 2) * 11; x < 140; x += 22) {
                cairo_new_path(cr);
                ellipse(cr, x, y, 4, 4);
                fillFlat(cr, darker(c, 0.15), 0.6);
            }
        }
    }
    cairo_restore(cr);
    outline(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 200);
    cairo_curve_to(cr, 60, 190, 90, 210, 120, 196);
    strokeRound(cr, 3, kInk, 0.4);
}

// Parts are painted from back to front, so the order inside a case decides what covers what. Most
// coordinates are absolute and fit the size in toolLook's table; w and h matter to the scissors,
// which are centred. An id without a case draws nothing.
void drawTool(cairo_t* cr, int id, int w, int h) {
    switch (id) {
        case 0:  // soap ball
            cairo_new_path(cr);
            smoothClosed(cr, ellipsePoints(75, 80, 62, 58, 14, 0.04, 3));
            paint(cr, rgb(0xffb3d1));
            for (Pt p : std::vector<Pt>{{52, 62}, {90, 96}, {70, 110}, {100, 60}, {48, 100}}) {
                cairo_new_path(cr);
                ellipse(cr, p.x, p.y, 6, 5);
                fillFlat(cr, darker(rgb(0xffb3d1), 0.12));
                cairo_new_path(cr);
            }
            shine(cr, 52, 48, 18, 10, -30, 0.7);
            bubbles(cr, {{{118, 28, 14}}, {{136, 54, 9}}, {{24, 26, 10}}});
            break;
        case 1:  // spray bottle
            cairo_new_path(cr);
            roundRect(cr, 40, 90, 96, 134, 26);
            paint(cr, rgb(0x9fe3ff));
            cairo_new_path(cr);
            // The label spans 46 to 130 and 150 to 200, which puts its middle at (88, 175), where
            // the heart goes.
            roundRect(cr, 46, 150, 84, 50, 12);
            paint(cr, rgb(0xffffff), 4);
            cairo_new_path(cr);
            heart(cr, 88, 175, 34);
            paint(cr, rgb(0xff8fb4), 3);
            cairo_new_path(cr);
            // The neck reaches down to y 96, past the tank's top at 90, and is painted later so
            // that no gap shows between them.
            roundRect(cr, 64, 58, 48, 38, 8);
            paint(cr, rgb(0xff8fb4));
            cairo_new_path(cr);
            smoothClosed(cr, {{8, 30}, {60, 14}, {112, 22}, {118, 58}, {64, 64}, {14, 50}});
            paint(cr, rgb(0xff6fa3));
            cairo_new_path(cr);
            smoothClosed(cr, {{96, 60}, {122, 70}, {126, 110}, {108, 104}});
            paint(cr, rgb(0xff6fa3), 5);
            shine(cr, 58, 130, 8, 30, 0, 0.5);
            break;
        case 2:  // pet brush: bristle head up-left, handle down-right
            cairo_new_path(cr);
            smoothClosed(cr, {{110, 92}, {200, 126}, {212, 140}, {196, 146}, {104, 118}});
            paint(cr, kWood);
            cairo_new_path(cr);
            // The head is painted over the near end of the handle, which hides the joint.
            roundRect(cr, 8, 14, 122, 74, 30);
            paint(cr, kHandleBlue);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 6; ++c) {
                    double x = 22 + c * 18, y = 28 + r * 20;
                    cairo_new_path(cr);
                    cairo_move_to(cr, x, y + 8);
                    // The top row gets longer bristles. For r 0 the line runs from y 36 up to 10,
                    // just above the head's edge at 14; for r 1 the extra 12 stops it at 42, so it
                    // stays on the head.
                    cairo_line_to(cr, x, y - 18 + (r == 0 ? 0 : 12));
                    strokeRound(cr, 4, kInk);
                    cairo_new_path(cr);
                    ellipse(cr, x, y - 20 + (r == 0 ? 0 : 12), 4, 4);
                    fillFlat(cr, rgb(0xffffff));
                    cairo_new_path(cr);
                }
            }
            break;
        case 3:
            clipper(cr, kHandleBlue);
            break;
        case 4:  // hair dryer pointing left
            cairo_new_path(cr);
            smoothClosed(cr, {{150, 110}, {190, 112}, {206, 200}, {196, 214}, {170, 210}, {150, 130}});
            paint(cr, kPurple);
            cairo_new_path(cr);
            roundRect(cr, 4, 18, 70, 54, 16);
            paint(cr, rgb(0xb28cf0));
            cairo_new_path(cr);
            // The body starts at x 50 and covers the right end of the nozzle, which reaches 74.
            smoothClosed(cr, {{50, 10}, {170, 4}, {220, 46}, {200, 100}, {150, 112}, {50, 80}});
            paint(cr, kPurple);
            cairo_new_path(cr);
            ellipse(cr, 170, 54, 32, 32);
            paint(cr, rgb(0xffffff), 5);
            for (int k = 0; k < 4; ++k) {
                // Four fan arms a quarter turn apart, started 0.4 radians round. The first ends
                // near (192, 63); their length of 24 keeps them within the disc of radius 32.
                double a = k * M_PI / 2 + 0.4;
                cairo_new_path(cr);
                cairo_move_to(cr, 170, 54);
                cairo_line_to(cr, 170 + 24 * std::cos(a), 54 + 24 * std::sin(a));
                strokeRound(cr, 5, rgb(0xb28cf0));
            }
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, 16, 30 + i * 14);
                cairo_line_to(cr, 40, 30 + i * 14);
                strokeRound(cr, 4, kInk, 0.7);
            }
            shine(cr, 100, 26, 40, 8, 0, 0.5);
            break;
        case 5:  // nail clipper
            cairo_new_path(cr);
            smoothClosed(cr, {{10, 60}, {40, 40}, {140, 50}, {144, 66}, {40, 76}});
            paint(cr, kMetal);
            cairo_new_path(cr);
            smoothClosed(cr, {{30, 56}, {90, 20}, {140, 18}, {140, 32}, {94, 40}, {40, 64}});
            paint(cr, kHandlePink);
            cairo_new_path(cr);
            ellipse(cr, 40, 60, 8, 8);
            paint(cr, rgb(0xffd45c), 4);
            break;
        case 6:  // shower head on its hose, spraying down and left
            cairo_new_path(cr);
            smoothOpen(cr, {{60, 90}, {110, 120}, {150, 170}, {170, 226}});
            // An open curve has no area to fill and outline, so the hose is stroked twice along
            // the same points. Ink 30 wide under metal 20 wide leaves a border of 5 on both sides.
            strokeRound(cr, 30, kInk);
            cairo_new_path(cr);
            smoothOpen(cr, {{60, 90}, {110, 120}, {150, 170}, {170, 226}});
            strokeRound(cr, 20, kMetal);
            cairo_save(cr);
            // The head is built around its own centre and then turned by 0.7 radians. Its face, at
            // local (-40, 0), lands near (17, 66) in the picture.
            cairo_translate(cr, 48, 92);
            cairo_rotate(cr, 0.7);
            cairo_new_path(cr);
            roundRect(cr, -40, -22, 80, 44, 20);
            paint(cr, kHandleYellow);
            cairo_new_path(cr);
            ellipse(cr, -40, 0, 14, 34);
            paint(cr, rgb(0xffffff), 5);
            for (int i = -1; i <= 1; ++i) {
                cairo_new_path(cr);
                ellipse(cr, -40, i * 14, 3, 3);
                fillFlat(cr, kInk);
            }
            // The path is not part of the state that cairo_restore brings back, so it is cleared
            // by hand.
            cairo_new_path(cr);
            cairo_restore(cr);
            break;
        case 7:  // pencil
            cairo_new_path(cr);
            roundRect(cr, 12, 50, 36, 140, 8);
            paint(cr, rgb(0xb58cff));
            cairo_new_path(cr);
            polygon(cr, {{12, 50}, {48, 50}, {30, 6}});
            paint(cr, rgb(0xffe0b8));
            cairo_new_path(cr);
            // The coloured tip shares its point (30, 6) with the cone below it. At y 20 the cone
            // is about 11.5 wide, so the tip's base of 12 covers it from edge to edge.
            polygon(cr, {{24, 20}, {36, 20}, {30, 6}});
            paint(cr, rgb(0xff7fbf), 3);
            cairo_new_path(cr);
            roundRect(cr, 12, 176, 36, 18, 6);
            paint(cr, rgb(0xff9fb0), 5);
            shine(cr, 22, 110, 4, 46, 0, 0.5);
            break;
        case 8:  // ear suction pipe: a thin nozzle on a little pump bulb
            cairo_new_path(cr);
            smoothClosed(cr, ellipsePoints(88, 180, 38, 56, 12, 0.0, 1));
            paint(cr, rgb(0x8fdcc8));
            cairo_new_path(cr);
            smoothOpen(cr, {{78, 128}, {50, 80}, {30, 34}, {22, 8}});
            // Two strokes again, 22 and 14 wide, for a border of 4. The tube starts at y 128,
            // inside the bulb whose top is near 124, so it has to be drawn after the bulb.
            strokeRound(cr, 22, kInk);
            cairo_new_path(cr);
            smoothOpen(cr, {{78, 128}, {50, 80}, {30, 34}, {22, 8}});
            strokeRound(cr, 14, rgb(0xffffff));
            cairo_new_path(cr);
            ellipse(cr, 24, 10, 11, 8);
            paint(cr, rgb(0xffd45c), 4);
            shine(cr, 74, 160, 8, 20, 0, 0.6);
            break;
        case 9:  // razor with a wide head on top
            cairo_new_path(cr);
            roundRect(cr, 58, 60, 34, 146, 16);
            paint(cr, kHandleGreen);
            cairo_new_path(cr);
            // The head ends at y 60, where the handle begins, and the metal blade strip then goes
            // on top of it.
            roundRect(cr, 8, 8, 134, 52, 16);
            paint(cr, rgb(0x6fb8ff));
            cairo_new_path(cr);
            roundRect(cr, 14, 12, 122, 18, 8);
            paint(cr, kMetal, 4);
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                ellipse(cr, 75, 100 + i * 28, 8, 8);
                fillFlat(cr, darker(kHandleGreen, 0.2));
                cairo_new_path(cr);
            }
            break;
        case 10:
            scissors(cr, w, h, kHandlePink, 1.0);
            break;
        case 14:
            scissors(cr, w, h, kHandleBlue, 1.0);
            break;
        case 16:
            // The ear scissors have a smaller picture, 120 by 200, so the shape is scaled down:
            // the blade length of 112 becomes about 94.
            scissors(cr, w, h, kHandleYellow, 0.84);
            break;
        case 11:
            cloth(cr, rgb(0x9fd8ff), 2);
            break;
        case 13:
            cloth(cr, rgb(0xffa8c8), 0);
            break;
        case 17:
            cloth(cr, rgb(0xa8e6a0), 1);
            break;
        case 12:  // shaving brush loaded with foam, bristles down-left
            cairo_new_path(cr);
            roundRect(cr, 78, 70, 54, 110, 22);
            paint(cr, kWood);
            cairo_new_path(cr);
            roundRect(cr, 70, 120, 70, 20, 8);
            paint(cr, rgb(0xffd45c), 5);
            cairo_new_path(cr);
            // The bristles come after handle and band, covering the handle's lower part, and the
            // foam goes on last.
            smoothClosed(cr, {{64, 126}, {20, 150}, {6, 176}, {40, 186}, {110, 184}, {150, 174}, {140, 140}});
            paint(cr, rgb(0xf2e2c4));
            bubbles(cr, {{{22, 164, 14}}, {{44, 178, 12}}, {{70, 180, 13}}, {{34, 146, 10}}});
            break;
        case 15:
            clipper(cr, kHandlePink);
            break;
        default:
            break;
    }
}

// Made for an area of 160 by 84, the size of the "bowl" hit area in toolLook's table; the two
// should change together. The bubbles follow the bowl so that they lie over its rim at y 30.
void drawBowl(cairo_t* cr) {
    cairo_new_path(cr);
    smoothClosed(cr, {{8, 30}, {152, 30}, {140, 70}, {80, 82}, {20, 70}});
    paint(cr, rgb(0x9fd8ff));
    bubbles(cr, {{{30, 26, 16}}, {{56, 20, 18}}, {{86, 18, 19}}, {{114, 22, 17}}, {{134, 28, 13}}});
}

}  // namespace

// Neither clears the area nor moves the origin, so the caller sets up both. An id out of range
// takes the size of entry 0 but reaches drawTool unchanged, where no case matches and nothing is
// drawn.
void drawToolPicture(cairo_t* cr, int id) {
    const ToolLook& look = toolLook(id);
    drawTool(cr, id, look.width, look.height);
}

// Drawing happens when the task is run, not here. The lambda captures nothing, so it doesn't
// depend on this call's locals still being alive.
void addToolPictureTasks(Tasks& tasks) {
    tasks.push_back({"tools", 1.0, true, [](Pack& pack) {
                         for (int id = 0; id < kToolCount; ++id) {
                             const ToolLook& look = toolLook(id);
                             Pic pic(look.width, look.height);
                             drawTool(pic.cr, id, look.width, look.height);
                             pack.writePng(toolPicture(id), pic.surface);
                         }
                         // The bowl has no tool id of its own, so the loop above can't produce it.
                         Pic bowl(160, 84);
                         drawBowl(bowl.cr);
                         pack.writePng("game/p003_game/tool/bowl.png", bowl.surface);
                     }});
}

}  // namespace assetgen
