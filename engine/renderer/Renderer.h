#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/FramePool.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/renderer/Vertices.h"

namespace engine {

class GLProgramState;
class MeshDepthTarget;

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
        uint32_t vertices = 0;          // vertices sent by draw calls
        uint32_t commands = 0;          // commands executed, groups included
        uint32_t nearestDrawCalls = 0;  // of drawCalls: pixel-aligned batches sampled nearest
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

    // Clears the colour of the bound framebuffer now (pending batches first), its depth and
    // stencil before the first mesh that tests depth in it.
    void clear(const Color4F& color);

    // Queues a command in the current group (the main queue when no group is pushed). The
    // command is referenced, not copied: one of the frame storage (see below), or one that
    // lives, unchanged, until it has been executed.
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
    // Called by a mesh before it tests depth in a framebuffer with a depth buffer: the depth
    // and stencil clear() left for later, when this is the framebuffer it cleared.
    void prepareDepthForMesh();
    // Counts clear() calls: a framebuffer's depth is fresh when this changed.
    uint64_t getClearCount() const { return _clearCount; }
    // Where meshes draw when the framebuffer has no depth buffer; made on first use.
    MeshDepthTarget& meshDepthTarget();
    // Batches of quads alone are drawn as quad primitives (a desktop compatibility context).
    bool drawsQuadPrimitives() const { return _drawQuadPrimitives; }
    uint32_t getDrawnVertices() const { return _lastStats.vertices; }
    // For code that issues draw calls of its own, so the counters include them.
    void addDrawnBatches(uint32_t drawCalls) { _stats.drawCalls += drawCalls; }
    void addDrawnVertices(uint32_t vertices) { _stats.vertices += vertices; }

    // --- frame storage ----------------------------------------------------------------------
    // The renderer owns the geometry and the commands of each frame: a node drawn into it
    // copies what it draws into storage taken from here, so a node may be drawn any number of
    // times before the queue runs (a brush stamped along a stroke, a picture stamped into a
    // render texture twice) and may change or die right after drawing. Everything handed out
    // stays valid until the commands queued so far have been executed (render(), or a flush()
    // that leaves nothing queued) or discarded, and is reused after that.
    V3F_C4B_T2F_Quad* allocateQuads(int count) { return count > 0 ? _frameQuads.allocate(size_t(count)) : nullptr; }
    V3F_C4B_T2F* allocateVertices(int count) { return count > 0 ? _frameVertices.allocate(size_t(count)) : nullptr; }
    uint16_t* allocateIndices(int count) { return count > 0 ? _frameIndices.allocate(size_t(count)) : nullptr; }
    QuadCommand* allocateQuadCommand() { return _frameQuadCommands.allocate(1); }
    TrianglesCommand* allocateTrianglesCommand() { return _frameTriangleCommands.allocate(1); }
    // Its callback is dropped when the frame storage is reused.
    CustomCommand* allocateCustomCommand();

    // Queues `count` quads (node space, taken to world space by `modelView`), copied into
    // frame storage. The common draw of sprites, layers, labels and tiles.
    //
    // Quads queued right after quads of the same material and global order become part of the
    // same command (nothing else can come between them), so a scene of ten thousand sprites
    // is a handful of commands whose geometry is uploaded from where it was written.
    //
    // `pixelAligned` is the caller's word that each quad, in world space, has its corners on
    // whole units with one texel per unit, and that its program samples only the texel under
    // each fragment. When the projection and viewport also put world units 1:1 on whole
    // pixels, every fragment centre is a texel centre, where linear filtering gives exactly the
    // texel: such batches are drawn with nearest filtering, which software rasterisers do
    // faster, and the picture does not change.
    void addQuads(float globalOrder, uint32_t textureName, GLProgramState* programState, const BlendFunc& blendFunc,
                  const V3F_C4B_T2F_Quad* quads, int count, const Mat4& modelView, bool pixelAligned = false) {
        if (!quads || count <= 0) return;
        transformQuads(quads, count, modelView,
                       queueWorldQuads(globalOrder, textureName, programState, blendFunc, count, pixelAligned));
    }
    // The same, for a caller that writes the world-space quads itself: queues `count` quads and
    // returns their frame storage, which the caller fills completely before anything else is
    // queued or executed (the batch uploads from there). nullptr for a count below 1.
    V3F_C4B_T2F_Quad* queueWorldQuads(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                      const BlendFunc& blendFunc, int count, bool pixelAligned) {
        if (count <= 0) return nullptr;
        V3F_C4B_T2F_Quad* world = _frameQuads.allocate(size_t(count));
        if (QuadCommand* last = appendableQuads(globalOrder, textureName, programState, blendFunc, world)) {
            last->appendQuads(count, pixelAligned);
            return world;
        }
        queueQuadCommand(globalOrder, textureName, programState, blendFunc, world, count, pixelAligned);
        return world;
    }
    // Queues indexed triangles (node space, taken to world space by `modelView`), vertices
    // and indices copied into frame storage.
    void addTriangles(float globalOrder, uint32_t textureName, GLProgramState* programState, const BlendFunc& blendFunc,
                      const V3F_C4B_T2F* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                      const Mat4& modelView);

    // Changes each time queued commands have been executed or discarded.
    uint64_t getExecutionId() const { return _executionId; }

    void setBufferUpload(BufferUpload mode);
    BufferUpload getBufferUpload() const { return _upload; }

    bool isRendering() const { return _executing > 0; }

private:
    // The quad command queued last, when it is still the last command of the current queue,
    // has the material and order given, holds world-space quads and ends where `next` starts.
    QuadCommand* appendableQuads(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                 const BlendFunc& blendFunc, const V3F_C4B_T2F_Quad* next) const {
        QuadCommand* last = _lastQuads;
        if (!last || last->getQuads() + last->getQuadCount() != next) return nullptr;
        const std::vector<RenderCommand*>& queue = _queues[_groupStack.empty() ? 0 : _groupStack.back()];
        if (queue.empty() || queue.back() != last) return nullptr;
        if (last->getGlobalOrder() != globalOrder || last->getTextureName() != textureName ||
            last->getProgramState() != programState || !(last->getBlendFunc() == blendFunc) ||
            !last->isModelViewIdentity()) {
            return nullptr;
        }
        return last;
    }
    // Starts a quad command of world-space quads (the first of a run, out of line).
    void queueQuadCommand(float globalOrder, uint32_t textureName, GLProgramState* programState,
                          const BlendFunc& blendFunc, V3F_C4B_T2F_Quad* world, int count, bool pixelAligned);
    // The batch's vertices: uploaded from the command's own storage while one command fills
    // the batch, copied into _verts when a second one joins.
    V3F_C4B_T2F* batchVertices();
    bool batchMapsTexelsToPixels();
    void executeQueued();
    void visitQueue(int queueId, int depth);
    void executeCommand(RenderCommand* command, int depth);
    void batchTriangles(TrianglesCommand* command);
    void drawBatch();
    void resetFrameStorage();
    void ensureBuffers();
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

    // The batch being built: geometry already in world space, in _verts or, while it comes
    // from one command, at _directVerts.
    std::vector<V3F_C4B_T2F> _verts;
    const V3F_C4B_T2F* _directVerts = nullptr;
    bool _batchPixelAligned = false;
    QuadCommand* _lastQuads = nullptr;
    std::vector<uint16_t> _indices;
    int _vertCount = 0;
    int _indexCount = 0;
    // Only quads so far: their indices follow a fixed pattern, drawn from a static buffer and
    // written out only if triangles join the batch.
    bool _quadsOnly = true;
    // The context draws quad primitives: a batch of quads alone goes to GL as quads, which
    // software rasterisers fill faster than the same quads as triangles.
    bool _drawQuadPrimitives = false;
    uint64_t _clearCount = 0;
    bool _depthClearPending = false;
    uint32_t _depthClearFramebuffer = 0;
    std::unique_ptr<MeshDepthTarget> _meshDepthTarget;
    uint32_t _quadIbo = 0;
    TrianglesCommand* _batchMaterial = nullptr;
    uint32_t _vbo = 0;
    uint32_t _ibo = 0;
    BufferUpload _upload = BufferUpload::Orphan;
    bool _buffersAllocated = false;

    // A block holds one full batch of quads, so a long run of sprites fills whole batches from
    // single commands.
    FramePool<V3F_C4B_T2F_Quad, kMaxBatchVertices / 4> _frameQuads;
    FramePool<V3F_C4B_T2F, 16384> _frameVertices;
    FramePool<uint16_t, 32768> _frameIndices;
    FramePool<QuadCommand, 1024> _frameQuadCommands;
    FramePool<TrianglesCommand, 256> _frameTriangleCommands;
    FramePool<CustomCommand, 64> _frameCustomCommands;
    uint64_t _executionId = 1;

    FrameStats _stats;
    FrameStats _lastStats;
    int _executing = 0;
    bool _inRender = false;
};

}  // namespace engine
