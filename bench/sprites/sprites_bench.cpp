// Moving sprites through the engine against a raw GLES2 loop written here, on the bunnymark
// workload (bench/bunnymark/BunnyWorkload.h): a 768 x 1024 window, one 32 x 32 soft-alpha
// sprite, N sprites bounced at the walls, clear + draw + present per frame, vsync off, wall
// clock. The raw loop is the peers' raw GLES2 program: 16-byte vertices, one vertex buffer
// orphaned and refilled per frame, 32-bit indices, one draw call, nearest sampling. The engine
// draws through the director's frame (events, scheduler, visit, render, present) with
// sprites on whole pixels.
//
//   bench_sprites [--rounds R] [--frames F] [--counts 1000,10000,50000] [--split-counts 10000]
//
// Both run in the same process and context, alternating, R rounds of F measured frames (after
// a warm-up) each; printed are the medians of the rounds and the median of the paired
// per-round ratios engine / raw, which cancels most of the load of other processes. Then the
// wall-clock split of one frame for both, at each of the split counts (10,000 by default). Under Xvfb (DISPLAY set) frames
// are presented to a window; without a display SDL's offscreen driver is used, where present
// is a copy out of a pbuffer.

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bunnymark/BunnyWorkload.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/GLCapabilities.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"

using namespace engine;
using bunnymark::Bunny;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Milliseconds per frame spent in each part of the frame, summed over frames.
struct Split {
    double move = 0, build = 0, render = 0, present = 0;
    int frames = 0;
    void print(const char* who, const char* build, const char* render) const {
        const double f = frames > 0 ? frames : 1;
        std::printf("%-7s move %.3f | %s %.3f | %s %.3f | present %.3f | total %.3f ms\n", who, move / f, build,
                    this->build / f, render, this->render / f, present / f,
                    (move + this->build + this->render + present) / f);
    }
};

// The peers' raw GLES2 loop (the same calls in a desktop context, with TAMVO_GL=desktop or by
// default where one can be made; TAMVO_GL=gles2 runs both on OpenGL ES 2.0).
class RawPath {
public:
    bool init(int count, SDL_Window* window, const std::vector<uint8_t>& pixels) {
        _window = window;
        _count = count;
        // In a desktop context the same program is built as GLSL ES 1.00 and 32-bit indices
        // need no extension.
        const bool desktop = GLCapabilities::query().desktop;
        const std::string version = desktop ? "#version 100\n" : "";
        const std::string vs = version +
            "attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;\n"
            "void main(){ vt=t; vc=c; gl_Position=vec4(p.x/384.0-1.0, 1.0-p.y/512.0, 0.0, 1.0); }";
        const std::string fs = version +
            "precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;\n"
            "void main(){ gl_FragColor = texture2D(s, vt) * vc; }";
        _program = glCreateProgram();
        glAttachShader(_program, compile(GL_VERTEX_SHADER, vs.c_str()));
        glAttachShader(_program, compile(GL_FRAGMENT_SHADER, fs.c_str()));
        glBindAttribLocation(_program, 0, "p");
        glBindAttribLocation(_program, 1, "t");
        glBindAttribLocation(_program, 2, "c");
        glLinkProgram(_program);
        GLint ok = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &ok);
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!ok || (!desktop && (!ext || !std::strstr(ext, "GL_OES_element_index_uint")))) return false;
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bunnymark::kSize, bunnymark::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        std::vector<uint32_t> idx(static_cast<size_t>(count) * 6);
        for (int i = 0; i < count; ++i) {
            const uint32_t b = 4u * static_cast<uint32_t>(i);
            const uint32_t q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::memcpy(&idx[static_cast<size_t>(i) * 6], q, sizeof q);
        }
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        _verts.resize(static_cast<size_t>(count) * 4);
        _bunnies = bunnymark::makeBunnies(count);
        return true;
    }

    void frame(Split* split) {
        Clock::time_point t0 = Clock::now();
        bunnymark::moveBunnies(_bunnies);
        constexpr float s = bunnymark::kSize;
        for (size_t i = 0; i < _bunnies.size(); ++i) {
            const float x = _bunnies[i].x, y = _bunnies[i].y;
            Vertex* v = &_verts[i * 4];
            v[0] = {x, y, 0, 0, {255, 255, 255, 255}};
            v[1] = {x + s, y, 1, 0, {255, 255, 255, 255}};
            v[2] = {x, y + s, 0, 1, {255, 255, 255, 255}};
            v[3] = {x + s, y + s, 1, 1, {255, 255, 255, 255}};
        }
        Clock::time_point t1 = Clock::now();
        // The GL state other code may have left: set every frame (a handful of calls).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, bunnymark::kWidth, bunnymark::kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(Vertex) * _verts.size());
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _verts.data());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, 6 * _count, GL_UNSIGNED_INT, nullptr);
        Clock::time_point t2 = Clock::now();
        SDL_GL_SwapWindow(_window);
        if (split) {
            split->move += std::chrono::duration<double, std::milli>(t1 - t0).count();
            split->render += std::chrono::duration<double, std::milli>(t2 - t1).count();
            split->present += msSince(t2);
            ++split->frames;
        }
    }

    void destroy() {
        glDeleteBuffers(2, _buffers);
        glDeleteTextures(1, &_texture);
        glDeleteProgram(_program);
        GLStateCache::invalidate();
    }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t c[4];
    };
    SDL_Window* _window = nullptr;
    int _count = 0;
    GLuint _program = 0, _texture = 0, _buffers[2] = {0, 0};
    std::vector<Vertex> _verts;
    std::vector<Bunny> _bunnies;
};

// The engine: one scene of sprites run by the director.
class EnginePath {
public:
    void init(int count, Texture2D* texture) {
        _scene = Scene::create();
        _bunnies = bunnymark::makeBunnies(count);
        _sprites.clear();
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setAnchorPoint(Vec2(0, 0));
            _scene->addChild(s);
            _sprites.push_back(s);
        }
        Director* director = Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(_scene.get());
        else
            director->runWithScene(_scene.get());
        AutoreleasePool::current().clear();
    }

    void move() {
        bunnymark::moveBunnies(_bunnies);
        bunnymark::placeOnWholePixels(_bunnies, _sprites);
    }

    // The director's frame.
    void frame() {
        move();
        Director::getInstance()->mainLoop();
    }

    // The same steps as the director's frame, timed one by one.
    void frame(Split* split) {
        Director* director = Director::getInstance();
        Renderer* renderer = director->getRenderer();
        GLView* view = director->getOpenGLView();
        Clock::time_point t0 = Clock::now();
        move();
        Clock::time_point t1 = Clock::now();
        view->pollEvents();
        view->setViewPortInPoints(0, 0, bunnymark::kWidth, bunnymark::kHeight);
        renderer->clear(director->getClearColor());
        renderer->setProjection(director->getProjection());
        _scene->visit(renderer, Mat4::identity(), 0);
        Clock::time_point t2 = Clock::now();
        renderer->render();
        Clock::time_point t3 = Clock::now();
        view->swapBuffers();
        AutoreleasePool::current().clear();
        split->move += std::chrono::duration<double, std::milli>(t1 - t0).count();
        split->build += std::chrono::duration<double, std::milli>(t2 - t1).count();
        split->render += std::chrono::duration<double, std::milli>(t3 - t2).count();
        split->present += msSince(t3);
        ++split->frames;
    }

    uint32_t drawCalls() const { return Director::getInstance()->getRenderer()->getDrawCalls(); }
    uint32_t nearestDrawCalls() const {
        return Director::getInstance()->getRenderer()->getLastFrameStats().nearestDrawCalls;
    }

    void destroy() {
        _sprites.clear();
        _scene->removeAllChildren();
        _scene = nullptr;
        GLStateCache::invalidate();
    }

private:
    RefPtr<Scene> _scene;
    std::vector<Bunny> _bunnies;
    std::vector<Sprite*> _sprites;  // owned by the scene
};

template <typename F>
double msPerFrame(int warm, int frames, F&& frame) {
    for (int i = 0; i < warm; ++i) frame();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return msSince(start) / frames;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int frames = 100;
    std::vector<int> counts = {1000, 10000, 50000};
    std::vector<int> splitCounts = {10000};
    auto parseCounts = [](char* list, std::vector<int>* out) {
        out->clear();
        for (char* p = std::strtok(list, ","); p; p = std::strtok(nullptr, ","))
            if (std::atoi(p) > 0) out->push_back(std::atoi(p));
    };
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc) {
            parseCounts(argv[++i], &counts);
        } else if (!std::strcmp(argv[i], "--split-counts") && i + 1 < argc) {
            parseCounts(argv[++i], &splitCounts);
        } else {
            std::fprintf(stderr,
                         "usage: bench_sprites [--rounds R] [--frames F] [--counts 1000,10000,50000] "
                         "[--split-counts 10000]\n");
            return 2;
        }
    }
    SdlViewOptions options;
    options.title = "bench_sprites";
    options.width = bunnymark::kWidth;
    options.height = bunnymark::kHeight;
    SdlGLView::setDefaultOptions(options);
    SdlGLView* view = static_cast<SdlGLView*>(GLView::create("bench_sprites"));
    if (!view) return 1;
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    std::printf("renderer: %s | %s | video: %s | engine batches as %s\n", glGetString(GL_RENDERER),
                glGetString(GL_VERSION), SDL_GetCurrentVideoDriver(),
                GLCapabilities::query().quads ? "quad primitives" : "indexed triangles");
    std::printf(
        "%dx%d window, 32x32 soft-alpha sprites bounced at the walls, present per frame, %d alternating "
        "rounds of %d frames\n",
        bunnymark::kWidth, bunnymark::kHeight, rounds, frames);

    const std::vector<uint8_t> pixels = bunnymark::bunnyPixels();
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), bunnymark::kSize, bunnymark::kSize, 4, false);
    RefPtr<Texture2D> texture(TextureCache::getInstance()->addImage(image.get(), "bench-sprite"));

    std::printf("%8s %10s %10s %13s %11s %13s\n", "sprites", "raw ms", "engine ms", "paired ratio", "draw calls",
                "nearest calls");
    for (int count : counts) {
        RawPath raw;
        if (!raw.init(count, view->getWindow(), pixels)) {
            std::fprintf(stderr, "raw GLES2 path unavailable (32-bit indices?)\n");
            return 1;
        }
        EnginePath engine;
        engine.init(count, texture.get());
        std::vector<double> rawMs, engineMs, ratios;
        const int warm = std::max(5, frames / 5);
        for (int r = 0; r < rounds; ++r) {
            const double a = msPerFrame(warm, frames, [&] { raw.frame(nullptr); });
            GLStateCache::invalidate();
            const double b = msPerFrame(warm, frames, [&] { engine.frame(); });
            rawMs.push_back(a);
            engineMs.push_back(b);
            ratios.push_back(b / a);
        }
        std::printf("%8d %10.3f %10.3f %13.3f %11u %13u\n", count, median(rawMs), median(engineMs), median(ratios),
                    engine.drawCalls(), engine.nearestDrawCalls());
        std::fflush(stdout);
        engine.destroy();
        raw.destroy();
    }

    // Where the wall-clock time of one frame goes.
    for (int count : splitCounts) {
        RawPath raw;
        EnginePath engine;
        if (raw.init(count, view->getWindow(), pixels)) {
            engine.init(count, texture.get());
            Split rawSplit, engineSplit;
            for (int r = 0; r < rounds; ++r) {
                for (int i = 0; i < frames; ++i) raw.frame(&rawSplit);
                GLStateCache::invalidate();
                for (int i = 0; i < frames; ++i) engine.frame(&engineSplit);
            }
            std::printf("\none frame at %d sprites, wall clock:\n", count);
            rawSplit.print("raw", "-", "fill+upload+draw");
            engineSplit.print("engine", "events+visit", "render");
            engine.destroy();
            raw.destroy();
        }
    }
    texture = nullptr;
    return 0;
}
