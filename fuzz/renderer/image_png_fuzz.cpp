/*
 * Runs the input through the shared image check as a PNG, with its eight-byte signature prepended
 * when missing.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/renderer/ImageFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fuzzImageDecode(data, size, kSignature, sizeof(kSignature));
    return 0;
}
