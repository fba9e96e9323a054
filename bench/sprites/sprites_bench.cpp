// Moving sprites through the engine (nodes → renderer) against a raw GL baseline written here:
// all sprites in one draw call from one dynamic vertex buffer. Same texture, same motion, same
// target, same clears, measured in the same run, alternating, median of the rounds.
//
//   bench_sprites [--rounds N] [--counts 1000,10000,50000]
//
// Prints ms per frame for both paths (medians of the rounds), the median of the paired
// per-round ratios engine / raw, and the ratio of the best rounds, with and without a depth/stencil buffer
// on the 768 x 1024 target, in two timing modes: "finished" waits for each frame to be drawn
// (glFinish), "pipelined" lets the driver overlap frames and waits once at the end.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/Vertices.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/Sprite.h"
#include "bench/support/BenchSupport.h"

using namespace engine;
using bench::median;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr float kHalf = 16.0f;  // 32 x 32 sprites

struct Motion {
    std::vector<float> x0, y0, vx, vy;
    void init(int count) {
        randomSeed(1234);
        x0.resize(count);
        y0.resize(count);
        vx.resize(count);
        vy.resize(count);
        for (int i = 0; i < count; ++i) {
            x0[i] = random01() * kWidth;
            y0[i] = random01() * kHeight;
            vx[i] = randomFloat(-120.0f, 120.0f);
            vy[i] = randomFloat(-120.0f, 120.0f);
        }
    }
    // Position at time t, wrapped into the target.
    void at(int i, float t, float* x, float* y) const {
        float px = std::fmod(x0[i] + vx[i] * t, float(kWidth));
        float py = std::fmod(y0[i] + vy[i] * t, float(kHeight));
        *x = px < 0 ? px + kWidth : px;
        *y = py < 0 ? py + kHeight : py;
    }
};

// A soft white disc with straight alpha (premultiplied at upload, as files are).
RefPtr<Image> discImage() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            float a = std::clamp(16.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = 255;
            p[1] = uint8_t(200 + (x * 55) / 32);
            p[2] = uint8_t(120 + (y * 100) / 32);
            p[3] = uint8_t(a * 255);
        }
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(px.data(), px.size(), 32, 32, 4, false);
    return image;
}

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool init(bool withDepth) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kWidth, kHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
    void destroy() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    void bind() const {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
    }
};

// The hand-written path: one program, one dynamic vertex buffer, one static index buffer.
class RawPath {
public:
    bool init(int count, GLuint texture) {
        _count = count;
        _texture = texture;
        _program = bench::linkTexturedProgram(&_projection);
        if (!_program) return false;
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        _uintIndices = ext && std::strstr(ext, "GL_OES_element_index_uint");
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        if (_uintIndices) {
            std::vector<uint32_t> idx(size_t(count) * 6);
            writeQuadIndices(idx.data(), 0, count);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
        }
        _verts.resize(size_t(count) * (_uintIndices ? 4 : 6));
        return true;
    }

    void frame(const Motion& motion, float t) {
        write(motion, t);
        submit();
    }

    void write(const Motion& motion, float t) {
        const Color4B c(255, 255, 255, 255);
        V3F_C4B_T2F* v = _verts.data();
        for (int i = 0; i < _count; ++i) {
            float x, y;
            motion.at(i, t, &x, &y);
            V3F_C4B_T2F tl{Vec3(x - kHalf, y + kHalf, 0), c, Tex2F(0, 0)};
            V3F_C4B_T2F bl{Vec3(x - kHalf, y - kHalf, 0), c, Tex2F(0, 1)};
            V3F_C4B_T2F tr{Vec3(x + kHalf, y + kHalf, 0), c, Tex2F(1, 0)};
            V3F_C4B_T2F br{Vec3(x + kHalf, y - kHalf, 0), c, Tex2F(1, 1)};
            if (_uintIndices) {
                v[0] = tl;
                v[1] = bl;
                v[2] = tr;
                v[3] = br;
                v += 4;
            } else {
                v[0] = tl;
                v[1] = bl;
                v[2] = tr;
                v[3] = br;
                v[4] = tr;
                v[5] = bl;
                v += 6;
            }
        }
    }

    void submit() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        bench::useTexturedProgram(_program, _projection, kWidth, kHeight, _texture);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, _verts.size() * sizeof(V3F_C4B_T2F), _verts.data(), GL_STREAM_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
        if (_uintIndices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
            glDrawElements(GL_TRIANGLES, _count * 6, GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, _count * 6);
        }
    }

    void destroy() {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
        glDeleteProgram(_program);
    }

private:
    int _count = 0;
    GLuint _texture = 0, _program = 0, _vbo = 0, _ibo = 0;
    GLint _projection = -1;
    bool _uintIndices = false;
    std::vector<V3F_C4B_T2F> _verts;
};

// The engine path: sprites under a root node, moved with setPosition, visited and rendered.
class EnginePath {
public:
    void init(int count, Texture2D* texture) {
        _root = Node::create();
        _sprites.clear();
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            _root->addChild(s);
            _sprites.push_back(s);
        }
        AutoreleasePool::current().clear();
        _renderer.setProjection(Mat4::orthographic(0, kWidth, 0, kHeight, -1024, 1024));
    }
    void frame(const Motion& motion, float t) {
        for (size_t i = 0; i < _sprites.size(); ++i) {
            float x, y;
            motion.at(int(i), t, &x, &y);
            _sprites[i]->setPosition(x, y);
        }
        _renderer.clear(Color4F(0, 0, 0, 1));
        _root->visit(&_renderer, Mat4::identity(), 0);
        _renderer.render();
    }
    Renderer& renderer() { return _renderer; }
    // Milliseconds spent in each phase of one frame: moving, visiting, rendering (CPU side of
    // the GL calls included, drawing not), waiting for the drawing.
    void phases(const Motion& motion, float t, double out[4]) {
        double t0 = Clock::nowSeconds();
        for (size_t i = 0; i < _sprites.size(); ++i) {
            float x, y;
            motion.at(int(i), t, &x, &y);
            _sprites[i]->setPosition(x, y);
        }
        double t1 = Clock::nowSeconds();
        _renderer.clear(Color4F(0, 0, 0, 1));
        _root->visit(&_renderer, Mat4::identity(), 0);
        double t2 = Clock::nowSeconds();
        _renderer.render();
        double t3 = Clock::nowSeconds();
        glFinish();
        double t4 = Clock::nowSeconds();
        out[0] += (t1 - t0) * 1000;
        out[1] += (t2 - t1) * 1000;
        out[2] += (t3 - t2) * 1000;
        out[3] += (t4 - t3) * 1000;
    }
    void destroy() {
        _sprites.clear();
        _root = nullptr;
    }

private:
    RefPtr<Node> _root;
    std::vector<Sprite*> _sprites;  // owned by _root
    Renderer _renderer;
};

// Average ms per frame over `frames` frames.
template <typename F>
double measure(int frames, bool finishEach, const Target& target, F&& frame) {
    target.bind();
    for (int i = 0; i < 5; ++i) frame(i);  // warm-up
    glFinish();
    double start = Clock::nowSeconds();
    for (int i = 0; i < frames; ++i) {
        frame(5 + i);
        if (finishEach)
            glFinish();
        else
            glFlush();
    }
    glFinish();
    return (Clock::nowSeconds() - start) * 1000.0 / frames;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    std::vector<int> counts = {1000, 10000, 50000};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc) {
            counts.clear();
            for (char* p = std::strtok(argv[++i], ","); p; p = std::strtok(nullptr, ","))
                counts.push_back(std::atoi(p));
        }
    }
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GLES2 context: %s\n", SDL_GetError());
        return 1;
    }
    GLStateCache::invalidate();
    std::printf("renderer: %s | %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    std::printf("target %dx%d, 32x32 alpha sprites, premultiplied blending, %d alternating rounds\n", kWidth, kHeight,
                rounds);

    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(discImage().get());

    for (bool finishEach : {true, false}) {
        std::printf("\n%s timing\n", finishEach ? "finished (glFinish per frame)" : "pipelined (glFlush per frame)");
        std::printf("%-7s %8s %11s %11s %13s %11s %11s\n", "depth", "sprites", "raw ms", "engine ms", "paired ratio",
                    "best ratio", "draw calls");
        for (bool withDepth : {false, true}) {
            Target target;
            if (!target.init(withDepth)) {
                std::fprintf(stderr, "target incomplete\n");
                return 1;
            }
            for (int count : counts) {
                Motion motion;
                motion.init(count);
                RawPath raw;
                if (!raw.init(count, texture->getName())) return 1;
                EnginePath engine;
                engine.init(count, texture.get());
                // About a quarter of a second of frames per measurement. Raw and engine
                // alternate, and each round's ratio compares neighbours in time, so the load
                // of other processes on the machine cancels out of the paired ratio.
                const int frames = std::max(6, 100000 / std::max(count, 1));
                std::vector<double> rawMs, engineMs, ratios;
                for (int r = 0; r < rounds; ++r) {
                    const double a = measure(frames, finishEach, target, [&](int f) { raw.frame(motion, f / 60.0f); });
                    GLStateCache::invalidate();
                    const double b =
                        measure(frames, finishEach, target, [&](int f) { engine.frame(motion, f / 60.0f); });
                    GLStateCache::invalidate();
                    rawMs.push_back(a);
                    engineMs.push_back(b);
                    ratios.push_back(b / a);
                }
                std::printf(
                    "%-7s %8d %11.3f %11.3f %13.3f %11.3f %11u\n", withDepth ? "yes" : "no", count, median(rawMs),
                    median(engineMs), median(ratios),
                    *std::min_element(engineMs.begin(), engineMs.end()) / *std::min_element(rawMs.begin(), rawMs.end()),
                    engine.renderer().getDrawCalls());
                std::fflush(stdout);
                engine.destroy();
                raw.destroy();
            }
            target.destroy();
        }
    }

    // Where the engine's time goes at 10,000 sprites.
    {
        Target target;
        target.init(false);
        target.bind();
        Motion motion;
        motion.init(10000);
        EnginePath engine;
        engine.init(10000, texture.get());
        double sums[4] = {0, 0, 0, 0};
        const int frames = 50;
        for (int f = 0; f < frames; ++f) engine.phases(motion, f / 60.0f, sums);
        RawPath raw;
        raw.init(10000, texture->getName());
        double rawSums[3] = {0, 0, 0};
        for (int f = 0; f < frames; ++f) {
            double t0 = Clock::nowSeconds();
            raw.write(motion, f / 60.0f);
            double t1 = Clock::nowSeconds();
            raw.submit();
            double t2 = Clock::nowSeconds();
            glFinish();
            double t3 = Clock::nowSeconds();
            rawSums[0] += (t1 - t0) * 1000;
            rawSums[1] += (t2 - t1) * 1000;
            rawSums[2] += (t3 - t2) * 1000;
        }
        raw.destroy();
        GLStateCache::invalidate();
        std::printf(
            "raw phases at 10000 sprites, ms per frame: move + write %.3f, submit (CPU) %.3f, "
            "wait for drawing %.3f\n",
            rawSums[0] / frames, rawSums[1] / frames, rawSums[2] / frames);
        std::printf(
            "\nengine phases at 10000 sprites, ms per frame: move %.3f, visit %.3f, render (CPU) %.3f, "
            "wait for drawing %.3f\n",
            sums[0] / frames, sums[1] / frames, sums[2] / frames, sums[3] / frames);
        engine.destroy();
        target.destroy();
    }

    // Engine buffer upload strategies at 10,000 sprites.
    {
        std::printf("\nengine buffer upload at 10000 sprites (finished, no depth)\n");
        Target target;
        target.init(false);
        Motion motion;
        motion.init(10000);
        EnginePath engine;
        engine.init(10000, texture.get());
        std::vector<double> orphan, subData;
        for (int r = 0; r < rounds; ++r) {
            engine.renderer().setBufferUpload(Renderer::BufferUpload::Orphan);
            orphan.push_back(measure(10, true, target, [&](int f) { engine.frame(motion, f / 60.0f); }));
            engine.renderer().setBufferUpload(Renderer::BufferUpload::SubData);
            subData.push_back(measure(10, true, target, [&](int f) { engine.frame(motion, f / 60.0f); }));
        }
        std::vector<double> ratios;
        for (size_t i = 0; i < orphan.size(); ++i) ratios.push_back(subData[i] / orphan[i]);
        std::printf("orphan %.3f ms, subdata %.3f ms, paired ratio subdata / orphan %.3f\n", median(orphan),
                    median(subData), median(ratios));
        engine.destroy();
        target.destroy();
    }
    texture = nullptr;
    GLProgramCache::destroyInstance();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
