#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class InflateStatus {
    Ok,
    Corrupt,   // not a gzip or zlib stream, damaged, or truncated
    TooLarge,  // the output would exceed the caller's maximum
};

// Inflates a gzip (RFC 1952, also several members one after another) or zlib (RFC 1950)
// stream; the kind is told from the header. The output never grows beyond `maxOutputSize`
// bytes, so a small hostile input cannot make it allocate without bound: TooLarge is returned
// as soon as the stream produces more. On anything but Ok `*out` is cleared and one log line
// is written.
InflateStatus inflateData(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out);

// The same without the log line, for readers that report the failure themselves together
// with the name of the file it came from.
InflateStatus inflateDataQuiet(const void* data, size_t size, size_t maxOutputSize, std::vector<uint8_t>* out);

// Header checks used to tell the two formats apart.
bool isGzipHeader(const void* data, size_t size);
bool isZlibHeader(const void* data, size_t size);

const char* inflateStatusName(InflateStatus status);

}  // namespace engine
