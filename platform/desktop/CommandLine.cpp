/*
 * Turns the program's arguments into a CommandLine and derives from it which viewer is wanted and
 * where its picture goes. parseCommandLine first reads the arguments one by one into the struct
 * and then checks how they combine, so options may come in any order; the first problem ends it
 * with false and a message. The viewer queries and the default picture name work on the parsed
 * fields and count on those checks having left at most one viewer set. The demo list feeds both
 * the usage text and the check of a demo name, so an entry added there appears in both.
 */
#include "platform/desktop/CommandLine.h"

#include <charconv>
#include <cstring>

namespace tamvo::desktop {
namespace {

// Accepts the text only when the whole of it is a decimal number: "12a" stops early at ptr, and
// empty or overflowing text fails too. A minus sign is allowed, a plus sign or leading space is
// not. *out may have been written even when the answer is false, as with "12a".
bool parseInt(const std::string& text, int64_t* out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, *out);
    return ec == std::errc() && ptr == end && begin != end;
}

// Splits at the first 'x', so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is not a number. The outputs are written only on success.
bool parseWindow(const std::string& text, int* width, int* height) {
    auto x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), &w) || !parseInt(text.substr(x + 1), &h)) {
        return false;
    }
    // Checked while still 64 bits wide, so a huge number is refused before the cast to int could
    // cut it down.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The file name without folder and ending, kept to letters, digits, '-' and '_'.
std::string stem(const std::string& path) {
    // Both kinds of slash count as separators, whatever the platform.
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // Only the last ending goes, so "a.b.json" becomes "a.b" and then "a_b". A leading dot is not
    // an ending: ".json" keeps its letters and becomes "_json".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    // A path ending in a slash leaves no name, and the picture still needs one.
    return name.empty() ? "file" : name;
}

}  // namespace

// Built on the first call and kept for the rest of the process, so the returned reference stays
// valid.
const std::vector<DemoInfo>& demoList() {
    static const std::vector<DemoInfo> demos = {
        {"engine", "the engine demo: sprites, nine-slice, labels, particles, a tiled map"},
        {"framework", "interactive nodes and buttons (--autoplay taps them)"},
        {"scroll", "a paging scroll with a track bar and a list (--autoplay flings and drags)"},
        {"paint", "a canvas with a pen picker and undo (--autoplay draws with every pen, undoes twice)"},
        {"effects", "shader effects, blend modes, tiles, flip-book and the 3D toy (--autoplay taps it)"},
    };
    return demos;
}

// Answers "" when no viewer option was given. The file options are tested in the same order as in
// viewerFile, so the kind and the file belong together; a viewer added to one has to be added to
// the other.
std::string CommandLine::viewer() const {
    if (!skeleton.empty()) return "skeleton";
    if (!particle.empty()) return "particle";
    if (!spriteFrames.empty()) return "sprite-frames";
    if (!font.empty()) return "font";
    if (!map.empty()) return "map";
    if (!layout.empty()) return "layout";
    if (pet > 0) return "pet";
    return "";
}

// The loop goes over addresses, because the result refers to a member and a list of copies would
// be gone on return. The reference is good for as long as this CommandLine is.
const std::string& CommandLine::viewerFile() const {
    for (const std::string* file : {&skeleton, &particle, &spriteFrames, &font, &map, &layout}) {
        if (!file->empty()) return *file;
    }
    // Reached only when every file is empty, so this hands back an empty string without needing a
    // separate one.
    return skeleton;
}

std::string CommandLine::defaultShot() const {
    const std::string kind = viewer();
    // Tested ahead of the other viewers because a pet has a number and no file; stem would turn
    // its empty file name into "file".
    if (kind == "pet") return "out/pet-" + std::to_string(pet) + ".png";
    // A map read from "maps/level 1.tmx" is shot to "out/map-level_1.png".
    if (!kind.empty()) return "out/" + kind + "-" + stem(viewerFile()) + ".png";
    if (!demo.empty()) return "out/demo-" + demo + ".png";
    if (scene != 0) return "out/scene-" + std::to_string(scene) + ".png";
    return "out/tamvo.png";
}

// The fixed part ends with the heading "demos:", and the loop below adds one line for each entry
// of demoList.
std::string commandLineUsage() {
    std::string text =
        "usage: tamvo [OPTION]...\n"
        "  --headless        no window (also when there is no display); virtual time\n"
        "  --frames N        stop after N frames (headless default 300)\n"
        "  --shot FILE.png   write a picture of the last frame (headless default: out/tamvo.png,\n"
        "                    out/demo-NAME.png for a demo, out/VIEWER-FILE.png for a viewer)\n"
        "  --autoplay        a scripted finger plays\n"
        "  --assets DIR      resource folder (default: build/assets beside the program)\n"
        "  --window WxH      frame size in pixels (default 540x960)\n"
        "  --gl API          the GL to draw with: desktop (a desktop context without depth\n"
        "                    buffer, quads drawn as quads), gles2 (OpenGL ES 2.0, as on phones)\n"
        "                    or auto (default: $TAMVO_GL, else desktop where it can be made)\n"
        "  --demo NAME       a demo scene instead of the game (see below)\n"
        "  --scene N         start the game at scene N through the loading screen: 1 welcome,\n"
        "                    2 pet selection, 3 grooming, 4 story (default: the splash, then 1)\n"
        "    --data D        the pet (1 to 6) scene 3 grooms (default 1)\n"
        "  --pets N          with --autoplay: the visit grooms, dresses and photographs pets 1 to N\n"
        "                    in turn (default 6; 0: it ends when the first pet is chosen)\n"
        "  --open-urls       let the game open links in the browser\n"
        "  --camera-image FILE   the picture the camera and the photo album answer with\n"
        "  --pictures DIR        the folder photo albums are made in (default: $XDG_PICTURES_DIR\n"
        "                        or ~/Pictures; headless: the folder of --shot)\n"
        "  --dialog-answer N     a headless dialog's answer (repeatable, used in turn)\n"
        "  --help, -h        this text\n"
        "viewers (one at a time; a relative FILE is looked for in the current folder, then in\n"
        "the resource folder):\n"
        "  --skeleton FILE.json   a skeleton, playing an animation in a loop, framed to fit it\n"
        "    --atlas FILE.atlas   its atlas (default: FILE with .atlas)\n"
        "    --animation NAME     the animation to play (default: the first)\n"
        "    --skin NAME          the skin to wear (default: the first named skin)\n"
        "    --premultiplied      the atlas pages are already premultiplied (when the atlas\n"
        "                         does not say so with \"pma: true\")\n"
        "    --list               print its skins, animations, slots and bones, and stop\n"
        "    --slot NAME=IMAGE    slot NAME shows the picture IMAGE, through the framework's\n"
        "                         skeleton node (repeatable)\n"
        "  --particle FILE.plist       a particle effect, emitting in the middle\n"
        "  --sprite-frames FILE.plist  every frame of a sprite sheet, named, on one sheet\n"
        "  --font FILE.fnt|FILE.ttf    a bitmap or TrueType font\n"
        "    --text \"...\"              what it writes (default: the alphabet and digits)\n"
        "  --map FILE.tmx              a tiled map (orthogonal, isometric or staggered)\n"
        "  --layout FILE.json          a layout file of either generation\n"
        "    --animation NAME          the timeline animation to play (default: all of them)\n"
        "    --list                    print every named node: kind, position, size, z order\n"
        "  --pet N                     pet N (1 to 6) dressed with one item of each kind;\n"
        "                              --autoplay first cuts a stripe of its long coat\n"
        "demos:\n";
    for (const DemoInfo& demo : demoList()) {
        std::string name = demo.name;
        // Pads the name to twelve columns: "scroll" gets six spaces. A name of twelve characters
        // or more still gets one, so it does not run into the description.
        text +=
            "  --demo " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') + demo.description + "\n";
    }
    return text;
}

// On false, *error holds the message and *out may be partly filled, so it should not be used. A
// repeated option overwrites its earlier value, except --slot and --dialog-answer, which collect
// theirs.
bool parseCommandLine(int argc, char** argv, CommandLine* out, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options with a value accept both "--opt value" and "--opt=value".
        std::string value;
        // Kept apart from the value itself, because "--text=" carries an inline value that happens
        // to be empty.
        bool inlineValue = false;
        // Only the first '=' splits, so "--slot=hat=red.png" becomes "--slot" with the value
        // "hat=red.png". Arguments without the two dashes are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Advancing i makes the outer loop skip the value just taken. The next argument is used as
        // it stands, even with a leading dash, so "--dialog-answer -1" reads "-1".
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
        // A value that must not be empty.
        auto takeText = [&](std::string* into) {
            // An empty string stands for "not given" in the checks after the loop, so storing one
            // here would make the option silently vanish.
            if (!takeValue(into)) return false;
            if (into->empty()) {
                *error = arg + " needs a value";
                return false;
            }
            return true;
        };
        // Options that just store a non-empty text share one path: the chain picks the field to
        // fill, and nullptr sends the argument on to the branches below.
        std::string* file = arg == "--skeleton"        ? &out->skeleton
                            : arg == "--atlas"         ? &out->atlas
                            : arg == "--animation"     ? &out->animation
                            : arg == "--skin"          ? &out->skin
                            : arg == "--particle"      ? &out->particle
                            : arg == "--sprite-frames" ? &out->spriteFrames
                            : arg == "--font"          ? &out->font
                            : arg == "--map"           ? &out->map
                            : arg == "--layout"        ? &out->layout
                            : arg == "--camera-image"  ? &out->cameraImage
                            : arg == "--pictures"      ? &out->pictures
                            : arg == "--assets"        ? &out->assets
                            : arg == "--shot"          ? &out->shot
                            : arg == "--demo"          ? &out->demo
                                                       : nullptr;
        if (file) {
            if (!takeText(file)) return false;
        } else if (arg == "--headless" && !inlineValue) {
            // Switches take no value: "--headless=1" fails this test and those after it, and ends
            // as an unknown option.
            out->headless = true;
        } else if (arg == "--open-urls" && !inlineValue) {
            out->openUrls = true;
        } else if (arg == "--autoplay" && !inlineValue) {
            out->autoplay = true;
        } else if (arg == "--list" && !inlineValue) {
            out->list = true;
        } else if (arg == "--premultiplied" && !inlineValue) {
            out->premultiplied = true;
        } else if ((arg == "--help" || arg == "-h") && !inlineValue) {
            out->help = true;
        } else if (arg == "--slot") {
            std::string text;
            if (!takeValue(&text)) return false;
            const auto eq = text.find('=');
            // Both sides must have at least one character. The split is at the first '=', so an
            // image name may itself contain one.
            if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
                *error = "--slot needs NAME=IMAGE, not \"" + text + "\"";
                return false;
            }
            out->slots.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else if (arg == "--text") {
            // Uses takeValue rather than takeText, so an empty text is accepted; the later check
            // treats it as if the option were absent.
            if (!takeValue(&out->text)) return false;
        } else if (arg == "--dialog-answer") {
            std::string answer;
            if (!takeValue(&answer)) return false;
            // Kept as text in the order given and not checked here.
            out->dialogAnswers.push_back(answer);
        } else if (arg == "--frames") {
            std::string text;
            if (!takeValue(&text)) return false;
            // Parsed straight into the field, which is fine because a bad value ends the whole
            // parse.
            if (!parseInt(text, &out->frames) || out->frames <= 0) {
                *error = "--frames needs a positive number, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--pets") {
            std::string text;
            if (!takeValue(&text)) return false;
            int64_t n = 0;
            // Zero is a real choice here, unlike for --pet, where numbering starts at 1 and zero
            // means no pet viewer.
            if (!parseInt(text, &n) || n < 0 || n > 6) {
                *error = "--pets needs a number of pets from 0 to 6, not \"" + text + "\"";
                return false;
            }
            out->visitPets = static_cast<int>(n);
        } else if (arg == "--pet") {
            std::string text;
            if (!takeValue(&text)) return false;
            int64_t pet = 0;
            if (!parseInt(text, &pet) || pet < 1 || pet > 6) {
                *error = "--pet needs a pet from 1 to 6, not \"" + text + "\"";
                return false;
            }
            out->pet = static_cast<int>(pet);
        } else if (arg == "--scene" || arg == "--data") {
            std::string text;
            if (!takeValue(&text)) return false;
            // The two options differ only in their upper limit, 4 scenes or 6 pets, in their
            // message and in the field they fill.
            const bool scene = arg == "--scene";
            int64_t n = 0;
            if (!parseInt(text, &n) || n < 1 || n > (scene ? 4 : 6)) {
                *error = scene ? "--scene needs 1 (welcome), 2 (pet selection), 3 (grooming) or 4 (story), not \"" +
                                     text + "\""
                               : "--data needs a pet number from 1 to 6, not \"" + text + "\"";
                return false;
            }
            (scene ? out->scene : out->sceneData) = static_cast<int>(n);
        } else if (arg == "--gl") {
            std::string text;
            if (!takeValue(&text)) return false;
            if (text != "auto" && text != "desktop" && text != "gles2") {
                *error = "--gl needs auto, desktop or gles2, not \"" + text + "\"";
                return false;
            }
            // Only one of the three known names gets this far, so later code need not expect
            // another spelling.
            out->gl = text;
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
    // Asking for help skips the combination checks below, but not the loop above: "--help"
    // together with an unknown option still fails.
    if (out->help) return true;
    // The names are gathered during the search so that the message can list what there is to
    // choose from.
    if (!out->demo.empty()) {
        bool known = false;
        std::string names;
        for (const DemoInfo& demo : demoList()) {
            known = known || out->demo == demo.name;
            names += (names.empty() ? "" : ", ") + std::string(demo.name);
        }
        if (!known) {
            *error = "unknown demo \"" + out->demo + "\" (there are: " + names + ")";
            return false;
        }
    }
    // Counts the viewers asked for. The list has to match the files viewerFile looks through, and
    // the pet is added separately since it is a number.
    int viewers = 0;
    for (const std::string* f : {&out->skeleton, &out->particle, &out->spriteFrames, &out->font, &out->map,
                                   &out->layout}) {
        viewers += f->empty() ? 0 : 1;
    }
    viewers += out->pet > 0 ? 1 : 0;
    // A demo alone passes, as does a single viewer; "--font a.ttf --pet 2" counts two and is
    // refused.
    if (viewers > 1 || (viewers == 1 && !out->demo.empty())) {
        *error = "--skeleton, --particle, --sprite-frames, --font, --map, --layout, --pet and --demo go one at a time";
        return false;
    }
    // These two options serve two viewers, so they are refused only when neither file is set.
    if (out->skeleton.empty() && out->layout.empty() && (!out->animation.empty() || out->list)) {
        *error = "--animation and --list go with --skeleton or --layout";
        return false;
    }
    // Unlike --animation, these mean nothing to a layout, so only a skeleton file lets them
    // through.
    if (out->skeleton.empty() && (!out->atlas.empty() || !out->skin.empty() || out->premultiplied || !out->slots.empty())) {
        *error = "--atlas, --skin, --slot and --premultiplied go with --skeleton";
        return false;
    }
    // Zero means --data was not given. Running after the loop lets "--data 2 --scene 3" work as
    // well as the reverse order.
    if (out->sceneData != 0 && out->scene != 3) {
        *error = "--data goes with --scene 3 (the grooming scene is the one given a pet)";
        return false;
    }
    if (out->scene != 0 && (viewers > 0 || !out->demo.empty())) {
        *error = "--scene starts the game; it does not go with --demo or a viewer";
        return false;
    }
    // Fills in the pet for a bare "--scene 3", so the grooming scene has a valid number from 1 to
    // 6. For other scenes it stays zero.
    if (out->scene == 3 && out->sceneData == 0) out->sceneData = 1;
    if (out->font.empty() && !out->text.empty()) {
        *error = "--text goes with --font";
        return false;
    }
    return true;
}

}  // namespace tamvo::desktop
