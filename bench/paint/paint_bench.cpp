// Painting speed: brush stamps per millisecond into a 750 x 750 canvas with a 64 x 64 brush,
// through the pen's pooled stamp sprites, the canvas's begin/end and the renderer's flush,
// against a raw GL loop written here that draws the same quads (same texture, same blend,
// same positions) into the same texture through a framebuffer of its own. Raw and engine
// rounds alternate; the paired ratio of neighbouring rounds cancels the load of other
// processes. Then the cost of one undo snapshot of the canvas, and of restoring one.
//
//   bench_paint [--rounds N]
//
// Each batch is one stroke step: N stamps 4 points apart along a row, drawn and flushed.

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/Types.h"
#include "engine/renderer/Vertices.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"
#include "bench/support/BenchSupport.h"

using namespace engine;
using bench::median;

namespace {

// Brush and canvas sizes feed the raw quads, the engine canvas, the harness frame and the design
// size alike, so a stamp position in points means the same pixel on both paths.
constexpr int kCanvas = 750;
constexpr int kBrush = 64;
constexpr float kHalf = kBrush / 2.0f;
constexpr int kStep = 4;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A soft round brush, straight alpha (premultiplied when loaded, as brush files are).
bool writeBrush(const std::string& path) {
    std::vector<uint8_t> px(kBrush * kBrush * 4);
    for (int y = 0; y < kBrush; ++y) {
        for (int x = 0; x < kBrush; ++x) {
            const float dx = x + 0.5f - kHalf, dy = y + 0.5f - kHalf;
            // Alpha falls with the squared distance from the centre: a middle pixel has dx = dy =
            // 0.5, giving 1 - 0.5/1024 and a stored 254, while a corner at 31.5 would give about
            // -0.94. The clamp brings that to 0, since converting a negative float to uint8_t is
            // undefined.
            const float a = std::clamp(1.0f - (dx * dx + dy * dy) / (kHalf * kHalf), 0.0f, 1.0f);
            uint8_t* p = &px[(y * kBrush + x) * 4];
            p[0] = 255;
            p[1] = 255;
            p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    return image->initWithRawData(px.data(), px.size(), kBrush, kBrush, 4, false) && image->saveToFile(path);
}

// Where batch `b` starts: rows and columns cycled over the canvas so the stamps spread.
Vec2 batchStart(int b, int stamps) {
    // Distance from the first stamp's centre to the last: 60 for 16 stamps, 508 for 128.
    const int span = (stamps - 1) * kStep;
    // Keeps the whole row inside the canvas. For 128 stamps 114 columns remain, so x is at most 64
    // + 113 = 177, the last centre 685 and its right edge 717. The floor of 1 keeps the modulo
    // below valid when a row is too long to leave a column.
    const int columns = std::max(1, kCanvas - 2 * kBrush - span);
    const int x = kBrush + (b * 37) % columns;
    const int y = kBrush + (b * 53) % (kCanvas - 2 * kBrush);
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

// The hand-written loop: one program, one streamed vertex buffer, one static index buffer,
// a framebuffer on the canvas's texture.
class RawStamps {
public:
    bool init(GLuint texture, GLuint brush, int maxStamps) {
        _brush = brush;
        _program = bench::linkTexturedProgram(&_projection);
        if (!_program) return false;
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        // Attaches the canvas's own texture rather than a copy, so both paths pay for writing to
        // the same target. The texture still belongs to the canvas.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) return false;
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        // Six indices make the two triangles of a quad. They are 16 bits wide, so maxStamps must
        // stay at or below 16384 (four vertices each).
        std::vector<uint16_t> idx(static_cast<size_t>(maxStamps) * 6);
        writeQuadIndices(idx.data(), 0, maxStamps);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);
        // Sized once here so that a batch allocates nothing on the CPU side; batch() must not be
        // given more stamps than this.
        _verts.resize(static_cast<size_t>(maxStamps) * 4);
        return true;
    }

    void batch(const Vec2& start, int stamps) {
        const Color4B c(255, 255, 255, 255);
        V3F_C4B_T2F* v = _verts.data();
        for (int i = 0; i < stamps; ++i, v += 4) {
            const float x = start.x + static_cast<float>(i * kStep), y = start.y;
            // Corners run top left, bottom left, bottom right, top right, with texture row 0 at
            // the top. For a start of (64, 64), stamp 2 is centred on x = 72 and covers 40 to 104.
            v[0] = {Vec3(x - kHalf, y + kHalf, 0), c, Tex2F(0, 0)};
            v[1] = {Vec3(x - kHalf, y - kHalf, 0), c, Tex2F(0, 1)};
            v[2] = {Vec3(x + kHalf, y - kHalf, 0), c, Tex2F(1, 1)};
            v[3] = {Vec3(x + kHalf, y + kHalf, 0), c, Tex2F(1, 0)};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glViewport(0, 0, kCanvas, kCanvas);
        bench::useTexturedProgram(_program, _projection, kCanvas, kCanvas, _brush);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Respecifying the whole buffer lets the driver hand out new storage instead of waiting
        // for draws that still read the last batch.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stamps * 4 * sizeof(V3F_C4B_T2F)), _verts.data(),
                     GL_STREAM_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        // The 24-byte stride is 12 bytes of position, 4 of colour and 8 of texture coordinates,
        // and must follow the layout of V3F_C4B_T2F. The pointers capture the buffer bound at this
        // moment, so the vertex buffer has to be bound first.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glDrawElements(GL_TRIANGLES, stamps * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Must be called while the GL context is alive; there is no destructor to do it.
    void destroy() {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteProgram(_program);
    }

private:
    GLuint _brush = 0, _program = 0, _fbo = 0, _vbo = 0, _ibo = 0;
    GLint _projection = -1;
    std::vector<V3F_C4B_T2F> _verts;
};

// Milliseconds for `batches` batches, the drawing waited for.
template <typename F>
double measure(int batches, F&& batch) {
    // These calls use batches 0 to 2 and the timed ones go on from 3, so the callback runs batches
    // + 3 times in all. The draw call count in main depends on that.
    for (int b = 0; b < 3; ++b) batch(b);  // warm-up
    // Drains the warm-up's GL work, which would otherwise be charged to the timed batches.
    glFinish();
    const double start = nowMs();
    for (int b = 0; b < batches; ++b) batch(3 + b);
    glFinish();
    return nowMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        // Text that is not a number reads as 0 and is raised to 1, so the medians have at least
        // one value.
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    }
    ::setenv("TAMVO_LOG", "*:W", 1);
    logReloadFilter();

    test::HarnessOptions options;
    options.frameWidth = kCanvas;
    options.frameHeight = kCanvas;
    options.designWidth = kCanvas;
    options.designHeight = kCanvas;
    test::Harness harness(options);
    if (!harness.ok()) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    test::TempFolder folder;
    const std::string brushFile = folder.path() + "brush64.png";
    if (!writeBrush(brushFile)) {
        std::fprintf(stderr, "cannot write the brush\n");
        return 1;
    }
    RefPtr<HZCanvas> canvas(HZCanvas::create(kCanvas, kCanvas));
    HZPen* pen = HZPen::create(brushFile);
    if (!canvas || !pen) {
        std::fprintf(stderr, "cannot make the canvas or the pen\n");
        return 1;
    }
    // The pen has to space its stamps as RawStamps does, or the two rates would count different
    // work.
    pen->setDrawStep(kStep);
    canvas->setPen(pen);
    // The pen is a plain pointer still used below, so from here it relies on the canvas to keep it
    // alive.
    AutoreleasePool::current().clear();
    Renderer* renderer = Director::getInstance()->getRenderer();

    std::printf("renderer: %s | %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    std::printf("%dx%d canvas, %dx%d soft brush, stamps %d points apart, %d alternating rounds\n", kCanvas, kCanvas,
                kBrush, kBrush, kStep, rounds);
    std::printf("\n%-14s %14s %14s %13s %11s %11s\n", "stamps/batch", "raw stamps/ms", "pen stamps/ms", "paired ratio",
                "draw calls", "pool size");

    for (int stamps : {1, 16, 128}) {
        RawStamps raw;
        if (!raw.init(canvas->getRender()->getTexture()->getName(), pen->getBrushSprite()->getTexture()->getName(),
                      stamps)) {
            std::fprintf(stderr, "raw GL path incomplete\n");
            return 1;
        }
        // Keeps the stamps per round roughly equal: 12000 batches of 1, 750 of 16, 93 of 128
        // (11904 stamps).
        const int batches = std::max(20, 12000 / stamps);
        std::vector<double> rawRate, penRate, ratios;
        uint32_t drawCalls = 0;
        for (int r = 0; r < rounds; ++r) {
            const double a = measure(batches, [&](int b) { raw.batch(batchStart(b, stamps), stamps); });
            // The raw loop changed bindings and program behind the cache's back; without this the
            // engine could skip a state change it needs.
            GLStateCache::invalidate();
            const uint32_t callsBefore = renderer->getCurrentFrameStats().drawCalls;
            const double e = measure(batches, [&](int b) {
                const Vec2 from = batchStart(b, stamps);
                canvas->beginDraw();
                // The length counts gaps, not stamps: 16 stamps span 15 * 4 = 60 points, and a
                // single stamp is a line of zero length.
                canvas->drawLine(from, from + Vec2(static_cast<float>((stamps - 1) * kStep), 0));
                canvas->endDraw();
            });
            // Integer division, so a fraction of a call per batch is dropped. The value printed is
            // that of the last round.
            drawCalls = (renderer->getCurrentFrameStats().drawCalls - callsBefore) / (batches + 3);
            GLStateCache::invalidate();
            const double total = static_cast<double>(batches) * stamps;
            rawRate.push_back(total / a);
            penRate.push_back(total / e);
            // The pen's rate over the raw rate, so above 1 the pen is faster: with a = 10 ms and e
            // = 12 ms it is 0.83.
            ratios.push_back((total / e) / (total / a));
        }
        std::printf("%-14d %14.1f %14.1f %13.3f %11u %11zu\n", stamps, median(rawRate), median(penRate), median(ratios),
                    drawCalls, pen->getBrushSprites().size());
        std::fflush(stdout);
        raw.destroy();
        // Gives the next batch size an empty canvas.
        canvas->clear(0, 0, 0, 0);
    }

    // Undo: one snapshot (read-back of the whole canvas) and one restore.
    canvas->setEnableUndo(true, 8);
    std::vector<double> pushMs, undoMs;
    for (int i = 0; i < 40; ++i) {
        canvas->beginDraw();
        canvas->drawLine(batchStart(i, 16), batchStart(i, 16) + Vec2(60, 0));
        canvas->endDraw();
        // Finishes the stroke first, so that the snapshot's time does not include drawing it.
        glFinish();
        double t = nowMs();
        canvas->pushUndo();
        pushMs.push_back(nowMs() - t);
        // Every second pass also restores, giving 40 snapshot times and 20 restore times.
        if (i % 2) {
            glFinish();
            t = nowMs();
            canvas->undo();
            // Inside the timing on purpose: the restore may only have queued GL work when undo()
            // returns.
            glFinish();
            undoMs.push_back(nowMs() - t);
        }
    }
    std::printf("\nundo snapshot of %dx%d: %.3f ms (median of %zu), restoring one: %.3f ms (median of %zu)\n", kCanvas,
                kCanvas, median(pushMs), pushMs.size(), median(undoMs), undoMs.size());
    // The canvas and pooled objects go while the harness, and with it the GL context, still
    // exists.
    canvas = nullptr;
    AutoreleasePool::current().clear();
    return 0;
}
