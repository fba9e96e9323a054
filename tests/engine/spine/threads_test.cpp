#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SpineTestSupport.h"
#include "engine/spine/Animation.h"

namespace engine::spine {
namespace {

// Skeleton data is read on loader threads while the main thread reads too: the readers share
// nothing but the page-loader hook, so concurrent reads must all succeed alike.
TEST(SpineThreadsTest, ConcurrentReadsOfAtlasAndSkeletonData) {
    const char* json = R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 3}],
        "slots": [{"name": "s", "bone": "b", "attachment": "head"}],
        "skins": {"default": {"s": {"head": {"width": 16, "height": 16}}}},
        "animations": {"a": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]}}}}})";
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                auto atlas = Atlas::createWithoutTextures(test::kFixtureAtlas);
                if (!atlas) continue;
                auto reader = SkeletonJson::create(atlas.get());
                auto data = reader->readSkeletonData(json);
                if (data && data->findAnimation("a") && data->defaultSkin) ++loaded;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(loaded.load(), 80);
}

}  // namespace
}  // namespace engine::spine
