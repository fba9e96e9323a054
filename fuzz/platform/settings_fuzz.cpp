// The stored-settings text: any bytes give entries (all of a good file, the whole ones before
// the fault of a broken one) that survive a write and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/platform/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    std::string error;
    if (!engine::parseSettings(data, size, &values, &error) && error.empty()) __builtin_trap();
    std::string text = engine::formatSettings(values);
    std::map<std::string, std::string> again;
    if (!engine::parseSettings(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &again, &error)) {
        __builtin_trap();
    }
    if (again != values) __builtin_trap();
    if (engine::formatSettings(again) != text) __builtin_trap();
    return 0;
}
