// Skeletons of the welcome and story screens: the night-to-morning background with its
// lightning events, the flying letter, its shadow and the story's dog.
#include <cmath>
#include <cstdio>

#include "PackPaths.h"
#include "Scenery.h"
#include "SkeletonParts.h"
#include "Tasks.h"

namespace assetgen {

namespace {

using Keys = std::vector<std::pair<double, std::string>>;

// The lightning steps of the welcome intro, in frames at 30 per second, counted from the
// moment the dogs' light schedule starts, 1.2 s into the intro: bolts, flashes, the "on"
// events and the dogs' brightness all land together.
constexpr double kLightStart = 1.2;
// Frame 55 lands at 1.2 + 55 / 30 = 3.03 s and frame 90 at 4.2 s, so every strike falls while the
// sky is held at its storm colour, from 2.6 to 4.4 s. The strike loop in writeWelcome relies on
// there being eight entries.
constexpr int kLightFrames[8] = {55, 60, 65, 70, 78, 80, 85, 90};
// Only the closing flash key uses this constant. The other intro tracks spell out 5.6 themselves,
// so a new length has to be changed there as well.
constexpr double kIntroLength = 5.6;

// Slot colours are RRGGBBAA and multiply the picture: "ffffffff" shows it as drawn, a darker value
// tints it, and a last pair of 00 hides it.
const std::string kNightSky = "3b3f8cff", kDaySky = "a9e2ffff", kStormSky = "2a2d66ff";
const std::string kNightLand = "5d6aa0ff", kDayLand = "ffffffff", kNightCloud = "8c90c0ff", kDayCloud = "ffffffff";

// Writes one skeleton with three animations that are meant to join up: "aniStart2" is the night,
// "aniStart" goes from that night through the storm to morning, and "aniLoop" starts from the
// colours and cloud offsets on which the intro ends. When an end value of one changes, the start
// value of the next has to follow, or the picture jumps.
void writeWelcome(Pack& pack) {
    SpineSkeleton sk("welcome", 768, 1363);
    sk.bone("root", "", 0, 0);
    struct Spot {
        const char* name;
        double x, y;
    };
    const Spot stars[8] = {{"star1", -300, 600}, {"star2", -150, 520}, {"star3", 40, 630},  {"star4", 260, 560},
                           {"star5", 330, 380},  {"star6", -320, 330}, {"star7", -60, 420}, {"star8", 120, 340}};
    const Spot clouds[3] = {{"cloud1", -220, 250}, {"cloud2", 200, 120}, {"cloud3", -20, 470}};
    for (const Spot& s : stars) sk.bone(s.name, "root", s.x, s.y);
    sk.bone("moon", "root", 220, 470);
    sk.bone("sun", "root", -230, 470);
    for (const Spot& c : clouds) sk.bone(c.name, "root", c.x, c.y);
    sk.bone("bat1", "root", -560, 380);
    sk.bone("bat2", "root", -620, 260);
    sk.bone("bolt1", "root", -170, 330);
    sk.bone("bolt2", "root", 180, 280);

    // Slots are drawn in the order they are added: the sky lies behind everything, the hills and
    // trees cover the lower part of the sky objects, and the flash comes last so that it whitens
    // the whole scene.
    sk.slot("sky", "root", "sky", kNightSky);
    for (const Spot& s : stars) sk.slot(s.name, s.name, "star");
    sk.slot("sun", "sun", "sun", "ffffff00");
    sk.slot("moon", "moon", "moon");
    sk.slot("rainbow", "root", "rainbow", "ffffff00");
    for (const Spot& c : clouds) sk.slot(c.name, c.name, "cloud", kNightCloud);
    // Bolts and bats have no picture in the setup pose; they show only while an attachment key in
    // the intro names one.
    sk.slot("bolt1", "bolt1", "");
    sk.slot("bolt2", "bolt2", "");
    sk.slot("bat1", "bat1", "");
    sk.slot("bat2", "bat2", "");
    sk.slot("hills", "root", "hills", kNightLand);
    sk.slot("tree1", "root", "tree", kNightLand);
    sk.slot("tree2", "root", "tree", kNightLand);
    sk.slot("flash", "root", "flash", "ffffff00");

    AtlasBuilder atlas("welcome", 1024, 1024);
    std::vector<SkeletonPart> parts = {
        // A small white gradient stretched over the screen; the slot colour tints it.
        {"sky", "sky", "sky", Box{0, 0, 8, 128},
         [](cairo_t* cr) {
             // Drops the part's transform so the gradient can be given in picture pixels, 8 by
             // 128. The 820 by 1420 display size is larger than the 768 by 1363 skeleton and
             // leaves a spare margin of about 26 units or more on each side.
             cairo_identity_matrix(cr);
             verticalGradient(cr, 0, 0, 8, 128, kWhite, rgb(0xe4e4ee));
         },
         820, 1420},
        {"flash", "flash", "white", Box{0, 0, 8, 8},
         [](cairo_t* cr) {
             cairo_identity_matrix(cr);
             cairo_set_source_rgb(cr, 1, 1, 1);
             cairo_paint(cr);
         },
         820, 1420},
        {"sun", "sun", "sun", Box{-230, 470, 220, 220},
         [](cairo_t* cr) {
             for (int k = 0; k < 12; ++k) {
                 // Twelve rays, 30 degrees apart. The ray for k = 3 points straight up, from
                 // (-230, 542) to (-230, 570); with its round cap it still ends inside the 220
                 // unit box.
                 double a = k * M_PI / 6;
                 cairo_new_path(cr);
                 cairo_move_to(cr, -230 + 72 * std::cos(a), 470 + 72 * std::sin(a));
                 cairo_line_to(cr, -230 + 100 * std::cos(a), 470 + 100 * std::sin(a));
                 strokeRound(cr, 12, rgb(0xffb84a));
             }
             cairo_new_path(cr);
             ellipse(cr, -230, 470, 62, 62);
             paint(cr, rgb(0xffd84a));
         }},
        {"moon", "moon", "moon", Box{220, 470, 180, 180},
         [](cairo_t* cr) {
             cairo_new_path(cr);
             ellipse(cr, 220, 470, 78, 78);
             paint(cr, rgb(0xfff0b8));
             for (Pt p : std::vector<Pt>{{190, 500}, {250, 440}, {240, 505}}) {
                 cairo_new_path(cr);
                 ellipse(cr, p.x, p.y, 10, 8);
                 fillFlat(cr, rgb(0xf0d890));
             }
             cairo_new_path(cr);
             // With y pointing up, a middle point 8 units lower makes each curve sag, which gives
             // closed, sleeping eyes; the mouth below is made the same way.
             smoothOpen(cr, {{190, 470}, {200, 462}, {210, 470}});
             smoothOpen(cr, {{230, 470}, {240, 462}, {250, 470}});
             strokeRound(cr, 4, kInk);
             cairo_new_path(cr);
             smoothOpen(cr, {{208, 440}, {220, 432}, {232, 440}});
             strokeRound(cr, 4, kInk);
         }},
        {"rainbow", "rainbow", "rainbow", Box{0, 90, 740, 380},
         [](cairo_t* cr) {
             const Rgb bands[6] = {rgb(0xff7b7b), rgb(0xffb05c), rgb(0xffe066),
                                   rgb(0x8fdc7f), rgb(0x7fbfff), rgb(0xb58cff)};
             for (int i = 0; i < 6; ++i) {
                 cairo_new_path(cr);
                 // The radii shrink from 340 to 210 in steps of 26 while the stroke is 24 wide, so
                 // a gap of 2 stays between bands. Both ends stop 0.15 radians short of the
                 // horizontal.
                 cairo_arc(cr, 0, -60, 340 - i * 26, 0.15, M_PI - 0.15);
                 strokeRound(cr, 24, bands[i], 0.85);
             }
         }},
        {"bat1", "bat", "bat", Box{0, 0, 130, 70},
         [](cairo_t* cr) {
             // One outline serves both wings: s mirrors the x values and leaves the y values
             // alone.
             for (int s : {-1, 1}) {
                 cairo_new_path(cr);
                 smoothClosed(cr,
                              {{0, 6}, {s * 30.0, 24}, {s * 62.0, 14}, {s * 52.0, -4}, {s * 38.0, 4}, {s * 24.0, -8}});
                 paint(cr, rgb(0x6a5aa0), 4);
             }
             cairo_new_path(cr);
             ellipse(cr, 0, 0, 18, 16);
             paint(cr, rgb(0x7d6cb8), 4);
             for (int s : {-1, 1}) {
                 cairo_new_path(cr);
                 ellipse(cr, s * 7.0, 3, 3.5, 4);
                 fillFlat(cr, kWhite);
             }
             cairo_new_path(cr);
         }},
        {"bolt1", "bolt", "bolt", Box{0, 0, 130, 330},
         [](cairo_t* cr) {
             cairo_new_path(cr);
             polygon(cr, {{10, 160}, {50, 160}, {10, 30}, {40, 30}, {-30, -160}, {-4, -10}, {-36, -10}});
             fillShaded(cr, rgb(0xfff06a));
             outline(cr, 6, rgb(0xffa12a));
         }},
        {"hills", "hills", "hills", Box{0, -490, 800, 400},
         [](cairo_t* cr) {
             cairo_new_path(cr);
             // The shape runs out to x = 420 and y = -700, past the box edges at 400 and -690, so
             // its straight sides and bottom are cut off and only the hilltop line shows.
             smoothClosed(cr, {{-420, -300},
                               {-250, -360},
                               {-60, -330},
                               {120, -380},
                               {300, -340},
                               {420, -300},
                               {420, -700},
                               {-420, -700}});
             paint(cr, rgb(0x9ee07f));
             cairo_new_path(cr);
             smoothClosed(cr, {{-420, -430}, {-150, -400}, {140, -450}, {420, -410}, {420, -700}, {-420, -700}});
             paint(cr, rgb(0x86d46c));
         }},
        {"tree1", "tree", "tree", Box{0, 0, 200, 260},
         [](cairo_t* cr) {
             // Back to picture pixels with y pointing down: x 100 is the middle of the 200 wide
             // picture and y 250 is 10 above its bottom edge.
             cairo_identity_matrix(cr);
             tree(cr, 100, 250, 180);
         }},
    };
    addParts(atlas, sk, parts);
    // Reuse pictures in other slots.
    sk.region("default", "bat2", "bat", "bat", 0, 0, 130, 70);
    sk.region("default", "bolt2", "bolt", "bolt", 0, 0, 130, 330);
    sk.region("default", "tree2", "tree", "tree", 280, -360, 200, 260);
    sk.region("default", "tree1", "tree", "tree", -300, -330, 200, 260);
    // The same x and y were given to the star's bone, so each star scales about its own centre
    // when it twinkles.
    for (const Spot& s : stars) {
        sk.region("default", s.name, "star", "star", s.x, s.y, 40, 40);
    }
    for (const Spot& c : clouds) sk.region("default", c.name, "cloud", "cloud", c.x, c.y, 300, 150);
    {
        PartPic star(Box{0, 0, 40, 40});
        cairo_new_path(star.pic.cr);
        // The namespace is needed because the local PartPic named star hides the function.
        assetgen::star(star.pic.cr, 0, 0, 18, 8, 5, 0);
        paint(star.pic.cr, rgb(0xfff3a0), 3);
        atlas.add("star", star.pic.surface);
        PartPic cloudPic(Box{0, 0, 300, 150});
        cloud(cloudPic.pic.cr, 0, -8, 140);
        atlas.add("cloud", cloudPic.pic.surface);
    }

    auto twinkle = [&](const std::string& anim, double length) {
        // Neighbouring stars twinkle in turn.
        for (int i = 0; i < 8; ++i) {
            // Even stars start at full size and odd ones at 0.6, and they swap halfway. The last
            // key equals the first, so the animation can repeat without a jump.
            double big = i % 2 ? 0.6 : 1.0, small = i % 2 ? 1.0 : 0.6;
            sk.scale(anim, stars[i].name, {{0, big, big}, {length / 2, small, small}, {length, big, big}});
        }
    };

    // Quiet night before the intro.
    sk.color("aniStart2", "sky", {{0, kNightSky}});
    sk.color("aniStart2", "hills", {{0, kNightLand}});
    sk.color("aniStart2", "tree1", {{0, kNightLand}});
    sk.color("aniStart2", "tree2", {{0, kNightLand}});
    for (const Spot& c : clouds) sk.color("aniStart2", c.name, {{0, kNightCloud}});
    for (const Spot& s : stars) sk.color("aniStart2", s.name, {{0, "ffffffff"}});
    sk.color("aniStart2", "sun", {{0, "ffffff00"}});
    sk.color("aniStart2", "moon", {{0, "ffffffff"}});
    sk.color("aniStart2", "rainbow", {{0, "ffffff00"}});
    sk.color("aniStart2", "flash", {{0, "ffffff00"}});
    sk.attachment("aniStart2", "bat1", {{0, ""}});
    sk.attachment("aniStart2", "bat2", {{0, ""}});
    // The moon's rise and fall takes 3 s, the same length as the twinkle, so both are back at
    // their start together.
    sk.translate("aniStart2", "moon", {{0, 0, 0}, {1.5, 0, 8}, {3.0, 0, 0}});
    twinkle("aniStart2", 3.0);

    // The intro: bats, a storm rolling in, lightning, then the morning with a rainbow.
    const std::string a = "aniStart";
    sk.translate(a, "bat1", {{0, 0, 0}, {1.6, 1120, 60}});
    sk.translate(a, "bat2", {{0.2, 0, 0}, {1.9, 1180, 120}});
    for (const char* bat : {"bat1", "bat2"}) {
        std::vector<SpineSkeleton::Key2> flap;
        // Eleven keys, 0.19 s apart, alternate between full and half height. The last is at 1.9 s,
        // just when bat2 ends its flight.
        for (int i = 0; i <= 10; ++i) flap.push_back({i * 0.19, 1, i % 2 ? 0.5 : 1.0});
        sk.scale(a, bat, flap);
    }
    sk.attachment(a, "bat1", {{0, "bat"}, {1.7, ""}});
    sk.attachment(a, "bat2", {{0, "bat"}, {2.0, ""}});
    // The clouds share one timetable: wait until 0.8, gather until 2.6, hold through the lightning
    // until 4.4, then part. Two equal neighbouring keys are what makes a hold, since values are
    // blended between keys.
    sk.translate(a, "cloud1", {{0, 0, 0}, {0.8, 0, 0}, {2.6, 160, 80}, {4.4, 160, 80}, {5.6, -40, 0}});
    sk.translate(a, "cloud2", {{0, 0, 0}, {0.8, 0, 0}, {2.6, -140, 120}, {4.4, -140, 120}, {5.6, 60, 20}});
    sk.translate(a, "cloud3", {{0, 0, 0}, {0.8, 0, 0}, {2.6, 40, -60}, {4.4, 40, -60}, {5.6, 0, 40}});
    sk.color(a, "sky", {{0, kNightSky}, {0.8, kNightSky}, {2.6, kStormSky}, {4.4, kStormSky}, {5.6, kDaySky}});
    for (const char* land : {"hills", "tree1", "tree2"}) {
        sk.color(a, land, {{0, kNightLand}, {4.4, kNightLand}, {5.6, kDayLand}});
    }
    for (const Spot& c : clouds) {
        sk.color(a, c.name, {{0, kNightCloud}, {2.6, "6c6f9cff"}, {4.4, "6c6f9cff"}, {5.6, kDayCloud}});
    }
    // Stars are gone at 2.0 s and the moon at 2.4 s, before the sky is fully dark at 2.6 s, so
    // neither shines through the storm.
    for (const Spot& s : stars) sk.color(a, s.name, {{0, "ffffffff"}, {2.0, "ffffff00"}, {5.6, "ffffff00"}});
    sk.color(a, "moon", {{0, "ffffffff"}, {2.4, "ffffff00"}, {5.6, "ffffff00"}});
    sk.color(a, "sun", {{0, "ffffff00"}, {4.4, "ffffff00"}, {5.6, "ffffffff"}});
    // The sun waits 160 units below its place while it is transparent, then rises and fades in
    // over the same 1.2 s. The rainbow follows 0.2 s later.
    sk.translate(a, "sun", {{0, 0, -160}, {4.4, 0, -160}, {5.6, 0, 0}});
    sk.color(a, "rainbow", {{0, "ffffff00"}, {4.6, "ffffff00"}, {5.6, "ffffffff"}});
    Keys events, flash1, flash2;
    std::vector<std::pair<double, std::string>> flash = {{0, "ffffff00"}};
    for (int i = 0; i < 8; ++i) {
        // Dividing by 30.0 keeps the fraction; with an integer 30, frame 55 would become 1 s
        // instead of 1.83 s.
        double t = kLightStart + kLightFrames[i] / 30.0;
        events.push_back({t, "on"});
        // Despite their names, flash1 and flash2 hold the picture keys of bolt1 and bolt2. Frames
        // 78 and 80 are only 0.067 s apart, less than the 0.1 s a bolt stays visible, so they go
        // to different slots; in one list the second strike would begin before the first is
        // cleared.
        Keys& bolt = (i == 1 || i == 3 || i == 4 || i == 7) ? flash1 : flash2;
        bolt.push_back({t, "bolt"});
        bolt.push_back({t + 0.1, ""});
        flash.push_back({t, "ffffffb8"});
        flash.push_back({t + 0.08, "ffffff00"});
    }
    flash.push_back({kIntroLength, "ffffff00"});
    sk.events(a, events);
    sk.attachment(a, "bolt1", flash1);
    sk.attachment(a, "bolt2", flash2);
    sk.color(a, "flash", flash);
    // Spine looks event names up in the skeleton's own list, so "on" has to be declared here as
    // well as keyed in the animation.
    sk.event("on");

    // Bright morning, drifting clouds.
    const std::string l = "aniLoop";
    sk.color(l, "sky", {{0, kDaySky}});
    for (const char* land : {"hills", "tree1", "tree2"}) sk.color(l, land, {{0, kDayLand}});
    for (const Spot& c : clouds) sk.color(l, c.name, {{0, kDayCloud}});
    for (const Spot& s : stars) sk.color(l, s.name, {{0, "ffffff00"}});
    sk.color(l, "moon", {{0, "ffffff00"}});
    sk.color(l, "sun", {{0, "ffffffff"}});
    sk.color(l, "rainbow", {{0, "ffffffff"}});
    sk.color(l, "flash", {{0, "ffffff00"}});
    sk.attachment(l, "bat1", {{0, ""}});
    sk.attachment(l, "bat2", {{0, ""}});
    // The first offsets repeat the intro's last ones, (-40, 0), (60, 20) and (0, 40), and each
    // cloud returns to them at 4.0 s, so neither the handover nor a repeat makes a cloud jump.
    sk.translate(l, "cloud1", {{0, -40, 0}, {2.0, 10, 10}, {4.0, -40, 0}});
    sk.translate(l, "cloud2", {{0, 60, 20}, {2.0, 20, 30}, {4.0, 60, 20}});
    sk.translate(l, "cloud3", {{0, 0, 40}, {2.0, 30, 46}, {4.0, 0, 40}});
    sk.translate(l, "sun", {{0, 0, 0}});
    sk.rotate(l, "sun", {{0, 0}, {2.0, -10}, {4.0, 0}});
    writeSkeleton(pack, "game/skeleton/welcome/", "welcome", sk, atlas);
}

// Draws one of the letter's two pictures, centred on the origin. The folded envelope is 220 by 152
// and the open page 580 by 760; the boxes in writePaper are 16 larger both ways, which leaves 8
// units around each for the outline. Growing a shape means growing its box too.
void letterPicture(cairo_t* cr, bool open) {
    if (!open) {
        cairo_new_path(cr);
        roundRect(cr, -110, -76, 220, 152, 16);
        fillShaded(cr, rgb(0xfff6e0));
        outline(cr);
        cairo_new_path(cr);
        smoothOpen(cr, {{-106, 70}, {0, -10}, {106, 70}});
        strokeRound(cr, 5, kInk);
        cairo_new_path(cr);
        heartWorld(cr, 0, -8, 46);
        paint(cr, rgb(0xff6f8f), 4);
        return;
    }
    cairo_new_path(cr);
    roundRect(cr, -290, -380, 580, 760, 30);
    fillShaded(cr, rgb(0xfff8e8));
    outline(cr, 7);
    // The story in pictures: a dirty puppy, a bath, a happy dressed puppy.
    const PetLook& pet = petLook(3);
    for (int i = 0; i < 3; ++i) {
        // The panel centres are at 230, 0 and -230. Each panel is 200 high, so 30 units stay free
        // between neighbours.
        double y = 230 - i * 230.0;
        cairo_new_path(cr);
        roundRect(cr, -250, y - 100, 500, 200, 24);
        fillFlat(cr, i == 1 ? rgb(0xdff4ff) : rgb(0xfff0f5));
        outline(cr, 4, kInk, 0.6);
        // The preview flips y for pictures; here y already points up, so the scale is negative.
        drawDogPreview(cr, pet, i == 1 ? -120 : -140, y - 90, -0.26);
        cairo_new_path(cr);
        if (i == 0) {
            for (Pt p : std::vector<Pt>{{60, y + 30}, {130, y - 20}, {190, y + 40}}) {
                cairo_new_path(cr);
                // The last argument is 60, 130 or 190, different for each spot. Keep x at zero or
                // above, because casting a negative double to an unsigned integer is undefined.
                smoothClosed(cr, ellipsePoints(p.x, p.y, 26, 20, 9, 0.2, uint64_t(p.x)));
                paint(cr, rgb(0xa5774b), 4);
            }
        } else if (i == 1) {
            for (Pt p : std::vector<Pt>{{50, y}, {110, y + 40}, {160, y - 30}, {200, y + 20}}) {
                cairo_new_path(cr);
                ellipse(cr, p.x, p.y, 26, 26);
                fillFlat(cr, kWhite, 0.6);
                outline(cr, 4, rgb(0x86bfe6));
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                cairo_new_path(cr);
                // The hearts stand at x 70, 130 and 190; k % 2 lifts the middle one by 30, and
                // that is also the yellow one.
                heartWorld(cr, 70 + k * 60.0, y + (k % 2) * 30 - 10, 46);
                paint(cr, k == 1 ? rgb(0xffd45c) : rgb(0xff8fb4), 4);
            }
        }
    }
}

// Writes two skeletons into the same folder: the letter with its glow and sparks, and a separate
// shadow. They are tied together only by the key times and x offsets of "aniXin01" and
// "aniXin01yin".
void writePaper(Pack& pack) {
    SpineSkeleton sk("paper", 600, 780);
    sk.bone("root", "", 0, 0);
    sk.bone("paper", "root", 0, 0);
    sk.bone("glow", "paper", 0, 0);
    const Pt sparks[3] = {{-150, 120}, {160, 90}, {20, -150}};
    // The sparks, like the glow, are children of the paper bone, so they move, turn and scale with
    // the letter without keys of their own.
    for (int i = 0; i < 3; ++i) sk.bone("spark" + std::to_string(i + 1), "paper", sparks[i].x, sparks[i].y);
    sk.slot("glow", "glow", "glow", "ffffff00");
    sk.slot("letter", "paper", "folded");
    for (int i = 0; i < 3; ++i)
        sk.slot("spark" + std::to_string(i + 1), "spark" + std::to_string(i + 1), "spark", "ffffff00");
    AtlasBuilder atlas("paper", 1024, 1024);
    addParts(atlas, sk,
             {
                 {"glow", "glow", "glow", Box{0, 0, 440, 440},
                  [](cairo_t* cr) {
                      // The outer radius of 220 is half the 440 unit box, so the glow has faded
                      // out when it reaches the middle of each edge. cairo_paint also covers the
                      // corners, where the gradient keeps its transparent end colour.
                      cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 30, 0, 0, 220);
                      cairo_pattern_add_color_stop_rgba(pat, 0, 1, 0.95, 0.6, 0.95);
                      cairo_pattern_add_color_stop_rgba(pat, 1, 1, 0.9, 0.5, 0);
                      cairo_set_source(cr, pat);
                      cairo_paint(cr);
                      cairo_pattern_destroy(pat);
                  }},
                 {"letter", "folded", "folded", Box{0, 0, 236, 168}, [](cairo_t* cr) { letterPicture(cr, false); }},
                 {"letter", "open", "open", Box{0, 0, 596, 776}, [](cairo_t* cr) { letterPicture(cr, true); }},
             });
    {
        PartPic spark(Box{0, 0, 48, 48});
        sparkleStar(spark.pic.cr, 0, 0, 22, rgb(0xfff3a0));
        atlas.add("spark", spark.pic.surface);
    }
    for (int i = 0; i < 3; ++i)
        sk.region("default", "spark" + std::to_string(i + 1), "spark", "spark", sparks[i].x, sparks[i].y, 48, 48);

    // Flying in from the top left, turning, to rest in the middle.
    sk.attachment("aniXin01", "letter", {{0, "folded"}});
    // The last keys of the move, turn and scale all meet at 2.0 s in the setup pose, which is
    // where "aniXin02" begins its pulse.
    sk.translate("aniXin01", "paper", {{0, -520, 560}, {0.7, -160, 300}, {1.4, 120, 120}, {2.0, 0, 0}});
    sk.rotate("aniXin01", "paper", {{0, 40}, {0.7, -30}, {1.4, 20}, {2.0, 0}});
    sk.scale("aniXin01", "paper", {{0, 0.5, 0.5}, {2.0, 1, 1}});
    sk.color("aniXin01", "glow", {{0, "ffffff00"}});
    // A glowing pulse that asks to be tapped.
    sk.color("aniXin02", "glow", {{0, "ffffff00"}, {0.45, "ffffffe6"}, {0.9, "ffffff00"}});
    sk.scale("aniXin02", "paper", {{0, 1, 1}, {0.45, 1.06, 1.06}, {0.9, 1, 1}});
    for (int i = 0; i < 3; ++i) {
        std::string s = "spark" + std::to_string(i + 1);
        // The sparks peak one after another, at 0.3, 0.4 and 0.5 s.
        sk.color("aniXin02", s, {{0, "ffffff00"}, {0.3 + i * 0.1, "ffffffff"}, {0.9, "ffffff00"}});
        // The sparks are transparent at both ends, so the jump from 90 degrees back to 0 is not
        // seen when the pulse repeats.
        sk.rotate("aniXin02", s, {{0, 0}, {0.9, 90}});
    }
    // Opening: the folded letter turns and unfolds into the story page.
    sk.attachment("aniXin03", "letter", {{0, "folded"}, {0.35, "open"}});
    // The y scale drops from 1.1 to 0.5 just before the swap because the open page is five times
    // as high as the envelope: 152 * 1.1 is about 167, while 760 * 0.5 is 380. Without the drop
    // the page would appear at more than 800.
    sk.scale("aniXin03", "paper", {{0, 1, 1}, {0.3, 0.15, 1.1}, {0.35, 0.15, 0.5}, {0.9, 1.05, 1.05}, {1.2, 1, 1}});
    sk.color("aniXin03", "glow", {{0, "ffffffe6"}, {0.4, "ffffffff"}, {1.2, "ffffff00"}});
    // One key at 0 holds the page upright for the whole unfolding.
    sk.rotate("aniXin03", "paper", {{0, 0}});
    // The light fades away.
    sk.color("aniXin05", "glow", {{0, "ffffffb0"}, {0.6, "ffffff00"}});
    for (int i = 0; i < 3; ++i)
        sk.color("aniXin05", "spark" + std::to_string(i + 1), {{0, "ffffffa0"}, {0.6, "ffffff00"}});
    writeSkeleton(pack, "game/skeleton/story/", "paper", sk, atlas);

    SpineSkeleton sh("paper_shadow", 300, 80);
    sh.bone("root", "", 0, 0);
    sh.bone("shadow", "root", 0, -470);
    sh.slot("shadow", "shadow", "shadow", "ffffff8c");
    AtlasBuilder shadowAtlas("paper_shadow", 512, 256);
    addParts(shadowAtlas, sh, {{"shadow", "shadow", "shadow", Box{0, -470, 280, 70}, [](cairo_t* cr) {
                                    softShadow(cr, 0, -470, 130, 28, 0.9);
                                }}});
    // The shadow runs along the floor under the flying letter.
    sh.translate("aniXin01yin", "shadow", {{0, -520, 0}, {0.7, -160, 0}, {1.4, 120, 0}, {2.0, 0, 0}});
    sh.scale("aniXin01yin", "shadow", {{0, 0.3, 0.3}, {2.0, 1, 1}});
    // As the letter comes down, the shadow grows and its alpha rises from 0x20, about 13 percent,
    // to 0x8c, about 55 percent, the slot's setup colour.
    sh.color("aniXin01yin", "shadow", {{0, "ffffff20"}, {2.0, "ffffff8c"}});
    writeSkeleton(pack, "game/skeleton/story/", "paper_shadow", sh, shadowAtlas);
}

// Uses petLook(3), as the pictures on the story page do, so the dog in the scene and the one in
// the letter look alike. Change the number in both places.
void writeStoryDog(Pack& pack) {
    const PetLook& pet = petLook(3);
    SpineSkeleton sk("story_dog", 560, 760);
    sk.bone("root", "", 0, 0);
    sk.bone("bone9", "root", 0, 190);
    sk.bone("tail", "bone9", 112, 222);
    // Ears, eyes, mouth and the "!" are all children of this bone, so keys on it move the whole
    // head. Positions are in skeleton coordinates and not relative to the parent, as the ears at y
    // 540 under a head at 440 show.
    sk.bone("face02", "bone9", 0, 440);
    sk.bone("earL", "face02", -160, 540);
    sk.bone("earR", "face02", 160, 540);
    sk.bone("eyeL", "face02", -78, 470);
    sk.bone("eyeR", "face02", 78, 470);
    sk.bone("mouth", "face02", 0, 345);
    sk.bone("alert", "face02", 200, 680);
    for (const char* s : {"tail", "legBL", "legBR", "body", "legFL", "legFR"}) {
        // rfind("leg", 0) == 0 tests whether the name starts with "leg". The legs go on the root
        // and the body on "bone9", so moving "bone9" would carry body, head and tail but leave the
        // feet standing.
        std::string bone =
            (std::string(s) == "tail") ? "tail" : (std::string(s).rfind("leg", 0) == 0 ? "root" : "bone9");
        sk.slot(s, bone, s);
    }
    sk.slot("face", "face02", "face");
    sk.slot("earL", "earL", "earL");
    sk.slot("earR", "earR", "earR");
    // Both eye slots use the same attachment names, "eye_open" and "eye_closed", although each
    // side has its own picture, such as "eyeL_open". An animation can therefore give both eyes the
    // same keys.
    sk.slot("eyeL", "eyeL", "eye_open");
    sk.slot("eyeR", "eyeR", "eye_open");
    sk.slot("nose", "face02", "nose");
    sk.slot("mouth", "mouth", "mouth_smile");
    sk.slot("alert", "alert", "");
    AtlasBuilder atlas("dog", 1024, 1024);
    // The drawing lambdas that capture do so by reference, so they have to be used before this
    // function returns.
    std::vector<SkeletonPart> parts = {
        {"tail", "tail", "tail", tailBox(), [&](cairo_t* cr) { drawTail(cr, pet); }},
        {"legBL", "legBL", "legBL", backLegBox(-1), [&](cairo_t* cr) { drawBackLeg(cr, pet, -1); }},
        {"legBR", "legBR", "legBR", backLegBox(1), [&](cairo_t* cr) { drawBackLeg(cr, pet, 1); }},
        {"body", "body", "body", bodyBox(), [&](cairo_t* cr) { drawBody(cr, pet); }},
        {"legFL", "legFL", "legFL", frontLegBox(-1), [&](cairo_t* cr) { drawFrontLeg(cr, pet, -1); }},
        {"legFR", "legFR", "legFR", frontLegBox(1), [&](cairo_t* cr) { drawFrontLeg(cr, pet, 1); }},
        {"face", "face", "face", headBox(), [&](cairo_t* cr) { drawHead(cr, pet); }},
        {"earL", "earL", "earL", earBox(pet.ears, -1), [&](cairo_t* cr) { drawEar(cr, pet, -1); }},
        {"earR", "earR", "earR", earBox(pet.ears, 1), [&](cairo_t* cr) { drawEar(cr, pet, 1); }},
        {"eyeL", "eye_open", "eyeL_open", eyeBox(-1), [](cairo_t* cr) { drawEye(cr, EyeLook::Open, -1); }},
        {"eyeR", "eye_open", "eyeR_open", eyeBox(1), [](cairo_t* cr) { drawEye(cr, EyeLook::Open, 1); }},
        {"eyeL", "eye_closed", "eyeL_closed", eyeBox(-1), [](cairo_t* cr) { drawEye(cr, EyeLook::Closed, -1); }},
        {"eyeR", "eye_closed", "eyeR_closed", eyeBox(1), [](cairo_t* cr) { drawEye(cr, EyeLook::Closed, 1); }},
        {"nose", "nose", "nose", noseBox(), drawNose},
        {"mouth", "mouth_smile", "mouth_smile", mouthBox(), [](cairo_t* cr) { drawMouth(cr, MouthLook::Smile); }},
        {"mouth", "mouth_open", "mouth_open", mouthBox(), [](cairo_t* cr) { drawMouth(cr, MouthLook::Open); }},
        {"alert", "alert", "alert", Box{200, 680, 90, 150},
         [](cairo_t* cr) {
             cairo_new_path(cr);
             roundRect(cr, 180, 640, 40, 100, 18);
             paint(cr, rgb(0xff6b6b));
             cairo_new_path(cr);
             ellipse(cr, 200, 622, 18, 18);
             paint(cr, rgb(0xff6b6b));
         }},
    };
    addParts(atlas, sk, parts);
    // Startled: a jump, a "!" and wide eyes.
    sk.translate("aniGou02", "root", {{0, 0, 0}, {0.15, 0, 70}, {0.35, 0, 0}, {1.5, 0, 0}});
    // The "!" appears at 0.1 s together with its first scale key, so it starts at a fifth of its
    // size, overshoots to 1.2 and settles. It goes at 1.3 s, when the mouth returns to a smile.
    sk.attachment("aniGou02", "alert", {{0.1, "alert"}, {1.3, ""}});
    sk.scale("aniGou02", "alert", {{0.1, 0.2, 0.2}, {0.25, 1.2, 1.2}, {0.4, 1, 1}});
    for (const char* eye : {"eyeL", "eyeR"})
        sk.scale("aniGou02", eye, {{0, 1, 1}, {0.15, 1.35, 1.35}, {1.2, 1.35, 1.35}, {1.5, 1, 1}});
    // The ears get opposite angles, which makes the movement a mirror image.
    sk.rotate("aniGou02", "earL", {{0, 0}, {0.15, -20}, {1.2, -20}, {1.5, 0}});
    sk.rotate("aniGou02", "earR", {{0, 0}, {0.15, 20}, {1.2, 20}, {1.5, 0}});
    sk.attachment("aniGou02", "mouth", {{0, "mouth_open"}, {1.3, "mouth_smile"}});
    // Barking at the letter, over and over.
    sk.attachment("aniGou03", "mouth",
                  {{0, "mouth_open"}, {0.25, "mouth_smile"}, {0.5, "mouth_open"}, {0.75, "mouth_smile"}});
    // The head lifts 12 units once every quarter second, peaking midway through each open or
    // closed mouth, and ends where it began so that the barking can repeat smoothly.
    sk.translate("aniGou03", "face02",
                 {{0, 0, 0},
                  {0.125, 0, 12},
                  {0.25, 0, 0},
                  {0.375, 0, 12},
                  {0.5, 0, 0},
                  {0.625, 0, 12},
                  {0.75, 0, 0},
                  {0.875, 0, 12},
                  {1.0, 0, 0}});
    sk.rotate("aniGou03", "tail", {{0, 0}, {0.25, 20}, {0.5, -12}, {0.75, 20}, {1.0, 0}});
    // The eye keys share the mouth's times: shut while it is open, open while it smiles. Shift all
    // three tracks together.
    sk.attachment("aniGou03", "eyeL", {{0, "eye_closed"}, {0.25, "eye_open"}, {0.5, "eye_closed"}, {0.75, "eye_open"}});
    sk.attachment("aniGou03", "eyeR", {{0, "eye_closed"}, {0.25, "eye_open"}, {0.5, "eye_closed"}, {0.75, "eye_open"}});
    writeSkeleton(pack, "game/skeleton/story/", "dog", sk, atlas);
}

}  // namespace

// The writers share only constants and the pack, so none needs another to run first. The letter
// and the dog write to the same folder, so their output names, "paper", "paper_shadow" and "dog",
// have to stay different.
void addSceneSkeletonTasks(Tasks& tasks) {
    tasks.push_back({"welcome skeleton", 0.6, true, writeWelcome});
    tasks.push_back({"story letter", 0.6, true, writePaper});
    tasks.push_back({"story dog", 0.5, true, writeStoryDog});
}

}  // namespace assetgen
