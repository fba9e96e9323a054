/*
 * Parses JSON text into a read-only tree and converts its values on request.
 * JsonDocument::create() copies the text into an arena, lets RapidJSON parse that copy in place,
 * and passes the parser's events to JsonBuilder, which lays the items out in the same arena. Names
 * and strings therefore point into the copied text and live as long as the arena. The getters on
 * JsonItem combine a name search with a conversion, and the free functions add a null check in
 * front so that look-ups can be chained.
 */
#include "engine/formats/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "Json";

int clampToInt(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Truncation toward zero without the undefined behaviour of casting an out-of-range double.
int64_t truncateToInt64(double value) {
    // NaN compares false with everything and would otherwise reach the cast.
    if (std::isnan(value)) return 0;
    // INT64_MAX has no exact double; the literal rounds up to 2^63, which is itself out of range,
    // so the comparison must include equality.
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Both buffers must hold at least `length` bytes; the caller compares the lengths first.
inline bool equalsIgnoringAsciiCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Only letters fold: 'A'..'Z' and 'a'..'z' differ exactly in bit 0x20.
        unsigned char lower = x | 0x20;
        // The range test rejects pairs that differ in the same bit without being letters, such as
        // '[' (0x5B) and '{' (0x7B).
        if ((x ^ y) != 0x20 || lower < 'a' || lower > 'z') return false;
    }
    return true;
}

// An upper bound of the number of values in a JSON text: every value is the root, a
// container, or a container's element or member after a ",". Bytes inside strings only make
// the bound larger, and no value takes fewer than two bytes with its separator.
size_t valueCountBound(const char* text, size_t size) {
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step, counted in byte lanes and summed every 255 steps before a lane can
    // overflow: this pass must stay small next to the parse itself.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i bracket = _mm_set1_epi8('[');
    const __m128i brace = _mm_set1_epi8('{');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        __m128i lanes = zero;
        size_t steps = (size - i) / 16;
        if (steps > 255) steps = 255;
        for (size_t step = 0; step < steps; ++step, i += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, bracket)),
                                        _mm_cmpeq_epi8(bytes, brace));
            lanes = _mm_sub_epi8(lanes, hits);  // a hit is -1
        }
        // Adds the sixteen lanes as two groups of eight, one sum in each 64-bit half. A sum is at
        // most 8 * 255 = 2040, so reading 32 bits of each half is enough.
        __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    // Counts the last bytes that do not fill a vector, or the whole text when SSE2 is not
    // available.
    for (; i < size; ++i) {
        char c = text[i];
        count += (c == ',') | (c == '[') | (c == '{');
    }
    // For "[1,2,3]" the count is 3 separators plus the root, 4, which is exact. A string of 100
    // commas takes 102 bytes and would count 101, but the density bound cuts that to 53.
    size_t densest = size / 2 + 2;
    return count + 1 < densest ? count + 1 : densest;
}

}  // namespace

// --- JsonItem ----------------------------------------------------------------------------------

int JsonItem::asInt(int fallback) const {
    switch (_type) {
        case JsonType::Integer:
            return clampToInt(_value.integer);
        case JsonType::Real:
            // Goes through 64 bits so that both steps saturate: 3e10 truncates to 30000000000 and
            // then clamps to INT_MAX.
            return clampToInt(truncateToInt64(_value.real));
        case JsonType::True:
            return 1;
        case JsonType::False:
            return 0;
        default:
            return fallback;
    }
}

int64_t JsonItem::asInt64(int64_t fallback) const {
    switch (_type) {
        case JsonType::Integer:
            return _value.integer;
        case JsonType::Real:
            return truncateToInt64(_value.real);
        case JsonType::True:
            return 1;
        case JsonType::False:
            return 0;
        default:
            return fallback;
    }
}

double JsonItem::asDouble(double fallback) const {
    switch (_type) {
        case JsonType::Integer:
            // Integers beyond 2^53 in magnitude may be rounded here; asInt64() returns them
            // exactly.
            return static_cast<double>(_value.integer);
        case JsonType::Real:
            return _value.real;
        case JsonType::True:
            return 1.0;
        case JsonType::False:
            return 0.0;
        default:
            return fallback;
    }
}

float JsonItem::asFloat(float fallback) const {
    // Checked first because asDouble() without an argument would turn an unsuitable type into 0.0
    // and lose the caller's fallback.
    if (!isNumber() && !isBool()) return fallback;
    double value = asDouble();
    // Doubles such as 1e300 exceed the range of float, and casting them would be undefined
    // behaviour, so they saturate at the largest finite value.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

bool JsonItem::asBool(bool fallback) const {
    switch (_type) {
        case JsonType::True:
            return true;
        case JsonType::False:
            return false;
        case JsonType::Integer:
            return _value.integer != 0;
        case JsonType::Real:
            // Tests the real value without truncating it, so 0.5 is true here although asInt()
            // gives 0.
            return _value.real != 0.0;
        default:
            return fallback;
    }
}

const JsonItem* JsonItem::getItem(std::string_view name) const {
    // Arrays use `child` too, but their elements have no name; for scalars the union holds
    // something else, and following it as a pointer would be invalid.
    if (_type != JsonType::Object) return nullptr;
    const JsonItem* end = _value.child + _size;
    // A linear scan in file order, so of two members with equal names the first wins. An empty
    // object has a null child and size 0, and the loop ends at once.
    for (const JsonItem* item = _value.child; item != end; ++item) {
        if (item->_nameLength == name.size() && equalsIgnoringAsciiCase(item->_name, name.data(), name.size())) {
            return item;
        }
    }
    return nullptr;
}

const char* JsonItem::getString(std::string_view name, const char* fallback) const {
    const JsonItem* item = getItem(name);
    // The fallback is passed on as well, so a key that is present with a null or a number gives
    // the same result as a missing key.
    return item ? item->asString(fallback) : fallback;
}

int JsonItem::getInt(std::string_view name, int fallback) const {
    const JsonItem* item = getItem(name);
    return item ? item->asInt(fallback) : fallback;
}

int64_t JsonItem::getInt64(std::string_view name, int64_t fallback) const {
    const JsonItem* item = getItem(name);
    return item ? item->asInt64(fallback) : fallback;
}

float JsonItem::getFloat(std::string_view name, float fallback) const {
    const JsonItem* item = getItem(name);
    return item ? item->asFloat(fallback) : fallback;
}

double JsonItem::getDouble(std::string_view name, double fallback) const {
    const JsonItem* item = getItem(name);
    return item ? item->asDouble(fallback) : fallback;
}

bool JsonItem::getBool(std::string_view name, bool fallback) const {
    const JsonItem* item = getItem(name);
    return item ? item->asBool(fallback) : fallback;
}

// --- building ----------------------------------------------------------------------------------

// Receives the parser's events and builds the tree the way a DOM parser does: values are
// pushed on a stack, and when a container closes its children are moved off the stack into
// one contiguous run in the arena. Strings are parsed in place inside the arena's copy of the
// text, so no string is copied twice.
class JsonBuilder {
public:
    explicit JsonBuilder(Arena* arena) : _arena(arena) { _stack.reserve(256); }

    bool Null() { return push(JsonType::Null); }
    bool Bool(bool b) { return push(b ? JsonType::True : JsonType::False); }
    bool Int(int i) { return pushInteger(i); }
    bool Uint(unsigned u) { return pushInteger(u); }
    bool Int64(int64_t i) { return pushInteger(i); }
    bool Uint64(uint64_t u) {
        // Values above INT64_MAX do not fit the integer member and are kept as Real, at the cost
        // of precision: 18446744073709551615 becomes 2^64.
        if (u > static_cast<uint64_t>(INT64_MAX)) return Double(static_cast<double>(u));
        return pushInteger(static_cast<int64_t>(u));
    }
    bool Double(double d) {
        JsonItem& item = pushItem(JsonType::Real);
        item._value.real = d;
        return true;
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        JsonItem& item = pushItem(JsonType::String);
        // The pointer is kept without copying because in-place parsing unescapes the string inside
        // the arena's buffer and terminates it there. The separate length keeps a string with an
        // escaped NUL whole for asStringView().
        item._value.string = text;
        item._size = length;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        // Only remembered here; the next pushItem() takes it, since the parser reports a member's
        // value directly after its key.
        _pendingName = text;
        _pendingNameLength = length;
        return true;
    }
    bool StartObject() { return open(JsonType::Object); }
    bool StartArray() { return open(JsonType::Array); }
    bool EndObject(rapidjson::SizeType count) { return close(count); }
    bool EndArray(rapidjson::SizeType count) { return close(count); }

    bool depthExceeded() const { return _depthExceeded; }
    size_t itemCount() const { return _itemCount; }

    // After a successful parse: the root moved into the arena.
    const JsonItem* finish() {
        // A complete parse has folded every container into its parent, leaving just the root on
        // the stack.
        if (_stack.size() != 1) return nullptr;
        JsonItem* root = _arena->allocateArray<JsonItem>(1);
        if (!root) return nullptr;
        *root = _stack[0];
        // Without this getNext() on the root would step past the single record allocated for it.
        root->_last = true;
        return root;
    }

private:
    JsonItem& pushItem(JsonType type) {
        // The returned reference is good only until the next push, which may move the stack's
        // storage.
        JsonItem& item = _stack.emplace_back();
        item._name = _pendingName;
        item._nameLength = _pendingNameLength;
        item._type = type;
        item._last = false;
        item._size = 0;
        item._value.integer = 0;
        // Clearing the name stops later items from inheriting it: in {"a":[1]} the array takes "a"
        // and the element 1 has none.
        _pendingName = nullptr;
        _pendingNameLength = 0;
        ++_itemCount;
        return item;
    }

    bool push(JsonType type) {
        pushItem(type);
        return true;
    }

    bool pushInteger(int64_t value) {
        pushItem(JsonType::Integer)._value.integer = value;
        return true;
    }

    bool open(JsonType type) {
        // With the limit at 512, the 513th nested container is refused. Returning false makes the
        // parser stop with an error, and the flag lets create() log the real cause.
        if (++_depth > JsonDocument::kMaxDepth) {
            _depthExceeded = true;
            return false;
        }
        // The container is pushed before its children, so it lies directly beneath them when
        // close() runs.
        pushItem(type);
        return true;
    }

    // The top `count` entries are exactly the direct children, because nested containers have
    // already been folded to one entry each. For [1,[2,3]] the stack grows to outer, 1, inner, 2,
    // 3; the first close moves 2 and 3 out, the second moves 1 and inner, and outer remains.
    bool close(rapidjson::SizeType count) {
        --_depth;
        JsonItem* children = nullptr;
        if (count > 0) {
            children = _arena->allocateArray<JsonItem>(count);
            if (!children) return false;
            // A byte copy is enough for these plain records. A child container's own pointer stays
            // correct, since its children were already moved to the arena and do not move again.
            std::memcpy(static_cast<void*>(children), _stack.data() + (_stack.size() - count),
                        sizeof(JsonItem) * count);
            children[count - 1]._last = true;
            _stack.resize(_stack.size() - count);
        }
        // Only after the children are removed is the container on top. An empty one gets a null
        // child and size 0.
        JsonItem& container = _stack.back();
        container._value.child = children;
        container._size = count;
        return true;
    }

    Arena* _arena;
    std::vector<JsonItem> _stack;
    const char* _pendingName = nullptr;
    uint32_t _pendingNameLength = 0;
    int _depth = 0;
    bool _depthExceeded = false;
    size_t _itemCount = 0;
};

// --- JsonDocument ------------------------------------------------------------------------------

std::unique_ptr<JsonDocument> JsonDocument::create(std::string_view text) {
    // Error offsets logged below count from after the byte-order mark.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        ENGINE_LOGW(kTag, "create: empty text");
        return nullptr;
    }
    // String lengths and child counts are stored in 32 bits; since neither can exceed the text
    // size, this one check covers them all.
    if (text.size() >= UINT32_MAX) {
        ENGINE_LOGW(kTag, "create: text of %zu bytes is too large", text.size());
        return nullptr;
    }

    std::unique_ptr<JsonDocument> document(new JsonDocument());
    // One block holds the text copy and every item.
    size_t bound = valueCountBound(text.data(), text.size());
    // The terms are the text with its terminator, the item records, alignment slack between the
    // two, and 64 bytes that leave room for the block header. With 32-byte items, "[1,2,3]" asks
    // for 8 + 128 + 16 + 64 = 216 bytes, which the arena raises to its minimum block.
    document->_arena.reset(text.size() + 1 + bound * sizeof(JsonItem) + 2 * alignof(JsonItem) + 64);
    char* buffer = document->_arena.allocateArray<char>(text.size() + 1);
    if (!buffer) {
        ENGINE_LOGW(kTag, "create: out of memory for %zu bytes", text.size());
        return nullptr;
    }
    std::memcpy(buffer, text.data(), text.size());
    // The in-place stream has no length of its own and finds the end of the text by this NUL.
    buffer[text.size()] = '\0';

    JsonBuilder builder(&document->_arena);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(buffer);
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseInsituFlag>(stream, builder);
    if (result.IsError()) {
        if (builder.depthExceeded()) {
            ENGINE_LOGW(kTag, "create: nesting deeper than %d at offset %zu", kMaxDepth, result.Offset());
        } else {
            ENGINE_LOGW(kTag, "create: malformed JSON at offset %zu: %s", result.Offset(),
                        rapidjson::GetParseError_En(result.Code()));
        }
        // Dropping the document also frees the arena with the text and any items built so far.
        return nullptr;
    }
    // The in-place stream stops at the first NUL byte; one inside the text is not JSON.
    if (stream.Tell() != text.size()) {
        ENGINE_LOGW(kTag, "create: malformed JSON at offset %zu: NUL byte", stream.Tell());
        return nullptr;
    }
    // Must come after the parse has succeeded, since a failed one can leave several entries on the
    // stack.
    document->_root = builder.finish();
    if (!document->_root) {
        ENGINE_LOGW(kTag, "create: out of memory");
        return nullptr;
    }
    document->_itemCount = builder.itemCount();
    return document;
}

void JsonDocument::dispose() {
    // Cleared before the blocks are freed, so getRoot() gives nullptr rather than a dangling
    // pointer. Calling this twice is harmless, as releasing an empty arena does nothing.
    _root = nullptr;
    _itemCount = 0;
    _arena.release();
}

// --- null-safe look-ups ------------------------------------------------------------------------

const JsonItem* jsonGetItem(const JsonItem* object, std::string_view name) {
    // Passing the null on lets a chain of look-ups run to its end when a member in the middle is
    // missing.
    return object ? object->getItem(name) : nullptr;
}

const char* jsonGetString(const JsonItem* object, std::string_view name, const char* fallback) {
    // A null object and an item that is not an object lead to the same fallback.
    return object ? object->getString(name, fallback) : fallback;
}

int jsonGetInt(const JsonItem* object, std::string_view name, int fallback) {
    return object ? object->getInt(name, fallback) : fallback;
}

float jsonGetFloat(const JsonItem* object, std::string_view name, float fallback) {
    return object ? object->getFloat(name, fallback) : fallback;
}

double jsonGetDouble(const JsonItem* object, std::string_view name, double fallback) {
    return object ? object->getDouble(name, fallback) : fallback;
}

bool jsonGetBool(const JsonItem* object, std::string_view name, bool fallback) {
    return object ? object->getBool(name, fallback) : fallback;
}

size_t jsonGetSize(const JsonItem* item) {
    // A missing item counts as 0, just like an empty container or a scalar, so a loop over the
    // children simply does not run.
    return item ? item->getSize() : 0;
}

}  // namespace engine
