#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistEntry;

// A value read from an XML property list: a dictionary (map), array, string, integer, real,
// boolean, data (bytes) or date, or none (a failed read, a missing key).
//
// Look-ups never fail hard: get() and at() on a missing key or index, or on a value of another
// kind, return a none value, so chains like plist.get("frames").get("a.png").get("frame") are
// safe; the conversions take a fallback.
class PlistValue {
public:
    enum class Type : uint8_t { None, Map, Array, String, Integer, Real, Bool, Data, Date };

    PlistValue() = default;
    static PlistValue makeMap();
    static PlistValue makeArray();
    static PlistValue makeString(std::string value);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    static PlistValue makeData(std::vector<uint8_t> bytes);
    // Seconds since 1970-01-01T00:00:00Z.
    static PlistValue makeDate(int64_t unixSeconds);

    // Reads a property list from its XML text. Returns none, with one log line, when the text
    // is not well-formed XML or not a property list: an unknown element, a dictionary key
    // without a value, a number, date or data element that does not parse, or nesting deeper
    // than kMaxDepth.
    static PlistValue readBytes(const void* data, size_t size);
    // The same, with `source` (a file name) named in the log line.
    static PlistValue readBytes(const void* data, size_t size, const std::string& source);
    // The same for a file, read with the standard file functions (the path is used as is);
    // a missing or unreadable file is none with one log line.
    static PlistValue readFile(const std::string& path);

    static constexpr int kMaxDepth = 256;

    Type getType() const { return _type; }
    bool isNone() const { return _type == Type::None; }
    bool isMap() const { return _type == Type::Map; }
    bool isArray() const { return _type == Type::Array; }
    bool isString() const { return _type == Type::String; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real; }

    // Conversions. Integer and real convert to each other (toward zero, clamped), booleans to
    // 1/0 and back (non-zero is true), and a string holding just a number converts to a number
    // (not to a boolean); everything else gives the fallback.
    std::string_view asString(std::string_view fallback = {}) const;
    int64_t asInteger(int64_t fallback = 0) const;
    int asInt(int fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    float asFloat(float fallback = 0.0f) const;
    bool asBool(bool fallback = false) const;
    // Seconds since 1970-01-01T00:00:00Z of a date, the fallback for anything else.
    int64_t asDate(int64_t fallback = 0) const;
    // The bytes of a data value; empty for anything else.
    const std::vector<uint8_t>& getData() const;

    // Entries of a map (sorted by key) or elements of an array; 0 for anything else.
    size_t getSize() const;
    // Map look-up by exact key; a none value when missing or not a map.
    const PlistValue& get(std::string_view key) const;
    // The same as a pointer: nullptr when missing.
    const PlistValue* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Array element; a none value when out of range or not an array.
    const PlistValue& at(size_t index) const;

    const std::vector<PlistEntry>& getMap() const;
    const std::vector<PlistValue>& getArray() const;

    // Building. set() on a map replaces an existing key; push() appends to an array. Both do
    // nothing on values of another kind.
    void set(std::string key, PlistValue value);
    void push(PlistValue value);

private:
    friend class PlistParser;

    static PlistValue readBytesFrom(const void* data, size_t size, const char* source);
    bool toInteger(int64_t* out) const;
    bool toReal(double* out) const;

    Type _type = Type::None;
    int64_t _integer = 0;  // integer, bool, date
    double _real = 0.0;
    std::string _string;
    std::vector<uint8_t> _data;
    std::vector<PlistValue> _array;
    std::vector<PlistEntry> _map;  // sorted by key, keys unique
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// "YYYY-MM-DDTHH:MM:SSZ" (the property-list date form) to seconds since the Unix epoch.
bool parsePlistDate(std::string_view text, int64_t* outSeconds);
std::string formatPlistDate(int64_t unixSeconds);

}  // namespace engine
