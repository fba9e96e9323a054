// The grooming scene's costs:
//  1. the frame while a painting tool is held over the pet (its layer targets re-rendered every
//     frame, stamps under the moving finger) against the idle grooming frame of the same scene
//     (the tool at rest, the pet's life animations running), as a paired ratio of alternating
//     rounds (goal: at most 1.15);
//  2. the peak resident memory of a whole grooming of each pet by the scripted groomer, each in
//     a process of its own (goal: at most 150 MB).
//
//   bench_grooming [--rounds N] [--frames N] [--pets 1,2,...]
//
// Frames are timed around the harness's frame (events, scheduler, visit, render, swap) with the
// GL work finished; the frame is the desktop program's default window, 540 x 960.

#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/base/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/node/HZSprite.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "platform/desktop/GroomingAutoplay.h"
#include "scenes/P003Game.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using engine::Vec2;

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::string packRoot() {
    const char* dir = std::getenv("TAMVO_BINARY_DIR");
    std::filesystem::path base = dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path();
    return std::filesystem::absolute(base / "assets").string() + "/";
}

engine::test::HarnessOptions frame() {
    engine::test::HarnessOptions o;
    o.frameWidth = 540;
    o.frameHeight = 960;
    return o;
}

class Finger : public tamvo::desktop::GroomingFinger {
public:
    explicit Finger(engine::test::Harness& h) : _h(h) {}
    void down(const Vec2& p) override { _h.touchBegan(0, p); }
    void move(const Vec2& p) override { _h.touchMoved(0, p); }
    void up(const Vec2& p) override { _h.touchEnded(0, p); }

private:
    engine::test::Harness& _h;
};

// The resource root, and (when given) a tool sequence file of the bench's own before it.
void usePack(const std::string& overlay) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(packRoot());
    std::vector<std::string> paths;
    if (!overlay.empty()) paths.push_back(overlay);
    paths.push_back(packRoot());
    files->setSearchPaths(paths);
    files->purgeCachedEntries();
}

P003Game* openScene(engine::test::Harness& harness, int pet, engine::RefPtr<engine::Scene>* keep) {
    *keep = engine::Scene::create();
    P003Game* game = P003Game::create(pet);
    if (!game) return nullptr;
    (*keep)->addChild(game);
    harness.runScene(keep->get());
    return game;
}

bool waitForTool(engine::test::Harness& harness, P003Game* game) {
    for (int i = 0; i < 240; ++i) {
        HZSprite* tool = game->getCurrentToolSprite();
        if (tool && tool->isEnabled()) return true;
        harness.step();
    }
    return false;
}

double timedFrames(engine::test::Harness& harness, int frames, const std::function<void(int)>& beforeFrame) {
    glFinish();
    const double start = nowMs();
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame) beforeFrame(i);
        harness.step();
        glFinish();
    }
    return (nowMs() - start) / frames;
}

struct HeldCase {
    int pet;
    int toolId;
};

// Held against idle frames of one scene: the finger circles a small spot over the pet's middle
// (so the tool never reaches its finish rule and goes back when let go).
void heldAgainstIdle(int rounds, int frames) {
    engine::test::Harness harness(frame());
    if (!harness.ok()) {
        std::fprintf(stderr, "no headless GL view\n");
        return;
    }
    engine::AudioEngine::lazyInit();
    engine::test::TempFolder folder;
    std::printf("renderer: %s | %s; frame 540x960, design 768x1363\n", glGetString(GL_RENDERER),
                glGetString(GL_VERSION));
    std::printf("\n%-22s %8s %12s %12s %13s\n", "pet / tool held", "layers", "idle ms", "held ms", "paired ratio");
    const HeldCase cases[] = {{2, kToolBottle},      {1, kToolScissorsAll}, {4, kToolScissorsBody},
                              {5, kToolScissorsEar}, {3, kToolWoodenBrush}, {6, kToolVailAll},
                              {2, kToolPencil}};
    for (const HeldCase& c : cases) {
        std::string lines;
        for (int n = 1; n < c.pet; ++n) lines += "0\n";
        lines += std::to_string(c.toolId) + "\n";
        std::filesystem::create_directories(folder.path() + "game");
        std::ofstream(folder.path() + "game/PetClearTool.txt") << lines;
        usePack(folder.path());
        engine::RefPtr<engine::Scene> scene;
        P003Game* game = openScene(harness, c.pet, &scene);
        if (!game || !waitForTool(harness, game)) {
            std::printf("%-22s the scene or its tool did not come\n", toolIdName(c.toolId));
            continue;
        }
        Pet* pet = game->getPet();
        int layers = 0;
        for (engine::Node* child : game->getChildren()) {
            layers += dynamic_cast<engine::RenderTexture*>(child) ? 1 : 0;
        }
        const engine::Rect body = pet->getSprite()->getContentRectInWorld();
        const Vec2 middle(body.getMidX(), body.getMidY());
        std::vector<double> idle, held, ratios;
        for (int r = 0; r < rounds; ++r) {
            if (!waitForTool(harness, game)) break;
            harness.run(0.3);  // the arrival's bounce and wiggle settle
            const double a = timedFrames(harness, frames, nullptr);
            HZSprite* tool = game->getCurrentToolSprite();
            Vec2 finger = tool->getPositionWorld();
            harness.touchBegan(0, finger);
            const Vec2 lead = middle - finger;
            for (int i = 1; i <= 10; ++i) {
                harness.touchMoved(0, finger + lead * (static_cast<float>(i) / 10.0f));
                harness.step();
            }
            finger += lead;
            harness.run(0.25);  // the render timer is running now
            const double b = timedFrames(harness, frames, [&](int i) {
                const float angle = static_cast<float>(i) * 0.35f;
                harness.touchMoved(0, finger + Vec2(std::cos(angle), std::sin(angle)) * 18.0f);
            });
            harness.touchEnded(0, finger);
            idle.push_back(a);
            held.push_back(b);
            ratios.push_back(b / a);
        }
        char name[40];
        std::snprintf(name, sizeof name, "pet %d %s", c.pet, toolIdName(c.toolId));
        std::printf("%-22s %8d %12.3f %12.3f %13.3f\n", name, layers, median(idle), median(held), median(ratios));
        scene = nullptr;
        harness.runScene(engine::Scene::create());
    }
    Common::sound.releaseAll();
    Common::sound.shutdown();
    engine::AudioEngine::end();
}

// One whole grooming in this process; prints the pet's line and exits.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

int groomOnce(int pet) {
    engine::test::Harness harness(frame());
    if (!harness.ok()) return 1;
    // The floor: the process with its GL context and one empty frame drawn.
    harness.step();
    const double floor = residentMb();
    engine::AudioEngine::lazyInit();
    usePack("");
    engine::RefPtr<engine::Scene> scene;
    P003Game* game = openScene(harness, pet, &scene);
    if (!game) return 1;
    Finger finger(harness);
    tamvo::desktop::GroomingAutoplay groomer(&finger);
    int frames = 0;
    for (; frames < 60 * 600 && !groomer.isDone() && !groomer.isStuck(); ++frames) {
        groomer.step(game);
        harness.step();
    }
    harness.run(2.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf("%-6d %8zu %8d %10.1f %12.1f %12.1f %12.1f  %s\n", pet, game->getToolIds().size(), frames,
                frames / 60.0, floor, peak, peak - floor, groomer.isDone() ? "groomed" : "NOT FINISHED");
    std::fflush(stdout);
    scene = nullptr;
    harness.runScene(engine::Scene::create());
    Common::sound.releaseAll();
    Common::sound.shutdown();
    engine::AudioEngine::end();
    return groomer.isDone() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    int frames = 60;
    std::vector<int> pets = {1, 2, 3, 4, 5, 6};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--pets") && i + 1 < argc) {
            pets.clear();
            for (const char* p = argv[++i]; *p; ++p) {
                if (*p >= '1' && *p <= '6') pets.push_back(*p - '0');
            }
        }
    }
    ::setenv("TAMVO_LOG", "*:E", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::logReloadFilter();
    engine::Clock::useVirtual(0);
    if (!std::filesystem::exists(packRoot() + "game/PetClearTool.txt")) {
        std::fprintf(stderr, "no asset pack under %s\n", packRoot().c_str());
        return 1;
    }

    // Memory first, each grooming in a child that starts from nothing.
    std::printf("peak resident memory of a whole grooming (goal <= 150 MB)\n");
    std::printf("%-6s %8s %8s %10s %12s %12s %12s\n", "pet", "tools", "frames", "seconds", "GL floor MB", "peak MB",
                "scene MB");
    std::fflush(stdout);
    int failures = 0;
    for (int pet : pets) {
        const pid_t child = fork();
        if (child == 0) std::_Exit(groomOnce(pet));
        int status = 0;
        waitpid(child, &status, 0);
        failures += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }

    std::printf(
        "\nframe while a painting tool is held over the pet / idle grooming frame (goal <= 1.15),\n"
        "median of %d alternating rounds of %d frames\n",
        rounds, frames);
    heldAgainstIdle(rounds, frames);
    return failures == 0 ? 0 : 1;
}
