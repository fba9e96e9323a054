// Reads arbitrary bytes as a path property list and samples every curve; the entries of a
// curve never outnumber its indices, and sampling stays within its per-segment bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "framework/platform/HZUtilsTools.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto curves = HZUtilsTools::preReadBezierPlistData(data, size);
    size_t segments = 0;
    for (const auto& curve : curves) {
        if (curve.size() > size) std::abort();
        if (!curve.empty()) segments += curve.size() - 1;
    }
    // Sampling is linear in the segments; keep each run short.
    if (segments > 64) return 0;
    for (float spacing : {0.0f, 25.0f}) {
        auto lists = HZUtilsTools::bezierPointsFromCurves(curves, spacing, 16);
        if (lists.size() != curves.size()) std::abort();
        for (size_t i = 0; i < lists.size(); ++i) {
            size_t n = curves[i].size();
            size_t bound = n == 0 ? 0 : (n - 1) * HZUtilsTools::kMaxPointsPerSegment + 1;
            if (lists[i].size() > bound || (n > 0 && lists[i].empty())) std::abort();
        }
    }
    return 0;
}
