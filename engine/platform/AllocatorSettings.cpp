#include "engine/platform/AllocatorSettings.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"

namespace engine {

namespace {

#if defined(__GLIBC__)
// The heap top may hold this much free memory before it is given back.
constexpr int kTrimThreshold = 64 << 20;
// Each time the heap grows it grows by this much more than asked, so small growth steps do
// not each cost a system call.
constexpr int kTopPad = 4 << 20;
// Blocks below this come from the heap (glibc's largest allowed value on 64-bit systems is 32
// MiB); the driver's per-draw scratch memory then never goes through mmap and munmap.
constexpr int kMmapThreshold = 32 << 20;

bool apply() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.")) {
        ENGINE_LOGI("Allocator", "GLIBC_TUNABLES sets malloc tunables; the frame settings are not applied");
        return false;
    }
    const bool ok = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 &&
                    mallopt(M_TOP_PAD, kTopPad) == 1;
    if (!ok) ENGINE_LOGW("Allocator", "the heap settings were refused; frames may fault their memory in");
    return ok;
}
#else
bool apply() {
    return false;
}
#endif

}  // namespace

bool applyFrameAllocatorSettings() {
    static std::once_flag once;
    bool applied = false;
    std::call_once(once, [&applied] { applied = apply(); });
    return applied;
}

}  // namespace engine
