/*
 * Decompresses gzip and zlib data held in memory into a vector whose size is capped by the caller.
 * Both public entry points run the same loop and differ only in whether a failure is logged. The
 * header decides the format first; then each round grows the output if it is full, feeds input if
 * zlib has used up its share, and calls inflate() once. Failures after zlib is initialised leave
 * the loop by break, so the zlib state is released in one place before the result is reported.
 */
#include "engine/formats/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "Inflate";

InflateStatus fail(InflateStatus status, std::vector<uint8_t>* out, const char* why, size_t size, bool quiet) {
    // Clearing alone would keep the capacity, so shrink_to_fit() asks for the partly filled buffer
    // to be given back too.
    out->clear();
    out->shrink_to_fit();
    if (!quiet) ENGINE_LOGW(kTag, "inflateData: %s (%zu input bytes)", why, size);
    return status;
}

InflateStatus inflateImpl(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out, bool quiet);

}  // namespace

bool isGzipHeader(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

bool isZlibHeader(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size < 2) return false;
    // The common header 78 9C passes: method 8, window code 7, and 0x789C = 30876 = 31 * 996. A
    // gzip header cannot pass, since the low four bits of 0x1f are 15.
    unsigned cmf = bytes[0];
    unsigned flg = bytes[1];
    // Method 8 (deflate), window at most 32 KiB, header check bits.
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

const char* inflateStatusName(InflateStatus status) {
    switch (status) {
        case InflateStatus::Ok:
            return "ok";
        case InflateStatus::Corrupt:
            return "corrupt";
        case InflateStatus::TooLarge:
            return "too large";
    }
    return "?";
}

InflateStatus inflateData(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out) {
    return inflateImpl(data, size, maxOutputSize, out, false);
}

InflateStatus inflateDataQuiet(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out) {
    return inflateImpl(data, size, maxOutputSize, out, true);
}

namespace {

InflateStatus inflateImpl(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out, bool quiet) {
    out->clear();
    bool gzip = isGzipHeader(data, size);
    if (!gzip && !isZlibHeader(data, size)) {
        return fail(InflateStatus::Corrupt, out, "neither a gzip nor a zlib header", size, quiet);
    }

    z_stream stream{};
    // 15 selects the largest window, 32 KiB; adding 16 makes zlib expect the gzip wrapper instead
    // of its own.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
        return fail(InflateStatus::Corrupt, out, "cannot initialise zlib", size, quiet);
    }
    const auto* input = static_cast<const uint8_t*>(data);
    size_t inputLeft = size;
    // One byte beyond the maximum tells "exactly the maximum" from "more than the maximum".
    size_t limit = maxOutputSize < SIZE_MAX ? maxOutputSize + 1 : maxOutputSize;
    size_t produced = 0;
    // Guesses a fourfold expansion, with a floor of 4096 bytes for tiny inputs, but does not start
    // above the limit.
    size_t capacity = std::min(limit, std::max<size_t>(size * 4, 4096));
    out->resize(capacity);

    InflateStatus status = InflateStatus::Ok;
    const char* why = nullptr;
    for (;;) {
        if (produced == capacity) {
            if (capacity == limit) {
                status = InflateStatus::TooLarge;
                why = "output exceeds the maximum size";
                break;
            }
            // Comparing with half the limit keeps the doubling from overflowing or overshooting.
            // With a maximum of 10000 the sizes can run 4096, 8192, 10001.
            capacity = capacity > limit / 2 ? limit : capacity * 2;
            out->resize(capacity);
        }
        if (stream.avail_in == 0 && inputLeft > 0) {
            // zlib counts in uInt, so input and output beyond UINT_MAX bytes are handed over in
            // several pieces.
            uInt chunk = static_cast<uInt>(std::min<size_t>(inputLeft, UINT_MAX));
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = chunk;
            input += chunk;
            inputLeft -= chunk;
        }
        uInt room = static_cast<uInt>(std::min<size_t>(capacity - produced, UINT_MAX));
        stream.next_out = out->data() + produced;
        stream.avail_out = room;
        int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;

        if (result == Z_STREAM_END) {
            size_t rest = stream.avail_in + inputLeft;
            if (rest == 0) break;
            // gzip allows further members; anything else after the end is damage.
            const uint8_t* next = stream.next_in;
            if (gzip && stream.avail_in == 0) next = input;
            if (!gzip || !isGzipHeader(next, stream.avail_in ? stream.avail_in : inputLeft)) {
                status = InflateStatus::Corrupt;
                why = "data after the end of the stream";
                break;
            }
            // The reset keeps next_in and avail_in, so the next member continues in the same input
            // and its output is appended after `produced`.
            inflateReset(&stream);
            continue;
        }
        if (result == Z_OK) continue;
        if (result == Z_BUF_ERROR) {
            // No progress although there was room: the input ended inside the stream.
            if (stream.avail_out == 0) continue;
            status = InflateStatus::Corrupt;
            why = "truncated stream";
            break;
        }
        status = InflateStatus::Corrupt;
        why = result == Z_NEED_DICT ? "stream needs a preset dictionary" : "damaged stream";
        break;
    }
    inflateEnd(&stream);
    // A stream can end in the very call that fills the extra byte, which leaves the loop before
    // the check at its top sees it.
    if (status == InflateStatus::Ok && produced > maxOutputSize) {
        status = InflateStatus::TooLarge;
        why = "output exceeds the maximum size";
    }
    if (status != InflateStatus::Ok) return fail(status, out, why, size, quiet);
    out->resize(produced);
    return InflateStatus::Ok;
}

}  // namespace

}  // namespace engine
