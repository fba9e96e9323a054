// The layout preloader: what it collects, the notifications and callbacks of every task, the
// picture batch and the skeleton pass, on the real workers and the real texture cache.
#include <filesystem>
#include <thread>

#include "LayoutTestSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/HZLayerJsonPreload.h"

namespace layouttest {
namespace {

// Counts the two notifications (and their payloads) while alive.
class Notifications {
public:
    // Both lambdas capture this, so the object has to stay at one address while it is registered.
    // The fixture keeps it behind a unique_ptr and never copies it.
    Notifications() {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        _start = dispatcher->addCustomEventListener(HZLayerJsonPreload::kStartNotification,
                                                    [this](engine::EventCustom* e) { starts.push_back(e->getUserData()); });
        _complete = dispatcher->addCustomEventListener(
            HZLayerJsonPreload::kCompleteNotification, [this](engine::EventCustom* e) { completes.push_back(e->getUserData()); });
    }
    // The listeners have to go before the object does. A notification sent afterwards would call a
    // lambda whose this is gone and push into a destroyed vector.
    ~Notifications() {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->removeEventListener(_start);
        dispatcher->removeEventListener(_complete);
    }
    // User data pointers in order of arrival. They are only compared, never dereferenced, and
    // nullptr is an ordinary entry: a task without user data still adds one, so the sizes count
    // tasks.
    std::vector<void*> starts;
    std::vector<void*> completes;

private:
    engine::EventListenerHandle _start;
    engine::EventListenerHandle _complete;
};

// Gives each test a fresh pair of counters, a way to wait for the asynchronous work, and a direct
// way into the parser that starts no task.
class PreloadTest : public LayoutTest {
protected:
    // Frames until every started task has completed, as the loading screen waits. The workers
    // and the texture loader run on their own threads, so the frames give them the processor
    // in between; the bound only ends a run that would never balance.
    void finish() {
        // Both conditions are read anew on each pass, so a task that starts during the wait is
        // waited for too. With nothing started the loop ends at once. Running into the bound
        // reports nothing here; the expectations after the call have to notice it.
        for (int i = 0; i < 200000 && (events->completes.size() < events->starts.size() ||
                                       HZLayerJsonPreload::getInstance()->getTaskCount() > 0);
             ++i) {
            harness().step();
            std::this_thread::yield();
        }
    }
    void SetUp() override {
        LayoutTest::SetUp();
        // Created after the base set-up and reset before the base tear-down, so the listeners are
        // added and removed while the base fixture is up.
        events = std::make_unique<Notifications>();
    }
    void TearDown() override {
        events.reset();
        LayoutTest::TearDown();
    }
    std::unique_ptr<Notifications> events;
    // Calls the parser directly on the test's thread, so the result is complete on return and no
    // frames are needed. The file name travels inside the task, which therefore has to exist
    // before parseJson is called.
    PreloadJsonResourceInfo collect(const std::string& file) {
        PreloadJsonResourceInfo info;
        info.task = std::make_unique<PreloadInfo>();
        info.task->file = file;
        HZLayerJsonPreload::parseJson(&info);
        return info;
    }
};

TEST_F(PreloadTest, ALayoutWithNothingToLoadStillCompletesOnALaterFrame) {
    // A single text node names no picture, skeleton or nested layout, so the task has no load
    // whose end could complete it.
    ASSERT_TRUE(files.text("empty.json", layout2x(root({node("TextObjectData", "t")}))));
    int token = 0;
    std::vector<std::string> calls;
    HZLayerJsonPreload* preload = HZLayerJsonPreload::getInstance();
    // The callback captures locals by reference, so finish() has to run before the test returns.
    // The same holds for every callback in these tests.
    preload->asyncPreload("empty.json", &token, [&](const std::string& file, void* data) {
        EXPECT_EQ(data, &token);
        calls.push_back(file);
    });
    // Counting the task and sending the start notification happen inside asyncPreload, before any
    // frame. The completion and the callback must not: a caller may still be setting itself up
    // when the call returns.
    EXPECT_EQ(preload->getTaskCount(), 1);
    EXPECT_EQ(events->starts, (std::vector<void*>{&token}));
    EXPECT_TRUE(events->completes.empty());
    EXPECT_TRUE(calls.empty());
    finish();
    EXPECT_EQ(calls, (std::vector<std::string>{"empty.json"}));
    EXPECT_EQ(events->completes, (std::vector<void*>{&token}));
    EXPECT_EQ(preload->getTaskCount(), 0);
}

TEST_F(PreloadTest, NestedLayoutsAreTasksOfTheirOwnAndEveryPictureLoadsOnce) {
    ASSERT_TRUE(files.text("inner.json", layout2x(root({node("SpriteObjectData", "b", R"("FileData": {"Path": "blue.png"})")}))));
    // red.png is named three times, by the sprite and by two states of the button, while blue.png
    // is reachable only through inner.json.
    ASSERT_TRUE(files.text("outer.json", layout2x(root({
        node("SpriteObjectData", "r1", R"("FileData": {"Path": "red.png"})"),
        node("ButtonObjectData", "r2", R"("NormalFileData": {"Path": "red.png"}, "PressedFileData": {"Path": "red.png"})"),
        node("ProjectNodeObjectData", "nest", R"("FileData": {"Path": "inner.json"})"),
    }))));
    int token = 0;
    int callbacks = 0;
    HZLayerJsonPreload::getInstance()->asyncPreload("outer.json", &token, [&](const std::string&, void*) { ++callbacks; });
    finish();
    // The callback belongs to the layout that was asked for. The nested task completes as well,
    // but does not call it a second time.
    EXPECT_EQ(callbacks, 1);
    // Asserted rather than expected, because the lines below index starts[0] and starts[1].
    ASSERT_EQ(events->starts.size(), 2u);
    ASSERT_EQ(events->completes.size(), 2u);
    EXPECT_EQ(events->starts[0], &token);
    EXPECT_EQ(events->starts[1], nullptr);  // the nested layout carries no user data
    // Which of the two tasks completes first is not fixed, so the null entry is counted instead of
    // looked up at a position.
    EXPECT_EQ(std::count(events->completes.begin(), events->completes.end(), nullptr), 1);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The texture cache is asked by full path, while the layouts name their pictures relative to
    // the test directory.
    EXPECT_NE(textures->getTextureForKey(files.path() + "red.png"), nullptr);
    EXPECT_NE(textures->getTextureForKey(files.path() + "blue.png"), nullptr);
    // Only red.png is in the set. blue.png belongs to the task of inner.json, so collecting the
    // outer layout does not list it.
    EXPECT_EQ(collect("outer.json").images.size(), 1u);  // three references, one picture
}

// Without a check for layouts already on the way down, each nested task would start another one
// and the counts would never meet.
TEST_F(PreloadTest, LayoutsThatNestThemselvesStillBalance) {
    // self.json nests itself; ping.json and pong.json nest each other.
    ASSERT_TRUE(files.text("self.json", layout2x(root({node("ProjectNodeObjectData", "again", R"("FileData": {"Path": "self.json"})")}))));
    ASSERT_TRUE(files.text("ping.json", layout2x(root({node("ProjectNodeObjectData", "pong", R"("FileData": {"Path": "pong.json"})")}))));
    ASSERT_TRUE(files.text("pong.json", layout2x(root({node("ProjectNodeObjectData", "ping", R"("FileData": {"Path": "ping.json"})")}))));
    // Has to exist before the preloads start, since the skip messages are looked for in what it
    // gathered.
    LogLines log;
    int called = 0;
    HZLayerJsonPreload::getInstance()->asyncPreload("self.json", nullptr, [&](const std::string&, void*) { ++called; });
    HZLayerJsonPreload::getInstance()->asyncPreload("ping.json", nullptr, [&](const std::string&, void*) { ++called; });
    finish();
    EXPECT_EQ(called, 2);
    // self.json starts once and its inner self is skipped. ping.json starts, pong.json starts
    // inside it, and the ping.json inside pong is skipped: 1 + 2 = 3. A skipped layout sends
    // neither notification, so the completions are 3 as well.
    EXPECT_EQ(events->starts.size(), 3u);  // self, ping, and pong inside ping
    EXPECT_EQ(events->completes.size(), 3u);
    EXPECT_EQ(HZLayerJsonPreload::getInstance()->getTaskCount(), 0);
    EXPECT_TRUE(log.contains("self.json skipped"));
    EXPECT_TRUE(log.contains("ping.json skipped"));
}

TEST_F(PreloadTest, PagesTheCollectionMissesAreMadeOnTheMainThread) {
    // The atlas does not start with a blank line, so its only page is not preloaded; and the
    // second skeleton's page picture is missing. Neither may make a worker create a texture
    // (ThreadSanitizer watches), and both tasks complete.
    std::string atlas = skeletontest::kAtlas;
    // The precondition of substr(1) below: the character cut off must be the leading line break,
    // so that the page name becomes the very first line.
    ASSERT_EQ(atlas.front(), '\n');
    ASSERT_TRUE(files.text("tight.atlas", atlas.substr(1)));
    std::string missing = atlas;
    // 8 is the length of "page.png". Only the page name changes, and the atlas keeps its leading
    // blank line, so this case differs from the first in the missing picture alone.
    missing.replace(missing.find("page.png"), 8, "gone.png");
    ASSERT_TRUE(files.text("gone.atlas", missing));
    int called = 0;
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    cache->addSkeletonDataAsync("pet.json", "tight.atlas", nullptr, [&](const std::string&, const std::string&, void*) { ++called; });
    // The cache is asked by the skeleton's json name, so the second load needs a name of its own
    // to be told apart from the first.
    ASSERT_TRUE(files.text("pet2.json", skeletontest::kJson));
    cache->addSkeletonDataAsync("pet2.json", "gone.atlas", nullptr, [&](const std::string&, const std::string&, void*) { ++called; });
    finish();
    // A load that fails still calls back, so the callback alone does not mean that the data is
    // there. A caller has to ask the cache, as the lines below do.
    EXPECT_EQ(called, 2);
    ASSERT_NE(cache->getSkeletonData("pet.json"), nullptr);
    // The collection passed this page over, so its presence shows that it was loaded later, when
    // the skeleton itself was built.
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(files.path() + "page.png"), nullptr);
    EXPECT_EQ(cache->getSkeletonData("pet2.json"), nullptr);  // its page cannot be had: not stored
}

TEST_F(PreloadTest, TwoTasksInOneFrameCompleteEachWithItsCallback) {
    ASSERT_TRUE(files.text("one.json", layout2x(root({node("SpriteObjectData", "r", R"("FileData": {"Path": "red.png"})")}))));
    ASSERT_TRUE(files.text("two.json", layout2x(root({}))));
    std::vector<std::string> order;
    HZLayerJsonPreload* preload = HZLayerJsonPreload::getInstance();
    // The number in front ties each call to the lambda it was registered with, so a callback
    // handed to the wrong task would show up as, say, "2:one.json".
    preload->asyncPreload("one.json", nullptr, [&](const std::string& f, void*) { order.push_back("1:" + f); });
    preload->asyncPreload("two.json", nullptr, [&](const std::string& f, void*) { order.push_back("2:" + f); });
    preload->asyncPreload("missing.json", nullptr, [&](const std::string& f, void*) { order.push_back("3:" + f); });
    // The file that does not exist counts as a task like the others, and has to complete and call
    // back too.
    EXPECT_EQ(preload->getTaskCount(), 3);
    finish();
    // The tasks may complete in any order, so the calls are sorted before comparing. A lost or
    // doubled call still changes the list.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"1:one.json", "2:two.json", "3:missing.json"}));
}

// Requests for the same file are not merged: 24 calls give 24 starts, 24 completions and 24
// callbacks, although they all want the one picture.
TEST_F(PreloadTest, ManyTasksFromOneFrameAllBalance) {
    ASSERT_TRUE(files.text("many.json", layout2x(root({node("SpriteObjectData", "r", R"("FileData": {"Path": "red.png"})")}))));
    int called = 0;
    for (int i = 0; i < 24; ++i)
        HZLayerJsonPreload::getInstance()->asyncPreload("many.json", nullptr, [&](const std::string&, void*) { ++called; });
    finish();
    EXPECT_EQ(called, 24);
    EXPECT_EQ(events->starts.size(), 24u);
    EXPECT_EQ(events->completes.size(), 24u);
}

TEST_F(PreloadTest, TheSecondGenerationCollection) {
    // The directory has to be there before the picture is written into it.
    std::filesystem::create_directories(files.path() + "fonts");
    ASSERT_TRUE(files.picture("fonts/f.png", 2, 2, engine::Color4B(0, 0, 0, 255)));
    ASSERT_TRUE(files.picture("frame.png", 2, 2, engine::Color4B(0, 0, 0, 255)));
    // The picture really exists, so its absence from the result can only come from the EditorOnly
    // flag, which also covers the child "under", and not from a missing file.
    ASSERT_TRUE(files.picture("hidden.png", 2, 2, engine::Color4B(0, 0, 0, 255)));
    ASSERT_TRUE(files.text("collect.json", layout2x(
        root({node("PanelObjectData", "bg", R"("FileData": {"Path": "blue.png"})"),
              node("SpriteObjectData", "editor", R"("EditorOnly": true, "FileData": {"Path": "hidden.png"})",
                   {node("SpriteObjectData", "under", R"("FileData": {"Path": "hidden.png"})")}),
              node("KSSpineObjectData", "layoutOnly", R"("LayoutOnly": true, "JsonFile": {"Path": "other.json"})"),
              node("KSSpineObjectData", "pet", R"("JsonFile": {"Path": "pet.json"})"),
              node("TextBMFontObjectData", "label", R"("LabelBMFontFile_CNB": {"Path": "fonts/f.fnt"})"),
              node("SpriteObjectData", "gone", R"("FileData": {"Path": "not-there.png"})"),
              node("ScrollViewObjectData", "scroll", R"("FileData": {"Path": "red.png"})"),
              node("ProjectNodeObjectData", "nest", R"("FileData": {"Path": "inner.json"})")}),
        R"("Animation": {"Duration": 5, "Timelines": [{"Property": "FileData", "Frames": [
            {"TextureFile": {"Type": "Normal", "Path": "frame.png"}}]}]})")));
    PreloadJsonResourceInfo info = collect("collect.json");
    // pet.atlas starts with a blank line: its first page (page.png) counts.
    EXPECT_EQ(info.images, (std::set<std::string>{"blue.png", "fonts/f.png", "frame.png", "page.png"}));
    // The node names only pet.json, and the atlas is paired with it under the same base name.
    // other.json is left out by its LayoutOnly flag.
    EXPECT_EQ(info.skeletons, (std::map<std::string, std::string>{{"pet.json", "pet.atlas"}}));
    EXPECT_EQ(info.nestedLayouts, (std::set<std::string>{"inner.json"}));
}

TEST_F(PreloadTest, TheFirstGenerationCollection) {
    // customProperty is a string that itself holds JSON, hence the escaped quotes: it has to be
    // parsed a second time to reach the two file names.
    const std::string skeleton = R"({"classname": "KSSpineView", "options": {"customProperty":
        "{\"JsonFile\": \"pet.json\", \"AtlasFile\": \"pet.atlas\"}"}})";
    // Names no AtlasFile. Such a skeleton is left out without disturbing its neighbours, so x.json
    // appears in neither result.
    const std::string broken = R"({"classname": "KSSpineView", "options": {"customProperty": "{\"JsonFile\": \"x.json\"}"}})";
    const std::string tree = R"({"classname": "Panel", "options": {}, "children": [
        {"classname": "ImageView", "options": {"fileNameData": {"path": "red.png"}}},
        {"classname": "Button", "options": {"normalData": {"path": "blue.png"}, "pressedData": {"path": "red.png"}}},
        )" + skeleton + ", " + broken + "]}";
    ASSERT_TRUE(files.text("plain1x.json", "{\"widgetTree\": " + tree + "}"));
    // The same widget tree as above. Only the two texture lists at the top differ, so any
    // difference in the result comes from them.
    ASSERT_TRUE(files.text("atlas1x.json", "{\"textures\": [\"a.plist\"], \"texturesPng\": [\"blue.png\"], \"widgetTree\": " + tree + "}"));
    PreloadJsonResourceInfo plain = collect("plain1x.json");
    EXPECT_EQ(plain.images, (std::set<std::string>{"blue.png", "page.png", "red.png"}));
    EXPECT_EQ(plain.skeletons, (std::map<std::string, std::string>{{"pet.json", "pet.atlas"}}));
    // Atlas mode: the listed pictures (beside the layout), then skeletons only.
    PreloadJsonResourceInfo atlas = collect("atlas1x.json");
    // red.png is named only by widgets, so it is gone here. blue.png stays because texturesPng
    // lists it, and page.png comes from the skeleton's atlas.
    EXPECT_EQ(atlas.images, (std::set<std::string>{"blue.png", "page.png"}));
    EXPECT_EQ(atlas.skeletons.size(), 1u);
}

TEST_F(PreloadTest, AtlasPagesFollowBlankLines) {
    // A page is collected only if its picture exists, so both are written first. The case with
    // missing.png checks the other side.
    ASSERT_TRUE(files.picture("p1.png", 2, 2, engine::Color4B(0, 0, 0, 255)));
    ASSERT_TRUE(files.picture("p2.png", 2, 2, engine::Color4B(0, 0, 0, 255)));
    struct Case {
        const char* text;
        std::set<std::string> pages;
    };
    const Case cases[] = {
        {"\np1.png\nsize: 2,2\n\np2.png\nsize: 2,2\n", {"p1.png", "p2.png"}},
        {"p1.png\nsize: 2,2\n\np2.png\nsize: 2,2\n", {"p2.png"}},  // the first page does not follow one
        {"\r\np1.png\r\nsize: 2,2\r\n\r\np2.png\r\n", {"p1.png", "p2.png"}},
        {"\nmissing.png\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The cases share one file name, so the text itself is what identifies a failing case.
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(files.text("t.atlas", c.text));
        // A fresh result for each case, as pages are added to the set. No task is set, because
        // this parser is given its file name directly.
        PreloadJsonResourceInfo info;
        HZLayerJsonPreload::parseAtlasFile("t.atlas", &info);
        EXPECT_EQ(info.images, c.pages);
    }
}

TEST_F(PreloadTest, SkeletonsLoadThroughTheCacheAndCallBackWithBothFiles) {
    int token = 0;
    std::vector<std::string> got;
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    cache->addSkeletonDataAsync("pet.json", "pet.atlas", &token, [&](const std::string& json, const std::string& atlas, void* data) {
        got = {json, atlas};
        EXPECT_EQ(data, &token);
        // The callback may use the skeleton at once, since storing it comes before the call.
        EXPECT_NE(cache->getSkeletonData("pet.json"), nullptr);  // stored before the call
    });
    // Nothing is stored by the call itself; the data appears only after frames have run.
    EXPECT_EQ(cache->getSkeletonData("pet.json"), nullptr);
    finish();
    EXPECT_EQ(got, (std::vector<std::string>{"pet.json", "pet.atlas"}));
    EXPECT_EQ(events->starts.size(), 1u);
    EXPECT_EQ(events->completes, (std::vector<void*>{&token}));
    HZSkeletonData* data = cache->getSkeletonData("pet.json");
    ASSERT_NE(data, nullptr);
    // One reference, the cache's own: neither the lookup nor the finished task still holds one.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    // The page texture was made on the main thread and is the texture cache's.
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(files.path() + "page.png"), nullptr);

    // A layout whose skeleton is cached already completes without a second reading.
    ASSERT_TRUE(files.text("pet_layout.json", layout2x(root({node("KSSpineObjectData", "pet", R"("JsonFile": {"Path": "pet.json"})")}))));
    bool done = false;
    HZLayerJsonPreload::getInstance()->asyncPreload("pet_layout.json", nullptr, [&](const std::string&, void*) { done = true; });
    finish();
    EXPECT_TRUE(done);
    // The same object as before, so a pointer taken earlier stays good when a layout using the
    // skeleton is preloaded.
    EXPECT_EQ(cache->getSkeletonData("pet.json"), data);
}

}  // namespace
}  // namespace layouttest
