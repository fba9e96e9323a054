// What it costs to turn away two hostile files: a 1 GiB sparse file named as a skeleton, and a
// JPEG of a few hundred bytes whose header declares 8192 x 8192 pixels. Each case runs in a
// child process of its own, so the peak memory printed is that case's alone.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/spine/SkeletonJson.h"

namespace {

using namespace engine;

// A small JPEG whose frame header is rewritten to declare width x height; the decoder fills
// what the scan does not cover.
std::vector<uint8_t> jpegDeclaring(int width, int height) {
    std::vector<uint8_t> rgb(16 * 16 * 3, 128);
    RefPtr<Image> small = RefPtr<Image>::adopt(new Image());
    std::vector<uint8_t> jpeg;
    if (!small->initWithRawData(rgb.data(), rgb.size(), 16, 16, 3, false) || !small->encodeJpeg(&jpeg, 10)) return {};
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height & 0xFF);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

void measure(const char* name, const std::function<std::string()>& run) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        logSetSink([](LogPriority, const std::string&, const std::string&) {});
        std::string outcome = run();
        std::printf("  %-34s %s\n", name, outcome.c_str());
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-34s %9.1f ms   peak RSS %8.1f MB\n", "", ms, usage.ru_maxrss / 1024.0);
}

}  // namespace

int main() {
    char folder[] = "/tmp/tamvo-limits-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const std::string dir = std::string(folder) + "/";
    const std::string sparse = dir + "skeleton.json";
    {
        std::ofstream(sparse).close();
        if (::truncate(sparse.c_str(), 1LL << 30) != 0) return 1;
    }
    const std::vector<uint8_t> bomb = jpegDeclaring(8192, 8192);
    FileUtils::getInstance()->setDefaultResourceRootPath(dir);

    std::printf("1 GiB sparse file, %zu-byte JPEG declaring 8192x8192\n", bomb.size());
    measure("skeleton reader, sparse file", [] {
        spine::SkeletonJson reader(nullptr);
        reader.readSkeletonDataFile("skeleton.json");
        return "refused: " + reader.getError();
    });
    measure("getDataFromFile, sparse file", [] {
        return std::to_string(FileUtils::getInstance()->getDataFromFile("skeleton.json").size()) + " bytes read";
    });
    measure("image decode, JPEG bomb", [&bomb] {
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        const bool ok = image->initWithImageData(bomb.data(), bomb.size());
        return ok ? "decoded " + std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight())
                  : std::string("refused");
    });
    std::remove(sparse.c_str());
    ::rmdir(folder);
    return 0;
}
