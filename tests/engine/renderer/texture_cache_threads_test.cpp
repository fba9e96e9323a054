// The texture cache and threads: other threads are refused, removals win over loads in flight,
// and going away does not wait for a decode. Run under ThreadSanitizer and AddressSanitizer too.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ResourceReader.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/GLTestContext.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::GLTestContext;

bool writePicture(const std::string& path, Color4B c) {
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    return image->initWithRawData(px.data(), px.size(), 4, 4, 4, false) && image->saveToFile(path);
}

// A picture reader that holds every read of `held` until opened: a load kept in flight.
class Gate {
public:
    explicit Gate(std::string held) : _held(std::move(held)) {
        setResourceReader([](const std::string& name) { return name; },
                          [this](const std::string& path, std::vector<uint8_t>* out, std::string* why) {
                              if (path == _held) {
                                  std::unique_lock<std::mutex> lock(_mutex);
                                  ++_entered;
                                  _changed.notify_all();
                                  _changed.wait(lock, [this] { return _open; });
                              }
                              std::ifstream in(path, std::ios::binary);
                              out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                              if (out->empty() && why) *why = path + " not found";
                              std::lock_guard<std::mutex> lock(_mutex);
                              if (path == _held) ++_left;
                              _changed.notify_all();
                              return !out->empty();
                          });
    }
    ~Gate() {
        open();
        waitUntilLeft(_entered);
        setResourceReader({}, {});
    }
    void waitUntilEntered(int n) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _entered >= n; });
    }
    void waitUntilLeft(int n) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _left >= n; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    int entered() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _entered;
    }
    int left() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _left;
    }

private:
    std::string _held;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _entered = 0;
    int _left = 0;
    bool _open = false;
};

// A picture reader that holds every read of the `held` files until each is opened on its own,
// and counts the reads of every file: several loads kept in flight at once.
class Gates {
public:
    explicit Gates(std::vector<std::string> held) : _held(std::move(held)) {
        setResourceReader([](const std::string& name) { return name; },
                          [this](const std::string& path, std::vector<uint8_t>* out, std::string* why) {
                              const bool held = std::find(_held.begin(), _held.end(), path) != _held.end();
                              {
                                  std::unique_lock<std::mutex> lock(_mutex);
                                  ++_reads[path];
                                  if (held) {
                                      ++_inside;
                                      _changed.notify_all();
                                      _changed.wait(lock, [&] { return _opened.count(path) != 0; });
                                      --_inside;
                                  }
                              }
                              std::ifstream in(path, std::ios::binary);
                              out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                              if (out->empty() && why) *why = path + " not found";
                              return !out->empty();
                          });
    }
    ~Gates() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (const std::string& path : _held) _opened.insert(path);
            _changed.notify_all();
        }
        waitUntilInside(0);
        setResourceReader({}, {});
    }
    // Blocks until exactly `n` reads are held at once: with fewer loader threads than `n`, this
    // never returns.
    void waitUntilInside(int n) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _inside == n; });
    }
    void open(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _opened.insert(path);
        _changed.notify_all();
    }
    int reads(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _reads[path];
    }

private:
    std::vector<std::string> _held;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::set<std::string> _opened;
    std::map<std::string, int> _reads;
    int _inside = 0;
};

// A main-thread poster that keeps what the loader threads post until the test runs it, and
// lets the test wait for a number of posts.
class Posts {
public:
    TextureCache::MainThreadPoster poster() {
        return [this](std::function<void()> task) {
            std::lock_guard<std::mutex> lock(_mutex);
            _tasks.push_back(std::move(task));
            ++_count;
            _changed.notify_all();
        };
    }
    // Waits until `n` tasks were posted in all, then runs the ones not run yet.
    void runAfter(int n) {
        std::vector<std::function<void()>> tasks;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _changed.wait(lock, [&] { return _count >= n; });
            tasks.swap(_tasks);
        }
        for (auto& task : tasks) task();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::function<void()>> _tasks;
    int _count = 0;
};

class TextureCacheThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GLTestContext::get().ok());
        GLTestContext::get().reset();
        TextureCache::destroyInstance();
        ASSERT_TRUE(writePicture(folder.path() + "a.png", Color4B(255, 0, 0, 255)));
        ASSERT_TRUE(writePicture(folder.path() + "b.png", Color4B(0, 255, 0, 255)));
        for (const char* name : {"c.png", "d.png", "e.png"})
            ASSERT_TRUE(writePicture(folder.path() + name, Color4B(0, 0, 255, 255)));
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        AutoreleasePool::current().clear();
        logSetSink({});
    }
    std::string a() const { return folder.path() + "a.png"; }
    std::string b() const { return folder.path() + "b.png"; }
    std::string path(const char* name) const { return folder.path() + name; }

    test::TempFolder folder;
};

// Other threads never get at the cache or its textures, while the main thread adds, removes,
// destroys and re-creates: no freed texture is read, no instance is half made.
TEST_F(TextureCacheThreadsTest, OtherThreadsAreRefusedWhileTheMainThreadChurns) {
    std::atomic<int> refusals{0};
    logSetSink([&](LogPriority priority, const std::string&, const std::string& text) {
        if (priority == LogPriority::Error && text.find("main thread only") != std::string::npos) ++refusals;
    });
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_NE(cache->addImage(a()), nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> handedOut{0};
    std::atomic<int> started{0};
    std::vector<std::thread> others;
    // Phase one: the instance lives; other threads hold its pointer and call its members.
    for (int t = 0; t < 4; ++t) {
        others.emplace_back([&, t] {
            ++started;
            while (!stop.load()) {
                if (cache->getTextureForKey(t % 2 ? a() : b())) ++handedOut;
                if (cache->addImage(a())) ++handedOut;
                if (cache->getTextureCount() != 0) ++handedOut;
                cache->removeAllTextures();
            }
        });
    }
    while (started.load() < 4) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(cache->addImage(i % 2 ? a() : b()), nullptr);
        if (i % 3 == 0) cache->removeAllTextures();
        if (i % 5 == 0) cache->removeUnusedTextures();
    }
    stop = true;
    for (auto& thread : others) thread.join();
    others.clear();
    EXPECT_EQ(handedOut.load(), 0);
    EXPECT_GT(refusals.load(), 0);

    // Phase two: other threads ask for the instance while the main thread destroys and
    // re-creates it.
    stop = false;
    started = 0;
    for (int t = 0; t < 4; ++t) {
        others.emplace_back([&] {
            ++started;
            while (!stop.load()) {
                if (TextureCache::getInstance()) ++handedOut;
                TextureCache::destroyInstance();
                (void)TextureCache::hasInstance();
            }
        });
    }
    while (started.load() < 4) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        TextureCache* fresh = TextureCache::getInstance();
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(fresh->addImage(a()), nullptr);
        TextureCache::destroyInstance();
    }
    stop = true;
    for (auto& thread : others) thread.join();
    EXPECT_EQ(handedOut.load(), 0);
    EXPECT_FALSE(TextureCache::hasInstance());
    // The main thread is still the cache's.
    ASSERT_NE(TextureCache::getInstance(), nullptr);
    EXPECT_NE(TextureCache::getInstance()->addImage(b()), nullptr);
}

// A removal or a purge wins over a load in flight (decoding) or still queued: the picture is
// never cached, its requesters hear of a failure at the next frame, and a later request
// loads afresh.
TEST_F(TextureCacheThreadsTest, RemovalsWinOverLoadsInFlight) {
    struct Case {
        const char* name;
        std::function<void(TextureCache*, const std::string&)> remove;
    };
    const Case cases[] = {
        {"removeTextureForKey", [](TextureCache* c, const std::string& path) { c->removeTextureForKey(path); }},
        {"removeUnusedTextures", [](TextureCache* c, const std::string&) { c->removeUnusedTextures(); }},
        {"removeAllTextures", [](TextureCache* c, const std::string&) { c->removeAllTextures(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache::destroyInstance();
        TextureCache* cache = TextureCache::getInstance();
        Gate gate(a());
        std::vector<std::string> events;
        cache->addImageAsync(a(), [&](Texture2D*) { events.push_back("a loaded"); },
                             [&](const std::string&) { events.push_back("a failed"); });
        cache->addImageAsync(b(), [&](Texture2D*) { events.push_back("b loaded"); },
                             [&](const std::string&) { events.push_back("b failed"); });
        gate.waitUntilEntered(1);  // a is decoding, b waits behind it
        c.remove(cache, a());
        if (std::string(c.name) == "removeTextureForKey") c.remove(cache, b());
        EXPECT_TRUE(events.empty());  // never called back inside the removal
        gate.open();
        cache->waitForLoader();
        cache->processAsyncResults();
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, (std::vector<std::string>{"a failed", "b failed"}));
        EXPECT_EQ(cache->getTextureForKey(a()), nullptr);
        EXPECT_EQ(cache->getTextureForKey(b()), nullptr);
        EXPECT_EQ(cache->getTextureCount(), 0u);
        EXPECT_EQ(cache->getPendingAsyncCount(), 0u);

        // Asked again: a fresh load, cached this time.
        events.clear();
        cache->addImageAsync(a(), [&](Texture2D*) { events.push_back("a loaded"); });
        cache->waitForLoader();
        cache->processAsyncResults();
        EXPECT_EQ(events, (std::vector<std::string>{"a loaded"}));
        EXPECT_NE(cache->getTextureForKey(a()), nullptr);
    }
}

// A load asked for again after a removal, while the cancelled one is still decoding: only the
// new load's picture arrives, once.
TEST_F(TextureCacheThreadsTest, ALoadAskedForAgainAfterARemovalArrivesOnce) {
    TextureCache* cache = TextureCache::getInstance();
    Gate gate(a());
    int loaded = 0, failed = 0;
    cache->addImageAsync(a(), [&](Texture2D*) { ++loaded; }, [&](const std::string&) { ++failed; });
    gate.waitUntilEntered(1);
    cache->removeTextureForKey(a());
    cache->addImageAsync(a(), [&](Texture2D*) { ++loaded; }, [&](const std::string&) { ++failed; });
    gate.open();
    cache->waitForLoader();
    cache->processAsyncResults();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// Going away does not wait for the decode in flight: destroyInstance() returns while the
// picture is still being read (were it to wait, this test would never end), and the loader
// ends by itself once through.
TEST_F(TextureCacheThreadsTest, DestroyDoesNotWaitForADecodeInFlight) {
    Gate gate(a());
    int calls = 0;
    TextureCache::getInstance()->addImageAsync(a(), [&](Texture2D*) { ++calls; }, [&](const std::string&) { ++calls; });
    TextureCache::getInstance()->addImageAsync(b(), [&](Texture2D*) { ++calls; });
    gate.waitUntilEntered(1);
    TextureCache::destroyInstance();
    EXPECT_FALSE(TextureCache::hasInstance());
    EXPECT_EQ(gate.left(), 0);  // still reading
    // A new cache works at once, beside the old loader.
    TextureCache* fresh = TextureCache::getInstance();
    EXPECT_NE(fresh->addImage(b()), nullptr);
    gate.open();
    gate.waitUntilLeft(1);
    fresh->processAsyncResults();
    EXPECT_EQ(calls, 0);  // the old cache's requesters are dropped, as its documentation says
    EXPECT_EQ(fresh->getTextureCount(), 1u);
}

// Loads decode on several threads at once and finish in whatever order their decodes do; the
// requesters of each load are called exactly once, in the order they asked, also those that
// joined while it was decoding, and each file is read once.
TEST_F(TextureCacheThreadsTest, SeveralLoadsDecodeAtOnceAndFinishInAnyOrder) {
    TextureCache* cache = TextureCache::getInstance();
    cache->setLoaderThreadCount(3);
    const std::string files[] = {path("a.png"), path("b.png"), path("c.png")};
    Gates gates({files[0], files[1], files[2]});
    Posts posts;
    cache->setMainThreadPoster(posts.poster());
    std::vector<std::string> calls;
    std::vector<Texture2D*> textures;
    auto ask = [&](int file, const char* who) {
        const std::string name = std::string(1, static_cast<char>('a' + file)) + who;
        cache->addImageAsync(
            files[file],
            [&calls, &textures, name](Texture2D* texture) {
                calls.push_back(name);
                textures.push_back(texture);
            },
            [&calls, name](const std::string&) { calls.push_back(name + " failed"); });
    };
    for (int file = 0; file < 3; ++file) ask(file, "1");
    gates.waitUntilInside(3);  // all three decoding at once
    for (int file = 0; file < 3; ++file) ask(file, "2");  // joins the load in flight
    EXPECT_EQ(cache->getPendingAsyncCount(), 3u);

    // Finished last first: c, then a, then b.
    const int order[] = {2, 0, 1};
    std::vector<std::string> expected;
    for (int step = 0; step < 3; ++step) {
        gates.open(files[order[step]]);
        posts.runAfter(step + 1);
        const std::string name(1, static_cast<char>('a' + order[step]));
        expected.push_back(name + "1");
        expected.push_back(name + "2");
        EXPECT_EQ(calls, expected);
    }
    cache->waitForLoader();
    posts.runAfter(3);
    EXPECT_EQ(calls, expected);  // nobody twice
    ASSERT_EQ(textures.size(), 6u);
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_NE(textures[i], nullptr);
        EXPECT_EQ(textures[i], textures[i + 1]);
    }
    for (const std::string& file : files) {
        EXPECT_EQ(gates.reads(file), 1);
        EXPECT_NE(cache->getTextureForKey(file), nullptr);
    }
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
}

// A removal or a purge while several loads decode and more wait: the cancelled ones fail at
// the next frame (queued ones are never read), the others arrive, nobody is called twice.
TEST_F(TextureCacheThreadsTest, CancelWhileSeveralLoadsAreInFlight) {
    struct Case {
        const char* name;
        std::function<void(TextureCache*, const std::string&)> remove;
        std::vector<std::string> loaded, failed;
    };
    const Case cases[] = {
        {"removeTextureForKey of one decoding", [](TextureCache* c, const std::string& f) { c->removeTextureForKey(f); },
         {"a", "c", "d", "e"}, {"b"}},
        {"removeUnusedTextures", [](TextureCache* c, const std::string&) { c->removeUnusedTextures(); }, {},
         {"a", "b", "c", "d", "e"}},
        {"removeAllTextures", [](TextureCache* c, const std::string&) { c->removeAllTextures(); }, {},
         {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache::destroyInstance();
        TextureCache* cache = TextureCache::getInstance();
        cache->setLoaderThreadCount(3);
        const char* names[] = {"a", "b", "c", "d", "e"};
        std::vector<std::string> files;
        for (const char* name : names) files.push_back(path((std::string(name) + ".png").c_str()));
        Gates gates({files[0], files[1], files[2]});
        std::vector<std::string> loaded, failed;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string name = names[i];
            cache->addImageAsync(
                files[i], [&loaded, name](Texture2D*) { loaded.push_back(name); },
                [&failed, name](const std::string&) { failed.push_back(name); });
        }
        gates.waitUntilInside(3);  // a, b and c decode; d and e wait for a thread
        c.remove(cache, files[1]);
        EXPECT_TRUE(loaded.empty() && failed.empty());  // never called back inside the removal
        for (const std::string& file : files) gates.open(file);
        cache->waitForLoader();
        cache->processAsyncResults();
        std::sort(loaded.begin(), loaded.end());
        std::sort(failed.begin(), failed.end());
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(cache->getTextureCount(), c.loaded.size());
        EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
        EXPECT_EQ(gates.reads(files[1]), 1);
        // Queued when the purge came: dropped before any thread read them.
        EXPECT_EQ(gates.reads(files[3]), c.loaded.empty() ? 0 : 1);
        EXPECT_EQ(gates.reads(files[4]), c.loaded.empty() ? 0 : 1);
    }
}

// Fewer threads while loads wait (the surplus ones end once idle) and more again: every load
// still arrives, and the count is kept within its bounds.
TEST_F(TextureCacheThreadsTest, TheThreadCountChangesWhileLoadsWait) {
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getLoaderThreadCount(), TextureCache::defaultLoaderThreadCount());
    EXPECT_GE(TextureCache::defaultLoaderThreadCount(), 1u);
    EXPECT_LE(TextureCache::defaultLoaderThreadCount(), 4u);
    cache->setLoaderThreadCount(4);
    const std::vector<std::string> held = {path("a.png"), path("b.png"), path("c.png"), path("d.png")};
    Gates gates(held);
    int loaded = 0;
    for (const std::string& file : held) cache->addImageAsync(file, [&loaded](Texture2D*) { ++loaded; });
    gates.waitUntilInside(4);
    cache->setLoaderThreadCount(1);
    cache->addImageAsync(path("e.png"), [&loaded](Texture2D*) { ++loaded; });
    for (const std::string& file : held) gates.open(file);
    cache->waitForLoader();
    cache->processAsyncResults();
    EXPECT_EQ(loaded, 5);

    cache->setLoaderThreadCount(0);
    EXPECT_EQ(cache->getLoaderThreadCount(), 1u);
    cache->setLoaderThreadCount(1000);
    EXPECT_EQ(cache->getLoaderThreadCount(), TextureCache::kMaxLoaderThreads);
    cache->removeAllTextures();
    for (const std::string& file : held) cache->addImageAsync(file, [&loaded](Texture2D*) { ++loaded; });
    cache->waitForLoader();
    cache->processAsyncResults();
    EXPECT_EQ(loaded, 9);
}

}  // namespace
}  // namespace engine
