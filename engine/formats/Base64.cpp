/*
 * Converts between bytes and base64 text, three bytes to four characters at a time. The encoder
 * picks characters from an alphabet string; the decoder looks each character up in a 256-entry
 * table built from that same string at compile time, so the two directions cannot disagree. The
 * logging decoder wraps the quiet one and adds only the warning.
 */
#include "engine/formats/Base64.h"

#include <array>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Markers for characters that carry no data. They lie above 63, so they cannot collide with a real
// sextet value.
constexpr uint8_t kSkip = 0xFE;
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFD;

constexpr std::array<uint8_t, 256> makeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table[' '] = table['\t'] = table['\r'] = table['\n'] = kSkip;
    table['='] = kPad;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const void* data, size_t size) {
    const auto* in = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t triple = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += kAlphabet[(triple >> 6) & 63];
        out += kAlphabet[triple & 63];
    }
    // One byte left gives two characters: "M" (77) is 010011 01, padded with zero bits to 19 and
    // 16, hence "TQ==".
    if (size - i == 1) {
        uint32_t triple = uint32_t(in[i]) << 16;
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        uint32_t triple = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += kAlphabet[(triple >> 6) & 63];
        out += '=';
    }
    return out;
}

bool base64DecodeQuiet(std::string_view text, std::vector<uint8_t>* out) {
    out->clear();
    out->reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    int pending = 0;  // sextets in the accumulator
    int padding = 0;
    for (unsigned char c : text) {
        uint8_t code = kDecode[c];
        // Tested before the padding check, so a line break after the final "=" is still accepted.
        if (code == kSkip) continue;
        if (code == kPad) {
            ++padding;
            continue;
        }
        // Data after padding, or a character outside the alphabet.
        if (code == kInvalid || padding > 0) {
            out->clear();
            return false;
        }
        accumulator = (accumulator << 6) | code;
        if (++pending == 4) {
            out->push_back(static_cast<uint8_t>(accumulator >> 16));
            out->push_back(static_cast<uint8_t>(accumulator >> 8));
            out->push_back(static_cast<uint8_t>(accumulator));
            accumulator = 0;
            pending = 0;
        }
    }
    // A lone sextet carries no whole byte; padding, when given, must complete the quartet.
    bool validTail = pending != 1 && (padding == 0 || (pending > 0 && pending + padding == 4));
    // "TQ" and "TQ==" pass; "TQ=" fails because 2 + 1 is not 4, and "====" fails because no sextet
    // is pending. Empty text passes and gives no bytes.
    if (!validTail) {
        out->clear();
        return false;
    }
    // Two sextets hold 12 bits, of which the low 4 are filler: "TQ" accumulates 19 * 64 + 16 =
    // 1232, and 1232 >> 4 is 77 again. Three sextets hold 18 bits with 2 of filler.
    if (pending == 2) {
        out->push_back(static_cast<uint8_t>(accumulator >> 4));
    } else if (pending == 3) {
        out->push_back(static_cast<uint8_t>(accumulator >> 10));
        out->push_back(static_cast<uint8_t>(accumulator >> 2));
    }
    return true;
}

bool base64Decode(std::string_view text, std::vector<uint8_t>* out) {
    if (base64DecodeQuiet(text, out)) return true;
    ENGINE_LOGW("Base64", "decode: %zu characters are not valid base64", text.size());
    return false;
}

}  // namespace engine
