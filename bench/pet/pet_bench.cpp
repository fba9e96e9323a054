// The pet's grooming costs, on the generated asset pack at the game's screen size:
//  1. the frame while a painting tool is held over the pet (every slot of its list masked
//     again and copied into the mesh stand-ins, the stamps of the stroke), against the idle
//     frame of the same stage; rounds alternate and the paired ratio of neighbouring rounds
//     cancels the load of other processes (goal ≤ 1.15);
//  2. one progress measurement of a tool's list, reading back only the sampled rows, against
//     reading whole pictures (goal ≤ 1 ms);
//  3. the peak resident size while each pet's tools are prepared and stroked once (the peak of
//     the process so far, so it can only grow from pet to pet; goal ≤ 150 MB).
//
//   bench_pet [--rounds N] [--pet N]   (pet 4 by default: the most layers)
//   PET_BENCH_SAME=1 grooms pet 1 six times in part 3 instead of each pet once.
//   PET_BENCH_PARTS=1 also times the parts of one layer pass (clear, canvas, picture).

#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/paint/HZCanvas.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "pet/Pet.h"
#include "tests/support/Harness.h"

using engine::Vec2;

namespace {

// Every stroke is placed relative to this point: part 1 starts its drag at (234, 500) and part 3
// at (384, 600), so moving the pet moves the strokes with it.
const Vec2 kPetPosition(384.0f, 300.0f);

// The steady clock never jumps back, so differences are valid even if the system time is changed
// during a run. A single reading means nothing by itself.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy so that sorting leaves the caller's samples in order. An even count averages the
// two middle values, so {4, 1, 3, 2} gives 2.5; an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Linux reports ru_maxrss in kilobytes, so 153600 becomes 150 MB. It is a high-water mark: memory
// released earlier still counts.
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Owns one pet with the scene, layer and tool it needs. Call open() first and use the stage only
// if it returned true; close() drops everything so that another stage can be opened.
struct Stage {
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<HZLayer> layout;
    engine::RefPtr<Pet> pet;
    engine::RefPtr<HZSprite> tool;
    engine::RefPtr<engine::Touch> touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());

    bool open(engine::test::Harness& harness, int petIndex) {
        scene = engine::Scene::create();
        harness.runScene(scene.get());
        layout = HZLayer::create();
        scene->addChild(layout.get(), 10);
        pet = engine::RefPtr<Pet>::adopt(
            new Pet(scene.get(), Pet::kSkeletonJson, Pet::kSkeletonAtlas, petIndex, kPetPosition));
        // The sprite is used in all the steps below, so a pet without one stops the setup here,
        // before the tool exists.
        if (!pet->getSprite()) return false;
        layout->addChild(pet->getSprite(), 5);
        pet->bindAndInitLayer(layout.get(), 6);
        pet->getSprite()->update(0.0f);
        pet->clearWaterSlot();
        tool = HZSprite::create("game/p003_game/tool/scissors_body.png", true);
        // A missing tool picture does not end the run: an empty sprite stands in, since the
        // strokes need a node to move.
        if (!tool) tool = HZSprite::create();
        scene->addChild(tool.get(), 200);
        return true;
    }
    void close() {
        // Must come first, while the pet is still held. The cache is emptied last, after the
        // references are gone, so the next open() does not start from this pet's cached skeleton
        // data.
        if (pet) pet->removeMeshTexture();
        pet = nullptr;
        tool = nullptr;
        layout = nullptr;
        scene = nullptr;
        HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
    }
    // All events of a stage refer to its single Touch, so each call moves the point that earlier
    // events see too. Use an event before asking for the next one.
    HZTouchEvent at(const Vec2& p) {
        touch->setTouchInfo(0, p, p);
        HZTouchEvent e;
        e.touch = touch.get();
        return e;
    }
};

// One frame, finished on the GPU.
double frame(engine::test::Harness& harness) {
    const double t0 = nowMs();
    harness.step();
    // Waits until the GPU has finished. Without it the clock would stop once the commands were
    // handed over, and drawing cost would leak into a later sample.
    glFinish();
    return nowMs() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7, petIndex = 4;
    // Stops one short of the end because each option needs a value after it; a trailing "--pet" is
    // ignored. Text that is not a number reads as 0 and is raised to 1, and "--pet 9" becomes 6.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--pet"))
            petIndex = std::clamp(std::atoi(argv[++i]), 1, 6);
    }
    engine::test::Harness harness;
    if (!harness.ok()) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    const char* dir = std::getenv("TAMVO_BINARY_DIR");
    // An unset or empty variable means the current folder. The closing slash is added by hand
    // because the path is passed on as a plain string prefix.
    const std::string root =
        std::filesystem::absolute(std::filesystem::path(dir && *dir ? dir : ".") / "assets").string() + "/";
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);
    engine::FileUtils::getInstance()->setSearchPaths({root});
    if (!engine::FileUtils::getInstance()->isFileExist(Pet::kSkeletonJson)) {
        std::fprintf(stderr, "no asset pack under %s (run from the build folder)\n", root.c_str());
        return 1;
    }
    std::printf("renderer: %s | %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    harness.step();
    const double baseRss = peakRssMb();

    // --- 1. held painting tool against the idle frame ------------------------------------------
    Stage stage;
    if (!stage.open(harness, petIndex)) {
        std::fprintf(stderr, "pet %d could not be set up\n", petIndex);
        return 1;
    }
    Pet* pet = stage.pet.get();
    pet->initBottle();
    pet->initClearTool(kToolScissorsBody);
    // Adds 1 for each pair whose slot has a render target, so slots this pet lacks are left out.
    // The count is only printed.
    int layers = 0;
    for (const LayerPair& pair : layerPairs(LayerList::BodyHair, petIndex))
        layers += pet->getSlotRenderTexture(pair.slot) != nullptr;
    for (int i = 0; i < 30; ++i) frame(harness);  // warm caches and the first animation
    const int framesPerRound = 60;
    std::vector<double> idle, held, ratios;
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> a, b;
        for (int i = 0; i < framesPerRound; ++i) a.push_back(frame(harness));
        const Vec2 start = kPetPosition + Vec2(-150, 200);
        stage.tool->setPosition(start);
        HZTouchEvent begin = stage.at(start);
        pet->onCanvasTouchAble(kToolScissorsBody, stage.tool.get(), &begin);
        frame(harness);
        for (int i = 0; i < 20; ++i) frame(harness);  // past the 0.2 s before the timer's first run
        for (int i = 0; i < framesPerRound; ++i) {
            // Moves 5 units right per frame, from x 234 to 529 at i = 59. With 60 frames a round i
            // / 60 stays 0, so the stroke is one level line; only a longer round would drop to
            // another row.
            const Vec2 p = start + Vec2(static_cast<float>((i * 5) % 300), static_cast<float>((i / 60) * 20));
            stage.tool->setPosition(p);
            HZTouchEvent move = stage.at(p);
            // Runs before frame() starts its clock, so the handler's own CPU time is not in the
            // sample, though GL work it has issued may still be finished there.
            pet->onCanvasTouchMove(kToolScissorsBody, stage.tool.get(), &move);
            b.push_back(frame(harness));
        }
        HZTouchEvent end = stage.at(stage.tool->getPosition());
        pet->onCanvasTouchEnd(kToolScissorsBody, stage.tool.get(), &end);
        idle.push_back(median(a));
        held.push_back(median(b));
        // Both medians come from the same round, so a slowdown hits both: 4.4 / 4.0 and 8.8 / 8.0
        // each give 1.1.
        ratios.push_back(median(b) / median(a));
    }
    std::printf("\npet %d, 768x1363 frame, scissors_body held: %d layer targets masked per frame (+ mist)\n", petIndex,
                layers);
    std::printf("%-28s %10.3f ms\n", "idle frame (median)", median(idle));
    std::printf("%-28s %10.3f ms\n", "held tool frame (median)", median(held));
    std::printf("%-28s %10.3f   (goal <= 1.15)\n", "paired ratio (median)", median(ratios));
    {
        // The masking alone, outside the frame.
        std::vector<double> op;
        for (int i = 0; i < 30; ++i) {
            const double t0 = nowMs();
            // Called directly, with no frame step around it, so the sample holds the masking and
            // its GPU work but no scene drawing.
            pet->cutLongHair_body();
            glFinish();
            op.push_back(nowMs() - t0);
        }
        std::printf("%-28s %10.3f ms\n", "masking the list once", median(op));
        engine::RenderTexture* t = pet->getSlotRenderTexture("clean03");
        // The variable only has to exist; even an empty value turns this on. Pets without a target
        // for this slot skip it.
        if (t && std::getenv("PET_BENCH_PARTS")) {
            // Each fn passed in ends with a flush, so commands the renderer still holds are sent
            // before glFinish() and land in their own sample.
            auto part = [&](const char* name, auto fn) {
                std::vector<double> v;
                for (int i = 0; i < 30; ++i) {
                    const double t0 = nowMs();
                    fn();
                    glFinish();
                    v.push_back(nowMs() - t0);
                }
                std::printf("  %-26s %10.3f ms\n", name, median(v));
            };
            part("clear + flush", [&] {
                t->beginWithClear(0, 0, 0, 0);
                t->end();
                engine::Director::getInstance()->getRenderer()->flush();
            });
            // The costs build on the first part: if clearing takes 0.10 ms and this takes 0.35 ms,
            // the canvas accounts for about 0.25 ms. All parts draw into the pet's real target,
            // which keeps the last result afterwards.
            part("clear + canvas + flush", [&] {
                t->beginWithClear(0, 0, 0, 0);
                t->renderNode(pet->getCanvas());
                t->end();
                engine::Director::getInstance()->getRenderer()->flush();
            });
            engine::Sprite* image = engine::Sprite::create(layerImagePath(petIndex, "02.png"));
            part("clear + image + flush", [&] {
                t->beginWithClear(0, 0, 0, 0);
                t->renderNode(image);
                t->end();
                engine::Director::getInstance()->getRenderer()->flush();
            });
        }
    }

    // --- 2. one progress measurement ------------------------------------------------------------
    std::vector<double> sampled, whole;
    // An odd number of runs makes the median a real sample, the 21st after sorting, and not an
    // average of two.
    for (int i = 0; i < 41; ++i) {
        const double t0 = nowMs();
        const float progress = pet->measureProgress(LayerList::BodyHair, false);
        sampled.push_back(nowMs() - t0);
        const double t1 = nowMs();
        for (const LayerPair& pair : layerPairs(LayerList::BodyHair, petIndex)) {
            if (engine::RenderTexture* target = pet->getSlotRenderTexture(pair.slot)) {
                // adopt() takes over the new image, so it is freed within the timed stretch. The
                // sample count is thrown away because only the time matters here.
                engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(target->newImage(false));
                countBlankSamples(image.get());
            }
        }
        whole.push_back(nowMs() - t1);
        if (i == 0) std::printf("\nbody hair progress now %.3f\n", progress);
    }
    std::printf("%-28s %10.3f ms   (goal <= 1)\n", "measure, sampled rows", median(sampled));
    std::printf("%-28s %10.3f ms\n", "measure, whole pictures", median(whole));
    stage.close();

    // --- 3. peak resident size while each pet is groomed once ------------------------------------
    std::printf("\npeak RSS of the bare headless engine (one frame): %.1f MB, after parts 1 and 2: %.1f MB\n", baseRss,
                peakRssMb());
    std::printf("%-6s %18s   (goal <= 150 MB)\n", "pet", "peak RSS so far");
    for (int p = 1; p <= 6; ++p) {
        Stage s;
        // Grooming the same pet six times separates the two causes of growth: a peak that still
        // climbs comes from memory kept between rounds, not from larger pets. A pet that cannot be
        // opened gets no row.
        if (!s.open(harness, std::getenv("PET_BENCH_SAME") ? 1 : p)) continue;
        s.pet->initBottle();
        s.pet->initDirty();
        s.pet->initPencil();
        s.pet->initPipe();
        s.pet->initRazor();
        s.pet->initWoodenBrush();
        s.pet->initVail_beardBubble();
        for (int id = 0; id < kToolCount; ++id) {
            s.pet->initClearTool(id);
            const Vec2 at = kPetPosition + Vec2(0, 300);
            s.tool->setPosition(at);
            HZTouchEvent begin = s.at(at);
            s.pet->onCanvasTouchAble(id, s.tool.get(), &begin);
            // Drags from x 384 to 524 in steps of 10, with a frame after each move so that work
            // done per frame also runs and counts towards the peak.
            for (int i = 0; i < 15; ++i) {
                HZTouchEvent move = s.at(at + Vec2(i * 10.0f, 0));
                s.pet->onCanvasTouchMove(id, s.tool.get(), &move);
                harness.step();
            }
            HZTouchEvent end = s.at(at);
            s.pet->onCanvasTouchEnd(id, s.tool.get(), &end);
        }
        s.close();
        harness.step();
        std::printf("%-6d %15.1f MB\n", p, peakRssMb());
    }
    // The goals are printed for the reader and never checked, so a run that misses them still
    // exits with 0.
    return 0;
}
