// --font FILE.fnt|FILE.ttf [--text "…"]: the text in that font, centred and fitted to the view.

#include <cctype>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/label/Label.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// Only the size the glyphs are made at; the label is fitted to the view afterwards.
constexpr float kTrueTypeSize = 64.0f;
constexpr const char* kDefaultText = "ABCDEFGHIJKLM\nNOPQRSTUVWXYZ\nabcdefghijklm\nnopqrstuvwxyz\n0123456789 .,:;!?";

// "A/Font.TTF" gives "ttf". In "fonts.d/plain" the last dot comes before the last slash and
// belongs to the folder, so the result is empty.
std::string lowerEnding(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ending = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

}  // namespace

// The kind of font is chosen by the ending of the path that was found, while messages name the
// file as it was given. outError is written without a test, so it must not be null.
Scene* createFontViewer(const std::string& file, const std::string& text, std::string* outError) {
    const std::string full = findViewerFile("font file", file, outError);
    if (full.empty()) return nullptr;
    const std::string shown = text.empty() ? kDefaultText : text;
    const std::string ending = lowerEnding(full);
    Label* label = nullptr;
    if (ending == "fnt") {
        label = Label::createWithBMFont(full, shown, TextHAlignment::Center);
    } else if (ending == "ttf" || ending == "otf" || ending == "ttc") {
        label = Label::createWithTTF(shown, full, kTrueTypeSize, Size::zero(), TextHAlignment::Center);
    } else {
        *outError = "font file " + file + " is neither a bitmap font (.fnt) nor a TrueType font (.ttf, .otf)";
        return nullptr;
    }
    if (!label) {
        *outError = cannotShowViewerFile("font file", file);
        return nullptr;
    }
    Scene* scene = createViewerBackdrop();
    if (!scene) return nullptr;
    scene->addChild(label);
    fitToVisibleArea(label, 0.9f);
    return scene;
}

}  // namespace tamvo::desktop
