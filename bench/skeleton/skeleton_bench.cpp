// Skeleton node figures, on the generated pet of the asset pack:
//   frame cost (update, draw commands, render to glFinish) of 50 pets with three replaced
//   slots each, as a ratio to the same 50 pets without replacements. Each replaced slot shows
//   its own texture, so it draws in a batch of its own: the ratio and the draw calls show
//   what that costs.
// Prints its figures; takes no arguments. Needs the asset pack (build/assets).

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "bench/support/BenchSupport.h"

using namespace engine;
using bench::median;

namespace {

constexpr int kNodes = 50, kFrames = 80, kWarmup = 10, kRounds = 5;
constexpr const char* kJson = "game/skeleton/dog/dog.json";
constexpr const char* kAtlas = "game/skeleton/dog/dog.atlas";
const char* const kSlots[3] = {"dress01", "dress02", "dress10"};
const char* const kPictures[3] = {"game/skeleton/dog/clothes/dress01/cloth01_dress01.png",
                                  "game/skeleton/dog/clothes/dress02/cloth02_dress02.png",
                                  "game/skeleton/dog/clothes/dress10/cloth02_dress10.png"};

// Per measured frame: update, draw commands, render (seconds).
struct Figures {
    std::vector<double> update, visit, render, total;
    unsigned drawCalls = 0;
};

// Appends the frames of one round with fresh nodes to `f`; false when the pet cannot load.
bool measure(Director* director, SdlGLView* view, bool replaced, Figures* f) {
    Renderer* renderer = director->getRenderer();
    RefPtr<Scene> scene = Scene::create();
    std::vector<HZSkeletonAnimation*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        HZSkeletonAnimation* node = HZSkeletonAnimation::createWithFile(kJson, kAtlas);
        if (!node) return false;
        node->setSkin(i % 2 ? "002" : "001");
        node->setSlotsToSetupPose();
        node->setPosition(Vec2(70.0f + (i % 10) * 70.0f, 80.0f + (i / 10) * 190.0f));
        node->setScale(0.22f);
        node->playAnimation("aniIdle", true);
        if (replaced) {
            for (int s = 0; s < 3; ++s) node->setSlotTexture(kSlots[s], kPictures[s]);
        }
        scene->addChild(node);
        nodes.push_back(node);
    }
    AutoreleasePool::current().clear();
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < kFrames; ++frame) {
        renderer->clear(Color4F(0, 0, 0, 1));
        renderer->setProjection(director->getProjection());
        glFinish();
        const double t0 = Clock::nowSeconds();
        for (HZSkeletonAnimation* node : nodes) node->update(dt);
        const double t1 = Clock::nowSeconds();
        scene->visit(renderer, Mat4::identity(), Node::kFlagTransformDirty);
        const double t2 = Clock::nowSeconds();
        renderer->render();
        glFinish();
        const double t3 = Clock::nowSeconds();
        view->swapBuffers();
        if (frame >= kWarmup) {
            f->update.push_back(t1 - t0);
            f->visit.push_back(t2 - t1);
            f->render.push_back(t3 - t2);
            f->total.push_back(t3 - t0);
        }
        f->drawCalls = renderer->getDrawCalls();
    }
    scene = nullptr;
    nodes.clear();
    AutoreleasePool::current().clear();
    return true;
}

void print(const char* name, const Figures& f) {
    std::printf("%-22s update %.3f ms, draw commands %.3f ms, render %.3f ms, total %.3f ms, %u draw calls\n", name,
                median(f.update) * 1000, median(f.visit) * 1000, median(f.render) * 1000, median(f.total) * 1000,
                f.drawCalls);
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
    if (!FileUtils::getInstance()->isFileExist(kJson)) {
        std::fprintf(stderr, "the asset pack is missing (%s)\n", kJson);
        return 1;
    }
    // Rounds alternate so drift in the machine's speed hits both alike; medians per frame.
    Figures plain, replaced;
    for (int r = 0; r < kRounds; ++r) {
        if (!measure(director, view.get(), false, &plain) || !measure(director, view.get(), true, &replaced)) {
            std::fprintf(stderr, "the pet skeleton did not load\n");
            return 1;
        }
    }
    std::printf("%d pets, %zu frames each way (generated pet of the asset pack; medians)\n", kNodes,
                plain.total.size());
    print("plain", plain);
    print("3 replaced slots each", replaced);
    std::printf("frame cost ratio, replaced / plain: %.2f\n", median(replaced.total) / median(plain.total));

    HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
    TextureCache::destroyInstance();
    director->setOpenGLView(nullptr);
    return 0;
}
