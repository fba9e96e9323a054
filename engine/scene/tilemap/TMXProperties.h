#pragma once

#include <map>
#include <string>

namespace engine {

// Custom properties of a map, tileset tile, layer, object group or object: name → value as
// written in the file. Typed reads fall back to the default when the value does not parse.
class TMXProperties {
public:
    void set(const std::string& name, const std::string& value) { _values[name] = value; }
    bool has(const std::string& name) const { return _values.count(name) != 0; }
    bool empty() const { return _values.empty(); }
    size_t size() const { return _values.size(); }
    const std::map<std::string, std::string>& all() const { return _values; }

    std::string getString(const std::string& name, const std::string& fallback = "") const;
    int getInt(const std::string& name, int fallback = 0) const;
    float getFloat(const std::string& name, float fallback = 0.0f) const;
    // "true"/"1" and "false"/"0".
    bool getBool(const std::string& name, bool fallback = false) const;

private:
    std::map<std::string, std::string> _values;
};

}  // namespace engine
