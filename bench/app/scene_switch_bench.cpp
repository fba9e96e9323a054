// Scene switch figure: from Loading::gotoScene to the first frame that draws the new scene,
// against the designed minimum of the loading path — the 0.8 s fade to the loading screen,
// the 500 ms the loading screen stays at least (its 0.1 s pause included) and the first half
// (0.4 s) of the fade to the new scene, 1.7 s in all. The new scene is a layout scene whose
// background loader hands its layout to the preloader, as the game's scenes do.
//
//  - virtual clock: frames of 1/60 s as the harness runs them; the switch's virtual time
//    (ratio to the minimum) and the wall time the machine spent computing it;
//  - real clock: frames paced at 1/60 s as the application's loop paces them; the wall time
//    of the switch and what it took beyond the designed waits (goal: at most 50 ms).
// Prints its figures; takes no arguments.

#include <GLES2/gl2.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/base/Common.h"
#include "app/base/PBase.h"
#include "app/config/ConfigLanguageSetting.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJsonPreload.h"

using namespace engine;

namespace {

constexpr double kDesignedMinimum = 0.8 + 0.5 + 0.4;
constexpr const char* kLayout = "game/json/p002_select.json";
constexpr int kRounds = 5;

// Set by the new scene's first visit.
bool g_drawn = false;

class BenchScene : public PBase {
public:
    static BenchScene* create(int number) {
        auto* scene = new BenchScene(number);
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        if (number == 2) scene->initSceneJson(kLayout);
        return scene;
    }
    int getGameNumber() const override { return _number; }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        if (_number != 1 && isVisible()) g_drawn = true;
        PBase::visit(renderer, parentTransform, parentFlags);
    }

private:
    explicit BenchScene(int number) : _number(number) {}
    int _number;
};

Node* createWelcome(void* data) {
    delete static_cast<int*>(data);
    return BenchScene::create(1);
}
double g_buildSeconds = 0;
bool g_built = false;  // the layout scene's creator ran
Node* createSelection(void* data) {
    delete static_cast<int*>(data);
    const double t0 = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    Node* scene = BenchScene::create(2);
    g_built = true;
    g_buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - t0;
    return scene;
}
void preloadSelection() {
    HZLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, {});
}

const PLoader kWelcome(1, &createWelcome);
Node* createPlain(void* data) {
    delete static_cast<int*>(data);
    return BenchScene::create(4);
}

const PLoader kSelection(2, &createSelection, &preloadSelection);
// No background loader and no layout: the loading path alone.
const PLoader kPlain(4, &createPlain);

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    double clockSeconds = 0;  // on the engine clock (virtual or real)
    double wall = 0;
    // Engine-clock seconds from gotoScene: the loading screen's fade-in ended, the new scene
    // was built, it was handed to the engine.
    double shownAt = 0, builtAt = 0, handedAt = 0;
};

// One frame: virtual time advances by 1/60 s; on the real clock the frame waits for its
// 1/60 s slot as the application's loop does.
void frame(Director* director, bool virtualClock) {
    static auto next = std::chrono::steady_clock::now();
    if (virtualClock) {
        Clock::advance(1.0 / 60.0);
        director->mainLoop();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    next = std::max(next, now) + std::chrono::microseconds(16667);
    director->mainLoop();
}

// One switch from scene 1 to scene 2, to the first frame that draws scene 2.
Figures oneSwitch(Director* director, bool virtualClock, int target) {
    director->replaceScene([] {
        Scene* scene = Scene::create();
        scene->addChild(BenchScene::create(1));
        return scene;
    }());
    for (int i = 0; i < 3; ++i) frame(director, virtualClock);
    g_drawn = false;
    const double clock0 = Clock::nowSeconds();
    const double wall0 = wallSeconds();
    Loading::gotoScene(target);
    double shownAt = -1, builtAt = -1, handedAt = -1;
    for (int n = 0; n < 60 * 20 && !g_drawn; ++n) {
        frame(director, virtualClock);
        glFinish();
        Loading* loading = Loading::getActiveLoading();
        if (shownAt < 0 && loading && loading->getStartTime() != 0) shownAt = Clock::nowSeconds() - clock0;
        if (builtAt < 0 && (g_built || (handedAt < 0 && shownAt >= 0 && !loading))) builtAt = Clock::nowSeconds() - clock0;
        if (handedAt < 0 && shownAt >= 0 && !loading) handedAt = Clock::nowSeconds() - clock0;
    }
    g_buildSeconds = 0;
    g_built = false;
    Figures f;
    f.shownAt = shownAt;
    f.builtAt = builtAt;
    f.handedAt = handedAt;
    f.clockSeconds = Clock::nowSeconds() - clock0;
    f.wall = wallSeconds() - wall0;
    // Let the switch finish (the rest of the fade) before the next round.
    const double settle = Clock::nowSeconds();
    while (Clock::nowSeconds() - settle < 1.0) frame(director, virtualClock);
    return f;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    setenv("TAMVO_LOG", "*:W", 0);
    logReloadFilter();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/tamvo-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
    if (!FileUtils::getInstance()->isFileExist(kLayout)) {
        std::fprintf(stderr, "bench_scene_switch: the asset pack is missing (%s)\n", kLayout);
        return 1;
    }
    AudioEngine::lazyInit();
    ConfigLanguageSetting::instance()->setCurLanguage(1);

    SdlViewOptions options;
    options.width = 768;
    options.height = 1363;
    options.headless = true;
    RefPtr<SdlGLView> view = SdlGLView::create(options);
    if (!view) return 1;
    view->setDesignResolutionSize(768, 1363, ResolutionPolicy::NoBorder);
    Director* director = Director::getInstance();
    director->setOpenGLView(view.get());
    Scene* first = Scene::create();
    director->runWithScene(first);

    struct Case {
        const char* name;
        int target;
    };
    const Case cases[] = {{"layout scene, preloaded", 2}, {"plain scene, no loader", 4}};
    std::printf("scene switch, gotoScene to the new scene's first drawn frame (medians of %d)\n", kRounds);
    std::printf("designed minimum of the loading path: %.3f s (0.8 s fade + 0.5 s loading + 0.4 s half fade)\n",
                kDesignedMinimum);
    for (const Case& c : cases) {
        for (bool virtualClock : {true, false}) {
            if (virtualClock) {
                Clock::useVirtual(0);
            } else {
                Clock::useReal();
            }
            std::vector<double> times, walls, shown, built, handed;
            for (int round = 0; round < kRounds; ++round) {
                Figures f = oneSwitch(director, virtualClock, c.target);
                times.push_back(f.clockSeconds);
                walls.push_back(f.wall);
                shown.push_back(f.shownAt);
                built.push_back(f.builtAt);
                handed.push_back(f.handedAt);
            }
            const double time = median(times);
            std::printf("  %-24s %-13s %.3f s  ratio %.3f  beyond the designed waits %6.1f ms  (wall %.3f s;"
                        " fade-in ended %.3f, built %.3f, handed over %.3f)\n",
                        c.name, virtualClock ? "virtual clock" : "real clock", time, time / kDesignedMinimum,
                        (time - kDesignedMinimum) * 1000.0, median(walls), median(shown), median(built),
                        median(handed));
        }
    }
    std::printf("goal: real clock within 50 ms of the designed minimum beyond the designed waits\n");

    director->end();
    director->mainLoop();
    Common::sound.releaseAll();
    Common::sound.shutdown();
    AudioEngine::end();
    return 0;
}
