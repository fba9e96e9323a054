/*
 * Turns the text form of a bitmap-font description into tables of characters, kerning pairs and
 * page pictures. parse() makes one pass: splitLine() cuts each line into a tag and values,
 * readInt() and intOr() turn values into bounded numbers, and the tag selects what is filled. The
 * common line has to precede page and char lines because they are checked against its page count.
 * Pages left without a picture are found only after the last line. The lookups then just read the
 * finished tables.
 */
#include "engine/scene/label/BMFontConfiguration.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

// Bounds that keep a hostile file from asking for absurd allocations or overflowing sums.
constexpr long kMaxCoordinate = 1 << 16;
constexpr int kMaxPages = 256;
constexpr long kMaxCodePoint = 0x10FFFF;

// Packs an ordered pair into one key, first in the upper 32 bits: (65, 86) gives 65 * 2^32 + 86 =
// 279172874326, while (86, 65) gives a different key. The cast must come before the shift, since
// shifting a 32-bit value by 32 is undefined.
uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

// One line: a tag and its key=value pairs; values may be double-quoted and contain spaces.
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;
};

// For example, `char id=65 x=10` gives the tag "char" with id "65" and x "10". Quotes are stripped
// and there are no escape sequences, so a quoted value ends at the next quote or at the end of the
// line.
Line splitLine(std::string_view line) {
    Line out;
    size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag.push_back(line[i++]);
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key.push_back(line[i++]);
        std::string value;
        // A key without '=' keeps an empty value, which readInt() treats as absent.
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value.push_back(line[i++]);
                if (i < n) ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    value.push_back(line[i++]);
                }
            }
        }
        // A repeated key keeps its last value. An empty key arises only when a token starts with
        // '=', which has been consumed by now, so the loop still advances.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// Reads an integer value; false when absent, malformed or outside ±limit.
bool readInt(const Line& line, const char* key, long* out, long limit = kMaxCoordinate) {
    auto it = line.values.find(key);
    if (it == line.values.end() || it->second.empty()) return false;
    const char* s = it->second.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || v < -limit || v > limit) return false;
    *out = v;
    return true;
}

// The fallback also replaces a value that is present but unreadable or out of range: size=70000
// exceeds 65536 and yields the fallback without an error.
long intOr(const Line& line, const char* key, long fallback) {
    long v = 0;
    return readInt(line, key, &v) ? v : fallback;
}

// Always returns false, so a caller can record the reason and leave in one statement.
bool fail(std::string* outError, std::string message) {
    if (outError) *outError = std::move(message);
    return false;
}

}  // namespace

bool BMFontConfiguration::parse(std::string_view text, BMFontConfiguration* out, std::string* outError) {
    *out = BMFontConfiguration();
    bool haveCommon = false;
    long pageCount = 0;
    std::vector<bool> pageSeen;
    size_t lineNumber = 0;
    size_t pos = 0;
    // The <= lets a last line without a newline through and still ends the loop: for "a\nb" (size
    // 3) pos goes 0, 2, 4. Text ending in a newline yields one extra empty line, whose empty tag
    // matches no branch.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        Line line = splitLine(raw);
        const std::string where = " on line " + std::to_string(lineNumber);
        if (line.tag == "info") {
            out->_face = line.values.count("face") ? line.values.at("face") : std::string();
            out->_fontSize = static_cast<int>(intOr(line, "size", 0));
        } else if (line.tag == "common") {
            long lineHeight = 0;
            if (!readInt(line, "lineHeight", &lineHeight) || lineHeight <= 0) {
                return fail(outError, "no positive lineHeight" + where);
            }
            out->_lineHeight = static_cast<int>(lineHeight);
            // Without a usable base, the baseline is put at the full line height.
            out->_base = static_cast<int>(intOr(line, "base", lineHeight));
            out->_scaleW = static_cast<int>(intOr(line, "scaleW", 0));
            out->_scaleH = static_cast<int>(intOr(line, "scaleH", 0));
            pageCount = intOr(line, "pages", 1);
            if (pageCount < 1 || pageCount > kMaxPages) {
                return fail(outError, "bad page count" + where);
            }
            // Sizes both lists together, so an id below pageCount is a valid index into each.
            out->_pageFiles.assign(static_cast<size_t>(pageCount), std::string());
            pageSeen.assign(static_cast<size_t>(pageCount), false);
            haveCommon = true;
        } else if (line.tag == "page") {
            if (!haveCommon) return fail(outError, "page before common" + where);
            long id = -1;
            auto file = line.values.find("file");
            if (!readInt(line, "id", &id) || id < 0 || id >= pageCount) {
                return fail(outError, "page id outside the declared pages" + where);
            }
            if (file == line.values.end() || file->second.empty()) {
                return fail(outError, "page without a file" + where);
            }
            // A repeated page id replaces the earlier file name.
            out->_pageFiles[static_cast<size_t>(id)] = file->second;
            pageSeen[static_cast<size_t>(id)] = true;
        } else if (line.tag == "char") {
            if (!haveCommon) return fail(outError, "char before common" + where);
            long id, x, y, w, h;
            // The id gets the wider code point limit; with the default limit, ids above 65536
            // would be refused.
            if (!readInt(line, "id", &id, kMaxCodePoint) || !readInt(line, "x", &x) || !readInt(line, "y", &y) ||
                !readInt(line, "width", &w) || !readInt(line, "height", &h)) {
                return fail(outError, "char without id, x, y, width or height" + where);
            }
            BMFontChar c;
            long page = intOr(line, "page", 0);
            // readInt() accepts negative numbers down to -limit, so the sign has to be checked
            // here. Valid pages run from 0 to pageCount - 1.
            if (id < 0 || x < 0 || y < 0 || w < 0 || h < 0 || page < 0 || page >= pageCount) {
                return fail(outError, "char outside its page" + where);
            }
            c.id = static_cast<char32_t>(id);
            c.x = static_cast<int>(x);
            c.y = static_cast<int>(y);
            c.width = static_cast<int>(w);
            c.height = static_cast<int>(h);
            // Offsets may be negative, and a missing xadvance moves the pen by the character's
            // width.
            c.xOffset = static_cast<int>(intOr(line, "xoffset", 0));
            c.yOffset = static_cast<int>(intOr(line, "yoffset", 0));
            c.xAdvance = static_cast<int>(intOr(line, "xadvance", w));
            c.page = static_cast<int>(page);
            out->_chars[c.id] = c;
        } else if (line.tag == "kerning") {
            long first, second, amount;
            // An incomplete or out-of-range kerning line is skipped instead of failing the parse,
            // so the pair simply gets no adjustment.
            if (readInt(line, "first", &first, kMaxCodePoint) && readInt(line, "second", &second, kMaxCodePoint) &&
                readInt(line, "amount", &amount) && first >= 0 && second >= 0) {
                out->_kernings[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                    static_cast<int>(amount);
            }
        }
        // "chars", "kernings" (counts only) and unknown tags carry nothing we need.
    }
    if (!haveCommon) return fail(outError, "no common line");
    // Reports the lowest page id that no page line filled.
    for (size_t i = 0; i < pageSeen.size(); ++i) {
        if (!pageSeen[i]) return fail(outError, "page " + std::to_string(i) + " has no file");
    }
    return true;
}

// Returns nullptr for a character the font lacks. The pointer refers to the entry inside this
// object, so it must not be used after the object is destroyed or parsed into again.
const BMFontChar* BMFontConfiguration::findChar(char32_t id) const {
    auto it = _chars.find(id);
    return it == _chars.end() ? nullptr : &it->second;
}

// The order of the pair matters, and an unlisted pair gives 0. The early return spares fonts
// without kerning the key and hash lookup.
int BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    if (_kernings.empty()) return 0;
    auto it = _kernings.find(kerningKey(first, second));
    return it == _kernings.end() ? 0 : it->second;
}

}  // namespace engine
