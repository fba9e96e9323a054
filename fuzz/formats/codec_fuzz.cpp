// Base64 and inflate on arbitrary bytes: decoding must not crash, encoding must round-trip,
// and inflating must respect the output limit, also for streams hidden in base64 text (the
// way tiled maps carry their layers).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"

namespace {

constexpr size_t kLimit = 1 << 20;

void inflateChecked(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    engine::InflateStatus status = engine::inflateData(data, size, kLimit, &out);
    if (status == engine::InflateStatus::Ok ? out.size() > kLimit : !out.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> decoded;
    if (engine::base64Decode(text, &decoded)) {
        if (engine::base64Encode(decoded.data(), decoded.size()).size() != (decoded.size() + 2) / 3 * 4) {
            std::abort();
        }
        inflateChecked(decoded.data(), decoded.size());
    }
    std::vector<uint8_t> roundTrip;
    if (!engine::base64Decode(engine::base64Encode(data, size), &roundTrip)) std::abort();
    if (roundTrip != std::vector<uint8_t>(data, data + size)) std::abort();
    inflateChecked(data, size);
    return 0;
}
