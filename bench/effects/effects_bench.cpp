// Frame cost of effect sprites (a program of their own, a parameter command before each
// quad) against plain sprites, and of 3D models, in the headless engine.
//
//   bench_effects [--frames N] [--counts 100,1000]
//
// Prints ms per frame (median over the frames, wall clock, glFinish after each frame) and the
// draw calls of the last frame for each kind and count.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZSprite.h"
#include "framework/shader/HZSpriteShaderBlend.h"
#include "framework/shader/HZSpriteShaderBlur.h"
#include "framework/shader/HZSpriteShaderColorHSL.h"
#include "framework/widgets/HZSprite3D.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"
#include "tools/assetgen/GltfWriter.h"
#include "bench/support/BenchSupport.h"

using namespace engine;

namespace {

// Fills 32 * 32 pixels of four bytes, 4096 in all, with one opaque colour. The texture is
// registered in the shared cache under `key`, so pictures with different colours need different
// keys.
Texture2D* picture(const std::string& key, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 32 * 32; ++i) px.insert(px.end(), {r, g, b, 255});
    auto image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(px.data(), px.size(), 32, 32, 4, false);
    return TextureCache::getInstance()->addImage(image.get(), key);
}

// glFinish blocks until the GL commands are complete, so the time covers the drawing and not just
// its submission. `frames` has to be at least 1 for a median to exist; main clamps it.
double medianFrameMs(test::Harness& harness, int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        harness.step();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return bench::median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    std::vector<int> counts = {100, 1000};
    for (int i = 1; i < argc; ++i) {
        // A flag counts only when a value follows it. atoi turns text that is no number into 0,
        // which the clamp raises to 1 frame.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--counts") && i + 1 < argc) {
            counts.clear();
            // strtok cuts the argument in place and skips empty pieces: "100,,1000" gives 100 and
            // 1000. A piece that is no number becomes 0, which measures an empty scene.
            for (char* p = std::strtok(argv[++i], ","); p; p = std::strtok(nullptr, ",")) counts.push_back(std::atoi(p));
        }
    }
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The SDL variables are set before the harness exists because SDL reads them when it starts;
    // their last argument 0 keeps a value the caller has already set.
    test::HarnessOptions options;
    options.frameWidth = 768;
    options.frameHeight = 1024;
    options.designWidth = 768;
    options.designHeight = 1024;
    test::Harness harness(options);
    if (!harness.ok()) {
        std::fprintf(stderr, "bench_effects: no headless view\n");
        return 1;
    }
    test::TempFolder folder;
    FileUtils::getInstance()->addSearchPath(folder.path(), true);
    {
        // The model must be on disk before the "3D box" kind loads it by name through the search
        // path. The stream is a temporary, so the file is flushed and closed at the end of its
        // statement. The name is appended directly, so path() has to end with a separator.
        assetgen::gltf::Model model;
        assetgen::gltf::Box box;
        box.name = "box";
        box.size = {24, 24, 24};
        model.boxes = {box};
        model.nodes = {{"box", -1, {}, assetgen::gltf::axisAngle(1, 1, 0, 30), {1, 1, 1}, 0}};
        std::ofstream(folder.path() + "box.gltf") << assetgen::gltf::write(model);
    }
    Texture2D* texture = picture("bench/picture", 200, 120, 60);
    Texture2D* mask = picture("bench/mask", 60, 120, 200);

    struct Kind {
        const char* name;
        std::function<Node*()> make;
    };
    // The makers capture the two textures by reference and so are valid only inside main. The
    // plain sprite comes first, as the baseline for the rows below it.
    const Kind kinds[] = {
        {"plain sprite", [&]() -> Node* { return HZSprite::createWithTexture(texture); }},
        {"hue (mask)",
         [&]() -> Node* {
             HZSpriteShaderHue* s = HZSpriteShaderHue::createWithTexture(texture);
             // A failed creation is passed on as null, which the loop below reports.
             if (s) s->setMaskTexture(mask);
             return s;
         }},
        {"colorhsl", [&]() -> Node* { return HZSpriteShaderColorHSL::createWithTexture(texture); }},
        {"blur (5, 3)", [&]() -> Node* { return HZSpriteShaderBlur::createWithTexture(texture); }},
        {"blurQuick", [&]() -> Node* { return HZSpriteShaderBlurQuick::createWithTexture(texture); }},
        {"3D box", [&]() -> Node* { return HZSprite3D::create("box.gltf"); }},
    };
    std::printf("%-14s %8s %12s %10s\n", "kind", "count", "ms/frame", "draws");
    for (int count : counts) {
        for (const Kind& kind : kinds) {
            Scene* scene = Scene::create();
            for (int i = 0; i < count; ++i) {
                Node* node = kind.make();
                if (!node) {
                    std::fprintf(stderr, "bench_effects: %s cannot be made\n", kind.name);
                    return 1;
                }
                // Spreads the nodes without random numbers, so each kind gets the same places. i =
                // 20 gives x = 16 + 740 % 736 = 20 and y = 16 + 1060 % 992 = 84. The 16 is half
                // the picture's side; x stays within 16..751 and y within 16..1007.
                node->setPosition(Vec2(16.0f + static_cast<float>((i * 37) % 736), 16.0f + static_cast<float>((i * 53) % 992)));
                scene->addChild(node);
            }
            harness.runScene(scene);
            for (int warm = 0; warm < 5; ++warm) harness.step();  // programs built, buffers filled
            const double ms = medianFrameMs(harness, frames);
            // Read before the next scene runs, so the draw calls belong to the last timed frame.
            std::printf("%-14s %8d %12.3f %10u\n", kind.name, count, ms,
                        harness.director()->getRenderer()->getLastFrameStats().drawCalls);
        }
    }
    return 0;
}
