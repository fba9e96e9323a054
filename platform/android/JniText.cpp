/*
 * Converts text between UTF-8 and UTF-16 by decoding to one code point at a time and encoding that
 * again through the two append helpers. Broken input does not stop either direction: the bad part
 * is replaced and decoding resumes right after it, so both converters return a string for whatever
 * they are given.
 */
#include "platform/android/JniText.h"

#include <cstdint>

namespace tamvo::android {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string* out, uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out->push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Beyond 16 bits a pair is needed: U+1F600 leaves 0xF600 here, whose top bits 0x3D and low ten
    // bits 0x200 give D83D DE00.
    codePoint -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void appendUtf8(std::string* out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: a byte yields at most one unit, since four-byte sequences give
    // two and a malformed part gives one.
    out.reserve(text.size());
    size_t i = 0;
    const size_t size = text.size();
    while (i < size) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The allowed range of the first continuation byte excludes overlong forms, encoded
        // surrogates and values past U+10FFFF; later ones are always 80..BF.
        int continuations = 0;
        uint32_t codePoint = 0;
        // Narrowed below for four lead bytes; after E0, for instance, 80..9F would spell a value
        // that fits in two bytes.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            codePoint = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Lands here for a stray 80..BF and for C0, C1 and F5..FF, which cannot start a valid
            // sequence.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t next = i + 1;
        bool complete = true;
        for (int k = 0; k < continuations; ++k, ++next) {
            if (next >= size) {
                complete = false;
                break;
            }
            auto byte = static_cast<unsigned char>(text[next]);
            if (byte < low || byte > high) {
                complete = false;
                break;
            }
            // The narrowed range applies to the first continuation byte only, so it is widened
            // again here.
            low = 0x80;
            high = 0xBF;
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        // A malformed part ends before the offending byte, which is looked at again.
        if (complete) {
            appendUtf16(&out, codePoint);
        } else {
            out.push_back(kReplacement);
        }
        // At least one byte past the lead's position, so the loop ends. E2 82 41 becomes one
        // U+FFFD, then "A".
        i = next;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a starting size: a single unit can take three bytes, so the string may still grow.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = text[i];
        // The length test must come before text[i + 1] is read. A high surrogate without its
        // partner consumes just itself, and the following unit is decoded on its own.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            uint32_t low = text[++i];
            appendUtf8(&out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(&out, kReplacement);
        } else {
            appendUtf8(&out, unit);
        }
    }
    return out;
}

}  // namespace tamvo::android
