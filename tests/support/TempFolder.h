#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::test {

// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes away. path() ends with "/".
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/tamvo-test-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern + "/";
    }
    ~TempFolder() {
        if (_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace engine::test
