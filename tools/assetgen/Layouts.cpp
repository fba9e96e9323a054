// The layout files of the second generation: every screen, with the node names the scenes
// look up.
#include <cstdio>

#include "Grooming.h"
#include "Items.h"
#include "Layout2x.h"
#include "PackPaths.h"
#include "Tasks.h"
#include "ToolLook.h"

namespace assetgen {

namespace {

// Must match the default size of LayoutNode::root(), which the full-screen layouts here use
// without naming it; otherwise the layers and centred pictures would no longer fit their root.
constexpr double kW = 768, kH = 1363;

// Children are written in the order they are added, here from the background to the full-screen
// layer at the end.
std::string welcome() {
    LayoutNode root = LayoutNode::root("p001_welcom");
    root.add(LayoutNode::skeleton("KSSpine_BG", kWelcomeSkeleton, "", "aniStart2", kW / 2, kH / 2, 1.0));
    LayoutNode bg = LayoutNode::layer("layer_bg", kW, kH);
    bg.add(LayoutNode::sprite("title", "game/p001_welcome/title.png", kW / 2, 1140).scale(0.95));
    root.add(bg);
    // The three arrays run in parallel: entry i gives the node name, the skin and the x of one
    // dog, so they have to be changed together.
    const char* dogs[4] = {"dog001", "dog004", "dog005", "dog006"};
    const char* skins[4] = {"001", "004", "005", "006"};
    const double xs[4] = {104, 288, 480, 664};
    for (int i = 0; i < 4; ++i)
        root.add(LayoutNode::skeleton(dogs[i], kDogSkeleton, skins[i], "aniIdle", xs[i], 150, 0.36));
    // Anchored at the middle of its lower edge, so the picture stands on the bottom of the screen
    // whatever its height.
    root.add(LayoutNode::sprite("frame", "game/p001_welcome/frame.png", kW / 2, 0).anchor(0.5, 0));
    root.add(LayoutNode::sprite("button", "game/p001_welcome/play.png", kW / 2, 680));
    // Has no background and no children: it draws nothing and just marks out an area as large as
    // the screen.
    root.add(LayoutNode::layer("skipTouchRect", kW, kH));
    return layoutFile("p001_welcom", root, 0, Json(), Json());
}

// Lays out the six pets in two columns and three rows, filled row by row from the top.
std::string selection() {
    LayoutNode root = LayoutNode::root("p002_select");
    root.add(LayoutNode::sprite("bg", "game/p002_select/bg.png", kW / 2, kH / 2));
    root.add(LayoutNode::sprite("title", "game/p001_welcome/title.png", kW / 2, 1226).scale(0.55));
    const double xs[2] = {200, 568}, ys[3] = {790, 450, 110};
    for (int pet = 1; pet <= 6; ++pet) {
        char layer[16], skin[8];
        std::snprintf(layer, sizeof layer, "layer_dog%02d", pet);
        std::snprintf(skin, sizeof skin, "%03d", pet);
        // The column is the remainder and the row the quotient of pet - 1: pet 4 gives 3 % 2 = 1
        // and 3 / 2 = 1, so it sits at (568, 450). The anchor centres the 330 wide box on x, so
        // the left column covers 35 to 365. Rows are 340 apart, which leaves 10 between boxes.
        LayoutNode l = LayoutNode::layer(layer, 330, 330, xs[(pet - 1) % 2], ys[(pet - 1) / 2]).anchor(0.5, 0);
        l.add(LayoutNode::sprite("cushion", "game/p002_select/cushion.png", 165, 40));
        l.add(LayoutNode::skeleton("dog", kDogSkeleton, skin, "aniIdle", 165, 34, 0.42));
        root.add(l);
    }
    return layoutFile("p002_select", root, 0, Json(), Json());
}

// Fills one vertical list with numbered icons. Node and picture share prefix and number, counted
// from 01, so the pictures must exist without gaps up to count.
LayoutNode scrollOf(const std::string& name, const std::string& iconPrefix, int count) {
    LayoutNode s = LayoutNode::scroll(name, 170, 690, 15, 40, true);
    for (int i = 0; i < count; ++i) {
        char file[64], item[16];
        std::snprintf(file, sizeof file, "game/p003_game/icon/%s%02d.png", iconPrefix.c_str(), i + 1);
        std::snprintf(item, sizeof item, "%s%02d", iconPrefix.c_str(), i + 1);
        // Runs from the top downwards in steps of 150: y is 610 for the first icon, 460 for the
        // second and 10 for the fifth. From the sixth on y is negative, below the visible box.
        s.add(LayoutNode::sprite(item, file, 85, 690 - 80 - i * 150.0));
    }
    return s;
}

// The main screen, from the background up to a hidden black cover. Nodes marked visible(false) are
// in the file, so they can be looked up, but start out hidden.
std::string grooming() {
    LayoutNode root = LayoutNode::root("game");
    LayoutNode bg = LayoutNode::layer("layer_bg", kW, kH);
    bg.add(LayoutNode::sprite("bath", "game/p003_game/bg_bath.png", kW / 2, kH / 2));
    root.add(bg);
    LayoutNode photo = LayoutNode::layer("layer_bg_snapshot", kW, kH);
    for (int part = 1; part <= 4; ++part) {
        char name[8], file[64];
        std::snprintf(name, sizeof name, "bg%02d", part);
        std::snprintf(file, sizeof file, "game/p003_game/camera/01_%02d.png", part);
        // The photo background is cut into four strips, stacked from the top with centres 341
        // apart: 1192.5, 851.5, 510.5 and 169.5. Four times 341 is 1364, so the last strip reaches
        // one unit below the screen.
        photo.add(LayoutNode::sprite(name, file, kW / 2, kH - 170.5 - (part - 1) * 341.0));
    }
    root.add(photo);
    root.add(LayoutNode::sprite("dogs", "base/none.png", 350, 380));
    root.add(LayoutNode::sprite("hand_BG", "game/p003_game/ui/hand_BG.png", 620, 0).anchor(0.5, 0));
    // All tools start at the same spot, and their ids must run from 0 to kToolCount - 1 without
    // gaps.
    for (int id = 0; id < kToolCount; ++id) {
        const ToolLook& look = toolLook(id);
        LayoutNode tool = LayoutNode::sprite(toolName(id), toolPicture(id), 620, 100);
        for (const ToolHit& hit : look.hits) {
            // The bowl is a visible picture centred on the hit's x and y, and the hit's width and
            // height go unused. Any other hit becomes an undrawn layer of that size with its lower
            // left corner at x and y. Both are in the tool's own space, so they move along with
            // it.
            if (std::string(hit.name) == "bowl") {
                tool.add(LayoutNode::sprite(hit.name, "game/p003_game/tool/bowl.png", hit.x, hit.y));
            } else {
                tool.add(LayoutNode::layer(hit.name, hit.w, hit.h, hit.x, hit.y));
            }
        }
        root.add(tool);
    }
    // The negative y pushes the lowest 45 units of the desk off the screen.
    root.add(LayoutNode::sprite("desk", "game/p003_game/ui/desk.png", kW / 2, -45).anchor(0.5, 0));
    // Centred at (668, 700), the 200 by 840 board covers x 568 to 768 and so ends flush with the
    // right edge of the screen. The six lists added below share one box inside it and none is
    // hidden here.
    LayoutNode board = LayoutNode::layer("layer_board", 200, 840, 668, 700).anchor(0.5, 0.5);
    board.add(LayoutNode::sprite("board", "game/p003_game/ui/board.png", 100, 420));
    board.add(scrollOf("layer_tattooScroll", "tattoo", kTattooCount));
    board.add(scrollOf("layer_ornamentScroll", "ornament", kOrnamentCount));
    board.add(scrollOf("layer_hairScroll", "hair", kHairCount));
    board.add(scrollOf("layer_hatScroll", "hat", kHatCount));
    board.add(scrollOf("layer_clothScroll", "cloth", kClothCount));
    board.add(scrollOf("layer_shoesScroll", "shoes", kShoeCount));
    // Sits above the lists, whose box ends at 40 + 690 = 730.
    board.add(LayoutNode::sprite("normal", "game/p003_game/ui/cancel.png", 100, 790));
    root.add(board);
    // The anchor is the upper left corner, so the strip hangs from the top edge and covers y 1193
    // to 1363.
    LayoutNode top = LayoutNode::layer("layer_top_snapshot", kW, 170, 0, kH).anchor(0, 1);
    top.add(LayoutNode::sprite("topStrip", "game/p003_game/ui/topStrip.png", kW / 2, 85));
    root.add(top);
    // Anchored by its lower right corner in that corner of the screen; being 560 wide, it starts
    // at x 208.
    LayoutNode buttons = LayoutNode::layer("layerButton_snapshot", 560, 150, kW, 0).anchor(1, 0);
    buttons.add(LayoutNode::button("button_bgBook", "game/p003_game/ui/bgBook.png",
                                   "game/p003_game/ui/bgBook_pressed.png", 75, 75));
    buttons.add(LayoutNode::sprite("button_back", "button/back.png", 205, 75).scale(1.1));
    buttons.add(LayoutNode::sprite("button_camera", "button/camera.png", 335, 75).scale(1.2));
    buttons.add(LayoutNode::sprite("button_photo", "game/p003_game/ui/arCamera.png", 475, 75));
    root.add(buttons);
    root.add(LayoutNode::sprite("button_goSelectPet", "game/p003_game/ui/goSelectPet.png", 690, 1150).visible(false));
    LayoutNode tip = LayoutNode::layer("Panel_camera", 380, 200, 500, 270).anchor(0.5, 0.5).visible(false);
    tip.add(LayoutNode::sprite("cameraTip", "game/p003_game/ui/cameraTip.png", 190, 100));
    root.add(tip);
    root.add(LayoutNode::layer("Panel_balck", kW, kH).solid(0, 0, 0, 255).visible(false));
    return layoutFile("game", root, 0, Json(), Json());
}

// Builds one page of the category bar. The page must be 1 or 2, since page - 1 indexes the table
// without a check.
std::string barPage(int page) {
    struct Button {
        const char* name;
        const char* icon;
    };
    const Button pages[2][3] = {
        {{"button_tattoo", "tattoo02"}, {"button_ornament", "ornament03"}, {"button_hair", "hair02"}},
        {{"button_hat", "hat05"}, {"button_cloth", "cloth03"}, {"button_shoes", "shoes01"}}};
    // The root is just 128 high instead of a full screen, so 64 is the vertical middle for the
    // desk and the buttons.
    LayoutNode root = LayoutNode::root(page == 1 ? "Layer_page1" : "Layer_page2", kW, 128);
    root.add(LayoutNode::sprite("desk", "game/p003_game/ui/desk.png", kW / 2, 64));
    const double xs[3] = {160, 384, 608};
    for (int i = 0; i < 3; ++i) {
        const Button& b = pages[page - 1][i];
        LayoutNode button = LayoutNode::button(b.name, "game/p003_game/ui/category.png", "", xs[i], 64);
        // The icon is a child of the button, so its position counts from the button's lower left
        // corner and it follows the button when that moves or scales.
        button.add(
            LayoutNode::sprite("icon", std::string("game/p003_game/icon/") + b.icon + ".png", 65, 60).scale(0.62));
        root.add(button);
    }
    return layoutFile(page == 1 ? "Layer_page1" : "Layer_page2", root, 0, Json(), Json());
}

std::string story() {
    LayoutNode root = LayoutNode::root("p004_story");
    LayoutNode bg = LayoutNode::layer("layer_bg", kW, kH);
    bg.add(LayoutNode::sprite("room", "game/p004_story/bg.png", kW / 2, kH / 2));
    root.add(bg);
    // The three skeletons name neither skin nor animation, so they don't play by themselves;
    // whoever loads the layout has to start them.
    root.add(LayoutNode::skeleton("ani_dog", kStoryDogSkeleton, "", "", 440, 300, 0.62));
    // Same position and scale as the paper, and added before it, so the two must be moved
    // together.
    root.add(LayoutNode::skeleton("ani_papper_shadow", kPaperShadowSkeleton, "", "", kW / 2, 820, 1.0));
    root.add(LayoutNode::skeleton("ani_papper", kPaperSkeleton, "", "", kW / 2, 820, 1.0));
    // Centred on the paper, covering x 204 to 564 and y 620 to 1020. The next area, x 44 to 724
    // and y 320 to 1240, encloses it completely, so the two overlap wherever this one is.
    root.add(LayoutNode::layer("paperTouchRect", 360, 400, kW / 2, 820).anchor(0.5, 0.5));
    root.add(LayoutNode::layer("closePaperRect", 680, 920, kW / 2, 780).anchor(0.5, 0.5));
    return layoutFile("p004_story", root, 0, Json(), Json());
}

std::string loading() {
    // Tags the timelines below refer to. They lie under 1000, clear of the numbers toJson() hands
    // out.
    constexpr int kPuppy = 101, kPaw1 = 102, kPaw2 = 103, kPaw3 = 104;
    LayoutNode root = LayoutNode::root("p007_loading");
    LayoutNode bg = LayoutNode::layer("background", kW, kH).gradient(255, 226, 238, 214, 236, 255);
    root.add(bg);
    root.add(LayoutNode::sprite("puppy", "game/p007_loading/puppy.png", kW / 2, 760).actionTag(kPuppy));
    const int paws[3] = {kPaw1, kPaw2, kPaw3};
    for (int i = 0; i < 3; ++i) {
        root.add(LayoutNode::sprite("paw" + std::to_string(i + 1), "game/p007_loading/paw.png", 254 + i * 130.0, 560)
                     .actionTag(paws[i]));
    }
    root.add(LayoutNode::bitmapText("loadingText", kBitmapFont, "LOADING", kW / 2, 440));
    // A small loop: the puppy bounces, the paws light up one after the other.
    Json timelines = Json::array();
    // First and last key frame are equal, here and in the timelines that follow, so the loop
    // restarts without a jump.
    timelines.push(
        timeline(kPuppy, "Position",
                 {{0, kW / 2, 760}, {15, kW / 2, 800}, {30, kW / 2, 760}, {45, kW / 2, 800}, {60, kW / 2, 760}}));
    timelines.push(
        timeline(kPuppy, "Scale", {{0, 1, 1}, {15, 0.96, 1.04}, {30, 1.04, 0.96}, {45, 0.96, 1.04}, {60, 1, 1}}));
    for (int i = 0; i < 3; ++i) {
        // Shifts each paw by 15 frames, so they peak at 15, 30 and 45. The last paw is back at
        // rest at 30 + 25 = 55, before the closing frame 60; a fourth one would end at 70, past
        // the loop.
        int a = i * 15;
        timelines.push(
            timeline(paws[i], "Scale",
                     {{0, 0.7, 0.7}, {a + 5, 0.7, 0.7}, {a + 15, 1.15, 1.15}, {a + 25, 0.7, 0.7}, {60, 0.7, 0.7}}));
        // The values are assigned afterwards because index, x and y come first in Frame, and a
        // frame left alone would keep the default 255, fully opaque.
        Frame f0{0}, f1{a + 5}, f2{a + 15}, f3{a + 25}, f4{60};
        f0.value = 120;
        f1.value = 120;
        f2.value = 255;
        f3.value = 120;
        f4.value = 120;
        timelines.push(timeline(paws[i], "Alpha", {f0, f1, f2, f3, f4}));
    }
    // The named range has to agree with the duration of 60 passed to layoutFile() and with the
    // last key frames.
    Json list = Json::array();
    Json anim = Json::object();
    anim.set("Name", "loading");
    anim.set("StartIndex", 0);
    anim.set("EndIndex", 60);
    list.push(anim);
    return layoutFile("p007_loading", root, 60, std::move(timelines), std::move(list));
}

std::string chooser() {
    LayoutNode root = LayoutNode::root("popup_chooseBG");
    root.add(LayoutNode::sprite("panel", "game/popup/panel.png", kW / 2, 700));
    // Three books above and two below, the lower ones centred under the gaps: 279 is midway
    // between 174 and 384, 489 between 384 and 594.
    const double pos[5][2] = {{174, 860}, {384, 860}, {594, 860}, {279, 560}, {489, 560}};
    for (int i = 0; i < 5; ++i) {
        char name[8], file[32];
        std::snprintf(name, sizeof name, "book%02d", i + 1);
        std::snprintf(file, sizeof file, "game/popup/book%02d.png", i + 1);
        root.add(LayoutNode::sprite(name, file, pos[i][0], pos[i][1]));
    }
    return layoutFile("popup_chooseBG", root, 0, Json(), Json());
}

}  // namespace

// Only registers the work; the layouts are built when the task runs with its pack. Each file's
// name repeats the name its builder gives to the root and to layoutFile(), so a rename has to
// touch all of them.
void addLayoutTasks(Tasks& tasks) {
    tasks.push_back({"layouts", 0.3, false, [](Pack& pack) {
                         pack.writeText("game/json/p001_welcom.json", welcome());
                         pack.writeText("game/json/p002_select.json", selection());
                         pack.writeText("game/json/game.json", grooming());
                         pack.writeText("game/json/Layer_page1.json", barPage(1));
                         pack.writeText("game/json/Layer_page2.json", barPage(2));
                         pack.writeText("game/json/p004_story.json", story());
                         pack.writeText("game/json/p007_loading.json", loading());
                         pack.writeText("game/json/popup_chooseBG.json", chooser());
                     }});
}

}  // namespace assetgen
