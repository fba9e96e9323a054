// The engine's entry in the peers' bunnymark: the same workload (BunnyWorkload.h) through the
// engine's public API, the way a game pays for it: an application, the director's frame loop,
// one scene, N sprites of one texture moved by a scheduled update, vsync off.
//
//   bench_bunnymark [N] [sprite.png]
//
// Prints "RESULT tamvo N=<n> ms=<mean ms per frame>" like the peers. Without a PNG the
// sprite's pixels are made here (the same picture the peers' generator writes).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bunnymark/BunnyWorkload.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"

using namespace engine;

namespace {

class BunnyApp : public Application {
public:
    BunnyApp(int count, std::string png) : _count(count), _png(std::move(png)) {}
    ~BunnyApp() override {
        if (Scheduler* scheduler = Director::getInstance()->getScheduler()) scheduler->unscheduleUpdate(this);
    }

    bool applicationDidFinishLaunching() override {
        SdlViewOptions options;
        options.title = "bunnymark";
        options.width = bunnymark::kWidth;
        options.height = bunnymark::kHeight;
        SdlGLView::setDefaultOptions(options);
        GLView* view = GLView::create("bunnymark");
        if (!view) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        // As fast as frames can be made: the loop never waits for the next interval.
        setAnimationInterval(1e-6);

        Texture2D* texture = loadTexture();
        if (!texture) return false;
        Scene* scene = Scene::create();
        _bunnies = bunnymark::makeBunnies(_count);
        _sprites.reserve(_bunnies.size());
        for (size_t i = 0; i < _bunnies.size(); ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            if (!sprite) return false;
            sprite->setAnchorPoint(Vec2(0, 0));
            scene->addChild(sprite);
            _sprites.push_back(sprite);
        }
        place();
        director->runWithScene(scene);
        director->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { step(); });
        return true;
    }

    double msPerFrame() const { return _timer.msPerFrame(); }
    bool finished() const { return _timer.done(); }
    uint32_t drawCalls() const {
        Renderer* renderer = Director::getInstance()->getRenderer();
        return renderer ? renderer->getDrawCalls() : 0;
    }

private:
    Texture2D* loadTexture() {
        if (!_png.empty()) return TextureCache::getInstance()->addImage(_png);
        const std::vector<uint8_t> px = bunnymark::bunnyPixels();
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithRawData(px.data(), px.size(), bunnymark::kSize, bunnymark::kSize, 4, false)) return nullptr;
        return TextureCache::getInstance()->addImage(image.get(), "bunnymark-sprite");
    }

    void place() { bunnymark::placeOnWholePixels(_bunnies, _sprites); }

    // Runs at the start of each frame, so the previous frame has been presented.
    void step() {
        if (_started) _timer.presented();
        _started = true;
        if (_timer.done()) {
            quit();
            return;
        }
        bunnymark::moveBunnies(_bunnies);
        place();
    }

    int _count;
    std::string _png;
    std::vector<bunnymark::Bunny> _bunnies;
    std::vector<Sprite*> _sprites;  // owned by the scene
    bunnymark::FrameTimer _timer;
    bool _started = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (count < 0) {
        std::fprintf(stderr, "usage: bench_bunnymark [N] [sprite.png]\n");
        return 2;
    }
    BunnyApp app(count, argc > 2 ? argv[2] : "");
    const int status = app.run();
    if (status != 0 || !app.finished()) {
        std::fprintf(stderr, "bench_bunnymark: the run did not finish\n");
        return status != 0 ? status : 1;
    }
    std::fprintf(stderr, "tamvo: draw calls per frame %u\n", app.drawCalls());
    std::printf("RESULT tamvo N=%d ms=%.3f\n", count, app.msPerFrame());
    std::fflush(stdout);
    return 0;
}
