// The grooming screen's own interface pictures: the tool tray, the dress-up bar and board,
// category buttons, the photo-mode strips and buttons.
#include <cmath>

#include "Buttons.h"
#include "Scenery.h"
#include "Tasks.h"

namespace assetgen {

namespace {

constexpr int kW = 768;

void bookIcon(cairo_t* cr, double cx, double cy, double r) {
    // The shape is laid out for a radius of 40 and scaled from there, so r = 60 multiplies each
    // length by 1.5.
    double s = r / 40;
    // The two pages are mirror images that share the spine at cx.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        smoothClosed(cr, {{cx, cy - 14 * s},
                          {cx + side * 24 * s, cy - 20 * s},
                          {cx + side * 26 * s, cy + 16 * s},
                          {cx, cy + 20 * s}});
        iconFill(cr, 3 * s);
    }
    cairo_new_path(cr);
    heart(cr, cx - 12 * s, cy, 12 * s);
    fillFlat(cr, rgb(0xff8fb4));
    // fillFlat keeps its path, so without this the heart would be filled again in the star's
    // colour.
    cairo_new_path(cr);
    star(cr, cx + 12 * s, cy, 7 * s, 3 * s, 5, 0);
    fillFlat(cr, rgb(0xffd45c));
    cairo_new_path(cr);
}

// Each Pic lives in its own block, so its surface is freed before the next picture starts.
// writePng therefore has to stay inside the block, after the last drawing call.
void writeGameUi(Pack& pack) {
    {
        Pic pic(320, 240);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        // The closing stretch along the bottom has control points near y = 250, so it dips below
        // the 240-pixel picture and is cut off there.
        smoothClosed(cr, {{20, 236}, {14, 150}, {50, 70}, {120, 30}, {200, 30}, {270, 70}, {306, 150}, {300, 236}});
        fillFlat(cr, kWhite, 0.7);
        outline(cr, 6, rgb(0x9fd8ff));
        for (int i = 0; i < 5; ++i) sparkleStar(cr, 40 + i * 60.0, 60 + (i % 2) * 24, 10, rgb(0xffd45c));
        pack.writePng("game/p003_game/ui/hand_BG.png", pic.surface);
    }
    {
        Pic pic(kW, 180);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        // The rectangle runs past the left, right and bottom of the picture, so its outline shows
        // along the top and at the start of the rounded corners.
        roundRect(cr, -20, 10, kW + 40, 200, 40);
        fillShaded(cr, rgb(0xffc4d8));
        outline(cr, 7);
        cairo_new_path(cr);
        roundRect(cr, 10, 26, kW - 20, 200, 30);
        // The round caps set by Pic add 2 pixels to both ends of a dash at this width, so 14 on
        // and 10 off look like 18 and 6.
        cairo_set_dash(cr, (const double[]){14, 10}, 2, 0);
        outline(cr, 4, kWhite);
        // Dashes stay on the context until cleared, and outline does not reset them.
        cairo_set_dash(cr, nullptr, 0, 0);
        pack.writePng("game/p003_game/ui/desk.png", pic.surface);
    }
    {
        Pic pic(200, 840);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        roundRect(cr, 8, 8, 184, 824, 40);
        fillShaded(cr, rgb(0xfff3d6));
        outline(cr, 7);
        cairo_new_path(cr);
        // The inner panel starts at y = 110, which leaves a free band at the top of the board.
        roundRect(cr, 20, 110, 160, 700, 28);
        fillFlat(cr, rgb(0xffe2b8));
        outline(cr, 4, kInk, 0.5);
        pack.writePng("game/p003_game/ui/board.png", pic.surface);
    }
    // Cancel: take off everything of the open category.
    writeButton(pack, "game/p003_game/ui/cancel.png", 96, rgb(0xff8f6b), [](cairo_t* cr, double x, double y, double r) {
        cairo_new_path(cr);
        // The arc from 0.6 to 5.6 radians leaves a gap of about 74 degrees on the right, and the
        // arrowhead sits at its upper end. The arc is built twice because a stroke consumes it.
        // The ink is 0.26 r wide under white of 0.14 r, which leaves a rim of 0.06 r on both
        // sides.
        cairo_arc(cr, x, y, r * 0.42, 0.6, 5.6);
        strokeRound(cr, r * 0.26, kInk);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * 0.42, 0.6, 5.6);
        strokeRound(cr, r * 0.14, kWhite);
        cairo_new_path(cr);
        polygon(cr, {{x + r * 0.32, y - r * 0.62}, {x + r * 0.62, y - r * 0.22}, {x + r * 0.14, y - r * 0.2}});
        iconFill(cr, r * 0.06);
    });
    {
        // The background of the six category buttons; each shows an item icon on top.
        Pic pic(130, 120);
        cairo_t* cr = pic.cr;
        // Drawn first so the panel covers most of it. Its centre is at y = 66 against the panel's
        // 58, so the shadow shows mainly below.
        softShadow(cr, 65, 66, 60, 54, 0.25);
        cairo_new_path(cr);
        roundRect(cr, 8, 6, 114, 104, 30);
        fillShaded(cr, rgb(0xffffff));
        outline(cr, 6);
        cairo_new_path(cr);
        // Inset by 8 pixels on all four sides, which is why width and height are 16 smaller than
        // the panel's.
        roundRect(cr, 16, 14, 98, 88, 24);
        outline(cr, 4, rgb(0xffc4d8));
        pack.writePng("game/p003_game/ui/category.png", pic.surface);
    }
    writeButton(pack, "game/p003_game/ui/bgBook.png", 120, rgb(0xb58cff), bookIcon);
    // Size, colour and icon match the file above, and they should change together so that both
    // pictures show the same button.
    writeButton(pack, "game/p003_game/ui/bgBook_pressed.png", 120, rgb(0xb58cff), bookIcon, true);
    writeButton(pack, "game/p003_game/ui/arCamera.png", 120, rgb(0xff8fb4),
                [](cairo_t* cr, double x, double y, double r) {
                    camera(cr, x, y, r);
                    // Drawn after the camera so that it lies on top, up and to the right of the
                    // centre.
                    sparkleStar(cr, x + r * 0.55, y - r * 0.55, r * 0.25, rgb(0xffd45c));
                });
    writeButton(pack, "game/p003_game/ui/goSelectPet.png", 120, rgb(0xffa25c), pawIcon);
    {
        Pic pic(kW, 170);
        cairo_t* cr = pic.cr;
        bunting(cr, -10, kW + 10, 20, 80);
        pack.writePng("game/p003_game/ui/topStrip.png", pic.surface);
    }
    {
        // Shown after a photo: a bubble pointing at the camera buttons.
        Pic pic(380, 200);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        // The point (300, 190) pulls the lower edge 30 pixels below its neighbours and forms the
        // tail. The curve is smooth through its points, so the tip comes out round.
        smoothClosed(cr, {{20, 90}, {60, 20}, {320, 20}, {360, 90}, {320, 160}, {300, 190}, {260, 160}, {60, 160}});
        fillShaded(cr, kWhite);
        outline(cr, 6);
        camera(cr, 120, 90, 56);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            // The hearts stand at x = 210, 254 and 298, with the middle one 12 pixels lower and
            // yellow.
            heart(cr, 210 + i * 44.0, 90 + (i % 2) * 12, 34);
            paint(cr, i == 1 ? rgb(0xffd45c) : rgb(0xff8fb4), 4);
        }
        pack.writePng("game/p003_game/ui/cameraTip.png", pic.surface);
    }
}

}  // namespace

void addGameUiTasks(Tasks& tasks) {
    tasks.push_back({"grooming interface", 0.6, true, writeGameUi});
}

}  // namespace assetgen
