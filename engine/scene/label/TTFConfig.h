#pragma once

#include <string>
#include <utility>

namespace engine {

// What a TrueType label draws with: the font file (a name resolved through the file
// utilities' search paths, or a full path), its size in points, and the outline thickness in
// points (0: no outline).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(std::string path, float size = 12.0f, int outline = 0)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
    bool operator==(const TTFConfig& o) const {
        return fontFilePath == o.fontFilePath && fontSize == o.fontSize && outlineSize == o.outlineSize;
    }
};

}  // namespace engine
