/*
 * Turns the payload of a tile layer into one 32-bit id per cell. CSV text is parsed straight into
 * the output, while base64 text is decoded to bytes, inflated if a compression is named, and then
 * read as four bytes per id. Both routes check the tile count before reporting success, and
 * failures go through one helper that returns false along with a fixed message.
 */
#include "engine/scene/tilemap/TMXTileData.h"

#include <cstdint>

#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"

namespace engine::tmx {

namespace {

bool fail(std::string* outError, const char* message) {
    if (outError) *outError = message;
    return false;
}

bool decodeCsv(std::string_view text, size_t count, std::vector<uint32_t>* out, std::string* outError) {
    out->clear();
    out->reserve(count);
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlank = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
            ++i;
        }
    };
    skipBlank();
    while (i < n) {
        uint64_t value = 0;
        size_t digits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            // Checking after each digit keeps value at or below UINT32_MAX before the next
            // multiplication, so the 64-bit sum cannot wrap however long the run of digits is.
            if (value > UINT32_MAX) return fail(outError, "CSV tile id out of range");
            ++i;
            ++digits;
        }
        // An empty field such as the second one in "1,,2" ends up here, as does a field that
        // starts with a sign or a letter.
        if (digits == 0) return fail(outError, "CSV data holds something other than tile ids");
        if (out->size() == count) return fail(outError, "CSV data has more tiles than cells");
        out->push_back(static_cast<uint32_t>(value));
        skipBlank();
        if (i < n) {
            if (text[i] != ',') return fail(outError, "CSV tile ids are not separated by commas");
            ++i;
            skipBlank();
            // A trailing comma after the last id is tolerated.
        }
    }
    if (out->size() != count) return fail(outError, "CSV data has fewer tiles than cells");
    return true;
}

}  // namespace

bool decodeTileData(std::string_view payload, std::string_view encoding, std::string_view compression, size_t count,
                    std::vector<uint32_t>* out, std::string* outError) {
    if (encoding == "csv") {
        if (!compression.empty()) return fail(outError, "CSV data cannot be compressed");
        return decodeCsv(payload, count, out, outError);
    }
    if (encoding != "base64") return fail(outError, "unknown data encoding");

    std::vector<uint8_t> bytes;
    if (!base64DecodeQuiet(payload, &bytes)) return fail(outError, "data is not valid base64");
    const size_t expected = count * 4;
    if (compression == "zlib" || compression == "gzip") {
        // Deflate never packs more than about 1032:1; a stream claiming more is refused before
        // any room is set aside for it.
        if (expected / 1032 > bytes.size() + 64) {
            // A layer of 1000 x 1000 cells expects 4000000 bytes; divided by 1032 that is 3875, so
            // fewer than 3811 compressed bytes are refused. The 64 spare bytes let small layers
            // through.
            return fail(outError, "compressed data is too short for the layer");
        }
        // The attribute names the stream kind; a stream of the other kind is damage. Output is
        // bounded by what the layer needs.
        const bool gzip = compression == "gzip";
        const bool headerMatches =
            gzip ? isGzipHeader(bytes.data(), bytes.size()) : isZlibHeader(bytes.data(), bytes.size());
        std::vector<uint8_t> inflated;
        if (!headerMatches || inflateDataQuiet(bytes.data(), bytes.size(), expected, &inflated) != InflateStatus::Ok ||
            inflated.size() != expected) {
            return fail(outError, gzip ? "gzip data does not inflate to one id per cell"
                                       : "zlib data does not inflate to one id per cell");
        }
        bytes = std::move(inflated);
    } else if (!compression.empty()) {
        return fail(outError, "unsupported data compression");
    }
    // Uncompressed base64 has its length checked only here, and the loop below relies on it to
    // stay within bytes.
    if (bytes.size() != expected) return fail(outError, "data does not hold one id per cell");
    out->resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Ids are little-endian whatever the host order: bytes 01 02 00 00 give 1 + 512 = 513.
        // Each byte is widened before its shift so that the top bits are not shifted through a
        // signed int.
        const uint8_t* p = bytes.data() + i * 4;
        (*out)[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                    (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return true;
}

}  // namespace engine::tmx
