#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"

namespace engine {

class QuadCommand;
class TrianglesCommand;

// The per-frame command queue.
//
// Nodes queue commands while the scene is visited; render() sorts each queue by global order
// (stable, so equal orders keep visit order) and executes it. Consecutive quad and triangle
// commands with the same material (texture, program state values, blend function) are
// transformed on the CPU into one dynamic vertex/index buffer and go out in one draw call.
// Anything else (custom, group and scissor commands, a material change, a full buffer)
// draws what is pending first, so the picture always follows queue order.
//
// All methods must be called on the thread that owns the GL context.
class Renderer {
public:
    struct FrameStats {
        uint32_t drawCalls = 0;
        uint32_t vertices = 0;  // vertices sent by draw calls
        uint32_t commands = 0;  // commands executed, groups included
    };

    // How the dynamic buffers receive each batch (both are correct; speed differs by driver).
    enum class BufferUpload {
        Orphan,   // glBufferData with the batch: new storage each time
        SubData,  // glBufferSubData into storage allocated once
    };

    static constexpr int kMaxBatchVertices = 65536;  // 16-bit indices
    static constexpr int kMaxBatchIndices = kMaxBatchVertices * 3;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The projection batched geometry is drawn with (world → clip). The director sets it before
    // visiting; render targets push their own while their group executes.
    void setProjection(const Mat4& projection);
    const Mat4& getProjection() const;
    // Execution-time projection stack (render targets use it from their commands).
    void pushProjection(const Mat4& projection);
    void popProjection();

    // Clears colour, depth and stencil of the bound framebuffer now (pending batches first).
    void clear(const Color4F& color);

    // Queues a command in the current group (the main queue when no group is pushed). The
    // command is referenced, not copied, and must live until it has been executed.
    void addCommand(RenderCommand* command) {
        // The common case inline: nodes add thousands of commands per frame.
        if (command && _groupStack.empty())
            _queues[0].push_back(command);
        else
            addCommand(command, getCurrentRenderQueueId());
    }
    void addCommand(RenderCommand* command, int renderQueueId);
    // Commands added between pushGroup(id) and popGroup() go to queue `id`.
    void pushGroup(int renderQueueId);
    void popGroup();
    // Queues are recycled: an owner that goes away gives its queue back.
    int createRenderQueue();
    void releaseRenderQueue(int renderQueueId);
    int getCurrentRenderQueueId() const;
    size_t getQueuedCommandCount() const;

    // Executes every queued command, then closes the frame: the frame's figures become
    // getLastFrameStats() and counting starts over. Re-entrant calls are ignored (logged).
    void render();
    // Outside render(): executes everything queued now (a render target drawn at once).
    // Inside render() (from a custom command): draws the pending batch, so raw GL that
    // follows lands on top of everything queued before.
    void flush();
    // Drops every queued command without drawing.
    void discardQueues();
    // Takes a command out of every queue (for owners that die before their commands ran).
    // Not while the queue is executing.
    void removeCommand(RenderCommand* command);
    // Empties one queue (a dying render target's group).
    void clearRenderQueue(int renderQueueId);

    // Execution-time scissor stack, in framebuffer pixels (lower-left origin). pushScissor
    // intersects with the active clip unless `intersect` is false; popScissor restores it.
    void pushScissor(const Rect& pixels, bool intersect = true);
    void popScissor();
    // Render targets suspend the screen's clip while they draw and resume it afterwards.
    void suspendScissor();
    void resumeScissor();

    // Figures of the last completed frame (render()), and of the one being built now.
    const FrameStats& getLastFrameStats() const { return _lastStats; }
    const FrameStats& getCurrentFrameStats() const { return _stats; }
    uint32_t getDrawCalls() const { return _lastStats.drawCalls; }
    uint32_t getDrawnVertices() const { return _lastStats.vertices; }
    // For code that issues draw calls of its own, so the counters include them.
    void addDrawnBatches(uint32_t drawCalls) { _stats.drawCalls += drawCalls; }
    void addDrawnVertices(uint32_t vertices) { _stats.vertices += vertices; }

    // Frame storage for quads that nodes put into world space themselves while they are hot in
    // the cache (sprites do). The memory stays valid until the commands queued so far have
    // been executed (render(), or a flush() that leaves nothing queued).
    V3F_C4B_T2F_Quad* allocateQuads(int count) {
        if (_quadBlock < _quadBlocks.size()) {
            QuadBlock& block = _quadBlocks[_quadBlock];
            if (count > 0 && block.quads.size() - block.used >= static_cast<size_t>(count)) {
                V3F_C4B_T2F_Quad* p = block.quads.data() + block.used;
                block.used += static_cast<size_t>(count);
                return p;
            }
        }
        return allocateQuadsSlow(count);
    }
    // A quad command that lives until the commands queued so far have been executed: for a
    // node drawn more than once before the queue runs (a brush stamped along a stroke).
    QuadCommand* allocateQuadCommand();
    // Changes each time queued commands have been executed; a node whose own command was
    // queued under the current id must not queue that command again.
    uint64_t getExecutionId() const { return _executionId; }

    // `out` = `in` with every vertex position transformed by `m`.
    static void transformQuads(const V3F_C4B_T2F_Quad* in, int count, const Mat4& m, V3F_C4B_T2F_Quad* out) {
        const V3F_C4B_T2F* src = &in->tl;
        V3F_C4B_T2F* dst = &out->tl;
        const float* k = m.m;
        for (int i = 0; i < count * 4; ++i) {
            const float x = src[i].vertices.x, y = src[i].vertices.y, z = src[i].vertices.z;
            dst[i].vertices.x = k[0] * x + k[4] * y + k[8] * z + k[12];
            dst[i].vertices.y = k[1] * x + k[5] * y + k[9] * z + k[13];
            dst[i].vertices.z = k[2] * x + k[6] * y + k[10] * z + k[14];
            dst[i].colors = src[i].colors;
            dst[i].texCoords = src[i].texCoords;
        }
    }

    void setBufferUpload(BufferUpload mode);
    BufferUpload getBufferUpload() const { return _upload; }

    bool isRendering() const { return _executing > 0; }

private:
    void executeQueued();
    void visitQueue(int queueId, int depth);
    void executeCommand(RenderCommand* command, int depth);
    void batchTriangles(TrianglesCommand* command);
    void drawBatch();
    V3F_C4B_T2F_Quad* allocateQuadsSlow(int count);
    void ensureBuffers();
    void writeQuadIndices(int firstIndex, int firstVertex, int quads);
    void applyScissorTop();

    struct ScissorState {
        bool enabled = false;
        Rect rect;
    };

    std::vector<std::vector<RenderCommand*>> _queues;
    std::vector<int> _groupStack;
    std::vector<int> _freeQueues;
    std::vector<Mat4> _projectionStack;
    std::vector<ScissorState> _scissorStack;
    std::vector<std::vector<ScissorState>> _suspendedScissors;

    // The batch being built: geometry already in world space.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<uint16_t> _indices;
    int _vertCount = 0;
    int _indexCount = 0;
    // Only quads so far: their indices follow a fixed pattern, drawn from a static buffer and
    // written out only if triangles join the batch.
    bool _quadsOnly = true;
    uint32_t _quadIbo = 0;
    TrianglesCommand* _batchMaterial = nullptr;
    uint32_t _vbo = 0;
    uint32_t _ibo = 0;
    BufferUpload _upload = BufferUpload::Orphan;
    bool _buffersAllocated = false;

    struct QuadBlock {
        std::vector<V3F_C4B_T2F_Quad> quads;
        size_t used = 0;
    };
    std::vector<QuadBlock> _quadBlocks;
    size_t _quadBlock = 0;                   // the block being filled
    std::deque<QuadCommand> _extraCommands;  // a deque: elements never move
    size_t _extraCommandsUsed = 0;
    uint64_t _executionId = 1;

    FrameStats _stats;
    FrameStats _lastStats;
    int _executing = 0;
    bool _inRender = false;
};

}  // namespace engine
