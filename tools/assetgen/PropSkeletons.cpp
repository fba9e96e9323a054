// The tool skeletons that replace a tool sprite while it is held: the spray bottle
// ("aniWater"), the ear suction pipe ("aniWild") and the scissors ("animation").
#include <array>
#include <cmath>

#include "SkeletonParts.h"
#include "Tasks.h"
#include "ToolLook.h"

namespace assetgen {

namespace {

// Builds three small animated skeletons with cairo-drawn pictures and writes each into the pack
// under game/skeleton/. addPropSkeletonTasks registers one writer per skeleton; a writer lays out
// bones, binds slots to them, lets addParts draw the pictures through callbacks, keys a single
// animation and finishes with writeSkeleton, so whatever belongs to the skeleton or atlas has to
// be added before that call. The writers share only constants and the pack. Bones and most drawing
// callbacks use the same coordinates, with y pointing up; a callback that resets the cairo matrix
// works in picture pixels instead.
constexpr Rgb kMetal = rgb(0xd9e2ec);

void writeBottle(Pack& pack) {
    // The root is the centre of the bottle sprite, so the skeleton covers the sprite exactly.
    SpineSkeleton sk("bottle", 150, 230);
    sk.bone("root", "", 0, 0);
    // The pivot sits 15 above the bottom edge of the 230 high picture (-115), so a squeeze looks
    // planted. At y scale 0.95 the top drops by about 11 units while the bottom moves by less than
    // 1.
    sk.bone("bottle", "root", 0, -100);
    sk.bone("mist", "root", -70, 88);
    sk.slot("bottle", "bottle", "bottle");
    sk.slot("mist", "mist", "");
    AtlasBuilder atlas("bottle", 512, 512);
    addParts(atlas, sk,
             {
                 {"bottle", "bottle", "bottle", Box{0, 0, 150, 230},
                  [](cairo_t* cr) {
                      cairo_identity_matrix(cr);
                      drawToolPicture(cr, 1);
                  }},
                 {"mist", "mist", "mist", Box{-60, 0, 120, 90},
                  [](cairo_t* cr) {
                      for (auto [x, y, r] :
                           {std::array<double, 3>{-70, 0, 34}, {-30, 10, 28}, {-95, 14, 22}, {-50, -22, 24}}) {
                          // Alpha falls to 0 exactly at the radius, so overlapping puffs melt
                          // together without a visible rim.
                          cairo_pattern_t* pat = cairo_pattern_create_radial(x, y, 0, x, y, r);
                          cairo_pattern_add_color_stop_rgba(pat, 0, 0.9, 0.97, 1, 0.9);
                          cairo_pattern_add_color_stop_rgba(pat, 1, 0.8, 0.92, 1, 0);
                          cairo_set_source(cr, pat);
                          cairo_new_path(cr);
                          ellipse(cr, x, y, r, r);
                          cairo_fill(cr);
                          // cairo_set_source keeps its own reference, so this releases only the
                          // one created above.
                          cairo_pattern_destroy(pat);
                      }
                      for (Pt p : std::vector<Pt>{{-80, 20}, {-40, -10}, {-100, -6}}) {
                          cairo_new_path(cr);
                          star(cr, p.x, p.y, 7, 3, 4, 0);
                          fillFlat(cr, rgb(0x9fd8ff));
                      }
                      cairo_new_path(cr);
                  }},
             });
    // One squeeze: the bottle squashes, a puff of mist leaves the nozzle and fades.
    sk.scale("aniWater", "bottle", {{0, 1, 1}, {0.08, 1.04, 0.95}, {0.2, 1, 1}, {0.5, 1, 1}});
    sk.attachment("aniWater", "mist", {{0, "mist"}, {0.5, ""}});
    sk.translate("aniWater", "mist", {{0, 0, 0}, {0.5, -70, 8}});
    sk.scale("aniWater", "mist", {{0, 0.4, 0.4}, {0.5, 1.4, 1.4}});
    sk.color("aniWater", "mist", {{0, "ffffffff"}, {0.5, "ffffff00"}});
    writeSkeleton(pack, "game/skeleton/bottle/", "bottle", sk, atlas);
}

void writePipe(Pack& pack) {
    SpineSkeleton sk("pipe", 130, 250);
    sk.bone("root", "", 0, 0);
    sk.bone("bulb", "root", 23, -55);
    sk.bone("tube", "root", 12, -2);
    // The tip hangs on the tube and swings with it, yet its position is not relative to that
    // parent: (-42, 114) is in skeleton coordinates, next to the tip picture's centre at (-42,
    // 116).
    sk.bone("tip", "tube", -42, 114);
    sk.slot("tube", "tube", "tube");
    sk.slot("bulb", "bulb", "bulb");
    sk.slot("tip", "tip", "tip");
    AtlasBuilder atlas("pipe", 512, 512);
    addParts(atlas, sk,
             {
                 {"tube", "tube", "tube", Box{-14, 56, 90, 150},
                  [](cairo_t* cr) {
                      for (int pass = 0; pass < 2; ++pass) {
                          // The same curve is stroked twice, 22 wide in ink and then 14 wide in
                          // white, which leaves an ink edge of 4 on both sides.
                          cairo_new_path(cr);
                          smoothOpen(cr, {{12, -2}, {-14, 46}, {-34, 92}, {-42, 116}});
                          strokeRound(cr, pass ? 14 : 22, pass ? kWhite : kInk);
                      }
                  }},
                 {"bulb", "bulb", "bulb", Box{23, -55, 96, 130},
                  [](cairo_t* cr) {
                      cairo_new_path(cr);
                      smoothClosed(cr, ellipsePoints(23, -55, 38, 56, 12, 0.0, 1));
                      paint(cr, rgb(0x8fdcc8));
                      shine(cr, 9, -35, 8, 20, 0, 0.6);
                  }},
                 {"tip", "tip", "tip", Box{-42, 116, 36, 30},
                  [](cairo_t* cr) {
                      cairo_new_path(cr);
                      ellipse(cr, -42, 116, 11, 8);
                      paint(cr, rgb(0xffd45c), 4);
                  }},
             });
    // Sucking: the bulb pumps and the tube wiggles.
    sk.rotate("aniWild", "tube", {{0, 0}, {0.1, 6}, {0.2, 0}, {0.3, -6}, {0.4, 0}});
    sk.scale("aniWild", "bulb", {{0, 1, 1}, {0.1, 0.9, 1.08}, {0.2, 1, 1}, {0.3, 0.92, 1.06}, {0.4, 1, 1}});
    sk.scale("aniWild", "tip", {{0, 1, 1}, {0.2, 1.2, 1.2}, {0.4, 1, 1}});
    writeSkeleton(pack, "game/skeleton/pipe/", "pipe", sk, atlas);
}

void blade(cairo_t* cr, int side, Rgb handle) {
    cairo_save(cr);
    // Leans the two blades apart by 0.16 radians each, about 9 degrees, in opposite directions.
    cairo_rotate(cr, -side * 0.16);
    cairo_new_path(cr);
    smoothClosed(cr, {{-8, -6}, {-10, 60}, {0, 112}, {10, 60}, {8, -6}});
    paint(cr, kMetal, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 20);
    cairo_line_to(cr, 0, -60);
    strokeRound(cr, 10, kInk);
    cairo_new_path(cr);
    ellipse(cr, side * 22, -72, 22, 18);
    // The new sub-path keeps a line from joining the two ellipses, and the even-odd rule then
    // leaves the inner one as the finger hole.
    cairo_new_sub_path(cr);
    ellipse(cr, side * 22, -72, 11, 8);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paint(cr, handle, 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_restore(cr);
}

void writeScissors(Pack& pack) {
    // Upright: the scene turns the whole skeleton by -30 degrees so the blades point at the pet.
    SpineSkeleton sk("scissors", 120, 230);
    sk.bone("root", "", 0, 0);
    sk.bone("bladeA", "root", 0, 0);
    sk.bone("bladeB", "root", 0, 0);
    sk.slot("bladeA", "bladeA", "bladeA");
    sk.slot("bladeB", "bladeB", "bladeB");
    // The pin hangs on the root and comes last, so it stays still and covers the point where both
    // blades pivot.
    sk.slot("pin", "root", "pin");
    AtlasBuilder atlas("scissors", 512, 512);
    addParts(
        atlas, sk,
        {
            {"bladeA", "bladeA", "bladeA", Box{-2, 16, 104, 228}, [](cairo_t* cr) { blade(cr, -1, rgb(0xff9fc2)); }},
            {"bladeB", "bladeB", "bladeB", Box{2, 16, 104, 228}, [](cairo_t* cr) { blade(cr, 1, rgb(0xff9fc2)); }},
            {"pin", "pin", "pin", Box{0, 0, 26, 26},
             [](cairo_t* cr) {
                 cairo_new_path(cr);
                 ellipse(cr, 0, 0, 8, 8);
                 paint(cr, rgb(0xffd45c), 4);
             }},
        });
    // One snip: the blades open and close.
    sk.rotate("animation", "bladeA", {{0, 0}, {0.12, 16}, {0.3, 0}});
    sk.rotate("animation", "bladeB", {{0, 0}, {0.12, -16}, {0.3, 0}});
    writeSkeleton(pack, "game/skeleton/scissors/", "scissors", sk, atlas);
}

}  // namespace

// Only registers the writers; nothing is drawn until a task is run with a pack.
void addPropSkeletonTasks(Tasks& tasks) {
    tasks.push_back({"bottle skeleton", 0.2, true, writeBottle});
    tasks.push_back({"pipe skeleton", 0.2, true, writePipe});
    tasks.push_back({"scissors skeleton", 0.2, true, writeScissors});
}

}  // namespace assetgen
