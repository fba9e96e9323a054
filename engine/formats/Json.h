#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/formats/Arena.h"

namespace engine {

enum class JsonType : uint8_t { Null, False, True, Integer, Real, String, Array, Object };

// One value of a parsed JSON document.
//
// Items form a tree of first-child / next-sibling links. Object members carry their key as
// name; array elements and the root have none. The siblings of one parent are stored next to
// each other, so getAt() is constant time and getNext() is the following record.
//
// Items belong to their JsonDocument and are valid until it is disposed. They are never
// modified after the document is built, so any number of threads may read one document.
class JsonItem {
public:
    JsonType getType() const { return _type; }
    bool isNull() const { return _type == JsonType::Null; }
    bool isBool() const { return _type == JsonType::True || _type == JsonType::False; }
    bool isNumber() const { return _type == JsonType::Integer || _type == JsonType::Real; }
    bool isString() const { return _type == JsonType::String; }
    bool isArray() const { return _type == JsonType::Array; }
    bool isObject() const { return _type == JsonType::Object; }

    // The member key; "" for array elements and the root (hasName() tells them from "").
    const char* getName() const { return _name ? _name : ""; }
    bool hasName() const { return _name != nullptr; }
    std::string_view getNameView() const { return {getName(), _nameLength}; }

    // First child of an array or object, nullptr for scalars and empty containers.
    const JsonItem* getChild() const { return isContainer() && _size ? _value.child : nullptr; }
    const JsonItem* getNext() const { return _last ? nullptr : this + 1; }
    // Number of children of an array or object; 0 for anything else.
    size_t getSize() const { return isContainer() ? _size : 0; }
    // The child at `index`, nullptr when out of range (or not a container).
    const JsonItem* getAt(size_t index) const { return index < getSize() ? _value.child + index : nullptr; }

    // The item's own value, converted. Numbers convert to each other and to bool (non-zero is
    // true); true/false convert to 1/0; anything else gives the fallback. Integer conversions
    // truncate toward zero (1.7 → 1, -1.7 → -1) and clamp to the target range.
    const char* asString(const char* fallback = "") const {
        return _type == JsonType::String ? _value.string : fallback;
    }
    std::string_view asStringView(std::string_view fallback = {}) const {
        return _type == JsonType::String ? std::string_view(_value.string, _size) : fallback;
    }
    int asInt(int fallback = 0) const;
    int64_t asInt64(int64_t fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    float asFloat(float fallback = 0.0f) const;
    bool asBool(bool fallback = false) const;

    // The first child (in file order) whose name equals `name` ignoring ASCII letter case;
    // nullptr when there is none or this item is not an object.
    const JsonItem* getItem(std::string_view name) const;

    // Look-up followed by the conversion above; the fallback when the key is missing or the
    // value does not convert.
    const char* getString(std::string_view name, const char* fallback) const;
    int getInt(std::string_view name, int fallback) const;
    int64_t getInt64(std::string_view name, int64_t fallback) const;
    float getFloat(std::string_view name, float fallback) const;
    double getDouble(std::string_view name, double fallback) const;
    bool getBool(std::string_view name, bool fallback) const;

private:
    friend class JsonBuilder;

    bool isContainer() const { return _type == JsonType::Array || _type == JsonType::Object; }

    // Invariant: `_value` holds the member named by `_type` (child for containers, string for
    // strings); `_size` is the child count of a container or the byte length of a string.
    const char* _name;
    union {
        const JsonItem* child;
        const char* string;
        int64_t integer;
        double real;
    } _value;
    uint32_t _size;
    uint32_t _nameLength;
    JsonType _type;
    bool _last;  // no sibling follows
};

// A parsed JSON text: owns every item and string of the tree in one arena.
//
// Parsing is strict JSON (RFC 8259) after an optional UTF-8 byte-order mark; nesting deeper
// than kMaxDepth is refused, so hostile input cannot exhaust the stack of the parser or of
// the recursive readers that walk the tree.
class JsonDocument {
public:
    static constexpr int kMaxDepth = 512;

    // Parses `text`. Returns an owned document, or nullptr (with one log line) when the text is
    // empty or malformed.
    static std::unique_ptr<JsonDocument> create(std::string_view text);

    ~JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // The top-level value; nullptr after dispose().
    const JsonItem* getRoot() const { return _root; }
    // Frees the tree now; every item pointer taken from it becomes invalid. Destruction does
    // the same.
    void dispose();

    size_t getItemCount() const { return _itemCount; }
    const Arena& getArena() const { return _arena; }

private:
    JsonDocument() = default;

    Arena _arena;
    const JsonItem* _root = nullptr;
    size_t _itemCount = 0;
};

// Null-safe forms of the look-ups, for chains through optional members:
// jsonGetInt(jsonGetItem(root, "Size"), "X", 0) is the fallback when "Size" is missing.
const JsonItem* jsonGetItem(const JsonItem* object, std::string_view name);
const char* jsonGetString(const JsonItem* object, std::string_view name, const char* fallback);
int jsonGetInt(const JsonItem* object, std::string_view name, int fallback);
float jsonGetFloat(const JsonItem* object, std::string_view name, float fallback);
double jsonGetDouble(const JsonItem* object, std::string_view name, double fallback);
bool jsonGetBool(const JsonItem* object, std::string_view name, bool fallback);
size_t jsonGetSize(const JsonItem* item);

}  // namespace engine
