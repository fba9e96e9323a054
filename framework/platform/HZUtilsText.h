#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"

// The text helpers of the toolbox (reached as HZUtils::name). They touch no shared state and
// are safe on any thread. A null native text counts as "".
class HZUtilsText {
public:
    static bool equals(const char* a, const char* b);
    static bool equals(const std::string& a, const std::string& b);
    static bool startWith(const char* text, const char* prefix);
    static bool startWith(const std::string& text, const std::string& prefix);
    // Whether `text` ends with `suffix` (every text ends with "").
    static bool endWith(const char* text, const char* suffix);
    static bool endWith(const std::string& text, const std::string& suffix);
    // Replaces the first occurrence of `from`; false when there is none (or `from` is empty).
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    // Replaces every occurrence of `from`, left to right; text put in is not searched again, so
    // a `to` that contains `from` is fine. False when nothing was replaced.
    static bool replaceAll(std::string& text, const std::string& from, const std::string& to);
    // text + value printed zero-padded to at least `width` digits ("P", 7, 3 → "P007").
    static std::string stringAddInt(const std::string& text, int value, int width);
    // Appends the tokens of `text` separated by runs of any of the `delimiters` characters: a
    // leading delimiter gives an empty first token, a run counts once, trailing delimiters give
    // no empty last token, a text without delimiters gives itself (and "" gives nothing).
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>* out);
    // "{x,y}": x is the text between the first character and the first ",", y the text after
    // it without the last character, both read as decimal numbers. Without a "," nothing is
    // written and false is returned.
    static bool parsePositionString(const std::string& text, float* outX, float* outY);
    static bool parsePositionCString(const char* text, float* outX, float* outY);
    // "r|g|b" (each clamped to 0 … 255); black when there are fewer than two "|".
    static engine::Color3B parseColorString(const std::string& text);
    // Appends the integers of a comma-separated list (empty items are skipped).
    static void parseIntString(const std::string& text, std::vector<int>* out);

private:
    friend class HZUtilsPaths;
    // Splits at every occurrence of one character, keeping empty pieces.
    static std::vector<std::string> splitEvery(const std::string& text, char separator);
};
