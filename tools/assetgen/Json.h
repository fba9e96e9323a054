#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// A JSON value that keeps the insertion order of object keys, so every file is written the
// same way each time. Numbers keep their kind: integers print without a fraction, floats
// with at most four decimals.
class Json {
public:
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    Json() = default;
    Json(bool v) : _kind(Kind::Bool), _int(v ? 1 : 0) {}
    Json(int v) : _kind(Kind::Int), _int(v) {}
    Json(int64_t v) : _kind(Kind::Int), _int(v) {}
    Json(double v) : _kind(Kind::Float), _float(v) {}
    Json(const char* v) : _kind(Kind::String), _string(v) {}
    Json(std::string v) : _kind(Kind::String), _string(std::move(v)) {}

    static Json object() {
        Json j;
        j._kind = Kind::Object;
        return j;
    }
    static Json array() {
        Json j;
        j._kind = Kind::Array;
        return j;
    }
    static Json floats(std::initializer_list<double> values);
    static Json floats(const std::vector<double>& values);
    static Json ints(const std::vector<int>& values);

    // Objects: sets `key`, replacing an earlier value of that key in place.
    Json& set(const std::string& key, Json value);
    // Arrays: appends.
    Json& push(Json value);
    // Objects: the value of `key`, created as null when missing.
    Json& operator[](const std::string& key);

    Kind kind() const { return _kind; }
    size_t size() const { return _kind == Kind::Array ? _items.size() : _members.size(); }
    bool empty() const { return size() == 0; }

    // Two-space indentation when `pretty`, otherwise one line.
    std::string dump(bool pretty = true) const;

private:
    void write(std::string& out, bool pretty, int depth) const;

    Kind _kind = Kind::Null;
    int64_t _int = 0;
    double _float = 0.0;
    std::string _string;
    std::vector<Json> _items;
    std::vector<std::pair<std::string, Json>> _members;
};

// A float printed the way the writer prints it: up to four decimals, trailing zeros dropped.
std::string formatNumber(double v);

}  // namespace assetgen
