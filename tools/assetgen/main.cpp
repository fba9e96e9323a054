// assetgen: writes the stand-in asset pack of the game.
//
//   assetgen [--font TTF] [--threads N] OUTDIR
//   assetgen [--font TTF] --contact-sheet OUT.png [--width PIXELS] [--scale FACTOR]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Draw.h"
#include "Tasks.h"

#if defined(__SANITIZE_THREAD__)
#define ASSETGEN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ASSETGEN_TSAN 1
#endif
#endif
#ifdef ASSETGEN_TSAN
// Each task draws on surfaces of its own; the only objects threads share are the pack (behind
// its mutex) and the font face (cairo locks it). cairo itself, not built with the sanitizer,
// recycles patterns and paths between threads through lock-free free lists whose atomics the
// sanitizer cannot see, and every report inside it is that recycling.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcairo.so\n";
}
#endif

namespace assetgen {

Tasks allTasks() {
    Tasks tasks;
    addLayoutTasks(tasks);
    addInfoDialogTasks(tasks);
    addDogTasks(tasks);
    addPropSkeletonTasks(tasks);
    addSceneSkeletonTasks(tasks);
    addItemTasks(tasks);
    addWardrobeTasks(tasks);
    addToolPictureTasks(tasks);
    addUiPictureTasks(tasks);
    addBackgroundTasks(tasks);
    addGameUiTasks(tasks);
    addCleanPictureTasks(tasks);
    addParticleTasks(tasks);
    addSoundTasks(tasks);
    addFontTasks(tasks);
    addModelTasks(tasks);
    return tasks;
}

void runTasks(const Tasks& input, Pack& pack, unsigned threads) {
    std::vector<const Task*> order;
    for (const Task& t : input) order.push_back(&t);
    std::stable_sort(order.begin(), order.end(), [](const Task* a, const Task* b) { return a->weight > b->weight; });
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < order.size(); i = next++) order[i]->run(pack);
    };
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}

}  // namespace assetgen

int main(int argc, char** argv) {
    using namespace assetgen;
    std::string font = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    std::string outDir, sheet;
    int sheetWidth = 2400;
    double sheetScale = 1.0;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--font")
            font = value();
        else if (a == "--contact-sheet")
            sheet = value();
        else if (a == "--width")
            sheetWidth = std::max(200, std::atoi(value().c_str()));
        else if (a == "--scale")
            sheetScale = std::clamp(std::atof(value().c_str()), 0.05, 1.0);
        else if (a == "--threads")
            threads = unsigned(std::clamp(std::atoi(value().c_str()), 1, 64));
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            return 2;
        } else
            outDir = a;
    }
    if (outDir.empty() == sheet.empty()) {
        std::fprintf(stderr,
                     "usage: assetgen [--font TTF] [--threads N] OUTDIR\n"
                     "       assetgen [--font TTF] --contact-sheet OUT.png [--width PIXELS] [--scale FACTOR]\n");
        return 2;
    }
    setCjkFontPath(font);
    auto start = std::chrono::steady_clock::now();
    Tasks tasks = allTasks();
    if (!sheet.empty()) {
        Tasks visual;
        for (const Task& t : tasks)
            if (t.visual) visual.push_back(t);
        Pack pack("", false, true);
        runTasks(visual, pack, threads);
        if (!writeContactSheet(pack, sheet, sheetWidth, sheetScale)) return 1;
        std::printf("assetgen: contact sheet %s\n", sheet.c_str());
        return 0;
    }
    Pack pack(outDir, true, false);
    runTasks(tasks, pack, threads);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files, %.1f MB in %s (%.1f s, %u threads)\n", pack.files().size(),
                double(pack.totalBytes()) / (1024.0 * 1024.0), outDir.c_str(), seconds, threads);
    return pack.failed() ? 1 : 0;
}
