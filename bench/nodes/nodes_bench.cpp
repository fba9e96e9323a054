// Per-frame cost of a scene of 10,000 nodes, each running a repeat-forever sequence of move,
// scale and rotate: the scheduler tick (which steps every action), the transform pass of a
// visit (no drawing), and both together as one frame.

#include <benchmark/benchmark.h>

#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// A running scene of kNodes children in 100 rows, each with its own action loop; destroyed
// with every action and schedule when the benchmark ends.
class BusyScene {
public:
    BusyScene() {
        _scene = Scene::create();
        for (int i = 0; i < kNodes; ++i) {
            Node* node = Node::create();
            node->setContentSize(Size(16, 16));
            node->setAnchorPoint(Vec2(0.5f, 0.5f));
            node->setPosition(Vec2(static_cast<float>(i % 100) * 8.0f, static_cast<float>(i / 100) * 8.0f));
            // Phases differ so the nodes are not all in the same step of the loop.
            float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(d, Vec2(20, 10)), ScaleBy::create(d, 1.5f), RotateBy::create(d, 90.0f),
                                 MoveBy::create(d, Vec2(-20, -10)), ScaleBy::create(d, 1.0f / 1.5f))));
            _scene->addChild(node);
        }
        _scene->onEnter();
        _scene->onEnterTransitionDidFinish();
        AutoreleasePool::current().clear();
        // Settle: the first step of each action only starts it.
        tick();
        visit();
    }
    ~BusyScene() {
        _scene->onExit();
        _scene->cleanup();
        _scene = nullptr;
        AutoreleasePool::current().clear();
        tick();  // lets the scheduler free what the cleanup marked
    }
    void tick() { Director::getInstance()->getScheduler()->update(kFrame); }
    void visit() { _scene->visit(nullptr, Mat4::identity(), 0); }

private:
    RefPtr<Scene> _scene;
};

void BM_SchedulerAndActions(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state) scene.tick();
    state.counters["nodes"] = kNodes;
    // Seconds per node and frame (printed with an SI prefix, e.g. "40n" = 40 ns).
    state.counters["per node"] = benchmark::Counter(
        static_cast<double>(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchedulerAndActions)->Unit(benchmark::kMillisecond);

void BM_TransformPass(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.tick();  // moves every node, so every transform is dirty
        state.ResumeTiming();
        scene.visit();
    }
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_TransformPass)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state) {
        scene.tick();
        scene.visit();
    }
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
