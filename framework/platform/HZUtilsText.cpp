/*
 * Splits, compares, replaces and parses short strings. The C-string overloads turn null into ""
 * and pass on to the same logic as the std::string ones. The colour and integer parsers build on
 * splitEvery, which keeps empty fields, while split merges runs of delimiters.
 */
#include "framework/platform/HZUtilsText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* orEmpty(const char* text) {
    return text ? text : "";
}

std::string zeroPadded(int value, int width) {
    // The width is a field width for printf: keep it sane so the buffer always suffices.
    width = std::clamp(width, 0, 64);
    // The longest result is 64 characters plus the terminator. A width is a minimum: 7 at width 3
    // gives "007", -5 gives "-05", and 1234 at width 2 stays "1234".
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

// "a,,b," gives "a", "", "b", "". Empty text gives one empty field, so the result has at least one
// entry.
std::vector<std::string> HZUtilsText::splitEvery(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool HZUtilsText::equals(const char* a, const char* b) {
    return std::strcmp(orEmpty(a), orEmpty(b)) == 0;
}

bool HZUtilsText::equals(const std::string& a, const std::string& b) {
    return a == b;
}

bool HZUtilsText::startWith(const char* text, const char* prefix) {
    return startWith(std::string(orEmpty(text)), std::string(orEmpty(prefix)));
}

bool HZUtilsText::startWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool HZUtilsText::endWith(const char* text, const char* suffix) {
    return endWith(std::string(orEmpty(text)), std::string(orEmpty(suffix)));
}

bool HZUtilsText::endWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool HZUtilsText::replace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would be found at position 0 and insert the new text there.
    if (from.empty()) return false;
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

bool HZUtilsText::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // One pass that resumes after each inserted text: searching again from the start would
    // never end for some texts (a `to` containing `from`, or rewriting that keeps making new
    // occurrences).
    if (from.empty()) return false;
    bool replaced = false;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Inserted text is not searched again: replacing "aa" by "a" in "aaa" gives "aa", which
        // still contains the pattern.
        at += to.size();
        replaced = true;
    }
    return replaced;
}

std::string HZUtilsText::stringAddInt(const std::string& text, int value, int width) {
    return text + zeroPadded(value, width);
}

// Appends to `out` without clearing it. With "," as delimiter, "a,,b," gives "a", "b", but a
// leading delimiter does yield an empty first token.
void HZUtilsText::split(const std::string& text, const std::string& delimiters, std::vector<std::string>* out) {
    if (!out) return;
    size_t start = 0;
    size_t found = text.find_first_of(delimiters, start);
    while (found != std::string::npos) {
        out->push_back(text.substr(start, found - start));
        start = text.find_first_not_of(delimiters, found);
        if (start == std::string::npos) return;  // trailing delimiters: no empty last token
        found = text.find_first_of(delimiters, start);
    }
    out->push_back(text.substr(start));
}

// Expects one enclosing character at each end and drops both unchecked: "{12,34}" gives 12 and 34,
// while a bare "12,34" would give 2 and 3. Without a comma the outputs stay untouched; an empty
// part reads as 0.
bool HZUtilsText::parsePositionString(const std::string& text, float* outX, float* outY) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    std::string x = comma > 1 ? text.substr(1, comma - 1) : std::string();
    size_t yStart = comma + 1;
    // The length test keeps the unsigned count from wrapping when nothing follows the comma, as in
    // "{5,".
    std::string y = text.size() > yStart + 1 ? text.substr(yStart, text.size() - yStart - 1) : std::string();
    if (outX) *outX = static_cast<float>(std::strtod(x.c_str(), nullptr));
    if (outY) *outY = static_cast<float>(std::strtod(y.c_str(), nullptr));
    return true;
}

bool HZUtilsText::parsePositionCString(const char* text, float* outX, float* outY) {
    return parsePositionString(orEmpty(text), outX, outY);
}

engine::Color3B HZUtilsText::parseColorString(const std::string& text) {
    std::vector<std::string> parts = splitEvery(text, '|');
    if (parts.size() < 3) return engine::Color3B::black();
    auto channel = [](const std::string& part) {
        long value = std::strtol(part.c_str(), nullptr, 10);
        // Clamping precedes the narrowing cast, so "300|-5|x" becomes 255, 0, 0; a bare cast would
        // turn 300 into 44.
        return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    };
    return engine::Color3B(channel(parts[0]), channel(parts[1]), channel(parts[2]));
}

void HZUtilsText::parseIntString(const std::string& text, std::vector<int>* out) {
    if (!out) return;
    for (const std::string& part : splitEvery(text, ',')) {
        // Empty fields are skipped, not read as 0: "1,,3" appends 1 and 3.
        if (part.empty()) continue;
        out->push_back(std::atoi(part.c_str()));
    }
}
