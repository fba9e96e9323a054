/*
 * Turns XML property lists into trees of PlistValue and gives typed, forgiving access to them. The
 * read functions meet in readBytesFrom, where pugixml builds a document that PlistParser walks
 * recursively, copying text into values, so the document can go once the walk ends. A parse
 * failure travels up as false with its message in _error, and parseDocument turns it into one log
 * line and a none value. Look-ups use binary search, so parseDict sorts its entries and set()
 * inserts in order. The date functions at the end use pure day arithmetic, independent of the
 * system time zone.
 */
#include "engine/formats/Plist.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/formats/Base64.h"

namespace engine {
namespace {

constexpr const char* kTag = "Plist";

// One shared none value, so that get() and at() can return a reference even when there is nothing
// to refer to.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

std::string_view trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    // Text of only blanks becomes an empty view, which both number parsers reject.
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Locale-independent whole-text number parsing; "+" is accepted as a sign.
bool parseInteger(std::string_view text, int64_t* out, bool* outOverflow) {
    text = trim(text);
    // from_chars takes a minus sign but no plus, so one plus is removed first. "+-5" keeps its
    // plus and therefore fails instead of being read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // Empty text returns before this line, so a caller that passes a flag has to initialise it to
    // false.
    if (outOverflow) *outOverflow = error == std::errc::result_out_of_range;
    // The number must fill the whole text. For "12abc" the 12 is already stored in *out when this
    // returns false, so callers may use *out only after true.
    return error == std::errc() && end == text.data() + text.size();
}

// Takes fixed and exponent forms, so "1.5e3" gives 1500. from_chars also reads "inf" and "nan",
// which is why the conversions to integer and float deal with those values.
bool parseReal(std::string_view text, double* out) {
    text = trim(text);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // Overflow to infinity or underflow to zero still names a value; keep what was parsed.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) return true;
    return error == std::errc() && end == text.data() + text.size();
}

// Casting a double that does not fit into int64_t is undefined behaviour, so NaN and both ends of
// the range are settled before the cast.
int64_t truncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // This literal rounds up to 2^63 as a double, the first value that no longer fits, so the test
    // has to be >= and not >.
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Days since 1970-01-01 of a proleptic Gregorian date (civil-from-days inverse).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end of a year.
    year -= month <= 2;
    // Rounds down for negative years too: year -1 gives (-1 - 399) / 400 = -1, where plain
    // division would give 0 and make yearOfEra negative.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // March counts as month 0 and February as 11; (153 * m + 2) / 5 is the number of days before
    // month m. April is m = 1 and gives 155 / 5 = 31, the length of March.
    unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself the era is 4 and dayOfEra is 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// --- parsing ---------------------------------------------------------------------------------

class PlistParser {
public:
    // The name is borrowed, not copied, so it has to outlive the parser; it is used only in the
    // log line.
    explicit PlistParser(const char* source) : _source(source) {}

    // Accepts a value wrapped in <plist> as well as a bare value element as the root. The value
    // starts at depth 1.
    PlistValue parseDocument(const pugi::xml_document& document) {
        pugi::xml_node root = document.document_element();
        if (!root) return fail("no root element");
        pugi::xml_node valueNode = root;
        if (std::strcmp(root.name(), "plist") == 0) {
            valueNode = firstElement(root);
            if (!valueNode) return fail("<plist> holds no value");
            if (nextElement(valueNode)) return fail("<plist> holds more than one value");
        }
        PlistValue value;
        // Containers read before the error may already be filled in, but they stay in the local
        // value and are dropped, so a caller gets the whole tree or none.
        if (!parseValue(valueNode, 1, &value)) return fail(_error.c_str());
        return value;
    }

private:
    // White space between elements is kept as text nodes (see the options in readBytesFrom), so
    // walking the children of a container has to step over everything that is not an element.
    static pugi::xml_node firstElement(pugi::xml_node parent) {
        pugi::xml_node node = parent.first_child();
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    }
    static pugi::xml_node nextElement(pugi::xml_node node) {
        node = node.next_sibling();
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    }

    PlistValue fail(const char* why) {
        ENGINE_LOGW(kTag, "%s: not a property list: %s", _source, why);
        return PlistValue();
    }

    // Returns false so that callers can write "return error(...)". The innermost failure sets the
    // message, and the levels above pass the false on without replacing it.
    bool error(std::string why, pugi::xml_node node) {
        _error = std::move(why) + " (at byte " + std::to_string(node.offset_debug()) + ")";
        return false;
    }

    // The text content of a leaf element; false when it holds elements.
    bool textOf(pugi::xml_node node, std::string* out) {
        out->clear();
        // Text may come in several pieces, for example around a CDATA section, and is joined in
        // order: a<![CDATA[b]]>c gives "abc". An empty element succeeds with an empty string.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            switch (child.type()) {
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    out->append(child.value());
                    break;
                case pugi::node_element:
                    return error(std::string("element inside <") + node.name() + ">", child);
                default:
                    break;
            }
        }
        return true;
    }

    // Picks the reader by element name and calls itself, directly or through parseDict, for nested
    // values. When it returns false, *out may hold a half-built container.
    bool parseValue(pugi::xml_node node, int depth, PlistValue* out) {
        // Limits the recursion, and with it the stack a deeply nested file can use. With the root
        // at 1, depth 256 is still read and 257 fails.
        if (depth > PlistValue::kMaxDepth) return error("nesting too deep", node);
        const char* name = node.name();
        std::string text;
        if (std::strcmp(name, "dict") == 0) return parseDict(node, depth, out);
        if (std::strcmp(name, "array") == 0) {
            *out = PlistValue::makeArray();
            for (pugi::xml_node child = firstElement(node); child; child = nextElement(child)) {
                PlistValue element;
                if (!parseValue(child, depth + 1, &element)) return false;
                out->_array.push_back(std::move(element));
            }
            return true;
        }
        // The element name alone is the value; this comes before textOf, so the content is not
        // looked at.
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            *out = PlistValue::makeBool(name[0] == 't');
            return true;
        }
        // The kinds handled below are leaves. An element inside one of them is an error, and so is
        // one inside an unknown element, which is then reported as such before its name is
        // checked.
        if (!textOf(node, &text)) return false;
        // Strings keep their surrounding white space, unlike numbers and dates, which are trimmed.
        if (std::strcmp(name, "string") == 0) {
            *out = PlistValue::makeString(std::move(text));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            int64_t integer = 0;
            bool overflow = false;
            if (parseInteger(text, &integer, &overflow)) {
                *out = PlistValue::makeInteger(integer);
                return true;
            }
            // Beyond 64 bits (unsigned counters) the value is kept as a real.
            double real = 0.0;
            // The overflow flag tells a number that is too large from text that is no integer:
            // "18446744073709551615" becomes a real of about 1.8e19, while "12.5" does not
            // overflow and is refused.
            if (overflow && parseReal(text, &real)) {
                *out = PlistValue::makeReal(real);
                return true;
            }
            return error("<integer> \"" + text.substr(0, 40) + "\" is not an integer", node);
        }
        if (std::strcmp(name, "real") == 0) {
            double real = 0.0;
            if (!parseReal(text, &real)) {
                return error("<real> \"" + text.substr(0, 40) + "\" is not a number", node);
            }
            *out = PlistValue::makeReal(real);
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::vector<uint8_t> bytes;
            if (!base64DecodeQuiet(text, &bytes)) return error("<data> is not base64", node);
            *out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            int64_t seconds = 0;
            // Trimmed here because parsePlistDate demands the exact length.
            if (!parsePlistDate(trim(text), &seconds)) {
                return error("<date> \"" + text.substr(0, 40) + "\" is not a date", node);
            }
            *out = PlistValue::makeDate(seconds);
            return true;
        }
        return error(std::string("unknown element <") + name + ">", node);
    }

    // Reads the children as key and value pairs in file order, then sorts them and removes
    // repeated keys. The sorted, unique order is what find() and set() rely on.
    bool parseDict(pugi::xml_node node, int depth, PlistValue* out) {
        *out = PlistValue::makeMap();
        std::vector<PlistEntry>& entries = out->_map;
        for (pugi::xml_node child = firstElement(node); child; child = nextElement(child)) {
            if (std::strcmp(child.name(), "key") != 0) {
                return error(std::string("<") + child.name() + "> in <dict> without a <key>", child);
            }
            PlistEntry entry;
            if (!textOf(child, &entry.key)) return false;
            pugi::xml_node valueNode = nextElement(child);
            if (!valueNode) return error("<key> \"" + entry.key.substr(0, 40) + "\" without a value", child);
            // A <key> directly after another <key> arrives here as a value and fails as an unknown
            // element.
            if (!parseValue(valueNode, depth + 1, &entry.value)) return false;
            entries.push_back(std::move(entry));
            // Moves on to the value just read, so that the loop's own step lands on the next key.
            child = valueNode;
        }
        // Sorted for binary-search look-ups; of repeated keys the last one in the file stays.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PlistEntry& a, const PlistEntry& b) { return a.key < b.key; });
        // Packs the survivors in place, with kept as the write position. The stable sort left
        // equal keys in file order, so the last of a run is the latest in the file. With a=1, a=2,
        // b=3 the first entry is skipped, a=2 moves to slot 0 and b=3 to slot 1, and the leftover
        // tail is erased.
        auto kept = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            auto next = std::next(it);
            if (next != entries.end() && next->key == it->key) continue;
            // Skips moving an entry onto itself, which could lose its contents.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
        entries.erase(kept, entries.end());
        return true;
    }

    const char* _source;
    // Set by error() and read by parseDocument once the walk has failed.
    std::string _error;
};

PlistValue PlistValue::readBytes(const void* data, size_t size) {
    return readBytesFrom(data, size, "readBytes");
}

PlistValue PlistValue::readBytesFrom(const void* data, size_t size, const char* source) {
    // Checked before data is touched, so a null pointer with size 0 ends here.
    if (size == 0) {
        ENGINE_LOGW(kTag, "%s: empty text", source);
        return PlistValue();
    }
    pugi::xml_document document;
    // By default pugixml drops text that is only white space, which would turn <string> </string>
    // into an empty string.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    pugi::xml_parse_result result = document.load_buffer(data, size, options, pugi::encoding_auto);
    if (!result) {
        ENGINE_LOGW(kTag, "%s: malformed XML at byte %td: %s", source, result.offset, result.description());
        return PlistValue();
    }
    return PlistParser(source).parseDocument(document);
}

PlistValue PlistValue::readBytes(const void* data, size_t size, const std::string& source) {
    return readBytesFrom(data, size, source.c_str());
}

PlistValue PlistValue::readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so the offsets in log messages match the
    // file and the encoding detection sees the real bytes. An empty file opens fine and is then
    // reported as empty text.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ENGINE_LOGW(kTag, "readFile: cannot open \"%s\"", path.c_str());
        return PlistValue();
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        ENGINE_LOGW(kTag, "readFile: cannot read \"%s\"", path.c_str());
        return PlistValue();
    }
    return readBytesFrom(bytes.data(), bytes.size(), path.c_str());
}

// --- values ----------------------------------------------------------------------------------

PlistValue PlistValue::makeMap() {
    // Each factory starts from a none value and fills only the member that belongs to its type;
    // the rest keep their defaults.
    PlistValue value;
    value._type = Type::Map;
    return value;
}

PlistValue PlistValue::makeArray() {
    PlistValue value;
    value._type = Type::Array;
    return value;
}

PlistValue PlistValue::makeString(std::string text) {
    PlistValue value;
    value._type = Type::String;
    value._string = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(int64_t integer) {
    PlistValue value;
    value._type = Type::Integer;
    value._integer = integer;
    return value;
}

PlistValue PlistValue::makeReal(double real) {
    PlistValue value;
    value._type = Type::Real;
    value._real = real;
    return value;
}

PlistValue PlistValue::makeBool(bool flag) {
    PlistValue value;
    value._type = Type::Bool;
    // Stored as exactly 0 or 1 in the integer member, so the numeric conversions can treat
    // booleans and integers alike.
    value._integer = flag ? 1 : 0;
    return value;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue value;
    value._type = Type::Data;
    value._data = std::move(bytes);
    return value;
}

PlistValue PlistValue::makeDate(int64_t unixSeconds) {
    PlistValue value;
    value._type = Type::Date;
    // Shares the integer member, but toInteger() and toReal() refuse the Date type, so a date is
    // reachable only through asDate().
    value._integer = unixSeconds;
    return value;
}

// The result points into this value, or at the caller's fallback, and is good only as long as that
// text lives unchanged.
std::string_view PlistValue::asString(std::string_view fallback) const {
    return _type == Type::String ? std::string_view(_string) : fallback;
}

bool PlistValue::toInteger(int64_t* out) const {
    switch (_type) {
        case Type::Integer:
        case Type::Bool:
            *out = _integer;
            return true;
        case Type::Real:
            *out = truncateToInt64(_real);
            return true;
        case Type::String: {
            // The integer form is tried first because a double is exact only up to 2^53:
            // "9007199254740993" would come back one lower. Text such as "2.75" fails here and is
            // cut to 2 by way of the real.
            if (parseInteger(_string, out, nullptr)) return true;
            double real = 0.0;
            if (!parseReal(_string, &real)) return false;
            *out = truncateToInt64(real);
            return true;
        }
        default:
            return false;
    }
}

bool PlistValue::toReal(double* out) const {
    switch (_type) {
        case Type::Real:
            *out = _real;
            return true;
        case Type::Integer:
        // Integers beyond 2^53 are rounded to the nearest double.
        case Type::Bool:
            *out = static_cast<double>(_integer);
            return true;
        case Type::String:
            return parseReal(_string, out);
        default:
            return false;
    }
}

int64_t PlistValue::asInteger(int64_t fallback) const {
    int64_t value = 0;
    return toInteger(&value) ? value : fallback;
}

int PlistValue::asInt(int fallback) const {
    int64_t value = 0;
    if (!toInteger(&value)) return fallback;
    // Clamped because a plain cast would drop the upper bits: 3000000000 gives 2147483647 instead
    // of a negative number.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double PlistValue::asReal(double fallback) const {
    double value = 0.0;
    return toReal(&value) ? value : fallback;
}

float PlistValue::asFloat(float fallback) const {
    double value = 0.0;
    if (!toReal(&value)) return fallback;
    // NaN has no place in an ordering, so it is passed on before the clamp.
    if (std::isnan(value)) return NAN;
    // A double beyond the float range must not be cast directly, so it is limited first; infinity
    // therefore becomes FLT_MAX.
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

bool PlistValue::asBool(bool fallback) const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer:
            return _integer != 0;
        case Type::Real:
            return _real != 0.0;
        default:
            return fallback;
    }
}

int64_t PlistValue::asDate(int64_t fallback) const {
    return _type == Type::Date ? _integer : fallback;
}

const std::vector<uint8_t>& PlistValue::getData() const {
    // Gives values of other kinds something lasting to return a reference to.
    static const std::vector<uint8_t> empty;
    return _type == Type::Data ? _data : empty;
}

size_t PlistValue::getSize() const {
    if (_type == Type::Map) return _map.size();
    if (_type == Type::Array) return _array.size();
    return 0;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (_type != Type::Map) return nullptr;
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // key, hence the equality test below. The returned pointer goes into _map, so a later set()
    // that inserts can invalidate it.
    auto it = std::lower_bound(_map.begin(), _map.end(), key,
                               [](const PlistEntry& entry, std::string_view k) { return entry.key < k; });
    return it != _map.end() && it->key == key ? &it->value : nullptr;
}

const PlistValue& PlistValue::get(std::string_view key) const {
    const PlistValue* value = find(key);
    // A stored none value looks the same as a missing key here; find() or has() tells them apart.
    return value ? *value : noneValue();
}

const PlistValue& PlistValue::at(size_t index) const {
    return _type == Type::Array && index < _array.size() ? _array[index] : noneValue();
}

const std::vector<PlistEntry>& PlistValue::getMap() const {
    static const std::vector<PlistEntry> empty;
    return _type == Type::Map ? _map : empty;
}

const std::vector<PlistValue>& PlistValue::getArray() const {
    static const std::vector<PlistValue> empty;
    return _type == Type::Array ? _array : empty;
}

void PlistValue::set(std::string key, PlistValue value) {
    if (_type != Type::Map) return;
    auto it = std::lower_bound(_map.begin(), _map.end(), key,
                               [](const PlistEntry& entry, const std::string& k) { return entry.key < k; });
    if (it != _map.end() && it->key == key) {
        it->value = std::move(value);
    } else {
        // Inserting at the search position keeps the map sorted and its keys unique. Later entries
        // shift up by one, so adding keys in ascending order is the cheapest way to build a large
        // map.
        _map.insert(it, PlistEntry{std::move(key), std::move(value)});
    }
}

void PlistValue::push(PlistValue value) {
    if (_type == Type::Array) _array.push_back(std::move(value));
}

// --- dates -----------------------------------------------------------------------------------

bool parsePlistDate(std::string_view text, int64_t* outSeconds) {
    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    // sizeof counts the terminating zero, so the required length is 20 characters.
    if (text.size() != sizeof(kShape) - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // Once this loop has passed, the positions that number() reads hold digits, so it can
        // subtract '0' without checking.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto number = [&](size_t at, size_t length) {
        int value = 0;
        for (size_t i = 0; i < length; ++i) value = value * 10 + (text[at + i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return false;
    int monthDays = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    // Second 60 is allowed for leap seconds and runs into the next minute: 2016-12-31T23:59:60Z
    // gives the same count as 2017-01-01T00:00:00Z. *outSeconds is written only after this check
    // has passed.
    if (day < 1 || day > monthDays || hour > 23 || minute > 59 || second > 60) return false;
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    *outSeconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::string formatPlistDate(int64_t unixSeconds) {
    // Rounds down, so times before 1970 fall on the right day: -1 gives day -1 and second 86399,
    // which prints as 1969-12-31T23:59:59Z.
    int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
    int64_t secondsOfDay = unixSeconds - days * 86400;
    // Civil date from days since the epoch.
    int64_t z = days + 719468;
    // Rounds down as well, which keeps dayOfEra between 0 and 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day that ends the
    // fourth year: (1460 - 1) / 365 = 3, where 1460 / 365 would already give the next year.
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t year = static_cast<int64_t>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Undoes the March-based month formula of daysFromCivil. For 1970-01-01 dayOfYear is 306, so
    // mp = 1532 / 153 = 10, day = 306 - 306 + 1 = 1 and month = 10 - 9 = 1.
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted to the year before, so they get their calendar year back:
    // 1969 becomes 1970 in that example.
    year += month <= 2;
    char buffer[48];
    // The year is padded to four places but not cut, so the text for year 10000 is one character
    // longer and parsePlistDate would refuse it.
    std::snprintf(buffer, sizeof(buffer), "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(year), month, day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                  static_cast<int>(secondsOfDay % 60));
    return buffer;
}

}  // namespace engine
