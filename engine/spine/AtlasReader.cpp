/*
 * Parses the packer's line-based atlas text into pages and regions in one pass. At the start and
 * after a blank line, the next line names a page; after that, a line without a colon names a
 * region, and a line with one is a property of the open region or, before the page's first region,
 * of the page itself. Properties are written straight into the last element of the output vectors.
 * The first bad line stops the run with a message that carries its number.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/spine/Atlas.h"

namespace engine::spine {
namespace {

// Drops the carriage return too, so text with CRLF line ends reads the same. The result is a view
// into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t' || s[begin] == '\r')) ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
    return s.substr(begin, end - begin);
}

// Numbers of a "key: a, b, c" line. Integers are expected, but decimal forms ("100.000000")
// written by generators are accepted and truncated toward zero.
bool parseInts(std::string_view value, int* out, int count) {
    int found = 0;
    size_t pos = 0;
    while (true) {
        size_t comma = value.find(',', pos);
        std::string_view item =
            trim(value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        // Checked before the write below, so a surplus number cannot run past the end of `out`. An
        // empty item, as in "1,,2" or after a trailing comma, is refused as well.
        if (found == count || item.empty()) return false;
        double number = 0;
        auto result = std::from_chars(item.data(), item.data() + item.size(), number);
        // The number has to use up the whole item, so "12px" fails.
        if (result.ec != std::errc() || result.ptr != item.data() + item.size()) return false;
        // from_chars accepts "inf" and "nan", and casting a double that does not fit an int is
        // undefined, so the range is checked before the cast.
        if (!std::isfinite(number) || number > 1e9 || number < -1e9) return false;
        out[found++] = static_cast<int>(number);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    // Too few numbers fail here: "10" with a count of 2 leaves found at 1, with out[0] already
    // written.
    return found == count;
}

// Folds only the letters A to Z, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Unknown names keep the default: the loaded texture decides its real format anyway.
AtlasFormat parseFormat(std::string_view name) {
    static const std::pair<const char*, AtlasFormat> kNames[] = {
        {"Alpha", AtlasFormat::Alpha},
        {"Intensity", AtlasFormat::Intensity},
        {"LuminanceAlpha", AtlasFormat::LuminanceAlpha},
        {"RGB565", AtlasFormat::RGB565},
        {"RGBA4444", AtlasFormat::RGBA4444},
        {"RGB888", AtlasFormat::RGB888},
        {"RGBA8888", AtlasFormat::RGBA8888},
    };
    for (const auto& [text, format] : kNames) {
        if (equalsIgnoreCase(name, text)) return format;
    }
    return AtlasFormat::RGBA8888;
}

// Unlike parseFormat(), reports an unknown name to the caller and then leaves `out` untouched.
bool parseFilter(std::string_view name, AtlasFilter* out) {
    static const std::pair<const char*, AtlasFilter> kNames[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& [text, filter] : kNames) {
        if (equalsIgnoreCase(name, text)) {
            *out = filter;
            return true;
        }
    }
    return false;
}

struct Parser {
    std::vector<AtlasPage>* pages = nullptr;
    std::vector<AtlasRegion>* regions = nullptr;
    std::string* error = nullptr;
    int lineNumber = 0;
    // Whether the open region has stated its size before stripping. finishRegion() reads and
    // resets it, so that it does not carry over to the next region.
    bool regionHasOrig = false;

    // Always returns false, so a caller can record the problem and give up in one statement.
    bool fail(const char* what) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    bool pageProperty(AtlasPage& page, std::string_view key, std::string_view value) {
        if (key == "size") {
            int size[2];
            if (!parseInts(value, size, 2) || size[0] < 0 || size[1] < 0) return fail("bad page size");
            page.width = size[0];
            page.height = size[1];
        } else if (key == "format") {
            page.format = parseFormat(value);
        } else if (key == "filter") {
            size_t comma = value.find(',');
            if (comma == std::string_view::npos) return fail("filter needs two values");
            if (!parseFilter(trim(value.substr(0, comma)), &page.minFilter) ||
                !parseFilter(trim(value.substr(comma + 1)), &page.magFilter)) {
                return fail("unknown filter");
            }
        } else if (key == "pma") {
            if (value != "true" && value != "false") return fail("pma is neither true nor false");
            page.premultipliedAlpha = value == "true";
        } else if (key == "repeat") {
            // Looks for the letters anywhere in the value: "xy" repeats both ways, "x" only
            // horizontally and "none" neither way.
            page.wrapU = value.find('x') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            page.wrapV = value.find('y') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
        }
        // Other keys (written by newer packers) do not change how the page is read.
        return true;
    }

    // "bounds" combines "xy" and "size", and "offsets" combines "offset" and "orig"; when a region
    // has both forms, the later line wins. Unrecognised keys are accepted without effect.
    bool regionProperty(AtlasRegion& region, std::string_view key, std::string_view value) {
        int v[4];
        if (key == "rotate") {
            // The flag can hold only a quarter turn, so another angle, such as 180, fails the
            // whole text rather than being read as unrotated.
            if (value == "true" || value == "90") {
                region.rotate = true;
            } else if (value == "false" || value == "0") {
                region.rotate = false;
            } else {
                return fail("bad rotate value");
            }
        } else if (key == "xy") {
            if (!parseInts(value, v, 2)) return fail("bad xy");
            region.x = v[0];
            region.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, v, 2)) return fail("bad region size");
            // parseInts() keeps values within 1e9 of zero, so std::abs never meets the lowest int,
            // whose negation would overflow.
            region.width = std::abs(v[0]);
            region.height = std::abs(v[1]);
        } else if (key == "bounds") {
            if (!parseInts(value, v, 4)) return fail("bad bounds");
            region.x = v[0];
            region.y = v[1];
            region.width = std::abs(v[2]);
            region.height = std::abs(v[3]);
        } else if (key == "orig") {
            if (!parseInts(value, v, 2)) return fail("bad orig");
            region.originalWidth = std::abs(v[0]);
            region.originalHeight = std::abs(v[1]);
            regionHasOrig = true;
        } else if (key == "offset") {
            if (!parseInts(value, v, 2)) return fail("bad offset");
            region.offsetX = v[0];
            region.offsetY = v[1];
        } else if (key == "offsets") {
            if (!parseInts(value, v, 4)) return fail("bad offsets");
            region.offsetX = v[0];
            region.offsetY = v[1];
            region.originalWidth = std::abs(v[2]);
            region.originalHeight = std::abs(v[3]);
            regionHasOrig = true;
        } else if (key == "index") {
            if (!parseInts(value, v, 1)) return fail("bad index");
            region.index = v[0];
        } else if (key == "split") {
            if (!parseInts(value, v, 4)) return fail("bad split");
            std::copy(v, v + 4, region.splits);
            region.hasSplits = true;
        } else if (key == "pad") {
            if (!parseInts(value, v, 4)) return fail("bad pad");
            std::copy(v, v + 4, region.pads);
            region.hasPads = true;
        }
        return true;
    }

    // Closes the last region once its properties have ended: at the next region name, a blank line
    // or the end of the text. A region that stated no original size gets its packed size, so 40 by
    // 20 counts as 40 by 20 before stripping.
    void finishRegion() {
        if (regions->empty()) return;
        AtlasRegion& region = regions->back();
        if (!regionHasOrig) {
            region.originalWidth = region.width;
            region.originalHeight = region.height;
        }
        regionHasOrig = false;
    }

    bool run(std::string_view text) {
        // A byte-order mark is not part of the first page name.
        if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
            static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
            text.remove_prefix(3);
        }
        bool expectPage = true;
        bool inRegion = false;
        size_t pos = 0;
        // The last line sets pos to size() + 1, which ends the loop: for "a\nb", of size 3, pos
        // goes 0, 2, 4.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
            ++lineNumber;
            std::string_view line = trim(raw);
            if (line.find('\0') != std::string_view::npos) return fail("NUL byte in text");
            if (line.empty()) {
                if (inRegion) finishRegion();
                inRegion = false;
                expectPage = true;
                continue;
            }
            // Comes before the search for a colon, so a page name may contain one; a region name
            // with a colon would be read as a property.
            if (expectPage) {
                AtlasPage page;
                page.name = std::string(line);
                pages->push_back(std::move(page));
                expectPage = false;
                continue;
            }
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view key = trim(line.substr(0, colon));
                std::string_view value = trim(line.substr(colon + 1));
                // Neither back() can meet an empty vector: expectPage starts out true, so a page
                // is pushed before any property is read, and inRegion is set only after a region
                // is pushed.
                bool ok =
                    inRegion ? regionProperty(regions->back(), key, value) : pageProperty(pages->back(), key, value);
                if (!ok) return false;
                continue;
            }
            if (inRegion) finishRegion();
            AtlasRegion region;
            region.name = std::string(line);
            // An index stays right while later pages are added, whereas a pointer could be left
            // dangling when the vector grows.
            region.pageIndex = static_cast<int>(pages->size()) - 1;
            regions->push_back(std::move(region));
            inRegion = true;
        }
        // Text may end without a blank line, which leaves the last region still open.
        if (inRegion) finishRegion();
        // Reached with no page when the text has nothing but blank lines.
        if (pages->empty()) return fail("no page");
        return true;
    }
};

}  // namespace

bool parseAtlasText(std::string_view text, std::vector<AtlasPage>* outPages, std::vector<AtlasRegion>* outRegions,
                    std::string* outError) {
    outPages->clear();
    outRegions->clear();
    Parser parser;
    parser.pages = outPages;
    parser.regions = outRegions;
    parser.error = outError;
    if (!parser.run(text)) {
        // Removes the pages and regions read before the bad line, so a caller gets the full result
        // or empty vectors.
        outPages->clear();
        outRegions->clear();
        return false;
    }
    return true;
}

}  // namespace engine::spine
