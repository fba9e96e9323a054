// Scene backgrounds and the larger pictures of each screen: title, grass frame, cushions,
// bathroom, photo backgrounds and their books, the story room, the loading screen.
#include <cmath>
#include <cstdio>

#include "Buttons.h"
#include "DogModel.h"
#include "Rng.h"
#include "Scenery.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Pixel size of the full-screen scenes. The photo scenes use a height of 1364 instead, because
// that divides evenly into four bands of 341.
constexpr int kW = 768, kH = 1363;

// Both languages share the plaque and the stars; the flag changes only the lettering and the
// output path.
void writeTitle(Pack& pack, bool chinese) {
    Pic pic(660, 320);
    cairo_t* cr = pic.cr;
    cairo_new_path(cr);
    roundRect(cr, 40, 40, 580, 250, 90);
    fillShaded(cr, rgb(0xfff3f8));
    outline(cr, 8);
    for (Pt p : std::vector<Pt>{{80, 60}, {590, 70}, {70, 270}, {600, 260}}) {
        cairo_new_path(cr);
        star(cr, p.x, p.y, 26, 11, 5, 12);
        paint(cr, rgb(0xffd45c), 5);
    }
    if (chinese) {
        cjkText(cr, "宠物美容院", 330, 175, 92, rgb(0xff8fb4));
        cjkText(cr, "快来打扮小狗吧", 330, 262, 44, rgb(0x6fb8ff));
    } else {
        bubbleText(cr, "TAMVO", 330, 170, 100, rgb(0xff8fb4));
        bubbleText(cr, "PET SALON", 330, 258, 44, rgb(0x6fb8ff));
    }
    pack.writePng(chinese ? "zh-cn/game/p001_welcome/title.png" : "game/p001_welcome/title.png", pic.surface);
}

void writeWelcomeParts(Pack& pack) {
    writeTitle(pack, false);
    writeTitle(pack, true);
    {
        // Grass along the bottom, in front of the dogs' feet.
        Pic pic(kW, 250);
        cairo_t* cr = pic.cr;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 250);
        cairo_line_to(cr, 0, 120);
        // Blades are 24 pixels apart (768 / 32), and each ends at the base where the next one
        // starts. Tips swing between about 82 and 110. The last blade starts at x = 768, just past
        // the right edge, so the grass has no gap there.
        for (int i = 0; i <= 32; ++i) {
            double x = i * kW / 32.0;
            cairo_line_to(cr, x + 12, 96 + 14 * std::sin(i * 1.7));
            cairo_line_to(cr, x + 24, 120);
        }
        cairo_line_to(cr, kW, 250);
        cairo_close_path(cr);
        fillShaded(cr, rgb(0x8fdc6f));
        outline(cr, 6);
        Rng rng(7);
        // Flowers are 55 pixels apart, from 24 to 739, each shifted by up to 10 either way, and
        // cycle through the four colours.
        for (int i = 0; i < 14; ++i) {
            static const Rgb c[] = {rgb(0xff8fb4), rgb(0xffffff), rgb(0xffd45c), rgb(0xb58cff)};
            flower(cr, 24 + i * 55 + rng.range(-10, 10), rng.range(130, 200), rng.range(14, 20), c[i % 4]);
        }
        pack.writePng("game/p001_welcome/frame.png", pic.surface);
    }
    {
        Pic pic(250, 250);
        roundButton(pic.cr, 125, 120, 110, rgb(0x7fd47f), [](cairo_t* c, double x, double y, double r) {
            cairo_new_path(c);
            // Points are fractions of r, so the icon follows the disc size. Their x offsets,
            // -0.28, -0.28 and 0.52, nearly cancel out, which keeps the triangle visually centred.
            smoothClosed(c, {{x - r * 0.28, y - r * 0.45}, {x + r * 0.52, y}, {x - r * 0.28, y + r * 0.45}});
            iconFill(c, r * 0.08);
        });
        pack.writePng("game/p001_welcome/play.png", pic.surface);
    }
}

void writeSelection(Pack& pack) {
    {
        Pic pic(kW, kH, true);
        cairo_t* cr = pic.cr;
        verticalGradient(cr, 0, 0, kW, kH, rgb(0xfff4cf), rgb(0xffe3ec));
        for (int row = 0; row < 30; ++row) {
            for (int col = 0; col < 14; ++col) {
                cairo_new_path(cr);
                // Odd rows move right by 30, half the column distance, so the dots form a
                // staggered pattern. Rows and columns run past the canvas edges, leaving no bare
                // strip.
                ellipse(cr, col * 60 + (row % 2) * 30, row * 50, 7, 7);
                fillFlat(cr, kWhite, 0.6);
            }
        }
        cairo_new_path(cr);
        verticalGradient(cr, 0, kH - 230, kW, 230, rgb(0xd8c4f2), rgb(0xc7b0ea));
        cairo_new_path(cr);
        // Only the floor's upper edge, at y = 1133, gets an ink line; outlining the whole floor
        // would also draw along the picture's borders.
        cairo_move_to(cr, 0, kH - 230);
        cairo_line_to(cr, kW, kH - 230);
        outline(cr, 6);
        // A garland of paw flags across the top.
        bunting(cr, -10, kW + 10, 40, 70);
        pack.writePng("game/p002_select/bg.png", pic.surface);
    }
    {
        Pic pic(300, 110);
        cairo_t* cr = pic.cr;
        softShadow(cr, 150, 70, 140, 36, 0.2);
        cairo_new_path(cr);
        smoothClosed(cr, {{14, 58}, {40, 22}, {150, 12}, {260, 22}, {286, 58}, {260, 92}, {150, 100}, {40, 92}});
        fillShaded(cr, rgb(0x9fd8ff));
        outline(cr, 6);
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(cr);
            // Five dots from x = 60 to 240, symmetric around the cushion's middle at 150.
            ellipse(cr, 60 + i * 45, 56, 6, 6);
            fillFlat(cr, kWhite, 0.8);
        }
        cairo_new_path(cr);
        pack.writePng("game/p002_select/cushion.png", pic.surface);
    }
}

// Paints from back to front, so the order of the blocks is the depth order: tiles, window,
// curtains, shelf, floor, mat and finally the floating bubbles. Moving a block changes what covers
// what.
void writeBathroom(Pack& pack) {
    Pic pic(kW, kH, true);
    cairo_t* cr = pic.cr;
    verticalGradient(cr, 0, 0, kW, 1010, rgb(0xc9f0f5), rgb(0xa8e2ee));
    // Tile joints every 64 pixels, which makes twelve columns across 768. The wall ends at 1010,
    // where the floor begins, and the joints stop there too.
    for (double y = 0; y < 1010; y += 64) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kW, y);
        strokeRound(cr, 3, kWhite, 0.7);
    }
    for (double x = 0; x < kW; x += 64) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 1010);
        strokeRound(cr, 3, kWhite, 0.7);
    }
    // Window with curtains.
    cairo_new_path(cr);
    roundRect(cr, 70, 140, 260, 250, 30);
    fillFlat(cr, rgb(0xeaf8ff));
    outline(cr, 8);
    cloud(cr, 170, 240, 60);
    cairo_new_path(cr);
    ellipse(cr, 270, 200, 30, 30);
    fillFlat(cr, rgb(0xffe066));
    outline(cr, 4);
    for (int s : {0, 1}) {
        cairo_new_path(cr);
        // The same outline is used twice, shifted by 260 and not mirrored. The curtains overlap
        // the left and right sides of the window, which runs from 70 to 330.
        double x = s ? 300 : 40;
        smoothClosed(cr, {{x, 120}, {x + 60, 120}, {x + 50, 260}, {x + 70, 420}, {x - 10, 420}, {x + 10, 260}});
        fillShaded(cr, rgb(0xffb3c9));
        outline(cr, 6);
    }
    cairo_new_path(cr);
    // Drawn after the curtains so that the rod, from y = 106 to 132, hides their top edges at 120.
    roundRect(cr, 26, 106, 360, 26, 12);
    paint(cr, rgb(0xd9a066), 6);
    // Shelf with bottles and a duck.
    cairo_new_path(cr);
    roundRect(cr, 470, 360, 260, 22, 10);
    paint(cr, rgb(0xd9a066), 6);
    static const Rgb bottle[] = {rgb(0xff8fb4), rgb(0x7fb8ff), rgb(0xb58cff)};
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // The middle bottle starts 14 lower and is 14 shorter, so all three end at y = 362, just
        // inside the shelf top at 360. Change both terms together or a bottle will float.
        roundRect(cr, 490 + i * 56, 270 + (i % 2) * 14, 40, 92 - (i % 2) * 14, 12);
        paint(cr, bottle[i], 5);
        cairo_new_path(cr);
        // The cap reaches 4 pixels below the bottle's top edge, which closes the joint between
        // them.
        roundRect(cr, 500 + i * 56, 252 + (i % 2) * 14, 20, 22, 5);
        paint(cr, kWhite, 4);
    }
    cairo_new_path(cr);
    smoothClosed(
        cr,
        {{662, 354}, {700, 354}, {716, 326}, {700, 300}, {690, 280}, {672, 276}, {660, 296}, {666, 318}, {652, 330}});
    paint(cr, rgb(0xffd23f), 5);
    cairo_new_path(cr);
    polygon(cr, {{648, 296}, {632, 302}, {650, 308}});
    paint(cr, rgb(0xff9f3f), 3);
    // Floor and the bath mat the pet stands on.
    verticalGradient(cr, 0, 1010, kW, kH - 1010, rgb(0xffe1e8), rgb(0xffcfdc));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 1010);
    cairo_line_to(cr, kW, 1010);
    outline(cr, 6);
    cairo_new_path(cr);
    // Centred on the floor line and drawn after it, so the mat hides the line where the pet
    // stands.
    ellipse(cr, 360, 1010, 330, 74);
    fillShaded(cr, rgb(0xffffff));
    outline(cr, 6);
    cairo_new_path(cr);
    ellipse(cr, 360, 1010, 290, 56);
    outline(cr, 4, rgb(0x9fd8ff));
    Rng rng(3);
    for (int i = 0; i < 14; ++i) {
        // The three values are drawn from the generator in this order for each bubble; swapping
        // them or adding a draw shifts every later bubble.
        double x = rng.range(20, kW - 20), y = rng.range(440, 900), r = rng.range(10, 24);
        cairo_new_path(cr);
        ellipse(cr, x, y, r, r);
        fillFlat(cr, kWhite, 0.35);
        outline(cr, 3, kWhite, 0.9);
        shine(cr, x - r * 0.3, y - r * 0.3, r * 0.25, r * 0.15, -40, 0.9);
    }
    pack.writePng("game/p003_game/bg_bath.png", pic.surface);
}

// Draws each scene once at full size and cuts it into four bands, then draws it again, shrunk, on
// the cover of its book. Scene numbers start at 1, hence the n - 1 when picking a cover colour.
void writePhotoBackgrounds(Pack& pack) {
    for (int n = 1; n <= 5; ++n) {
        Pic full(kW, 1364, true);
        drawPhotoScene(full.cr, n, kW, 1364);
        for (int part = 1; part <= 4; ++part) {
            Pic band(kW, 341, true);
            // The negative offset slides the full picture up so that the wanted rows land at the
            // top of the band. Part 3 uses -682 and so receives rows 682 to 1022.
            cairo_set_source_surface(band.cr, full.surface, 0, -(part - 1) * 341.0);
            cairo_paint(band.cr);
            char path[64];
            std::snprintf(path, sizeof path, "game/p003_game/camera/%02d_%02d.png", n, part);
            pack.writePng(path, band.surface);
        }
        // The chooser shows each background as a picture book.
        Pic book(200, 250);
        cairo_t* cr = book.cr;
        softShadow(cr, 104, 128, 96, 120, 0.25);
        cairo_new_path(cr);
        roundRect(cr, 14, 10, 176, 226, 18);
        static const Rgb covers[] = {rgb(0x6fb8ff), rgb(0x7fd47f), rgb(0xff8fb4), rgb(0xb58cff), rgb(0xffc940)};
        fillShaded(cr, covers[n - 1]);
        outline(cr, 6);
        // Clip, translation and scale must apply to the miniature only. Without the matching
        // restore, the frame and spine below would be shrunk and cut off as well.
        cairo_save(cr);
        cairo_new_path(cr);
        roundRect(cr, 36, 32, 136, 170, 12);
        cairo_clip_preserve(cr);
        cairo_translate(cr, 36, 32);
        // Scales by about 0.177 across and 0.125 down, so the whole scene fits the 136 by 170
        // window, squeezed in height rather than cropped.
        cairo_scale(cr, 136.0 / kW, 170.0 / 1364);
        drawPhotoScene(cr, n, kW, 1364);
        cairo_restore(cr);
        cairo_new_path(cr);
        // The path is not part of the state that cairo_restore brings back, so the window is
        // traced again for its frame, now in book pixels and outside the clip.
        roundRect(cr, 36, 32, 136, 170, 12);
        outline(cr, 5);
        cairo_new_path(cr);
        cairo_move_to(cr, 24, 14);
        cairo_line_to(cr, 24, 232);
        strokeRound(cr, 4, kInk, 0.5);
        char path[64];
        std::snprintf(path, sizeof path, "game/popup/book%02d.png", n);
        pack.writePng(path, book.surface);
    }
    {
        // Written once, after the loop, since the panel does not depend on the scene number.
        Pic panel(680, 820);
        cairo_t* cr = panel.cr;
        softShadow(cr, 340, 420, 330, 400, 0.3);
        cairo_new_path(cr);
        roundRect(cr, 20, 20, 640, 780, 56);
        fillShaded(cr, rgb(0xfff6ea));
        outline(cr, 8);
        bunting(cr, 60, 620, 50, 40);
        pack.writePng("game/popup/panel.png", panel.surface);
    }
}

void writeStoryRoom(Pack& pack) {
    Pic pic(kW, kH, true);
    cairo_t* cr = pic.cr;
    verticalGradient(cr, 0, 0, kW, 1000, rgb(0x4b3f7a), rgb(0x7a5c96));
    // Faint wallpaper stripes, 48 wide with gaps of the same width.
    for (double x = 0; x < kW; x += 96) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 0, 48, 1000);
        fillFlat(cr, kWhite, 0.05);
        cairo_new_path(cr);
    }
    // Night window with the moon.
    cairo_new_path(cr);
    roundRect(cr, 430, 150, 260, 300, 120);
    fillFlat(cr, rgb(0x25225a));
    outline(cr, 10, rgb(0xe0c9a6));
    Rng rng(11);
    // Star centres keep at least 20 pixels from the window's bounding box. The moon is painted
    // afterwards and covers the stars that fall behind it.
    for (int i = 0; i < 14; ++i)
        sparkleStar(cr, rng.range(460, 660), rng.range(180, 430), rng.range(5, 10), rgb(0xfff3b0));
    cairo_new_path(cr);
    ellipse(cr, 600, 240, 40, 40);
    fillFlat(cr, rgb(0xfff0b8));
    outline(cr, 4);
    // The warm glow of the stove lights the room.
    cairo_pattern_t* glow = cairo_pattern_create_radial(170, 900, 20, 170, 900, 520);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.75, 0.4, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.75, 0.4, 0.0);
    cairo_set_source(cr, glow);
    // Paints the whole canvas, but beyond radius 520 the last, fully transparent stop continues
    // and nothing changes. The floor is painted next, so the glow tints only the wall and window.
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this one can be released here.
    cairo_pattern_destroy(glow);
    verticalGradient(cr, 0, 1000, kW, kH - 1000, rgb(0xb07a52), rgb(0x8e5e3e));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 1000);
    cairo_line_to(cr, kW, 1000);
    outline(cr, 6);
    // The stove.
    cairo_new_path(cr);
    roundRect(cr, 40, 720, 260, 300, 30);
    fillShaded(cr, rgb(0x6a5a7a));
    outline(cr, 8);
    cairo_new_path(cr);
    roundRect(cr, 80, 800, 180, 170, 80);
    fillFlat(cr, rgb(0x2d2238));
    outline(cr, 6);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        double x = 130 + i * 40;
        // Flames are 52 wide and 40 apart, so each overlaps the previous one. The middle flame is
        // the yellow one, and its tip is 20 higher, at 840.
        smoothClosed(cr, {{x - 26, 960}, {x - 18, 910}, {x, 860.0 - (i % 2) * 20}, {x + 18, 910}, {x + 26, 960}});
        fillShaded(cr, i == 1 ? rgb(0xffd45c) : rgb(0xff8f4a));
        outline(cr, 4);
    }
    cairo_new_path(cr);
    // The pipe ends at y = 730, 10 below the top of the stove, and is drawn later so that the two
    // look joined.
    roundRect(cr, 140, 560, 60, 170, 10);
    fillShaded(cr, rgb(0x6a5a7a));
    outline(cr, 8);
    // A round rug in front of the stove.
    cairo_new_path(cr);
    ellipse(cr, 420, 1120, 300, 80);
    fillShaded(cr, rgb(0xe06f8f));
    outline(cr, 6);
    cairo_new_path(cr);
    ellipse(cr, 420, 1120, 240, 56);
    outline(cr, 5, rgb(0xffd45c));
    pack.writePng("game/p004_story/bg.png", pic.surface);
}

void writeLoading(Pack& pack) {
    {
        Pic paw(90, 90);
        pawIcon(paw.cr, 45, 45, 40);
        pack.writePng("game/p007_loading/paw.png", paw.surface);
    }
    {
        // A puppy head bouncing on the loading screen.
        Pic head(300, 220);
        cairo_t* cr = head.cr;
        // Maps the model's upward y axis onto the picture at half size. A model point at height
        // 440 lands at y = 330 - 220 = 110, the middle of the canvas, which puts that height at
        // the centre.
        cairo_translate(cr, 150, 110 + 440 * 0.5);
        cairo_scale(cr, 0.5, -0.5);
        const PetLook& pet = petLook(1);
        // The face is layered from back to front: head, ears, eyes, nose, mouth. A part drawn
        // earlier would be covered by the next ones where they overlap.
        drawHead(cr, pet);
        for (int s : {-1, 1}) drawEar(cr, pet, s);
        for (int s : {-1, 1}) drawEye(cr, EyeLook::Happy, s);
        drawNose(cr);
        drawMouth(cr, MouthLook::Tongue);
        pack.writePng("game/p007_loading/puppy.png", head.surface);
    }
}

}  // namespace

// Registers one function per group of pictures. Each writes its own paths and reads nothing back
// from the pack, so none relies on another having run before it.
void addBackgroundTasks(Tasks& tasks) {
    tasks.push_back({"welcome pictures", 0.8, true, writeWelcomeParts});
    tasks.push_back({"selection pictures", 1.0, true, writeSelection});
    tasks.push_back({"bathroom", 1.0, true, writeBathroom});
    tasks.push_back({"photo backgrounds", 3.0, true, writePhotoBackgrounds});
    tasks.push_back({"story room", 1.0, true, writeStoryRoom});
    tasks.push_back({"loading pictures", 0.2, true, writeLoading});
}

}  // namespace assetgen
