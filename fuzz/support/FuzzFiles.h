#pragma once

// What the file-reading fuzz targets share: silent logs, one scratch folder per process (in
// memory where the system offers it), and writing an input under a name there.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline void quietLogs() {
    engine::logSetSink({});
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
}

// The scratch folder, ending with "/"; made on first use, removed when the process exits
// normally (a crashed run leaves it for its files to be looked at).
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/tamvo-fuzz-XXXXXX" : "/tmp/tamvo-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        return pattern + "/";
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return true;
    }();
    (void)cleanup;
    return folder;
}

// Writes `size` bytes to `name` in the scratch folder and returns the full path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratchFolder() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);
    return path;
}

inline std::string writeScratch(const std::string& name, const std::string& text) {
    return writeScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace fuzz
