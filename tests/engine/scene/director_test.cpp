/*
 * Runs the whole engine one frame at a time and checks what happens in which order. Scenes,
 * scheduled callbacks and frame tasks write to one journal per test; a test clears it, does one
 * thing, steps the harness and compares the entries exactly. Scene changes are requested first and
 * carried out by the next frame, so a step stands between the call and its check. Time comes from
 * a clock that the harness and the tests move themselves, which makes delta times predictable.
 */
#include "engine/scene/Director.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// A scene that writes its lifecycle, its per-frame update and its draws.
class JournalScene : public Scene {
public:
    // The journal is set after init(), so none of the logging hooks may run inside init(). The
    // scene is autoreleased: it has to be handed to the director before the next frame drains the
    // pool.
    static JournalScene* create(const std::string& name, Journal* journal) {
        auto* scene = new JournalScene();
        scene->init();
        scene->setName(name);
        scene->_journal = journal;
        scene->autorelease();
        return scene;
    }
    // The entering hooks log before the base class runs and the two exit hooks after it, so their
    // entries enclose the base class's work.
    void onEnter() override {
        log("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log("enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        log("exit");
    }
    void cleanup() override {
        log("cleanup");
        Scene::cleanup();
    }
    void draw(Renderer*, const Mat4&, uint32_t) override {
        if (logDraws) log("draw");
    }
    void log(const char* what) { _journal->push_back(getName() + ":" + what); }
    // Off by default, since an entry per frame would upset the exact journal comparisons.
    bool logDraws = false;

private:
    // Not owned. It has to outlive the scene, which still writes to it in onExit() and cleanup().
    Journal* _journal = nullptr;
};

// Writes "freed" when the pool lets it go.
class Marker : public Ref {
public:
    explicit Marker(Journal* journal) : _journal(journal) {}
    ~Marker() override { _journal->push_back("freed"); }

private:
    Journal* _journal;
};

class DirectorTest : public test::HarnessTest {
protected:
    Director* director() { return harness().director(); }
    Journal journal;
};

// The marker is autoreleased during the tick, yet freed after the draw: what a callback
// autoreleases stays usable until the end of the same frame.
TEST_F(DirectorTest, FrameRunsEventsSchedulerVisitRenderThenDrainsThePool) {
    JournalScene* scene = JournalScene::create("s", &journal);
    harness().runScene(scene);
    scene->logDraws = true;
    scene->schedule(
        [this](float) {
            journal.push_back("tick");
            (new Marker(&journal))->autorelease();
        },
        "tick");
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode, Event*) { journal.push_back("key"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    journal.clear();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // Both the symbol and the scancode are set, so the key is recognised whichever of them is
    // read.
    event.key.keysym.sym = SDLK_a;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&event);  // queued: the frame itself must read it
    harness().step();
    EXPECT_EQ(journal, (Journal{"key", "tick", "s:draw", "freed"}));
}

// The old scene is fully taken down, cleanup included, before the new one enters, and the stack
// stays one deep.
TEST_F(DirectorTest, ReplaceSwitchesAtTheNextFrameAndCleansUpTheOldScene) {
    JournalScene* first = JournalScene::create("first", &journal);
    harness().runScene(first);
    EXPECT_EQ(journal, (Journal{"first:enter", "first:enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), first);

    journal.clear();
    JournalScene* second = JournalScene::create("second", &journal);
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);  // not before the frame
    harness().step();
    EXPECT_EQ(journal, (Journal{"first:exitStart", "first:exit", "first:cleanup", "second:enter", "second:enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

// A covered scene exits without cleanup, so its scheduled callbacks are kept but paused. The
// popped scene is cleaned up before the one below enters again.
TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopBringsItBack) {
    JournalScene* base = JournalScene::create("base", &journal);
    harness().runScene(base);
    int ticks = 0;
    base->schedule([&](float) { ++ticks; }, "tick");
    harness().step();
    EXPECT_EQ(ticks, 1);

    journal.clear();
    JournalScene* over = JournalScene::create("over", &journal);
    director()->pushScene(over);
    harness().step();
    EXPECT_EQ(journal, (Journal{"base:exitStart", "base:exit", "over:enter", "over:enterDone"}));
    int ticksWhileCovered = ticks;
    harness().run(0.1);
    EXPECT_EQ(ticks, ticksWhileCovered);  // paused, not cleaned up
    EXPECT_TRUE(base->isScheduled("tick"));

    journal.clear();
    director()->popScene();
    harness().step();
    EXPECT_EQ(journal, (Journal{"over:exitStart", "over:exit", "over:cleanup", "base:enter", "base:enterDone"}));
    harness().step();
    // Asks for more ticks and not for a number, because the frame that pops may or may not tick
    // the base scene already.
    EXPECT_GT(ticks, ticksWhileCovered);
}

// During the transition both scenes are live: the old one has begun its exit but still runs, the
// new one has entered without its enterDone. At the end the new scene becomes the running one
// without entering a second time.
TEST_F(DirectorTest, TransitionEntersTheNewSceneOnceAndHandsOver) {
    JournalScene* first = JournalScene::create("first", &journal);
    harness().runScene(first);
    JournalScene* second = JournalScene::create("second", &journal);
    TransitionScene* transition = TransitionScene::create(0.5f, second);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getOutScene(), first);
    EXPECT_EQ(TransitionScene::create(0.5f, first), nullptr);  // already running

    journal.clear();
    director()->replaceScene(transition);
    harness().step();
    EXPECT_EQ(journal, (Journal{"first:exitStart", "second:enter"}));
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());  // no touches meanwhile

    journal.clear();
    // The transition's 0.5 s plus 0.1 s, room for the frames that finish it and hand over to the
    // second scene.
    harness().run(0.6);
    EXPECT_EQ(journal, (Journal{"first:exit", "first:cleanup", "second:enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(DirectorTest, DeltaTimeFollowsTheClockAndSkipsPauses) {
    harness().runScene(Scene::create());
    harness().step();
    const float step = static_cast<float>(harness().options().frameStep);
    EXPECT_NEAR(director()->getDeltaTime(), step, 1e-6f);

    uint64_t frames = director()->getTotalFrames();
    director()->stopAnimation();
    Clock::advance(3.0);
    director()->mainLoop();
    EXPECT_EQ(director()->getTotalFrames(), frames);  // stopped: no frame
    director()->startAnimation();
    harness().step();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);  // the stop is not game time
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);

    Clock::advance(5.0);  // a stall
    harness().step();
    // A long gap is replaced by one frame interval, so 5 s without frames do not make the game
    // jump by 5 s.
    EXPECT_NEAR(director()->getDeltaTime(), static_cast<float>(director()->getAnimationInterval()), 1e-6f);

    director()->setNextDeltaTimeZero(true);
    harness().step();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
}

// Pausing stops the scheduled callbacks, while queued main-thread functions run and frames are
// counted. After resume() one step gives one tick: the paused time is not made up.
TEST_F(DirectorTest, PausedDirectorStillDrawsAndRunsMainThreadFunctions) {
    harness().runScene(Scene::create());
    int ticks = 0, queued = 0;
    Scheduler* scheduler = director()->getScheduler();
    scheduler->schedule([&](float) { ++ticks; }, scheduler->globalTarget(), 0.0f, false, "tick");
    director()->pause();
    scheduler->performFunctionInMainThread([&] { ++queued; });
    uint64_t frames = director()->getTotalFrames();
    harness().run(0.1);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 1);
    EXPECT_GT(director()->getTotalFrames(), frames);
    director()->resume();
    harness().step();
    EXPECT_EQ(ticks, 1);
    // The callback refers to a local and hangs on the scheduler's global target, not on a scene
    // whose cleanup would take it away, so it is removed by hand.
    scheduler->unschedule("tick", scheduler->globalTarget());
}

TEST_F(DirectorTest, FrameTasksRunAfterTheLogicEveryFrameAlsoWhilePaused) {
    JournalScene* scene = JournalScene::create("s", &journal);
    harness().runScene(scene);
    scene->logDraws = true;
    scene->schedule([this](float) { journal.push_back("tick"); }, "tick");
    EngineContext& context = EngineContext::get();
    int first = context.addFrameTask([this] { journal.push_back("task 1"); });
    int second = context.addFrameTask([this] { journal.push_back("task 2"); });
    // An empty function is refused, and 0 is the id that says so.
    EXPECT_EQ(context.addFrameTask(nullptr), 0);
    journal.clear();
    harness().step();
    // Frame tasks come between the scheduler and the draw, in the order they were added.
    EXPECT_EQ(journal, (Journal{"tick", "task 1", "task 2", "s:draw"}));
    journal.clear();
    director()->pause();
    context.removeFrameTask(first);
    harness().step();
    director()->resume();
    EXPECT_EQ(journal, (Journal{"task 2", "s:draw"}));
    // The tasks hold a pointer to the fixture and live in the shared context, so none may be left
    // behind.
    context.removeFrameTask(second);
}

TEST_F(DirectorTest, TheFacadeAndTheNodesShareTheEngineContext) {
    EngineContext& context = EngineContext::get();
    // The node is in no scene: the RefPtr keeps it alive, and its action has to be stopped by hand
    // at the end.
    RefPtr<Node> node = Node::create();
    node->runAction(DelayTime::create(1.0f));  // an action exists, so the runner is installed
    EXPECT_EQ(director()->getScheduler(), context.getScheduler());
    EXPECT_EQ(director()->getEventDispatcher(), context.getEventDispatcher());
    EXPECT_EQ(director()->getRenderer(), context.getRenderer());
    EXPECT_NE(director()->getRenderer(), nullptr);
    EXPECT_EQ(director()->getActionManager(), ActionManager::getInstance());
    EXPECT_EQ(node->getScheduler(), context.getScheduler());
    EXPECT_EQ(node->getEventDispatcher(), context.getEventDispatcher());
    EXPECT_EQ(node->getActionManager(), context.getActionRunner());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(context.getFrameLoop(), director());
    // One frame interval for the director and the clock the application paces by.
    director()->setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(context.getClock().getInterval(), 1.0 / 30.0);
    director()->setAnimationInterval(-1.0);
    // A negative interval is ignored and the one set before stays.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
    director()->setAnimationInterval(harness().options().frameStep);
    node->stopAllActions();
}

// An empty scene draws nothing, so the pixel is the clear colour itself. The second colour shows
// that a change takes effect at the next frame.
TEST_F(DirectorTest, FrameClearsToTheClearColour) {
    harness().runScene(Scene::create());
    director()->setClearColor(Color4F(1, 0, 0, 1));
    harness().step();
    EXPECT_EQ(harness().readPixel(10, 10), Color4B(255, 0, 0, 255));
    director()->setClearColor(Color4F(0, 0, 1, 1));
    harness().step();
    EXPECT_EQ(harness().readPixel(10, 10), Color4B(0, 0, 255, 255));
    director()->setClearColor(Color4F::black());
}

TEST_F(DirectorTest, PurgeHooksRunInRegistrationOrder) {
    std::vector<int> order;
    int first = director()->addPurgeHook([&] { order.push_back(1); });
    int second = director()->addPurgeHook([&] { order.push_back(2); });
    EXPECT_NE(first, 0);
    EXPECT_EQ(director()->addPurgeHook(nullptr), 0);
    director()->purgeCachedData();
    director()->removePurgeHook(first);
    director()->purgeCachedData();
    director()->removePurgeHook(second);
    director()->purgeCachedData();
    // The first purge runs both hooks, the second runs hook 2 alone and the third runs none.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

// The base scene already went through its exit when the top one covered it, so ending gives it the
// cleanup alone.
TEST_F(DirectorTest, EndExitsAndCleansUpEveryScene) {
    JournalScene* base = JournalScene::create("base", &journal);
    harness().runScene(base);
    director()->pushScene(JournalScene::create("top", &journal));
    harness().step();
    journal.clear();
    director()->end();
    harness().step();
    EXPECT_EQ(journal, (Journal{"top:exitStart", "top:exit", "top:cleanup", "base:cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(harness().view()->windowShouldClose());
}

// A frame twice as wide as the design: the design is scaled by 2 to cover it and the top and
// bottom quarters of the design area are cropped.
class DirectorSizes : public DirectorTest {
protected:
    test::HarnessOptions options() const override {
        test::HarnessOptions o;
        o.frameWidth = 1000;
        o.frameHeight = 500;
        o.designWidth = 500;
        o.designHeight = 500;
        return o;
    }
};

TEST_F(DirectorSizes, WinAndVisibleSizesAndConversions) {
    EXPECT_EQ(director()->getWinSize(), Size(500, 500));
    // In design units the frame is 1000 / 2 = 500 wide and 500 / 2 = 250 high, which leaves (500 -
    // 250) / 2 = 125 cut off below and above.
    EXPECT_EQ(director()->getVisibleSize(), Size(500, 250));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 125));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1000, 1000));
    // The frame's top-left pixel is the visible area's top-left point.
    EXPECT_EQ(director()->convertToGL(Vec2(0, 0)), Vec2(0, 375));
    // The way back, from the bottom right corner: 500 · 2 = 1000 across, and (375 - 125) · 2 = 500
    // down from the visible top at 375.
    EXPECT_EQ(director()->convertToUI(Vec2(500, 125)), Vec2(1000, 500));
    Layer* layer = Layer::create();
    // Layers and scenes take the whole design area, not the visible 500 by 250.
    EXPECT_EQ(layer->getContentSize(), Size(500, 500));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(Scene::create()->getContentSize(), Size(500, 500));
}

}  // namespace
}  // namespace engine
