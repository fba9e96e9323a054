// Buttons, page dots, pens, the photo frame and the other small interface pictures.
#include <array>
#include <cmath>
#include <functional>

#include "Buttons.h"
#include "Tasks.h"

namespace assetgen {

// Draws the interface pictures with cairo and writes them as PNG files through a Pack. Most are
// round buttons: writeUi names a path, size, colour and icon, writeButton makes the picture, and
// roundButton paints shadow, rim and face before calling the icon with the centre and radius of
// the face. Icon functions share that signature and scale from the radius, so one icon serves
// buttons of different sizes. The dialog card, dots, pens, flash and photo frame are drawn
// directly. addUiPictureTasks queues the two writers, which share no state.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb color, const Icon& icon, bool pressed) {
    // A pressed button loses its shadow, sits 5% of the radius lower and gets a darker face, which
    // together read as pushed in. With r 44 the shift is 2.2 pixels.
    if (!pressed) softShadow(cr, cx, cy + r * 0.12, r * 1.02, r * 1.0, 0.3);
    double y = pressed ? cy + r * 0.05 : cy;
    Rgb c = pressed ? darker(color, 0.15) : color;
    cairo_new_path(cr);
    ellipse(cr, cx, y, r * 0.96, r * 0.96);
    fillFlat(cr, kWhite);
    outline(cr, r * 0.08);
    cairo_new_path(cr);
    ellipse(cr, cx, y, r * 0.8, r * 0.8);
    fillShaded(cr, c);
    // Clears the face's ellipse so that it can't become part of the highlight. The highlight and
    // icon use the shifted y and so move with the pressed face.
    cairo_new_path(cr);
    shine(cr, cx - r * 0.3, y - r * 0.42, r * 0.32, r * 0.14, -20, 0.45);
    icon(cr, cx, y, r * 0.8);
}

// The button sits 3% above the middle to leave room for the shadow below. At size 100 the centre
// is (50, 47) and the radius 44; the shadow is centred near y 52.3 and ends near 96.3, still
// inside the picture.
void writeButton(Pack& pack, const std::string& path, int size, Rgb color, const Icon& icon, bool pressed) {
    Pic pic(size, size);
    roundButton(pic.cr, size / 2.0, size / 2.0 - size * 0.03, size * 0.44, color, icon, pressed);
    pack.writePng(path, pic.surface);
}

// Works on the current path, so callers start a new path and build the shape first. The outline
// needs fillFlat to leave that path in place.
void iconFill(cairo_t* cr, double line) {
    fillFlat(cr, kWhite);
    outline(cr, line);
}

// Like most icons here it is designed on a grid where the radius is 40, and s converts grid units
// to pixels. On a button of size 100 the icon radius is 35.2, so s is 0.88.
void musicNote(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    ellipse(cr, cx - 10 * s, cy + 14 * s, 10 * s, 8 * s);
    ellipse(cr, cx + 16 * s, cy + 8 * s, 10 * s, 8 * s);
    // Stems and beam form one closed contour: up the left stem, along the top of the beam, down
    // the right stem and back along the underside. It shares a path with the two note heads, so
    // one iconFill handles the whole note.
    cairo_move_to(cr, cx - 2 * s, cy + 14 * s);
    cairo_line_to(cr, cx - 2 * s, cy - 18 * s);
    cairo_line_to(cr, cx + 24 * s, cy - 24 * s);
    cairo_line_to(cr, cx + 24 * s, cy + 8 * s);
    cairo_line_to(cr, cx + 18 * s, cy + 8 * s);
    cairo_line_to(cr, cx + 18 * s, cy - 15 * s);
    cairo_line_to(cr, cx + 4 * s, cy - 12 * s);
    cairo_line_to(cr, cx + 4 * s, cy + 14 * s);
    cairo_close_path(cr);
    iconFill(cr, 3 * s);
}

// Goes over an icon that is already drawn. The red line on a wider ink line leaves a border of 5%
// of the radius on both sides.
void slash(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
    strokeRound(cr, r * 0.22, kInk);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
    strokeRound(cr, r * 0.12, rgb(0xff6b6b));
}

// dir is 1 for right and -1 for left. It is folded into s, which scales the x offsets alone, so
// the arrow flips sideways while heights keep r / 40. With r 40 and dir -1 the tip is at cx - 24
// and the tail at cx + 20.
void arrow(cairo_t* cr, double cx, double cy, double r, int dir) {
    double s = r / 40 * dir;
    cairo_new_path(cr);
    polygon(cr, {{cx - 20 * s, cy - 9 * r / 40},
                 {cx + 2 * s, cy - 9 * r / 40},
                 {cx + 2 * s, cy - 22 * r / 40},
                 {cx + 24 * s, cy},
                 {cx + 2 * s, cy + 22 * r / 40},
                 {cx + 2 * s, cy + 9 * r / 40},
                 {cx - 20 * s, cy + 9 * r / 40}});
    // Uses r / 40 instead of s because s is negative for a left arrow and a line width must not
    // be.
    iconFill(cr, 3 * r / 40);
}

void house(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    polygon(cr, {{cx, cy - 24 * s},
                 {cx + 24 * s, cy - 2 * s},
                 {cx + 16 * s, cy - 2 * s},
                 {cx + 16 * s, cy + 20 * s},
                 {cx - 16 * s, cy + 20 * s},
                 {cx - 16 * s, cy - 2 * s},
                 {cx - 24 * s, cy - 2 * s}});
    iconFill(cr, 3 * s);
    cairo_new_path(cr);
    // The door runs from 6 to 20 units below the centre, so its foot meets the bottom of the
    // walls.
    roundRect(cr, cx - 5 * s, cy + 6 * s, 10 * s, 14 * s, 3 * s);
    fillFlat(cr, rgb(0xff9f6b));
    outline(cr, 2.5 * s);
}

void camera(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    roundRect(cr, cx - 24 * s, cy - 14 * s, 48 * s, 34 * s, 8 * s);
    cairo_new_sub_path(cr);
    // The bump on top reaches 4 units into the body, so the two shapes join without a gap.
    roundRect(cr, cx - 10 * s, cy - 20 * s, 20 * s, 10 * s, 3 * s);
    iconFill(cr, 3 * s);
    cairo_new_path(cr);
    // The lens is 3 units low because the body spans -14 to 20, whose middle is 3.
    ellipse(cr, cx, cy + 3 * s, 10 * s, 10 * s);
    fillFlat(cr, rgb(0x6fb8ff));
    outline(cr, 3 * s);
}

// Scales its sizes straight from r instead of the 40-unit grid, so the outline keeps its
// proportion at other sizes.
void starIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    star(cr, cx, cy + r * 0.04, r * 0.62, r * 0.28, 5, 0);
    fillFlat(cr, rgb(0xffe27a));
    outline(cr, r * 0.075);
}

void heartIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    heart(cr, cx, cy + r * 0.05, r * 1.05);
    fillFlat(cr, rgb(0xff8fb4));
    outline(cr, r * 0.075);
}

void trophy(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    smoothClosed(cr, {{cx - 18 * s, cy - 20 * s},
                      {cx + 18 * s, cy - 20 * s},
                      {cx + 14 * s, cy},
                      {cx, cy + 8 * s},
                      {cx - 14 * s, cy}});
    fillFlat(cr, rgb(0xffd45c));
    outline(cr, 3 * s);
    cairo_new_path(cr);
    roundRect(cr, cx - 12 * s, cy + 14 * s, 24 * s, 9 * s, 3 * s);
    fillFlat(cr, rgb(0xffd45c));
    outline(cr, 3 * s);
    cairo_new_path(cr);
    // The stem bridges the gap between the cup's lowest point at 8 and the base's top at 14.
    cairo_move_to(cr, cx, cy + 8 * s);
    cairo_line_to(cr, cx, cy + 14 * s);
    strokeRound(cr, 5 * s, kInk);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        // cairo_arc runs towards larger angles, clockwise on screen. The right handle goes from
        // -90 to 90 degrees and bulges right; the left one needs 90 to 270 to bulge left.
        cairo_arc(cr, cx + side * 18 * s, cy - 12 * s, 7 * s, side > 0 ? -M_PI / 2 : M_PI / 2,
                  side > 0 ? M_PI / 2 : 3 * M_PI / 2);
        strokeRound(cr, 3 * s, kInk);
    }
}

// The dot ends 11 units above the centre and the stem starts 6 above it, which leaves a gap of 5
// less the outlines.
void letterI(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    ellipse(cr, cx, cy - 16 * s, 5 * s, 5 * s);
    iconFill(cr, 2.5 * s);
    cairo_new_path(cr);
    roundRect(cr, cx - 5 * s, cy - 6 * s, 10 * s, 28 * s, 4 * s);
    iconFill(cr, 2.5 * s);
}

// Bars can be finished one by one, ink then white, because they don't touch: they are 0.3 r apart
// and the ink is 0.22 r wide.
void lines(cairo_t* cr, double cx, double cy, double r) {
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.45, cy + i * r * 0.3);
        cairo_line_to(cr, cx + r * 0.45, cy + i * r * 0.3);
        strokeRound(cr, r * 0.22, kInk);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.45, cy + i * r * 0.3);
        cairo_line_to(cr, cx + r * 0.45, cy + i * r * 0.3);
        strokeRound(cr, r * 0.12, kWhite);
    }
}

void cross(cairo_t* cr, double cx, double cy, double r) {
    // Both ink strokes come before both white ones. Finishing one stroke at a time would let the
    // second stroke's ink cut across the first one's white at the crossing.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.4, cy - s * r * 0.4);
            cairo_line_to(cr, cx + r * 0.4, cy + s * r * 0.4);
            strokeRound(cr, pass ? r * 0.13 : r * 0.24, pass ? kWhite : kInk);
        }
    }
}

void envelope(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    roundRect(cr, cx - 24 * s, cy - 16 * s, 48 * s, 32 * s, 5 * s);
    iconFill(cr, 3 * s);
    cairo_new_path(cr);
    // The flap is an open curve, stroked without a fill so that the envelope's white stays visible
    // above it.
    smoothOpen(cr, {{cx - 22 * s, cy - 13 * s}, {cx, cy + 4 * s}, {cx + 22 * s, cy - 13 * s}});
    strokeRound(cr, 3 * s, kInk);
}

void picture(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    roundRect(cr, cx - 24 * s, cy - 18 * s, 48 * s, 36 * s, 5 * s);
    iconFill(cr, 3 * s);
    cairo_new_path(cr);
    // The hills stop 14 units below the centre, inside the frame's edge at 18, and are painted
    // before the sun.
    polygon(cr, {{cx - 20 * s, cy + 14 * s},
                 {cx - 6 * s, cy - 2 * s},
                 {cx + 4 * s, cy + 8 * s},
                 {cx + 10 * s, cy + 2 * s},
                 {cx + 20 * s, cy + 14 * s}});
    fillFlat(cr, rgb(0x7fd47f));
    outline(cr, 2.5 * s);
    cairo_new_path(cr);
    ellipse(cr, cx + 10 * s, cy - 8 * s, 5 * s, 5 * s);
    fillFlat(cr, rgb(0xffd45c));
    outline(cr, 2 * s);
}

void shareBubble(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    cairo_new_path(cr);
    smoothClosed(cr, {{cx - 24 * s, cy - 4 * s},
                      {cx - 14 * s, cy - 20 * s},
                      {cx + 14 * s, cy - 20 * s},
                      {cx + 24 * s, cy - 4 * s},
                      {cx + 14 * s, cy + 12 * s},
                      {cx - 8 * s, cy + 12 * s},
                      {cx - 18 * s, cy + 22 * s},
                      {cx - 14 * s, cy + 10 * s}});
    iconFill(cr, 3 * s);
    cairo_new_path(cr);
    // The heart sits 4 units up because the bubble without its tail spans -20 to 12, whose middle
    // is -4.
    heart(cr, cx, cy - 4 * s, 18 * s);
    fillFlat(cr, rgb(0xff8fb4));
    outline(cr, 2 * s);
}

void parents(cairo_t* cr, double cx, double cy, double r) {
    double s = r / 40;
    // Entries are x offset, y of the bottom of the head, and head radius in grid units. For {-11,
    // -6, 9} the head's centre is at -15, so it spans -24 to -6, and the body starts at -2. Both
    // bodies end at 22, so the two figures stand on one line.
    for (auto p : {std::array<double, 3>{-11, -6, 9}, std::array<double, 3>{12, -2, 7}}) {
        cairo_new_path(cr);
        ellipse(cr, cx + p[0] * s, cy + p[1] * s - p[2] * s, p[2] * s, p[2] * s);
        iconFill(cr, 2.5 * s);
        cairo_new_path(cr);
        // Shoulder width follows the head: radius 9 gives 12.6 to either side, radius 7 gives 9.8.
        smoothClosed(cr, {{cx + (p[0] - p[2] * 1.4) * s, cy + 22 * s},
                          {cx + p[0] * s, cy + (p[1] + 4) * s},
                          {cx + (p[0] + p[2] * 1.4) * s, cy + 22 * s}});
        iconFill(cr, 2.5 * s);
    }
    cairo_new_path(cr);
    heart(cr, cx + 16 * s, cy - 20 * s, 14 * s);
    fillFlat(cr, rgb(0xff8fb4));
    outline(cr, 2 * s);
}

// Toe offsets are fractions of the radius and mirror around x, with the inner pair higher than the
// outer one.
void pawIcon(cairo_t* c, double x, double y, double r) {
    cairo_new_path(c);
    ellipse(c, x, y + r * 0.2, r * 0.34, r * 0.28);
    iconFill(c, r * 0.07);
    for (Pt p : std::vector<Pt>{{-0.42, -0.12}, {-0.16, -0.4}, {0.16, -0.4}, {0.42, -0.12}}) {
        cairo_new_path(c);
        ellipse(c, x + p.x * r, y + p.y * r, r * 0.13, r * 0.16);
        iconFill(c, r * 0.06);
    }
}

namespace {

void writeUi(Pack& pack) {
    {
        // Written without drawing anything on it.
        Pic none(4, 4);
        pack.writePng("base/none.png", none.surface);
    }
    constexpr Rgb blue = rgb(0x6fb8ff), pink = rgb(0xff8fb4), green = rgb(0x7fd47f), orange = rgb(0xffa25c),
                  purple = rgb(0xb58cff), yellow = rgb(0xffc940), teal = rgb(0x4fcfc0), red = rgb(0xff6b6b);
    // The two menu states have the same size, so swapping one picture for the other doesn't move
    // or resize the button.
    writeButton(pack, "button/menu.png", 110, purple, lines);
    writeButton(pack, "button/menu_opened.png", 110, pink, cross);
    writeButton(pack, "button/home.png", 100, orange, house);
    // arrow takes a direction as well, so a small lambda fixes it to fit the icon signature.
    writeButton(pack, "button/back.png", 100, blue,
                [](cairo_t* c, double x, double y, double r) { arrow(c, x, y, r, -1); });
    writeButton(pack, "button/music_on.png", 100, green, musicNote);
    // The note comes first and the slash second, since the slash has to cross over it.
    writeButton(pack, "button/music_off.png", 100, rgb(0xb8c0cc), [](cairo_t* c, double x, double y, double r) {
        musicNote(c, x, y, r);
        slash(c, x, y, r);
    });
    writeButton(pack, "button/music_def_on.png", 100, teal, musicNote);
    writeButton(pack, "button/music_def_off.png", 100, rgb(0xaab4c0), [](cairo_t* c, double x, double y, double r) {
        musicNote(c, x, y, r);
        slash(c, x, y, r);
    });
    writeButton(pack, "button/camera.png", 100, blue, camera);
    writeButton(pack, "button/rate.png", 100, pink, parents);
    writeButton(pack, "button/award.png", 100, yellow, trophy);
    writeButton(pack, "button/next.png", 130, green,
                [](cairo_t* c, double x, double y, double r) { arrow(c, x, y, r, 1); });
    writeButton(pack, "button/forParents.png", 110, pink, parents);
    writeButton(pack, "button/uiButton014.png", 110, blue, letterI);
    writeButton(pack, "button/uiButton015.png", 110, green, musicNote);
    writeButton(pack, "button/uiButton016.png", 110, rgb(0xb8c0cc), [](cairo_t* c, double x, double y, double r) {
        musicNote(c, x, y, r);
        slash(c, x, y, r);
    });
    writeButton(pack, "button/uiButton017.png", 150, yellow, trophy);

    // One row describes both states of a snapshot button, so the normal and selected pictures
    // can't differ in size, colour or icon. The five rows give ten files.
    struct Share {
        const char* name;
        Rgb color;
        Icon icon;
    };
    const Share shares[] = {{"close", red, cross},
                            {"contest", yellow, trophy},
                            {"facebook", blue, shareBubble},
                            {"email", orange, envelope},
                            {"photos", green, picture}};
    for (const Share& s : shares) {
        // name is a plain character pointer, so it is wrapped in a string to compare the text and
        // not the address.
        int size = std::string(s.name) == "close" ? 100 : 130;
        writeButton(pack, std::string("button/snapshot/") + s.name + ".png", size, s.color, s.icon);
        // The last argument asks for the pressed look, as in "button/snapshot/close_selected.png".
        writeButton(pack, std::string("button/snapshot/") + s.name + "_selected.png", size, s.color, s.icon, true);
    }

    // The information dialog for parents: its card and its four buttons.
    writeButton(pack, "infoDialog/close.png", 96, red, cross);
    writeButton(pack, "infoDialog/likeUs.png", 140, pink, heartIcon);
    writeButton(pack, "infoDialog/contactUs.png", 140, orange, envelope);
    writeButton(pack, "infoDialog/rateUs.png", 140, yellow, starIcon);
    {
        Pic card(600, 720);
        cairo_t* c = card.cr;
        softShadow(c, 300, 370, 300, 360, 0.25);
        cairo_new_path(c);
        roundRect(c, 16, 16, 568, 680, 48);
        fillShaded(c, rgb(0xfff6ea));
        outline(c, 8);
        cairo_new_path(c);
        roundRect(c, 40, 40, 520, 130, 36);
        fillShaded(c, rgb(0xffc4d8));
        outline(c, 5);
        for (int i = 0; i < 6; ++i) {
            cairo_new_path(c);
            // Six stars from x 90 to 510, evenly placed around the card's middle at 300, with a
            // larger turn for later ones.
            star(c, 90 + i * 84.0, 650, 14, 6, 5, i * 12.0);
            fillFlat(c, i % 2 ? rgb(0xffd45c) : rgb(0x9fd8ff));
            outline(c, 3);
        }
        pack.writePng("infoDialog/card.png", card.surface);
    }
    // Page dots of the dress-up bar.
    for (auto [name, color] : {std::pair<const char*, Rgb>{"dotGray.png", rgb(0xc3c7d1)}, {"dotWhite.png", kWhite}}) {
        // Both dots share one size, so switching between them changes the colour alone. The radius
        // of 10 plus half the outline leaves 2.5 pixels free at the edges.
        Pic dot(28, 28);
        cairo_new_path(dot.cr);
        ellipse(dot.cr, 14, 14, 10, 10);
        fillFlat(dot.cr, color);
        outline(dot.cr, 3);
        pack.writePng(name, dot.surface);
    }
    // Pens: the canvas stamps these along a stroke; only their alpha matters.
    {
        Pic pen(32, 32);
        // Solid white out to 70% of the radius (11.2 pixels), then fading to clear at 16, which
        // gives strokes a soft edge. Past the outer circle cairo extends the last stop, so the
        // corners stay clear too.
        cairo_pattern_t* pat = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(pat, 0.7, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
        cairo_set_source(pen.cr, pat);
        cairo_paint(pen.cr);
        // The context holds its own reference to the pattern, so this releases just the one from
        // the create call.
        cairo_pattern_destroy(pat);
        pack.writePng("pen/solid_32.png", pen.surface);
    }
    {
        Pic razor(56, 24);
        cairo_new_path(razor.cr);
        // A corner radius of 9 is half the height of 18, which rounds the ends fully. There is no
        // outline, as it would widen the stamp.
        roundRect(razor.cr, 2, 3, 52, 18, 9);
        fillFlat(razor.cr, kWhite);
        pack.writePng("pen/razor.png", razor.surface);
    }
    // The camera flash: a small white picture the snapshot layer blows up.
    {
        Pic flash(8, 8, true);
        cairo_set_source_rgb(flash.cr, 1, 1, 1);
        cairo_paint(flash.cr);
        pack.writePng("snapshotEffect.png", flash.surface);
    }
    // The watermark in the corner of every photo.
    {
        Pic mark(130, 130);
        // Calls roundButton directly to choose its own centre and radius in place of writeButton's
        // proportions.
        roundButton(mark.cr, 65, 62, 56, pink, pawIcon);
        pack.writePng("appIcon_vip.png", mark.surface);
    }
}

// The photo frame: the snapshot layer scales it to the visible area and shows the photo in
// its open middle.
void writeSnapshotFrame(Pack& pack) {
    constexpr int w = 768, h = 1363;
    Pic pic(w, h);
    cairo_t* cr = pic.cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    // The page and the opening go into one path. Under the even-odd rule the area inside both
    // stays unpainted, which leaves a window from x 52 to 716 and y 150 to 1093 for the photo.
    roundRect(cr, 52, 150, w - 104, h - 420, 30);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(pat, 0, 1.0, 0.86, 0.92);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.86, 0.92, 1.0);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // Puts the usual rule back, because it would otherwise stay set for the stars and hearts
    // below.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    roundRect(cr, 52, 150, w - 104, h - 420, 30);
    outline(cr, 14, kWhite);
    cairo_new_path(cr);
    // This ink line runs 8 pixels outside the opening. The white border reaches 7 out and the ink
    // covers 5 to 11, so they overlap a little and the ink must be drawn second.
    roundRect(cr, 44, 142, w - 88, h - 404, 36);
    outline(cr, 6);
    for (int i = 0; i < 14; ++i) {
        double x = 40 + i * 53.0;
        cairo_new_path(cr);
        // Stars alternate between y 70 and 96, which keeps them in the band above the opening. The
        // x positions run from 40 to 729.
        star(cr, x, 70 + (i % 2) * 26, 16, 7, 5, i * 10.0);
        fillFlat(cr, i % 3 == 0 ? rgb(0xffd45c) : (i % 3 == 1 ? rgb(0xff8fb4) : rgb(0x6fb8ff)));
        outline(cr, 3);
    }
    for (int i = 0; i < 9; ++i) {
        cairo_new_path(cr);
        // Hearts alternate between y 1273 and 1293, in the band below the opening's end at 1093.
        heart(cr, 70 + i * 78.0, h - 90 + (i % 2) * 20, 30);
        fillFlat(cr, i % 2 ? rgb(0xff8fb4) : rgb(0xffb3c7));
        outline(cr, 3);
    }
    pack.writePng("snapshotBg.png", pic.surface);
}

}  // namespace

// Adds to the list without drawing; the pictures are made when the tasks are run with a Pack.
// Neither writer uses the other's output, so their order doesn't matter.
void addUiPictureTasks(Tasks& tasks) {
    tasks.push_back({"buttons", 1.0, true, writeUi});
    tasks.push_back({"photo frame", 0.6, true, writeSnapshotFrame});
}

}  // namespace assetgen
