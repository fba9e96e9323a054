/*
 * Builds a JSON tree in memory and turns it into text. The calls set, push and operator[] grow a
 * value and switch its kind as they go; dump then starts write, which recurses through the
 * children and appends to one shared string. Floats go through formatNumber, strings and object
 * keys through writeString.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

// JSON has no NaN or infinity, so those print as 0. Four fixed decimals are printed first and the
// tail is trimmed: 1.25 gives "1.2500", then "1.25"; 10 gives "10.0000", then "10." and last "10".
// Trimming stops at the point, so zeros of the whole part survive.
std::string formatNumber(double v) {
    if (!std::isfinite(v)) return "0";
    double rounded = std::round(v * 10000.0) / 10000.0;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", rounded);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

Json Json::floats(std::initializer_list<double> values) {
    Json j = array();
    for (double v : values) j.push(v);
    return j;
}

Json Json::floats(const std::vector<double>& values) {
    Json j = array();
    for (double v : values) j.push(v);
    return j;
}

Json Json::ints(const std::vector<int>& values) {
    Json j = array();
    for (int v : values) j.push(v);
    return j;
}

// The search is linear, and a replaced key keeps its old position, so the output order stays
// stable. Returning *this lets calls be chained.
Json& Json::set(const std::string& key, Json value) {
    _kind = Kind::Object;
    for (auto& member : _members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    _members.emplace_back(key, std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    _kind = Kind::Array;
    _items.push_back(std::move(value));
    return *this;
}

// The reference points into _members, so adding another key to this object can invalidate it; use
// it before the next insertion.
Json& Json::operator[](const std::string& key) {
    _kind = Kind::Object;
    for (auto& member : _members) {
        if (member.first == key) return member.second;
    }
    _members.emplace_back(key, Json());
    return _members.back().second;
}

static void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

static void newline(std::string& out, bool pretty, int depth) {
    if (!pretty) return;
    out += '\n';
    out.append(size_t(depth) * 2, ' ');
}

void Json::write(std::string& out, bool pretty, int depth) const {
    switch (_kind) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += _int ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(_int);
            break;
        case Kind::Float:
            out += formatNumber(_float);
            break;
        case Kind::String:
            writeString(out, _string);
            break;
        case Kind::Array: {
            if (_items.empty()) {
                out += "[]";
                break;
            }
            // Arrays of plain numbers stay on one line: vertex lists would be unreadable otherwise.
            bool flat = true;
            // One nested array or object puts each item on its own line; strings, booleans and
            // nulls leave the array flat, as numbers do.
            for (const Json& item : _items) {
                if (item._kind == Kind::Array || item._kind == Kind::Object) flat = false;
            }
            out += '[';
            for (size_t i = 0; i < _items.size(); ++i) {
                if (i) out += flat ? (pretty ? ", " : ",") : ",";
                if (!flat) newline(out, pretty, depth + 1);
                _items[i].write(out, pretty, depth + 1);
            }
            // The closing bracket returns to the depth of the array itself, one level less than
            // its items.
            if (!flat) newline(out, pretty, depth);
            out += ']';
            break;
        }
        case Kind::Object: {
            if (_members.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            for (size_t i = 0; i < _members.size(); ++i) {
                if (i) out += ',';
                newline(out, pretty, depth + 1);
                writeString(out, _members[i].first);
                out += pretty ? ": " : ":";
                _members[i].second.write(out, pretty, depth + 1);
            }
            newline(out, pretty, depth);
            out += '}';
            break;
        }
    }
}

std::string Json::dump(bool pretty) const {
    std::string out;
    write(out, pretty, 0);
    if (pretty) out += '\n';
    return out;
}

}  // namespace assetgen
