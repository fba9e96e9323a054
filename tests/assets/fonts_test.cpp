// The fonts of the pack: the TrueType font has every character the layouts write with it,
// the bitmap font parses, its page picture matches, and it has every character written with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetPack.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/formats/Json.h"
#include "engine/scene/label/BMFontConfiguration.h"
#include "engine/scene/label/FontFreeType.h"
#include "engine/scene/label/Utf8.h"

namespace {

using namespace assets_test;
using engine::JsonItem;

// `font` is a path inside the pack, and its extension decides which of the two tests takes the
// pair.
struct Lettering {
    std::string font, text;
};

// Every (font file, text) pair of a layout: 2.x labels ("FontResource"/"LabelBMFontFile_CNB"
// with "LabelText") and 1.x labels ("fontName"/"fileNameData" with "text").
void collect(const JsonItem* item, std::vector<Lettering>* out) {
    // Arrays come through here too; they have no keys of their own, but their elements are visited
    // by the recursion below.
    if (item->isObject()) {
        std::string text = item->getString("LabelText", item->getString("text", ""));
        std::string font = item->getString("fontName", "");
        // The first name found wins: `fontName`, then `FontResource`, then `LabelBMFontFile_CNB`.
        for (const char* key : {"FontResource", "LabelBMFontFile_CNB"}) {
            const JsonItem* ref = item->getItem(key);
            if (ref && font.empty()) font = ref->getString("Path", "");
        }
        const JsonItem* data = item->getItem("fileNameData");
        std::string dataPath = data ? data->getString("path", "") : "";
        // `fileNameData` can name something other than a font, so only a path ending in `.fnt` is
        // taken.
        if (font.empty() && dataPath.size() > 4 && dataPath.substr(dataPath.size() - 4) == ".fnt") font = dataPath;
        if (!font.empty() && !text.empty()) out->push_back({font, text});
    }
    for (const JsonItem* c = item->getChild(); c; c = c->getNext()) collect(c, out);
}

std::vector<Lettering> letteringOfLayouts() {
    std::vector<Lettering> all;
    for (const char* file : {"game/json/p007_loading.json", "infoDialog/infoDialog.json", "game/json/game.json",
                             "game/json/p001_welcom.json", "game/json/p004_story.json"}) {
        auto doc = engine::JsonDocument::create(readPackFile(file));
        // A fatal ASSERT needs a void function, so a file that does not parse is reported and
        // skipped, and the others are still collected.
        EXPECT_TRUE(doc) << file;
        if (doc) collect(doc->getRoot(), &all);
    }
    return all;
}

std::u32string codepoints(const std::string& utf8) {
    std::u32string out = engine::utf8::decode(utf8);
    // A replacement character in the result is taken as a sign of undecodable bytes, so a text
    // that really contains one fails as well.
    EXPECT_EQ(out.find(engine::utf8::kReplacement), std::u32string::npos) << "broken UTF-8: " << utf8;
    return out;
}

TEST(Fonts, TrueTypeFontHasEveryCharacterItIsUsedFor) {
    ASSERT_TRUE(packPresent());
    int used = 0;
    for (const Lettering& l : letteringOfLayouts()) {
        // The length test comes first because `size() - 4` would wrap around for a shorter name
        // and make `substr` throw.
        if (l.font.size() < 4 || l.font.substr(l.font.size() - 4) != ".ttf") continue;
        std::string bytes = readPackFile(l.font);
        ASSERT_FALSE(bytes.empty()) << l.font;
        auto data = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
        engine::FontFreeType* face = engine::FontFreeType::createWithData(data, 32, 0, l.font);
        ASSERT_NE(face, nullptr) << l.font;
        for (char32_t c : codepoints(l.text)) {
            // Line breaks and spaces need no glyph of their own here.
            if (c == U'\n' || c == U' ') continue;
            EXPECT_TRUE(face->hasGlyph(c))
                << l.font << " lacks U+" << std::hex << uint32_t(c) << " of \"" << l.text << "\"";
        }
        ++used;
    }
    engine::AutoreleasePool::current().clear();
    // A loop that skipped every label would pass, so at least one must have got this far.
    EXPECT_GE(used, 1) << "no label uses the TrueType font";
}

TEST(Fonts, BitmapFontParsesAndHasEveryCharacterItIsUsedFor) {
    ASSERT_TRUE(packPresent());
    int used = 0;
    for (const Lettering& l : letteringOfLayouts()) {
        if (l.font.size() < 4 || l.font.substr(l.font.size() - 4) != ".fnt") continue;
        engine::BMFontConfiguration config;
        std::string error;
        ASSERT_TRUE(engine::BMFontConfiguration::parse(readPackFile(l.font), &config, &error))
            << l.font << ": " << error;
        ASSERT_EQ(config.getPageFiles().size(), 1u);
        // The page name is relative to the font file: `a/b/x.fnt` gives the folder `a/b/`. Without
        // a slash, `npos + 1` wraps to 0 and the folder is empty.
        std::string folder = l.font.substr(0, l.font.find_last_of('/') + 1);
        auto page = loadPicture(folder + config.getPageFiles()[0]);
        ASSERT_TRUE(page) << "page of " << l.font;
        EXPECT_EQ(page->getWidth(), config.getScaleW());
        EXPECT_EQ(page->getHeight(), config.getScaleH());
        for (char32_t c : codepoints(l.text)) {
            const engine::BMFontChar* ch = config.findChar(c);
            ASSERT_NE(ch, nullptr) << l.font << " lacks '" << char(c) << "' of \"" << l.text << "\"";
            // A glyph may touch the right or bottom edge: x 120 with width 8 fits a page 128 wide,
            // x 121 does not.
            EXPECT_LE(ch->x + ch->width, config.getScaleW());
            EXPECT_LE(ch->y + ch->height, config.getScaleH());
        }
        ++used;
    }
    EXPECT_GE(used, 1) << "no label uses the bitmap font";
}

}  // namespace
