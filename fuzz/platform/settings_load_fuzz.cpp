// The stored settings read from their file, saved and read again: whatever the file holds,
// what was read survives the save, and a file that did not parse is kept byte for byte
// beside the new one.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsFile.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/support/FuzzFiles.h"

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("UserDefault.xml", data, size);
    const std::string broken = path + ".broken";
    ::unlink(broken.c_str());

    std::map<std::string, std::string> expected;
    std::string error;
    const bool parses = engine::parseSettings(data, size, &expected, &error);

    engine::UserDefault* settings = engine::UserDefault::getInstance();
    for (const auto& [key, value] : expected) {
        if (settings->getStringForKey(key, value + "?") != value) std::abort();
    }
    settings->setStringForKey("fuzz", "1");
    if (!settings->flush()) std::abort();
    engine::UserDefault::destroyInstance();

    if (!parses && size > 0 && readWhole(broken) != std::string(reinterpret_cast<const char*>(data), size)) {
        std::abort();
    }
    settings = engine::UserDefault::getInstance();
    for (const auto& [key, value] : expected) {
        if (key != "fuzz" && settings->getStringForKey(key, value + "?") != value) std::abort();
    }
    if (settings->getStringForKey("fuzz") != "1") std::abort();
    engine::UserDefault::destroyInstance();
    return 0;
}
