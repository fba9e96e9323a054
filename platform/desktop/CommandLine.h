#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamvo::desktop {

// The demo scenes `--demo NAME` picks, with a line each for --help.
struct DemoInfo {
    const char* name;
    const char* description;
};
const std::vector<DemoInfo>& demoList();

struct CommandLine {
    bool headless = false;
    int64_t frames = 0;  // 0: until the window closes (headless: kDefaultHeadlessFrames)
    std::string shot;    // screenshot file written after the last frame
    bool autoplay = false;
    std::string assets;  // resource root
    int windowWidth = 540;
    int windowHeight = 960;
    // --gl: "auto" (TAMVO_GL, else desktop GL where there is one), "desktop" or "gles2".
    std::string gl = "auto";
    bool help = false;
    std::string demo;  // one of demoList(), "" for the engine demo
    // Skeleton viewer: shows this skeleton file instead of the test scene.
    std::string skeleton;
    std::string atlas;           // default: the skeleton's name with ".atlas"
    std::string animation;       // default: the first animation
    std::string skin;            // default: the first named skin
    bool list = false;  // print the skeleton's skins, animations, slots and bones (or the layout's registry), and stop
    bool premultiplied = false;  // the atlas pages' colour is already multiplied by alpha
    // --slot NAME=IMAGE (repeatable): the skeleton is shown through the framework's skeleton
    // node with each named slot showing that picture instead.
    std::vector<std::pair<std::string, std::string>> slots;
    // Viewers of the other formats.
    std::string particle;      // a particle-designer .plist
    std::string spriteFrames;  // a sprite-frame .plist: every frame on a sheet
    std::string font;          // a bitmap .fnt or a TrueType .ttf
    std::string text;          // what the font viewer writes
    std::string map;           // a .tmx map
    // Layout viewer: shows this layout file (either generation); `animation` names the
    // animation it plays (empty: all); with `list` the registry is printed.
    std::string layout;
    int pet = 0;               // 1 to 6: the pet viewer, dressed (0: none)
    // The desktop platform side: links open in the browser only when asked; the camera and the
    // photo album answer with this picture; headless dialogs take these answers in turn.
    bool openUrls = false;
    std::string cameraImage;
    // Where photo albums are made ("": the desktop's pictures folder; headless: the folder of
    // the screenshot).
    std::string pictures;
    std::vector<std::string> dialogAnswers;
    // --scene N [--data D]: the game starts at scene N (1 welcome, 2 pet selection, 3 grooming,
    // 4 story) through the loading screen instead of the splash; D is the pet (1 … 6) the
    // grooming scene is given. 0: not asked for (the game opens on the welcome scene).
    int scene = 0;
    int sceneData = 0;
    // --pets N: how many pets (0 … 6) the game autoplay grooms, dresses and photographs in turn.
    int visitPets = 6;

    static constexpr int64_t kDefaultHeadlessFrames = 300;
    // A headless game autoplay without --frames: at most this many (its script ends it sooner).
    // Loading runs on threads in real time while the loading screen's cheap frames run on, so the
    // budget is wide.
    static constexpr int64_t kGameAutoplayFrames = 60 * 900;

    // "skeleton", "particle", "sprite-frames", "font", "map", or "" when no viewer is asked for.
    std::string viewer() const;
    // The file the viewer shows ("" without a viewer).
    const std::string& viewerFile() const;
    // Where a headless run writes its screenshot when --shot is not given: out/tamvo.png for
    // the engine demo, out/demo-NAME.png for a demo, out/VIEWER-FILE.png for a viewer,
    // out/scene-N.png for a scene, so such a run never replaces the default run's picture.
    std::string defaultShot() const;
};

// Parses argv; false with a message in `error` for an unknown option, a bad value, an unknown
// demo, two viewers at once, viewer options without their viewer, a scene outside 1 … 4, a
// pet outside 1 … 6, --data without --scene 3, or --scene with a demo or viewer.
bool parseCommandLine(int argc, char** argv, CommandLine* out, std::string* error);
// Every option and every demo.
std::string commandLineUsage();

}  // namespace tamvo::desktop
