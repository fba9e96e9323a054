/*
 * Translates the four atlas layouts into one list of descriptions, still in the units of the file.
 * The document is rejected as a whole only for a missing frames dictionary or an unsupported
 * format, before anything is appended. After that each entry is read into its own description,
 * checked for negative sizes, given a trimmed area if it has none, and appended; an entry that
 * fails is counted and left out.
 */
#include "engine/scene/nodes/SpriteFramePlist.h"

#include <cmath>
#include <cstdlib>

#include "engine/formats/Plist.h"

namespace engine {

namespace {

// Reads up to `count` numbers out of text such as "{{1,2},{3,4}}"; false unless exactly
// `count` finite numbers are found.
bool parseNumbers(std::string_view text, float* out, int count) {
    // strtof needs terminated text, which a string_view does not promise.
    std::string copy(text);
    const char* p = copy.c_str();
    int found = 0;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot passes the test above but is no number; without this step the
            // loop would stay on it forever.
            if (end == p) {
                ++p;
                continue;
            }
            // One number too many fails at once, before it could be written past the end of `out`.
            // Values stored earlier remain, so callers use `out` only on success.
            if (!std::isfinite(v) || found >= count) return false;
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

bool readRect(const PlistValue& v, Rect* out) {
    float n[4];
    if (!v.isString() || !parseNumbers(v.asString(), n, 4)) return false;
    *out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readVec2(const PlistValue& v, Vec2* out) {
    float n[2];
    if (!v.isString() || !parseNumbers(v.asString(), n, 2)) return false;
    *out = Vec2(n[0], n[1]);
    return true;
}

bool readSize(const PlistValue& v, Size* out) {
    Vec2 p;
    if (!readVec2(v, &p)) return false;
    *out = Size(p.x, p.y);
    return true;
}

bool readNumber(const PlistValue& v, float* out) {
    if (!v.isNumber()) return false;
    float f = v.asFloat();
    if (!std::isfinite(f)) return false;
    *out = f;
    return true;
}

}  // namespace

bool readSpriteFrameDescriptions(const PlistValue& root, std::vector<SpriteFrameDescription>* outFrames,
                                 int* outSkipped, std::string* outError) {
    *outSkipped = 0;
    const PlistValue& frames = root.get("frames");
    if (!frames.isMap()) {
        *outError = "no frames dictionary";
        return false;
    }
    // A file that states no format is read as format 0.
    const int format = root.get("metadata").get("format").asInt(0);
    if (format < 0 || format > 3) {
        *outError = "unsupported format " + std::to_string(format);
        return false;
    }
    for (const PlistEntry& entry : frames.getMap()) {
        const PlistValue& d = entry.value;
        SpriteFrameDescription out;
        out.name = entry.key;
        bool ok = d.isMap() && !entry.key.empty();
        if (ok && format == 0) {
            float x, y, w, h, ox, oy, ow, oh;
            ok = readNumber(d.get("x"), &x) && readNumber(d.get("y"), &y) && readNumber(d.get("width"), &w) &&
                 readNumber(d.get("height"), &h) && readNumber(d.get("offsetX"), &ox) &&
                 readNumber(d.get("offsetY"), &oy) && readNumber(d.get("originalWidth"), &ow) &&
                 readNumber(d.get("originalHeight"), &oh);
            if (ok) {
                out.rect = Rect(x, y, w, h);
                out.offset = Vec2(ox, oy);
                // Negative original sizes are made positive here, so for this format the sign
                // check further down can only reject the rectangle's size.
                out.originalSize = Size(std::fabs(ow), std::fabs(oh));
            }
        } else if (ok && (format == 1 || format == 2)) {
            ok = readRect(d.get("frame"), &out.rect) && readVec2(d.get("offset"), &out.offset) &&
                 readSize(d.get("sourceSize"), &out.originalSize);
            if (ok && format == 2) {
                out.rotated = d.get("rotated").asBool(false);
                if (d.has("sourceColorRect")) ok = readRect(d.get("sourceColorRect"), &out.sourceColorRect);
            }
        } else if (ok) {
            Size spriteSize;
            ok = readSize(d.get("spriteSize"), &spriteSize) && readVec2(d.get("spriteOffset"), &out.offset) &&
                 readSize(d.get("spriteSourceSize"), &out.originalSize) && readRect(d.get("textureRect"), &out.rect);
            if (ok) {
                // The size comes from spriteSize; only the origin of textureRect is kept. This
                // must follow readRect, which fills in both.
                out.rect.size = spriteSize;
                out.rotated = d.get("textureRotated").asBool(false);
                if (d.has("spriteColorRect")) ok = readRect(d.get("spriteColorRect"), &out.sourceColorRect);
                for (const PlistValue& alias : d.get("aliases").getArray()) {
                    // An unusable alias is dropped without rejecting the frame itself.
                    if (alias.isString() && !alias.asString().empty()) out.aliases.emplace_back(alias.asString());
                }
            }
        }
        // Zero sizes pass; only negative ones reject the entry.
        if (ok && (out.rect.size.width < 0 || out.rect.size.height < 0 || out.originalSize.width < 0 ||
                   out.originalSize.height < 0)) {
            ok = false;
        }
        if (!ok) {
            ++*outSkipped;
            continue;
        }
        // Derives the trimmed area when it is absent or empty, as in formats 0 and 1, which do not
        // read one. The offset is measured between centres with y up, the result from the top-left
        // with y down, hence the minus. For a 100 by 80 picture trimmed to 60 by 40 with offset
        // (10, 5), x is 20 + 10 = 30 and y is 20 - 5 = 15.
        if (out.sourceColorRect.size.isEmpty()) {
            out.sourceColorRect = Rect((out.originalSize.width - out.rect.size.width) / 2 + out.offset.x,
                                       (out.originalSize.height - out.rect.size.height) / 2 - out.offset.y,
                                       out.rect.size.width, out.rect.size.height);
        }
        outFrames->push_back(std::move(out));
    }
    return true;
}

}  // namespace engine
