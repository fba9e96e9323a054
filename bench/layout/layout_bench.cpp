// Layout figures, on "game/json/game.json" of the generated asset pack:
//   1. building the layout (HZLayerJson::create: read, parse, every node made and set up) with
//      its pictures already in the texture cache, as a ratio to RapidJSON's own DOM parse of
//      the same bytes (rapidjson::Document::Parse);
//   2. preloading the layout (HZLayerJsonPreload: two workers, the pictures through the
//      texture cache's loader threads, the skeletons read on a worker and finished on the main
//      thread), as a ratio to loading the same pictures and skeletons one after another on
//      the main thread. Both start from empty texture and skeleton caches each round. The
//      preload is timed to the frame that sees it complete and to its completion notification.
// Prints its figures (medians); takes no arguments. Needs the asset pack (build/assets).

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/formats/Json.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "bench/support/BenchSupport.h"

using namespace engine;
using bench::median;

namespace {

constexpr const char* kLayout = "game/json/game.json";
constexpr int kBuildRounds = 60;
constexpr int kParseRounds = 600;
constexpr int kLoadRounds = 7;

void emptyCaches() {
    AutoreleasePool::current().clear();
    HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

double buildOnce(int* nodes) {
    const double t0 = Clock::nowSeconds();
    HZLayerJson* layout = HZLayerJson::create(kLayout);
    const double t1 = Clock::nowSeconds();
    if (!layout) return -1.0;
    *nodes = layout->getSubNodeCount();
    AutoreleasePool::current().clear();
    return t1 - t0;
}

double engineParseOnce(const std::string& text) {
    const double t0 = Clock::nowSeconds();
    std::unique_ptr<JsonDocument> doc = JsonDocument::create(text);
    const double t1 = Clock::nowSeconds();
    return doc ? t1 - t0 : -1.0;
}

double parseOnce(const std::string& text) {
    const double t0 = Clock::nowSeconds();
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    const double t1 = Clock::nowSeconds();
    if (doc.HasParseError()) return -1.0;
    return t1 - t0;
}

struct Preload {
    double seconds = 0;  // until the frame loop saw it complete (the frame after the notification)
    double notified = 0;  // until the last completion notification
    double longestFrame = 0;  // the main thread's longest frame while it ran
};

// One preload of the layout from empty caches, driving frames at 60 per second (as the game
// does) until it has completed.
Preload preloadOnce(Director* director, size_t* tasks) {
    emptyCaches();
    int started = 0, completed = 0;
    EventDispatcher* dispatcher = director->getEventDispatcher();
    auto onStart = dispatcher->addCustomEventListener(HZLayerJsonPreload::kStartNotification, [&](EventCustom*) { ++started; });
    Preload result;
    double t0 = 0;
    auto onDone = dispatcher->addCustomEventListener(HZLayerJsonPreload::kCompleteNotification, [&](EventCustom*) {
        ++completed;
        result.notified = Clock::nowSeconds() - t0;
    });
    t0 = Clock::nowSeconds();
    HZLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
    double nextFrame = t0;
    while (completed < started || HZLayerJsonPreload::getInstance()->getTaskCount() > 0) {
        const double frameStart = Clock::nowSeconds();
        director->mainLoop();
        const double frameEnd = Clock::nowSeconds();
        result.longestFrame = std::max(result.longestFrame, frameEnd - frameStart);
        nextFrame += 1.0 / 60.0;
        if (nextFrame > frameEnd) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame - frameEnd));
    }
    result.seconds = Clock::nowSeconds() - t0;
    dispatcher->removeEventListener(onStart);
    dispatcher->removeEventListener(onDone);
    *tasks = static_cast<size_t>(started);
    return result;
}

// The same pictures and skeletons, one after another on the main thread, from empty caches.
double sequentialOnce(const PreloadJsonResourceInfo& info) {
    emptyCaches();
    const double t0 = Clock::nowSeconds();
    for (const std::string& image : info.images) TextureCache::getInstance()->addImage(image);
    for (const auto& [skeleton, atlas] : info.skeletons) HZSkeletonDataCache::getInstance()->addSkeletonData(skeleton, atlas);
    return Clock::nowSeconds() - t0;
}

}  // namespace

int main() {
    bench::quietLogs();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RefPtr<SdlGLView> view = bench::openHeadlessView(540, 960);
    if (!view) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(kLayout)) {
        std::fprintf(stderr, "the asset pack is missing (%s)\n", kLayout);
        return 1;
    }
    const std::string text = files->getStringFromFile(kLayout);

    // 1. Building, pictures cached (the first build fills the cache).
    int nodes = 0;
    if (buildOnce(&nodes) < 0) {
        std::fprintf(stderr, "%s could not be built\n", kLayout);
        return 1;
    }
    std::vector<double> builds, parses, engineParses;
    for (int i = 0; i < kBuildRounds; ++i) builds.push_back(buildOnce(&nodes));
    for (int i = 0; i < kParseRounds; ++i) parses.push_back(parseOnce(text));
    for (int i = 0; i < kParseRounds; ++i) engineParses.push_back(engineParseOnce(text));
    const double build = median(builds), parse = median(parses);
    std::printf("%s: %zu bytes, %d named nodes\n", kLayout, text.size(), nodes);
    std::printf("build (pictures cached)      %8.3f ms\n", build * 1000);
    std::printf("  of which the engine's parse %7.3f ms\n", median(engineParses) * 1000);
    std::printf("RapidJSON DOM parse          %8.3f ms\n", parse * 1000);
    std::printf("build / parse ratio          %8.2f   (aim <= 2)\n", build / parse);

    // 2. Preloading on the workers against the main thread alone.
    PreloadJsonResourceInfo info;
    info.task = std::make_unique<PreloadInfo>();
    info.task->file = kLayout;
    HZLayerJsonPreload::parseJson(&info);
    std::vector<double> preloads, notified, frames, sequentials;
    size_t tasks = 0;
    preloadOnce(director, &tasks);  // warms the file system cache and starts the workers
    for (int i = 0; i < kLoadRounds; ++i) {
        const Preload p = preloadOnce(director, &tasks);
        preloads.push_back(p.seconds);
        notified.push_back(p.notified);
        frames.push_back(p.longestFrame);
        sequentials.push_back(sequentialOnce(info));
    }
    const double preload = median(preloads), sequential = median(sequentials);
    std::printf("%zu pictures, %zu skeletons, %zu task(s) with nested layouts\n", info.images.size(), info.skeletons.size(),
                tasks);
    std::printf("preload, two workers         %8.3f ms\n", preload * 1000);
    std::printf("one by one on the main thread%8.3f ms\n", sequential * 1000);
    std::printf("preload / sequential ratio   %8.2f   (aim <= 0.6)\n", preload / sequential);
    // The loop above notices the completion only at its next frame, up to 1/60 s after it.
    std::printf("  to the completion notification %6.3f ms, ratio %.2f\n", median(notified) * 1000,
                median(notified) / sequential);
    std::printf("longest main-thread frame while preloading %.3f ms (one by one: the whole %.3f ms)\n",
                median(frames) * 1000, sequential * 1000);

    emptyCaches();
    director->end();
    director->mainLoop();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    director->setOpenGLView(nullptr);
    return 0;
}
