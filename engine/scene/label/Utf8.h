#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8 text. Malformed input never fails the whole string: each broken sequence
// (stray continuation byte, truncated sequence, overlong form, surrogate, value past U+10FFFF)
// becomes one U+FFFD and decoding resumes at the next byte that can start a sequence.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

// Scripts written without spaces between words, where a line may break between any two
// characters: Han ideographs, kana, Hangul, CJK punctuation and full-width forms.
bool isCJK(char32_t c);
// Breakable white space inside a line (not the line feed, which always breaks).
bool isSpace(char32_t c);

}  // namespace engine::utf8
