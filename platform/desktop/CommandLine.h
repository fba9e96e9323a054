#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamvo::desktop {

struct CommandLine {
    bool headless = false;
    int64_t frames = 0;  // 0: until the window closes (headless: kDefaultHeadlessFrames)
    std::string shot;    // screenshot file written after the last frame
    bool autoplay = false;
    std::string assets;  // resource root
    int windowWidth = 540;
    int windowHeight = 960;
    bool help = false;
    // Skeleton viewer: shows this skeleton file instead of the test scene.
    std::string skeleton;
    std::string atlas;      // default: the skeleton's name with ".atlas"
    std::string animation;  // default: the first animation
    std::string skin;
    // --slot NAME=IMAGE (repeatable): the skeleton is shown through the framework's skeleton
    // node with each named slot showing that picture instead.
    std::vector<std::pair<std::string, std::string>> slots;
    // Layout viewer: shows this layout file (either generation); `animation` names the
    // animation it plays (empty: all); with `listLayout` the registry is printed.
    std::string layout;
    bool listLayout = false;
    // The desktop platform side: links open in the browser only when asked; the camera and the
    // photo album answer with this picture; headless dialogs take these answers in turn.
    bool openUrls = false;
    std::string cameraImage;
    std::vector<std::string> dialogAnswers;

    static constexpr int64_t kDefaultHeadlessFrames = 300;
};

// Parses argv; false with a message in `error` for an unknown option or a bad value.
bool parseCommandLine(int argc, char** argv, CommandLine* out, std::string* error);
const char* commandLineUsage();

}  // namespace tamvo::desktop
