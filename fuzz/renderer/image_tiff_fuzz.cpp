// TIFF pictures in either byte order through the decoder (the path gzip'd particle textures take).
#include <cstddef>
#include <cstdint>

#include "fuzz/renderer/ImageFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kLittle[4] = {'I', 'I', 42, 0};
    static const uint8_t kBig[4] = {'M', 'M', 0, 42};
    // The first byte picks the byte order, so both header forms are reached from any input.
    const bool big = size > 0 && data[0] == 'M';
    fuzzImageDecode(data, size, big ? kBig : kLittle, 4);
    return 0;
}
