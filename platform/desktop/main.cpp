// The desktop program: a window when a display exists, otherwise a headless run on SDL's
// offscreen driver with virtual time that ends with a screenshot.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FrameCapture.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/platform/HZBridgeTransport.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoFrameworkScene.h"
#include "platform/desktop/DemoScrollScene.h"
#include "platform/desktop/DesktopGameApp.h"
#include "platform/desktop/EngineTestApp.h"
#include "platform/desktop/bridge/DesktopBridge.h"

using namespace engine;
using tamvo::desktop::CommandLine;

namespace {

constexpr const char* kTag = "tamvo";

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

bool saveShot(const std::string& path) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return false;
    const Size& frame = view->getFrameSize();
    Image* image = captureFrameBuffer(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!image) return false;
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    if (!image->saveToFile(path, true)) return false;
    ENGINE_LOGI(kTag, "screenshot written to %s", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // "--demo NAME" (or "--demo=NAME") picks a demo scene; everything else is the common line.
    std::string demo;
    std::vector<char*> args(argv, argv + argc);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string arg = args[i];
        if (arg.rfind("--demo=", 0) == 0) {
            demo = arg.substr(7);
        } else if (arg == "--demo" && i + 1 < args.size()) {
            demo = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            continue;
        }
        args.erase(args.begin() + static_cast<long>(i));
        --i;
    }
    if (!demo.empty() && demo != "engine" && demo != "framework" && demo != "scroll") {
        std::fprintf(stderr, "tamvo: unknown demo \"%s\" (there are: engine, framework, scroll)\n", demo.c_str());
        return 2;
    }

    CommandLine options;
    std::string error;
    if (!tamvo::desktop::parseCommandLine(static_cast<int>(args.size()), args.data(), &options, &error)) {
        std::fprintf(stderr, "tamvo: %s\n%s  --demo engine     the engine demo scene\n  --demo framework  the node framework demo scene\n  --demo scroll     the scroll lists and track bar\n", error.c_str(),
                     tamvo::desktop::commandLineUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(tamvo::desktop::commandLineUsage(), stdout);
        return 0;
    }

    bool headless = options.headless || !hasDisplay();
    if (headless) {
        // No sound card is assumed either; and time is virtual so the run is repeatable.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        Clock::useVirtual(0);
        if (options.frames == 0) options.frames = CommandLine::kDefaultHeadlessFrames;
        if (options.shot.empty()) options.shot = "out/tamvo.png";
    }
    if (!options.assets.empty()) {
        // A relative folder means one below the current directory, not below the search paths.
        std::error_code ignored;
        options.assets = std::filesystem::absolute(options.assets, ignored).lexically_normal().string();
        if (!FileUtils::getInstance()->isDirectoryExist(options.assets)) {
            std::fprintf(stderr, "tamvo: --assets %s: no such folder\n", options.assets.c_str());
            return 2;
        }
        FileUtils::getInstance()->setDefaultResourceRootPath(options.assets);
    }

    SdlViewOptions view;
    view.title = "Tamvo";
    view.width = options.windowWidth;
    view.height = options.windowHeight;
    view.headless = headless;
    view.resizable = !headless;
    SdlGLView::setDefaultOptions(view);

    // Requests the game sends to the platform side are answered by the desktop.
    tamvo::desktop::DesktopBridgeOptions bridgeOptions;
    bridgeOptions.openUrls = options.openUrls;
    bridgeOptions.cameraImage = options.cameraImage;
    bridgeOptions.dialogAnswers = options.dialogAnswers;
    tamvo::desktop::DesktopBridge bridge(bridgeOptions);
    HZBridgeTransport::install(&bridge);

    int status = 0;
    {
        std::unique_ptr<Application> app;
        if (demo == "framework") {
            app = std::make_unique<tamvo::desktop::DemoFrameworkApp>(options);
        } else if (demo == "scroll") {
            app = std::make_unique<tamvo::desktop::DemoScrollApp>(options);
        } else if (demo == "engine" || !options.skeleton.empty() || !options.layout.empty()) {
            // The engine demo and the viewers.
            app = std::make_unique<tamvo::desktop::EngineTestApp>(options);
        } else {
            // The game's own start-up: launch steps, splash, welcome.
            app = std::make_unique<tamvo::desktop::DesktopGameApp>(options);
        }
        RunOptions run;
        run.maxFrames = options.frames;
        run.virtualTime = headless;
        status = app->run(run);
        if (status == 0 && !options.shot.empty() && !saveShot(options.shot)) {
            std::fprintf(stderr, "tamvo: cannot write the screenshot %s\n", options.shot.c_str());
            status = 1;
        }
        // Let the scenes exit and clean up while the application still exists.
        Director* director = Director::getInstance();
        director->end();
        director->mainLoop();
    }
    HZBridgeTransport::install(nullptr);
    // The game's sounds opened the audio device.
    AudioEngine::end();
    // GL objects go while their context is still there.
    SpriteFrameCache::destroyInstance();
    if (TextureCache::hasInstance()) TextureCache::destroyInstance();
    GLProgramCache::destroyInstance();
    Director::getInstance()->setOpenGLView(nullptr);
    return status;
}
