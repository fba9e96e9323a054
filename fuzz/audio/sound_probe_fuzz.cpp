// The sound-file header probe: any file gives its size and either no length or a finite,
// non-negative one.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/SoundProbe.h"
#include "fuzz/support/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The probe tells the kinds apart by content alone.
    std::string path = fuzz::writeScratch("sound", data, size);
    engine::SoundInfo info = engine::probeSoundFile(path);
    if (info.fileSize != static_cast<int64_t>(size)) std::abort();
    if (info.durationSeconds != -1.0 && !(std::isfinite(info.durationSeconds) && info.durationSeconds >= 0)) {
        std::abort();
    }
    (void)engine::isLongSound(info);
    return 0;
}
