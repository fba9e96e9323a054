#pragma once

#include <string>
#include <vector>

namespace engine {

// The font file behind system-font labels: a CJK-capable face the setup script installs.
// Changeable for platforms that keep their fonts elsewhere; takes effect for fonts loaded
// afterwards.
inline constexpr const char* kDefaultSystemFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// That face has no Latin letters; this one (also installed by the setup script) lends them.
inline constexpr const char* kDefaultSystemFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const std::string& getSystemFontPath();
// An empty path restores the default.
void setSystemFontPath(const std::string& path);

// Every TrueType font (system font included) borrows the characters it lacks from the system
// font and then from these files, in order; files that do not exist are skipped.
const std::vector<std::string>& getSystemFallbackFontPaths();
void setSystemFallbackFontPaths(const std::vector<std::string>& paths);

}  // namespace engine
