#include "engine/scene/label/SystemFont.h"

namespace engine {

namespace {
std::string& systemFontPath() {
    static std::string path = kDefaultSystemFontPath;
    return path;
}
}  // namespace

const std::string& getSystemFontPath() { return systemFontPath(); }

void setSystemFontPath(const std::string& path) {
    systemFontPath() = path.empty() ? std::string(kDefaultSystemFontPath) : path;
}

}  // namespace engine
