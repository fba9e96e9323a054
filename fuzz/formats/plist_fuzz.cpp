// Reads arbitrary bytes as a property list and walks the value through every accessor;
// every key of a map must be found again by look-up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/formats/Plist.h"

namespace {

void walk(const engine::PlistValue& value, int depth) {
    if (depth > engine::PlistValue::kMaxDepth + 1) std::abort();
    volatile double sink = value.asReal() + value.asInt() + static_cast<double>(value.asFloat()) +
                           static_cast<double>(value.asInteger()) + value.asBool() +
                           static_cast<double>(value.asDate()) + value.getData().size() + value.asString().size();
    (void)sink;
    for (const engine::PlistEntry& entry : value.getMap()) {
        if (value.find(entry.key) != &entry.value) std::abort();
        walk(entry.value, depth + 1);
    }
    for (size_t i = 0; i < value.getArray().size(); ++i) {
        if (&value.at(i) != &value.getArray()[i]) std::abort();
        walk(value.at(i), depth + 1);
    }
    if (!value.at(value.getSize()).isNone()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PlistValue value = engine::PlistValue::readBytes(data, size);
    walk(value, 0);
    return 0;
}
