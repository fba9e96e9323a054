// The desktop program: a window when a display exists, otherwise a headless run on SDL's
// offscreen driver with virtual time that ends with a screenshot.

#include <GLES2/gl2.h>

#include <algorithm>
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
#include "engine/spine/SkeletonViewer.h"
#include "framework/platform/HZBridgeTransport.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoEffectsScene.h"
#include "platform/desktop/DemoFrameworkScene.h"
#include "platform/desktop/DemoScrollScene.h"
#include "platform/desktop/DemoPaintScene.h"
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

// A relative viewer file is taken from the current folder when it is there (a folder too, so
// that the refusal says what it is); otherwise it is left to the resource search (so asset
// names keep working).
std::string fromCurrentFolder(const std::string& file) {
    if (file.empty() || FileUtils::isAbsolutePath(file)) return file;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return file;
    return std::filesystem::absolute(file, ignored).lexically_normal().string();
}

// The screenshot is read back into one picture: refused up front when it could not be one.
bool screenshotFits(const CommandLine& options, std::string* outError) {
    const int64_t pixels = static_cast<int64_t>(options.windowWidth) * options.windowHeight;
    if (pixels <= Image::kMaxPixels) return true;
    *outError = "a screenshot of " + std::to_string(options.windowWidth) + "x" + std::to_string(options.windowHeight) +
                " is larger than the largest picture (" + std::to_string(Image::kMaxPixels) +
                " pixels); choose a smaller --window";
    return false;
}

// The frame must fit this GL's largest viewport and render target.
bool frameFitsGL(const CommandLine& options, std::string* outError) {
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    const int maxWidth = std::min(viewport[0], renderbuffer);
    const int maxHeight = std::min(viewport[1], renderbuffer);
    if (maxWidth <= 0 || maxHeight <= 0 || (options.windowWidth <= maxWidth && options.windowHeight <= maxHeight)) {
        return true;
    }
    *outError = "the frame " + std::to_string(options.windowWidth) + "x" + std::to_string(options.windowHeight) +
                " is larger than this GL allows (" + std::to_string(maxWidth) + "x" + std::to_string(maxHeight) +
                "); choose a smaller --window";
    return false;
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
    CommandLine options;
    std::string error;
    if (!tamvo::desktop::parseCommandLine(argc, argv, &options, &error)) {
        std::fprintf(stderr, "tamvo: %s\n(tamvo --help lists the options and demos)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(tamvo::desktop::commandLineUsage().c_str(), stdout);
        return 0;
    }

    bool headless = options.headless || !hasDisplay();
    options.headless = headless;
    if (headless) {
        // No sound card is assumed either; and time is virtual so the run is repeatable.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        Clock::useVirtual(0);
        if (options.frames == 0) {
            // The game's autoplay ends the run itself once its script has been played.
            const bool gameAutoplay = options.autoplay && options.demo.empty() && options.viewer().empty();
            options.frames = gameAutoplay ? CommandLine::kGameAutoplayFrames : CommandLine::kDefaultHeadlessFrames;
        }
        if (options.shot.empty()) options.shot = options.defaultShot();
    }
    if (!options.shot.empty() && !screenshotFits(options, &error)) {
        std::fprintf(stderr, "tamvo: %s\n", error.c_str());
        return 2;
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
    for (std::string* file :
         {&options.skeleton, &options.atlas, &options.particle, &options.spriteFrames, &options.font, &options.map}) {
        *file = fromCurrentFolder(*file);
    }
    if (options.list && !options.skeleton.empty()) {
        engine::spine::SkeletonViewerOptions viewer;
        viewer.skeletonFile = options.skeleton;
        viewer.atlasFile = options.atlas;
        std::string text;
        if (!engine::spine::listSkeleton(viewer, &text, &error)) {
            std::fprintf(stderr, "tamvo: %s\n", error.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }

    SdlViewOptions view;
    view.title = "Tamvo";
    view.width = options.windowWidth;
    view.height = options.windowHeight;
    view.headless = headless;
    view.resizable = !headless;
    parseGLApi(options.gl, &view.api);  // the command line accepted only known names
    SdlGLView::setDefaultOptions(view);

    // Requests the game sends to the platform side are answered by the desktop.
    tamvo::desktop::DesktopBridgeOptions bridgeOptions;
    bridgeOptions.openUrls = options.openUrls;
    bridgeOptions.cameraImage = options.cameraImage;
    bridgeOptions.picturesFolder = options.pictures;
    if (headless && bridgeOptions.picturesFolder.empty()) {
        // A headless run keeps its photos next to its screenshots, never in the user's pictures.
        const size_t slash = options.shot.rfind('/');
        bridgeOptions.picturesFolder = slash == std::string::npos ? std::string(".") : options.shot.substr(0, slash + 1);
        if (bridgeOptions.picturesFolder.empty()) bridgeOptions.picturesFolder = "/";
    }
    bridgeOptions.dialogAnswers = options.dialogAnswers;
    tamvo::desktop::DesktopBridge bridge(bridgeOptions);
    HZBridgeTransport::install(&bridge);

    int status = 0;
    {
        // The view first, so a frame this GL cannot hold is refused before anything is built.
        GLView* glView = GLView::create("Tamvo");
        if (!glView) {
            std::fprintf(stderr, "tamvo: no GL view could be made\n");
            return 1;
        }
        Director::getInstance()->setOpenGLView(glView);
        if (!frameFitsGL(options, &error)) {
            std::fprintf(stderr, "tamvo: %s\n", error.c_str());
            Director::getInstance()->setOpenGLView(nullptr);
            return 2;
        }
        std::unique_ptr<Application> app;
        if (options.demo == "framework") {
            app = std::make_unique<tamvo::desktop::DemoFrameworkApp>(options);
        } else if (options.demo == "scroll") {
            app = std::make_unique<tamvo::desktop::DemoScrollApp>(options);
        } else if (options.demo == "effects") {
            app = std::make_unique<tamvo::desktop::DemoEffectsApp>(options);
        } else if (options.demo == "paint") {
            app = std::make_unique<tamvo::desktop::DemoPaintApp>(options);
        } else if (options.demo == "engine" || !options.viewer().empty()) {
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
