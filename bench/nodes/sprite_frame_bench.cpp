// The engine's CPU per sprite and frame, without the GL work: N sprites of one texture in a
// scene (the bunnymark's shape), moved to whole pixels by setPosition, then visited into the
// renderer (transform, quad written into frame storage, command building), whose queue is
// then dropped instead of drawn. Nothing here waits for the rasteriser, so these figures show
// the per-sprite cost that a full frame (bench_sprites) hides in its noise.
//
//   BM_SpriteMove        setPosition of every sprite
//   BM_SpriteVisit       the visit of a scene whose sprites all moved
//   BM_SpriteVisitStill  the visit of a scene where nothing moved
//   BM_SpriteFrame       both, one frame of the engine's CPU work

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/bunnymark/BunnyWorkload.h"
#include "bench/support/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"

namespace {

using namespace engine;

Texture2D* bunnyTexture() {
    static RefPtr<Texture2D> texture;
    if (!texture) {
        const std::vector<uint8_t> pixels = bunnymark::bunnyPixels();
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        image->initWithRawData(pixels.data(), pixels.size(), bunnymark::kSize, bunnymark::kSize, 4, false);
        texture = TextureCache::getInstance()->addImage(image.get(), "bench-sprite");
    }
    return texture.get();
}

// A running scene of `count` sprites, placed as the bunnymark places them.
class SpriteScene {
public:
    explicit SpriteScene(int count) : _bunnies(bunnymark::makeBunnies(count)) {
        _scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            Sprite* sprite = Sprite::createWithTexture(bunnyTexture());
            sprite->setAnchorPoint(Vec2(0, 0));
            _scene->addChild(sprite);
            _sprites.push_back(sprite);
        }
        _scene->onEnter();
        _scene->onEnterTransitionDidFinish();
        AutoreleasePool::current().clear();
        move();
        visit();
    }
    ~SpriteScene() {
        _scene->onExit();
        _scene->cleanup();
        _scene = nullptr;
        AutoreleasePool::current().clear();
    }

    void move() {
        bunnymark::moveBunnies(_bunnies);
        bunnymark::placeOnWholePixels(_bunnies, _sprites);
    }
    void visit() {
        Renderer* renderer = Director::getInstance()->getRenderer();
        _scene->visit(renderer, Mat4::identity(), 0);
        renderer->discardQueues();
    }

private:
    RefPtr<Scene> _scene;
    std::vector<bunnymark::Bunny> _bunnies;
    std::vector<Sprite*> _sprites;  // owned by the scene
};

void perSprite(benchmark::State& state) {
    // Seconds per sprite and frame (printed with an SI prefix, e.g. "40n" = 40 ns).
    state.counters["per sprite"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_SpriteMove(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.move();
    perSprite(state);
}

void BM_SpriteVisit(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.move();  // every transform dirty
        state.ResumeTiming();
        scene.visit();
    }
    perSprite(state);
}

void BM_SpriteVisitStill(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.visit();
    perSprite(state);
}

void BM_SpriteFrame(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.move();
        scene.visit();
    }
    perSprite(state);
}

BENCHMARK(BM_SpriteMove)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteVisit)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteVisitStill)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::quietLogs();
    RefPtr<SdlGLView> view = bench::openHeadlessView(bunnymark::kWidth, bunnymark::kHeight);
    if (!view) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
