#pragma once

#include <string>

namespace engine {

// The font file behind system-font labels: a CJK-capable face the setup script installs.
// Changeable for platforms that keep their fonts elsewhere; takes effect for labels whose
// font is set afterwards.
inline constexpr const char* kDefaultSystemFontPath =
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

const std::string& getSystemFontPath();
// An empty path restores the default.
void setSystemFontPath(const std::string& path);

}  // namespace engine
