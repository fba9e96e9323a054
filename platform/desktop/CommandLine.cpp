#include "platform/desktop/CommandLine.h"

#include <charconv>
#include <cstring>

namespace tamvo::desktop {
namespace {

bool parseInt(const std::string& text, int64_t* out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, *out);
    return ec == std::errc() && ptr == end && begin != end;
}

bool parseWindow(const std::string& text, int* width, int* height) {
    auto x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), &w) || !parseInt(text.substr(x + 1), &h)) {
        return false;
    }
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

const char* commandLineUsage() {
    return "usage: tamvo [--headless] [--frames N] [--shot FILE.png] [--autoplay] [--assets DIR]\n"
           "             [--window WxH] [--skeleton FILE.json [--atlas FILE.atlas]\n"
           "             [--animation NAME] [--skin NAME] [--slot NAME=IMAGE]...] [--open-urls]\n"
           "             [--camera-image FILE] [--demo engine|framework|scroll]\n"
           "             [--dialog-answer N]... [--layout FILE.json [--animation NAME] [--list]]\n"
           "  --headless     no window (also when there is no display); virtual time\n"
           "  --frames N     stop after N frames (headless default 300)\n"
           "  --shot FILE    write a PNG of the last frame (headless default out/tamvo.png)\n"
           "  --autoplay     a scripted finger plays\n"
           "  --assets DIR   resource folder (default: build/assets beside the program)\n"
           "  --window WxH   frame size in pixels (default 540x960)\n"
           "  --skeleton F   show the skeleton file F (with --atlas, --animation, --skin)\n"
           "  --slot NAME=IMAGE   with --skeleton: slot NAME shows the picture IMAGE (repeatable)\n"
           "  --layout F     show the layout file F (either generation); with --animation NAME play\n"
           "                 that animation (\"\" or none: all of them); --list prints every named node\n"
           "  --demo NAME    a demo scene: engine (the engine demo), framework (buttons, sprites), scroll (lists, track bar)\n"
           "  --open-urls    let the game open links in the browser\n"
           "  --camera-image FILE   the picture the camera and the photo album answer with\n"
           "  --dialog-answer N     a headless dialog's answer (repeatable, used in turn)\n";
}

bool parseCommandLine(int argc, char** argv, CommandLine* out, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options with a value accept both "--opt value" and "--opt=value".
        std::string value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&](std::string* into) {
            if (inlineValue) {
                *into = value;
                return true;
            }
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *into = argv[++i];
            return true;
        };
        if (arg == "--headless" && !inlineValue) {
            out->headless = true;
        } else if (arg == "--open-urls" && !inlineValue) {
            out->openUrls = true;
        } else if (arg == "--camera-image") {
            if (!takeValue(&out->cameraImage)) return false;
        } else if (arg == "--dialog-answer") {
            std::string answer;
            if (!takeValue(&answer)) return false;
            out->dialogAnswers.push_back(answer);
        } else if (arg == "--autoplay" && !inlineValue) {
            out->autoplay = true;
        } else if ((arg == "--help" || arg == "-h") && !inlineValue) {
            out->help = true;
        } else if (arg == "--frames") {
            std::string text;
            if (!takeValue(&text)) return false;
            if (!parseInt(text, &out->frames) || out->frames <= 0) {
                *error = "--frames needs a positive number, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--shot") {
            if (!takeValue(&out->shot)) return false;
            if (out->shot.empty()) {
                *error = "--shot needs a file name";
                return false;
            }
        } else if (arg == "--assets") {
            if (!takeValue(&out->assets)) return false;
            if (out->assets.empty()) {
                *error = "--assets needs a folder";
                return false;
            }
        } else if (arg == "--skeleton" || arg == "--atlas" || arg == "--animation" || arg == "--skin") {
            std::string* into = arg == "--skeleton"    ? &out->skeleton
                                : arg == "--atlas"     ? &out->atlas
                                : arg == "--animation" ? &out->animation
                                                       : &out->skin;
            if (!takeValue(into)) return false;
            if (into->empty()) {
                *error = arg + " needs a value";
                return false;
            }
        } else if (arg == "--layout") {
            if (!takeValue(&out->layout)) return false;
            if (out->layout.empty()) {
                *error = "--layout needs a file";
                return false;
            }
        } else if (arg == "--list" && !inlineValue) {
            out->listLayout = true;
        } else if (arg == "--slot") {
            std::string text;
            if (!takeValue(&text)) return false;
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
                *error = "--slot needs NAME=IMAGE, not \"" + text + "\"";
                return false;
            }
            out->slots.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else if (arg == "--window") {
            std::string text;
            if (!takeValue(&text)) return false;
            if (!parseWindow(text, &out->windowWidth, &out->windowHeight)) {
                *error = "--window needs WIDTHxHEIGHT (16 to 16384 each), not \"" + text + "\"";
                return false;
            }
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
    }
    if (out->layout.empty() && out->listLayout) {
        *error = "--list goes with --layout";
        return false;
    }
    if (out->skeleton.empty() && (!out->atlas.empty() || (!out->animation.empty() && out->layout.empty()) ||
                                  !out->skin.empty() || !out->slots.empty())) {
        *error = "--atlas, --animation, --skin and --slot go with --skeleton";
        return false;
    }
    return true;
}

}  // namespace tamvo::desktop
