/*
 * Checks how parsed skeletons are stored, shared and let go by the cache, which is keyed by the
 * name of the JSON file. An entry gets in directly through addSkeletonData, or in two steps:
 * parseSkeletonData works without textures and may run on a worker, addParsedSkeletonData queues
 * the result, and finishParsedSkeletonData or an add of the same key completes it on the main
 * thread. The cache and each node hold references of their own, so removing an entry does not pull
 * the data from under a live node. The cache is a singleton, and the fixture's teardown empties it
 * after each test.
 */
#include <atomic>
#include <thread>

#include "SkeletonTestSupport.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"

namespace skeletontest {
namespace {

using DataCacheTest = SkeletonTest;

TEST_F(DataCacheTest, TheFirstAtlasWinsAndTheSecondIsNeverRead) {
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    HZSkeletonData* first = cache->addSkeletonData("pet.json", "pet.atlas");
    ASSERT_NE(first, nullptr);
    // The one reference is the cache's own; the pointer returned here does not add to it.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // Created after the first add, so it hears the second one only. Trying to read missing.atlas
    // would log a failure line, and the silence shows that the key was found first.
    HZLog log;
    EXPECT_EQ(cache->addSkeletonData("pet.json", "missing.atlas"), first);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(cache->getSkeletonData("pet.json"), first);
    EXPECT_EQ(cache->getSkeletonData("other.json"), nullptr);
}

TEST_F(DataCacheTest, FailuresLogOneLineAndStoreNothing) {
    ASSERT_TRUE(files.addText("broken.json", "{ not json"));
    struct Case {
        const char* json;
        const char* atlas;
        const char* line;
    };
    const Case cases[] = {
        {"pet.json", "missing.atlas", "create spine atlas failed: pet.json, missing.atlas"},
        {"broken.json", "pet.atlas", "create spine data failed: broken.json, pet.atlas"},
        {"missing.json", "pet.atlas", "create spine data failed: missing.json, pet.atlas"},
    };
    for (const Case& c : cases) {
        // A new log for each case keeps the line of an earlier failure from satisfying a later
        // one.
        HZLog log;
        EXPECT_EQ(HZSkeletonDataCache::getInstance()->addSkeletonData(c.json, c.atlas), nullptr) << c.json;
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(log.lines.empty()) << c.json;
        EXPECT_EQ(log.lines.back(), c.line);
        // A stored failure would be returned by every later add under that name, even once the
        // files are good.
        EXPECT_EQ(HZSkeletonDataCache::getInstance()->getSkeletonDataCount(), 0u);
    }
}

TEST_F(DataCacheTest, RemovalKeepsALiveNodePlayingAndTheNextCreateReadsAgain) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    HZSkeletonData* first = node->getSharedData();
    // One reference belongs to the cache and one to the node; the removal below gives up the
    // cache's.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    node->playAnimation("walk", true);
    HZSkeletonDataCache::getInstance()->removeSkeletonData("pet.json");
    HZSkeletonDataCache::getInstance()->removeSkeletonData("pet.json");  // absent: nothing
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // The animation now runs on data that the node alone keeps alive.
    harness().run(0.3);
    EXPECT_EQ(node->getPlayingAnimationName(), "walk");
    HZSkeletonAnimation* again = addPet();
    ASSERT_NE(again, nullptr);
    // The first data still exists, held by the first node, so its address cannot have been reused
    // and different pointers do mean a second read.
    EXPECT_NE(again->getSharedData(), first);
}

TEST_F(DataCacheTest, UnusedRemovalKeepsEntriesInUse) {
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    ASSERT_TRUE(files.addText("toy.json", kJson));
    // No node is made from toy.json, so the cache holds the only reference to it; pet.json is also
    // held by the node below.
    ASSERT_NE(cache->addSkeletonData("toy.json", "pet.atlas"), nullptr);
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    cache->removeUnusedSkeletonData();
    EXPECT_EQ(cache->getSkeletonData("toy.json"), nullptr);
    EXPECT_NE(cache->getSkeletonData("pet.json"), nullptr);
    // After this the node must not be used any more: the step below may destroy it, and with it
    // goes the second reference to the data.
    node->removeFromParent();
    harness().step();  // the autorelease pool lets the node go
    cache->removeUnusedSkeletonData();
    EXPECT_EQ(cache->getSkeletonData("pet.json"), nullptr);
}

TEST_F(DataCacheTest, StoringUnderATakenKeyTakesNothingOver) {
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    HZSkeletonData* existing = cache->addSkeletonData("pet.json", "pet.atlas");
    ASSERT_NE(existing, nullptr);
    auto atlas = engine::spine::Atlas::createWithoutTextures(kAtlas);
    // The data is read against this atlas, so the two are handed over together.
    auto data = engine::spine::SkeletonJson::create(atlas.get())->readSkeletonData(kJson);
    ASSERT_NE(data, nullptr);
    // std::move only offers the pointers. A refused call has to leave both with the caller, and
    // the store under "geometry" below depends on that.
    EXPECT_FALSE(cache->addSkeletonData("pet.json", std::move(data), std::move(atlas)));
    EXPECT_NE(data, nullptr);
    EXPECT_NE(atlas, nullptr);
    EXPECT_EQ(cache->getSkeletonData("pet.json"), existing);
    EXPECT_TRUE(cache->addSkeletonData("geometry", std::move(data), std::move(atlas)));
    EXPECT_EQ(cache->getSkeletonDataCount(), 2u);
}

// The worker half never touches a texture or a reference count; the main thread takes the
// pages and stores the entry, and a main-thread add of a queued key does not read again.
TEST_F(DataCacheTest, ParsedOnAWorkerFinishedOnTheMainThread) {
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    std::unique_ptr<HZParsedSkeletonData> parsed;
    // The thread is joined at once. What matters is that parsing happens off the main thread, not
    // that the two overlap.
    std::thread worker([&parsed] { parsed = HZSkeletonDataCache::parseSkeletonData("pet.json", "pet.atlas"); });
    worker.join();
    ASSERT_NE(parsed, nullptr);
    for (const auto& page : parsed->atlas->getPages()) EXPECT_EQ(page.texture, nullptr);
    cache->addParsedSkeletonData(std::move(parsed));
    // Queued is not stored: a lookup does not see the entry before it has been finished.
    EXPECT_EQ(cache->getSkeletonData("pet.json"), nullptr);
    // The add finds the key in the queue and finishes that entry, textures included. The atlas
    // name given here does not exist, so reading again would fail.
    HZSkeletonData* entry = cache->addSkeletonData("pet.json", "never-read.atlas");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->getAtlas()->getPages()[0].texture, nullptr);
    // The add above has already taken the only queued entry, so nothing is left to finish.
    EXPECT_EQ(cache->finishParsedSkeletonData(), 0);

    // A page whose picture differs from the size the atlas states does not take it; the
    // skeleton is stored all the same and that page's attachments draw nothing.
    std::string small = kAtlas;
    // 8 is the length of "page.png". The size line stays at 64,64, while the picture written below
    // is 32 × 32.
    small.replace(small.find("page.png"), 8, "tiny.png");
    ASSERT_TRUE(files.addText("small.atlas", small));
    ASSERT_TRUE(files.addText("toy.json", kJson));
    ASSERT_TRUE(files.addPicture("tiny.png", 32, 32, engine::Color4B(0, 0, 255, 255)));
    auto mismatched = HZSkeletonDataCache::parseSkeletonData("toy.json", "small.atlas");
    ASSERT_NE(mismatched, nullptr);
    cache->addParsedSkeletonData(std::move(mismatched));
    EXPECT_EQ(cache->finishParsedSkeletonData(), 1);
    HZSkeletonData* toy = cache->getSkeletonData("toy.json");
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->getAtlas()->getPages()[0].texture, nullptr);
}

// One page that cannot be had (a broken picture, a name leading out of the asset folders, a
// missing file) costs only its own attachments: the skeleton loads, on the main thread and
// through the worker, the body (on the good page) draws and the hat (on the bad one) does not.
TEST_F(DataCacheTest, ABadPageCostsOnlyItsOwnAttachments) {
    // The file begins with the PNG signature, but what follows is not a PNG.
    ASSERT_TRUE(files.addText("broken.png", "\x89PNG\r\n\x1a\nnot really a picture"));
    std::string atlasText = std::string(kAtlas) +
                            "\nHATPAGE\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                            "hat\n  rotate: false\n  xy: 0, 0\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";
    // The hat region of the first page goes; only the second page has one.
    atlasText.replace(atlasText.find("hat\n  rotate: false\n  xy: 32, 0"), 3, "unused");
    // Blue, so that the hat can be told from the red body by its pixel.
    ASSERT_TRUE(files.addPicture("hat.png", 64, 64, engine::Color4B(0, 0, 255, 255)));
    struct Case {
        const char* page;
        bool worker;
        bool good;
    };
    const Case cases[] = {{"hat.png", false, true},          {"broken.png", false, false},
                          {"broken.png", true, false},       {"../../../../etc/passwd", false, false},
                          {"/etc/passwd", true, false},      {"absent.png", false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The cache goes by the JSON name; with one name for all cases the later ones would get
        // the first case's entry back.
        const std::string name = "two" + std::to_string(n++);
        std::string text = atlasText;
        text.replace(text.find("HATPAGE"), 7, c.page);
        ASSERT_TRUE(files.addText(name + ".atlas", text));
        ASSERT_TRUE(files.addText(name + ".json", kJson));
        std::vector<std::string> warnings;
        // Installed before either way of loading, since a page may be reported in the worker half
        // or when it is finished.
        engine::logSetSink([&](engine::LogPriority priority, const std::string&, const std::string& line) {
            if (priority >= engine::LogPriority::Warn) warnings.push_back(line);
        });
        HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
        if (c.worker) {
            // Takes the two-step path, here on one thread. createWithFile below then finds the
            // entry in the cache and does not load it again.
            cache->addParsedSkeletonData(HZSkeletonDataCache::parseSkeletonData(name + ".json", name + ".atlas"));
            EXPECT_EQ(cache->finishParsedSkeletonData(), 1);
        }
        HZSkeletonAnimation* node = HZSkeletonAnimation::createWithFile(name + ".json", name + ".atlas");
        // The sink refers to warnings, which ends with this iteration, so it has to go before the
        // first ASSERT that can leave the test.
        engine::logSetSink(nullptr);
        ASSERT_NE(node, nullptr);
        const auto& pages = node->getSharedData()->getAtlas()->getPages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].texture, nullptr);
        EXPECT_EQ(pages[1].texture != nullptr, c.good);
        bool named = false;
        // A bad page has to be named in a warning so that it can be found; the good page must not
        // be mentioned at all.
        for (const std::string& line : warnings) named = named || line.find(c.page) != std::string::npos;
        EXPECT_EQ(named, !c.good);
        node->setPosition(engine::Vec2(300, 300));
        scene->addChild(node);
        harness().step();
        // A spot away from the skeleton gives the background colour, which is what a missing hat
        // must leave.
        const engine::Color4B empty = harness().readPixelAt(engine::Vec2(100, 100));
        // The node at (300, 300) plus the body bone (10, 20) is the centre of the body. The hat
        // bone lies 30 higher and its attachment is offset by (4, 2), hence (314, 352). Turned by
        // 90° the hat covers 344 to 360 in height, clear of the body, which ends at 336.
        EXPECT_EQ(harness().readPixelAt(engine::Vec2(310, 320)), engine::Color4B(255, 0, 0, 255));  // the body
        EXPECT_EQ(harness().readPixelAt(engine::Vec2(314, 352)),
                  c.good ? engine::Color4B(0, 0, 255, 255) : empty);  // the hat, or nothing
        // The next case is drawn at the same place, and a hat left over there would pass for its
        // own.
        node->removeFromParent();
    }
}

// Run under ThreadSanitizer too: a worker parses and queues while the main thread reads,
// adds and finishes.
TEST_F(DataCacheTest, AWorkerAddsWhileTheMainThreadReads) {
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    constexpr int kKeys = 12;
    // The files are all written before the worker starts, so the folder does not change while it
    // reads.
    for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(files.addText("w" + std::to_string(i) + ".json", kJson));
    std::atomic<int> queued{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kKeys; ++i) {
            auto parsed = HZSkeletonDataCache::parseSkeletonData("w" + std::to_string(i) + ".json", "pet.atlas");
            if (!parsed) continue;
            cache->addParsedSkeletonData(std::move(parsed));
            ++queued;
        }
        // Set after the last entry has been queued; the loop below relies on that order.
        done = true;
    });
    int finished = 0;
    int reads = 0;
    for (bool last = false; !last;) {
        // Read before finishing, not after. The other way round, the worker could queue its last
        // entry between the two calls, and the loop would end with that entry still waiting.
        last = done.load();  // everything queued before this finish
        finished += cache->finishParsedSkeletonData();
        for (int i = 0; i < kKeys; ++i) {
            if (cache->getSkeletonData("w" + std::to_string(i) + ".json")) ++reads;
        }
        // The first round loads pet.json while the worker is parsing; later rounds find it stored.
        // It is the one entry beyond the worker's in the final count, 12 + 1 = 13.
        EXPECT_NE(cache->addSkeletonData("pet.json", "pet.atlas"), nullptr);
    }
    worker.join();
    EXPECT_EQ(queued.load(), kKeys);
    EXPECT_EQ(finished, kKeys);
    // Holds however the threads are timed: the last round looks up the keys after everything has
    // been finished.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(cache->getSkeletonDataCount(), static_cast<size_t>(kKeys + 1));
}

}  // namespace
}  // namespace skeletontest
