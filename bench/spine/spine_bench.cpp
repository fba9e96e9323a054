// Skeletal animation figures:
//   1. loading a generated skeleton (100 bones, 200 slots, 20 animations) and its atlas, as a
//      ratio to a bare JSON parse of the same file;
//   2. per frame, for 50 such skeletons: animation update + world transforms, and drawing
//      (command building, then rendering to a headless GLES 2 surface).
// Prints its figures; takes no arguments.

#include <GLES2/gl2.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/Animation.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"
#include "bench/support/BenchSupport.h"

using namespace engine;
using namespace engine::spine;

namespace {

// The counts depend on each other. Slot i hangs on bone i / 2, so 200 slots need bones 0 to 99,
// and the atlas page has room for 16 x 16 = 256 cells. Raising kSlots alone would name bones that
// do not exist.
constexpr int kBones = 100, kSlots = 200, kAnimations = 20, kNodes = 50, kFrames = 300;

// Lays the regions out in 64-pixel cells, 16 to a row: region 17 sits at (64, 64). Each holds a
// 60-pixel picture with a 2-pixel border trimmed off. Every third one is stored rotated, so that
// case is loaded and drawn too.
std::string generateAtlas() {
    std::string text = "\nbench.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < kSlots; ++i) {
        char region[256];
        std::snprintf(region, sizeof region,
                      "r%d\n  rotate: %s\n  xy: %d, %d\n  size: 60, 60\n  orig: 64, 64\n  offset: 2, 2\n  index: -1\n",
                      i, i % 3 == 0 ? "true" : "false", (i % 16) * 64, (i / 16) * 64);
        text += region;
    }
    return text;
}

// A tree of bones (each bone's parent is bone (i - 1) / 2), two slots per bone, regions and
// four-vertex meshes, and animations keying every bone and a quarter of the slots.
std::string generateSkeleton() {
    // The root is written here without a parent, which is why the loop starts at 1. As (i - 1) / 2
    // is always below i, each parent is listed before its children: bone 5 hangs on bone 2.
    std::string s =
        "{\"skeleton\": {\"spine\": \"2.1.27\", \"width\": 400, \"height\": 400},\n\"bones\": [{\"name\": \"b0\"}";
    // Each piece of text passes through this buffer. snprintf cuts off anything beyond 511
    // characters, which would leave broken JSON, so enlarge it when a format string grows.
    char buffer[512];
    for (int i = 1; i < kBones; ++i) {
        std::snprintf(
            buffer, sizeof buffer,
            ",\n{\"name\": \"b%d\", \"parent\": \"b%d\", \"length\": 20, \"x\": %d, \"y\": %d, \"rotation\": %d}", i,
            (i - 1) / 2, 10 + i % 7, (i % 5) - 2, (i * 37) % 360 - 180);
        s += buffer;
    }
    s += "],\n\"slots\": [";
    for (int i = 0; i < kSlots; ++i) {
        // The comma goes in front of each entry but the first, so the list has no trailing comma.
        // Slots 0, 50, 100 and 150 are additive.
        std::snprintf(buffer, sizeof buffer, "%s\n{\"name\": \"s%d\", \"bone\": \"b%d\", \"attachment\": \"a%d\"%s}",
                      i ? "," : "", i, i / 2, i, i % 50 == 0 ? ", \"additive\": true" : "");
        s += buffer;
    }
    s += "],\n\"skins\": {\"default\": {";
    for (int i = 0; i < kSlots; ++i) {
        // Slots 3, 7, 11 and so on up to 199 get a mesh, which makes 50 meshes and 150 regions.
        // The path ties attachment a<i> to atlas region r<i>, so the names must match those in
        // generateAtlas().
        if (i % 4 == 3) {
            std::snprintf(buffer, sizeof buffer,
                          "%s\n\"s%d\": {\"a%d\": {\"type\": \"mesh\", \"path\": \"r%d\", \"uvs\": [0,0,1,0,1,1,0,1], "
                          "\"triangles\": [0,1,2,2,3,0], \"vertices\": [-16,-16,16,-16,16,16,-16,16], \"hull\": 4, "
                          "\"width\": 32, \"height\": 32}}",
                          i ? "," : "", i, i, i);
        } else {
            std::snprintf(
                buffer, sizeof buffer,
                "%s\n\"s%d\": {\"a%d\": {\"path\": \"r%d\", \"x\": 5, \"y\": 1, \"rotation\": %d, \"width\": 32, "
                "\"height\": 32}}",
                i ? "," : "", i, i, i, i % 90);
        }
        s += buffer;
    }
    // The event is declared here because every animation fires it by name at 0.5 s.
    s += "}},\n\"events\": {\"step\": {\"int\": 1}},\n\"animations\": {";
    for (int a = 0; a < kAnimations; ++a) {
        std::snprintf(buffer, sizeof buffer, "%s\n\"anim%d\": {\"bones\": {", a ? "," : "", a);
        s += buffer;
        for (int b = 0; b < kBones; ++b) {
            // The keys mix a Bezier curve, linear steps and a stepped one, so each kind of
            // interpolation is worked. Angles stay within -20 to 19: animation 2, bone 30 gives 74
            // % 40 - 20 = 14. Rotation and scale end where they began.
            std::snprintf(buffer, sizeof buffer,
                          "%s\n\"b%d\": {\"rotate\": [{\"time\": 0, \"angle\": 0, \"curve\": [0.25, 0, 0.75, 1]}, "
                          "{\"time\": 0.5, \"angle\": %d}, {\"time\": 1, \"angle\": 0}], "
                          "\"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 1, \"x\": %d, \"y\": 2}], "
                          "\"scale\": [{\"time\": 0, \"x\": 1, \"y\": 1}, {\"time\": 0.5, \"x\": 1.1, \"y\": 0.9, "
                          "\"curve\": \"stepped\"}, "
                          "{\"time\": 1, \"x\": 1, \"y\": 1}]}",
                          b ? "," : "", b, (a * 7 + b) % 40 - 20, b % 5);
            s += buffer;
        }
        s += "}, \"slots\": {";
        // Steps of four hit slots 0, 4, up to 196, all of them regions, since meshes sit at
        // remainder 3. The attachment key names the slot's own attachment, so the timeline is
        // applied without changing the picture.
        for (int i = 0; i < kSlots; i += 4) {
            std::snprintf(buffer, sizeof buffer,
                          "%s\n\"s%d\": {\"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": 1, \"color\": "
                          "\"ff8080c0\"}], "
                          "\"attachment\": [{\"time\": 0, \"name\": \"a%d\"}]}",
                          i ? "," : "", i, i);
            s += buffer;
        }
        s += "}, \"events\": [{\"time\": 0.5, \"name\": \"step\"}]}";
    }
    s += "}}\n";
    return s;
}

double secondsNow() {
    return Clock::nowSeconds();
}

}  // namespace

int main() {
    bench::quietLogs();
    const std::string atlasText = generateAtlas();
    const std::string json = generateSkeleton();
    std::printf("skeleton file: %zu bytes, atlas: %zu bytes\n", json.size(), atlasText.size());

    // --- 1. load ------------------------------------------------------------------------------
    const int rounds = 30;
    // Keeps the fastest round, the one least disturbed by other work. The huge start value is
    // replaced in the first round.
    double parseBest = 1e9, loadBest = 1e9;
    for (int r = 0; r < rounds; ++r) {
        double t0 = secondsNow();
        rapidjson::Document document;
        document.Parse(json.data(), json.size());
        double t1 = secondsNow();
        if (document.HasParseError()) return 1;
        parseBest = std::min(parseBest, t1 - t0);

        t0 = secondsNow();
        // Without textures this part needs no GL view, and the figure holds parsing and object
        // building only.
        auto atlas = Atlas::createWithoutTextures(atlasText);
        auto reader = SkeletonJson::create(atlas.get());
        auto data = reader->readSkeletonData(json);
        t1 = secondsNow();
        // Comparing the counts catches a load that dropped entries, which would otherwise show up
        // as a faster time.
        if (!data || data->bones.size() != kBones || data->slots.size() != kSlots ||
            data->animations.size() != kAnimations) {
            std::fprintf(stderr, "generated skeleton did not load\n");
            return 1;
        }
        loadBest = std::min(loadBest, t1 - t0);
    }
    std::printf("load: raw JSON parse %.3f ms, atlas + skeleton data %.3f ms, ratio %.2f (best of %d)\n",
                parseBest * 1000, loadBest * 1000, loadBest / parseBest, rounds);

    // --- 2. frames ----------------------------------------------------------------------------
    RefPtr<SdlGLView> view = bench::openHeadlessView(768, 1024);
    if (!view) {
        std::fprintf(stderr, "no headless GL view: frame figures skipped\n");
        return 1;
    }
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();

    // The page must be as large as the size line in generateAtlas() says, because the regions are
    // placed in that space.
    std::vector<uint32_t> pixels(1024 * 1024, 0xffc08040u);
    RefPtr<Texture2D> page = RefPtr<Texture2D>::adopt(new Texture2D());
    page->initWithData(pixels.data(), pixels.size() * 4, PixelFormat::RGBA8888, 1024, 1024, true);
    // Whatever page name is asked for, the callback hands out the one texture made above, so no
    // picture file is needed.
    auto atlas =
        Atlas::createFromText(atlasText, "", [&](const std::string&, const std::string&) { return page.get(); });
    auto reader = SkeletonJson::create(atlas.get());
    auto data = reader->readSkeletonData(json);
    if (!atlas || !data) return 1;
    // All nodes share this one copy of the skeleton data. After the move, data is empty and must
    // not be used.
    RefPtr<SharedSkeletonData> shared = SharedSkeletonData::create(std::move(data));

    RefPtr<Scene> scene = Scene::create();
    std::vector<SkeletonAnimation*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(shared.get());
        // Ten to a row, five rows: node 23 lands at (275, 460), and the last at (665, 820), inside
        // the 768 x 1024 view.
        node->setPosition(Vec2(80.0f + (i % 10) * 65.0f, 100.0f + (i / 10) * 180.0f));
        node->setScale(0.3f);
        // Fifty nodes over 20 animations: the first ten are played by three nodes each, the others
        // by two.
        node->setAnimation(0, "anim" + std::to_string(i % kAnimations), true);
        scene->addChild(node);
        nodes.push_back(node);
    }
    // Drops the pool's references left from setup. From here on the scene keeps the nodes alive,
    // and the vector holds plain pointers.
    AutoreleasePool::current().clear();

    double updateTotal = 0, visitTotal = 0, renderTotal = 0;
    uint32_t drawCalls = 0, vertices = 0;
    // A fixed step makes every run play the same poses, however fast the machine is: 300 frames
    // are 5 s of animation.
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < kFrames; ++frame) {
        renderer->clear(Color4F(0, 0, 0, 1));
        renderer->setProjection(director->getProjection());
        // Finishes the clear and anything left from the last frame before the clock starts, so
        // neither is charged to this one.
        glFinish();
        double t0 = secondsNow();
        for (SkeletonAnimation* node : nodes) node->update(dt);
        double t1 = secondsNow();
        scene->visit(renderer, Mat4::identity(), Node::kFlagTransformDirty);
        double t2 = secondsNow();
        renderer->render();
        glFinish();
        double t3 = secondsNow();
        // Comes after the last clock reading, so presenting the frame is in none of the figures.
        view->swapBuffers();
        if (frame >= 20) {  // warmed up
            updateTotal += t1 - t0;
            visitTotal += t2 - t1;
            renderTotal += t3 - t2;
        }
        drawCalls = renderer->getDrawCalls();
        vertices = renderer->getDrawnVertices();
    }
    // The 20 must match the warm-up test in the loop: frames 20 to 299 give 280 samples. The draw
    // call and vertex counts are those of the last frame, not averages.
    int measured = kFrames - 20;
    std::printf(
        "frame, %d skeletons: update + world transforms %.3f ms, draw commands %.3f ms, "
        "render (GLES2 llvmpipe, to glFinish) %.3f ms; %u draw calls, %u vertices per frame\n",
        kNodes, updateTotal / measured * 1000, visitTotal / measured * 1000, renderTotal / measured * 1000, drawCalls,
        vertices);

    // Lets go of the nodes while the view is still attached. The pointers in the vector may dangle
    // from here, so it is emptied at once.
    scene = nullptr;
    nodes.clear();
    AutoreleasePool::current().clear();
    director->setOpenGLView(nullptr);
    return 0;
}
