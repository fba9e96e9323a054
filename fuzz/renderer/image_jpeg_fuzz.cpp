/*
 * Runs the input through the shared image check as a JPEG, with the signature prepended when
 * missing.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/renderer/ImageFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[3] = {0xFF, 0xD8, 0xFF};
    fuzzImageDecode(data, size, kSignature, sizeof(kSignature));
    return 0;
}
