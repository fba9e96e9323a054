// The pack's fonts: the CJK TrueType font copied from the system, and a bitmap font in the
// AngelCode text format drawn with the generator's bubble lettering.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Draw.h"
#include "PackPaths.h"
#include "Tasks.h"

namespace assetgen {

namespace {

constexpr int kPageW = 512, kPageH = 512;
// The baseline is 52 pixels down each 64-pixel row, so 36-pixel capitals reach from 16 to 52
// before their outline is added.
constexpr int kLineHeight = 64, kBase = 52;
constexpr double kCap = 36;

void copyTrueType(Pack& pack) {
    std::ifstream in(cjkFontPath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing, unreadable or empty file all end up here, and nothing is written to the pack.
    if (bytes.empty()) {
        pack.fail("cannot read the font " + cjkFontPath());
        return;
    }
    pack.writeBytes(kTrueTypeFont, bytes);
}

void writeBitmapFont(Pack& pack) {
    const std::string glyphs = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?.,:-+/'%_()";
    Pic page(kPageW, kPageH);
    struct Placed {
        char c;
        int x, y, w, advance;
    };
    std::vector<Placed> placed;
    int x = 2, y = 2;
    double pad = kCap * 0.26;
    for (char c : glyphs) {
        std::string s(1, c);
        double ink = c == ' ' ? 0 : strokeTextWidth(s, kCap);
        // The cell has 9.36 pixels of padding on both sides for the thick outline, but the advance
        // adds less. With 20 pixels of ink the cell is 39 wide and the advance 31, so neighbouring
        // cells overlap in text. The space draws nothing but still needs a record for its advance
        // of 16.
        int w = c == ' ' ? 4 : int(std::ceil(ink + 2 * pad));
        int advance = c == ' ' ? int(kCap * 0.45) : int(std::lround(ink + kCap * 0.3));
        // Starts a new row when the cell and its 2-pixel gap would pass the right edge. Rows are
        // 66 pixels apart and seven fit on the page, so the glyphs must stay within that.
        if (x + w + 2 > kPageW) {
            x = 2;
            y += kLineHeight + 2;
        }
        if (c != ' ') bubbleText(page.cr, s, x + w / 2.0, y + kBase, kCap, rgb(0xfff3a0), kInk);
        placed.push_back({c, x, y, w, advance});
        x += w + 2;
    }
    // The page line below repeats this file name without the folder; change both together.
    pack.writePng("fonts/tamvo.png", page.surface);

    std::string text =
        "info face=\"Tamvo Bubble\" size=48 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=2,2\n";
    char line[256];
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", kLineHeight,
                  kBase, kPageW, kPageH);
    text += line;
    text += "page id=0 file=\"tamvo.png\"\n";
    // Lower-case letters share the capitals' pictures.
    size_t count = placed.size();
    // The count comes before the records, so the extra lower-case ones are added first: 50 glyphs
    // plus 26 letters make 76.
    for (const Placed& p : placed) count += std::isupper(static_cast<unsigned char>(p.c)) ? 1 : 0;
    std::snprintf(line, sizeof line, "chars count=%zu\n", count);
    text += line;
    auto charLine = [&](int id, const Placed& p) {
        // The offset is -5, from 9.36 * 0.6 cut to a whole number. It moves the cell left to take
        // back part of its padding.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=0 xadvance=%d page=0 chnl=15\n", id,
                      p.x, p.y, p.w, kLineHeight, -int(pad * 0.6), p.advance);
        text += line;
    };
    for (const Placed& p : placed) charLine(static_cast<unsigned char>(p.c), p);
    for (const Placed& p : placed) {
        if (std::isupper(static_cast<unsigned char>(p.c))) charLine(std::tolower(static_cast<unsigned char>(p.c)), p);
    }
    pack.writeText(kBitmapFont, text);
}

}  // namespace

void addFontTasks(Tasks& tasks) {
    tasks.push_back({"TrueType font", 0.1, false, copyTrueType});
    tasks.push_back({"bitmap font", 0.2, true, writeBitmapFont});
}

}  // namespace assetgen
