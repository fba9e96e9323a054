// Texture cache figures for background loads, by the number of loader threads:
//   1. the pictures of "game/json/game.json" (as the layout preloader collects them), all
//      asked for at once from an empty cache: the time until every one is decoded, and until
//      every one is uploaded and called back;
//   2. small pictures asked for right behind two large ones (the skeleton atlas pages): the
//      time until the last small one is called back, and until the large ones are.
// Prints medians; takes no arguments. Needs the asset pack (build/assets).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/HZLayerJsonPreload.h"

using namespace engine;
using bench::median;

namespace {

constexpr const char* kLayout = "game/json/game.json";
const char* const kLarge[] = {"game/skeleton/dog/dog.png", "game/skeleton/dog/dog2.png"};
constexpr int kRounds = 9;

struct Batch {
    double decoded = 0;  // every picture decoded (waitForLoader returned)
    double done = 0;     // every picture uploaded and called back
};

Batch loadBatch(TextureCache* cache, const std::vector<std::string>& pictures) {
    cache->removeAllTextures();
    size_t called = 0;
    const double t0 = Clock::nowSeconds();
    for (const std::string& picture : pictures) {
        cache->addImageAsync(
            picture, [&called](Texture2D*) { ++called; }, [&called](const std::string&) { ++called; });
    }
    cache->waitForLoader();
    Batch batch;
    batch.decoded = Clock::nowSeconds() - t0;
    cache->processAsyncResults();
    batch.done = Clock::nowSeconds() - t0;
    if (called != pictures.size()) std::fprintf(stderr, "%zu of %zu called back\n", called, pictures.size());
    return batch;
}

struct Behind {
    double lastSmall = 0;
    double lastLarge = 0;
};

// The main thread takes results as soon as they are there, as a frame loop at a high rate would.
Behind smallBehindLarge(TextureCache* cache, const std::vector<std::string>& small) {
    cache->removeAllTextures();
    Behind result;
    size_t smallLeft = small.size(), largeLeft = std::size(kLarge);
    const double t0 = Clock::nowSeconds();
    for (const char* large : kLarge) {
        cache->addImageAsync(large, [&](Texture2D*) {
            if (--largeLeft == 0) result.lastLarge = Clock::nowSeconds() - t0;
        });
    }
    for (const std::string& picture : small) {
        cache->addImageAsync(picture, [&](Texture2D*) {
            if (--smallLeft == 0) result.lastSmall = Clock::nowSeconds() - t0;
        });
    }
    while (cache->getPendingAsyncCount() > 0) {
        cache->processAsyncResults();
        std::this_thread::yield();  // leaves the lock to the loader threads between looks
    }
    return result;
}

}  // namespace

int main() {
    bench::quietLogs();
    RefPtr<SdlGLView> view = bench::openHeadlessView(64, 64);
    if (!view) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    if (!FileUtils::getInstance()->isFileExist(kLayout) || !FileUtils::getInstance()->isFileExist(kLarge[0])) {
        std::fprintf(stderr, "the asset pack is missing (%s)\n", kLayout);
        return 1;
    }
    PreloadJsonResourceInfo info;
    info.task = std::make_unique<PreloadInfo>();
    info.task->file = kLayout;
    HZLayerJsonPreload::parseJson(&info);
    const std::vector<std::string> pictures(info.images.begin(), info.images.end());
    const std::vector<std::string> small(pictures.begin(), pictures.begin() + std::min<size_t>(20, pictures.size()));

    TextureCache* cache = TextureCache::getInstance();
    cache->setMainThreadPoster({});  // results taken here, not at the director's next frame
    std::printf("background loads (medians of %d; default thread count here: %u)\n", kRounds,
                TextureCache::defaultLoaderThreadCount());
    std::printf("threads | %zu layout pictures: decoded   called back | %zu small behind 2 large: small done  large done\n",
                pictures.size(), small.size());
    for (unsigned threads : {1u, 2u, 3u, 4u, 6u}) {
        cache->setLoaderThreadCount(threads);
        loadBatch(cache, pictures);  // warms the file system cache and starts the threads
        std::vector<double> decoded, done, lastSmall, lastLarge;
        for (int round = 0; round < kRounds; ++round) {
            const Batch batch = loadBatch(cache, pictures);
            decoded.push_back(batch.decoded);
            done.push_back(batch.done);
            const Behind behind = smallBehindLarge(cache, small);
            lastSmall.push_back(behind.lastSmall);
            lastLarge.push_back(behind.lastLarge);
        }
        std::printf("%7u | %29.1f ms %9.1f ms | %31.1f ms %8.1f ms\n", threads, median(decoded) * 1000,
                    median(done) * 1000, median(lastSmall) * 1000, median(lastLarge) * 1000);
    }
    cache->removeAllTextures();
    TextureCache::destroyInstance();
    Director::getInstance()->setOpenGLView(nullptr);
    return 0;
}
