#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/label/TTFConfig.h"

namespace engine {

class FontAtlas;

// The process-wide atlases, one per font file, size and outline (TrueType) or per .fnt file
// and image offset (bitmap fonts). Font files are read once and shared by all their sizes.
// Main (GL) thread only.
class FontAtlasCache {
public:
    // The shared atlas, owned by the cache (not autoreleased: retain it to keep it past a
    // purge). nullptr with one log line when the font file is missing or unreadable or the
    // size is unusable.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // Same for an AngelCode text .fnt file with its page pictures (resolved beside the file).
    static FontAtlas* getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset = Vec2::zero());

    // Drops atlases that only the cache holds; labels keep theirs alive.
    static void removeUnusedFontAtlases();
    // Drops every cached atlas reference (labels keep theirs alive until they change font).
    static void purgeCachedData();
    static size_t getCachedCount();
};

}  // namespace engine
