/*
 * Holds the process-wide font paths in function-local statics, which are initialised on first use
 * and so are ready even during another file's static initialisation. The getters return
 * references, so a caller that keeps one sees later changes.
 */
#include "engine/scene/label/SystemFont.h"

namespace engine {

namespace {
std::string& systemFontPath() {
    static std::string path = kDefaultSystemFontPath;
    return path;
}
std::vector<std::string>& fallbackPaths() {
    static std::vector<std::string> paths{kDefaultSystemFallbackFontPath};
    return paths;
}
}  // namespace

const std::string& getSystemFontPath() {
    return systemFontPath();
}

void setSystemFontPath(const std::string& path) {
    systemFontPath() = path.empty() ? std::string(kDefaultSystemFontPath) : path;
}

const std::vector<std::string>& getSystemFallbackFontPaths() {
    return fallbackPaths();
}

void setSystemFallbackFontPaths(const std::vector<std::string>& paths) {
    fallbackPaths() = paths;
}

}  // namespace engine
