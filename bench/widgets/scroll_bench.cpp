// Scroll layer figure: the frame cost (a whole director frame: events, scheduler, visit,
// render to glFinish) of a 200-item horizontal list while a finger drags it, as a ratio to
// the same list standing still. Goal: at most 1.05.
// Prints its figures; takes no arguments.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollLayer.h"
#include "bench/support/BenchSupport.h"

using namespace engine;

namespace {

constexpr int kItems = 200, kFrames = 150, kWarmup = 20, kRounds = 8;

// Appends the cost of every measured frame to `out`.
void frameCosts(Director* director, GLView* view, bool drag, std::vector<double>* out) {
    intptr_t id = 1;
    float x = 600.0f, y = 500.0f;
    if (drag) view->handleTouchesBegin(1, &id, &x, &y);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (drag) {
            // Back and forth across the list's middle, in screen pixels (design = frame size).
            x = 600.0f - 400.0f * std::fabs(std::sin(frame * 0.05f));
            view->handleTouchesMove(1, &id, &x, &y);
        }
        const double t0 = Clock::nowSeconds();
        director->mainLoop();
        glFinish();
        const double t1 = Clock::nowSeconds();
        if (frame >= kWarmup) out->push_back(t1 - t0);
    }
    if (drag) view->handleTouchesEnd(1, &id, &x, &y);
}

}  // namespace

int main() {
    bench::quietLogs();
    RefPtr<SdlGLView> view = bench::openHeadlessView(768, 1024);
    if (!view) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    Director* director = Director::getInstance();
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);

    std::vector<uint32_t> pixels(96 * 96, 0xff4080c0u);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithData(pixels.data(), pixels.size() * 4, PixelFormat::RGBA8888, 96, 96, true);

    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<HZScrollItem>> items;
    for (int i = 0; i < kItems; ++i) {
        HZSprite* sprite = HZSprite::createWithTexture(texture.get());
        sprite->setPosition(Vec2(0, 500));
        items.emplace_back(HZScrollItem::create(sprite, 110, 100));
    }
    HZHScrollLayer* list = HZHScrollLayer::create();
    list->initWithItems(items, Rect(0, 400, 768, 200), nullptr, false, 255, Color3B::white(), true, false, true, 0);
    scene->addChild(list);
    director->runWithScene(scene.get());
    AutoreleasePool::current().clear();
    director->mainLoop();

    // Alternate the two so drift in the machine's speed hits both alike; medians, because a
    // shared machine adds spikes to either.
    std::vector<double> still, dragged;
    for (int r = 0; r < kRounds; ++r) {
        frameCosts(director, view.get(), false, &still);
        frameCosts(director, view.get(), true, &dragged);
    }
    const double stillMedian = bench::median(still), draggedMedian = bench::median(dragged);
    const unsigned drawCalls = director->getRenderer()->getDrawCalls();
    std::printf(
        "%d items, %zu frames each way: standing still %.3f ms, dragged %.3f ms per frame (median; %u draw calls)\n",
        kItems, still.size(), stillMedian * 1000, draggedMedian * 1000, drawCalls);
    std::printf("frame cost ratio, dragged / still: %.3f (goal <= 1.05)\n", draggedMedian / stillMedian);

    director->end();
    director->mainLoop();
    scene = nullptr;
    items.clear();
    AutoreleasePool::current().clear();
    director->setOpenGLView(nullptr);
    return 0;
}
