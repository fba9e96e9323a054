#pragma once

// Access to the generated asset pack for the pack's checks: its folder, file reading, picture
// decoding, and a capture of the engine's log lines (readers report skipped content there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

namespace assets_test {

// The pack is written by the build into <binary dir>/assets. Without TAMVO_BINARY_DIR the
// tests run in the binary dir (as CTest starts them). Always absolute: the engine's file
// utilities resolve relative names against their own resource root.
inline std::string packRoot() {
    const char* dir = std::getenv("TAMVO_BINARY_DIR");
    std::filesystem::path base = (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::current_path();
    return std::filesystem::absolute(base / "assets").string() + "/";
}

inline std::string packPath(const std::string& relative) {
    return packRoot() + relative;
}

inline bool packHas(const std::string& relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(packPath(relative), ec);
}

inline std::string readPackFile(const std::string& relative) {
    std::ifstream in(packPath(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The decoded picture, or null when the file is missing or does not decode.
inline engine::RefPtr<engine::Image> loadPicture(const std::string& relative) {
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(packPath(relative))) return nullptr;
    return image;
}

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::logSetSink([this](engine::LogPriority, const std::string& tag, const std::string& text) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(tag + ": " + text);
        });
    }
    ~LogCapture() { engine::logSetSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    std::string joined() const {
        std::string all;
        for (const std::string& l : lines()) all += l + "\n";
        return all;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// Whether the pack has been generated at all. Every check starts with
// ASSERT_TRUE(packPresent()), so that without a pack it stops at once with this one message
// (build the `assets` target), and every other failure message is about drift, not about a
// missing build step.
inline testing::AssertionResult packPresent() {
    std::error_code ec;
    if (std::filesystem::is_directory(packRoot(), ec)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no asset pack at " << packRoot() << " (build the `assets` target)";
}

}  // namespace assets_test
