/*
 * Looks up a property by name and converts its stored text on each call; an absent name gives the
 * caller's fallback, so a read has no error path.
 */
#include "engine/scene/tilemap/TMXProperties.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

std::string TMXProperties::getString(const std::string& name, const std::string& fallback) const {
    auto it = _values.find(name);
    return it == _values.end() ? fallback : it->second;
}

int TMXProperties::getInt(const std::string& name, int fallback) const {
    auto it = _values.find(name);
    if (it == _values.end() || it->second.empty()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    // strtol stops at the first character that is not a digit, so "12px" reads as 12. errno
    // catches overflow of long, and the explicit bounds matter where long has 64 bits.
    if (errno != 0 || end == s || v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int>(v);
}

float TMXProperties::getFloat(const std::string& name, float fallback) const {
    auto it = _values.find(name);
    if (it == _values.end() || it->second.empty()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    // "nan", "inf" and overflowing text such as "1e99" all get through strtof, so isfinite turns
    // them away here.
    if (end == s || !std::isfinite(v)) return fallback;
    return v;
}

bool TMXProperties::getBool(const std::string& name, bool fallback) const {
    auto it = _values.find(name);
    if (it == _values.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

}  // namespace engine
