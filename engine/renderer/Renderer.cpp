/*
 * Turns the queued commands into GL calls. executeQueued() walks queue 0, executeCommand() gathers
 * quads and triangles into one pending batch, and drawBatch() uploads and draws it. Group commands
 * lead visitQueue() into further queues, depth first. Code that pushes or pops a projection or a
 * clip calls drawBatch() first, so geometry already gathered is drawn under the state it was
 * queued with. Commands and their geometry mostly live in frame pools, which are reset once no
 * queue holds a command.
 */
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLCapabilities.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/MeshDepthTarget.h"
#include "engine/renderer/ScissorCommand.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {

namespace {

constexpr const char* kTag = "Renderer";
// Bounds the recursion between visitQueue() and executeCommand(). The main queue is visited at
// depth 0, so a group met at depth 63 still runs its queue at depth 64, and a group met there is
// skipped.
constexpr int kMaxGroupDepth = 64;

}  // namespace

// Can be called again for every use: the queue id is kept while the renderer stays the same. A
// queue id has meaning only in the renderer that made it, so changing renderer gives the old queue
// back first. Replacing a renderer with null leaves the id at -1, which executeCommand() passes
// over.
void GroupCommand::init(Renderer* renderer, float globalOrder) {
    _globalOrder = globalOrder;
    if (renderer != _renderer) releaseQueue();
    if (_renderQueueId < 0 && renderer) {
        _renderer = renderer;
        _renderQueueId = renderer->createRenderQueue();
    }
}

// Resetting both fields makes a second call do nothing. The renderer is called through the stored
// pointer, so it must still exist when a group holding one of its queues lets go.
void GroupCommand::releaseQueue() {
    if (_renderer && _renderQueueId > 0) _renderer->releaseRenderQueue(_renderQueueId);
    _renderer = nullptr;
    _renderQueueId = -1;
}

GroupCommand::~GroupCommand() {
    releaseQueue();
}

// Queue 0 and the bottom projection exist from the start, so code that indexes the main queue or
// reads the top projection needs no empty check. The batch arrays get their full size here, and
// batchTriangles() writes into them without growing them.
Renderer::Renderer() : _queues(1), _projectionStack(1), _verts(kMaxBatchVertices), _indices(kMaxBatchIndices) {}

Renderer::~Renderer() {
    GLStateCache::deleteBuffer(_vbo);
    GLStateCache::deleteBuffer(_ibo);
    GLStateCache::deleteBuffer(_quadIbo);
}

// Replaces the bottom entry, so a projection pushed on top stays in force until it is popped.
void Renderer::setProjection(const Mat4& projection) {
    _projectionStack.front() = projection;
}

const Mat4& Renderer::getProjection() const {
    return _projectionStack.back();
}

void Renderer::pushProjection(const Mat4& projection) {
    // drawBatch() reads the projection at draw time, so geometry gathered under the old one has to
    // go out before the stack changes.
    drawBatch();
    _projectionStack.push_back(projection);
}

void Renderer::popProjection() {
    // The bottom entry is never popped, because getProjection() reads the back of the stack
    // unchecked.
    if (_projectionStack.size() <= 1) {
        ENGINE_LOGW(kTag, "popProjection without a matching pushProjection");
        return;
    }
    drawBatch();
    _projectionStack.pop_back();
}

MeshDepthTarget& Renderer::meshDepthTarget() {
    if (!_meshDepthTarget) _meshDepthTarget = std::make_unique<MeshDepthTarget>();
    return *_meshDepthTarget;
}

void Renderer::clear(const Color4F& color) {
    drawBatch();
    ++_clearCount;
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear obeys the colour mask, so a mask left partly off would keep old values in those
    // channels.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    // 2D never tests depth or stencil: they are cleared when the first mesh draws into this
    // framebuffer (prepareDepthForMesh), which most frames never do.
    GLint bound = 0;
    // The framebuffer is remembered because another one may be bound by the time a mesh asks for
    // depth.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    _depthClearFramebuffer = static_cast<uint32_t>(bound);
    _depthClearPending = true;
}

void Renderer::prepareDepthForMesh() {
    if (!_depthClearPending) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The pending flag stays set here, so the clear still happens once the remembered framebuffer
    // is bound again.
    if (static_cast<uint32_t>(bound) != _depthClearFramebuffer) return;  // a render target's own
    _depthClearPending = false;
    // The whole buffer, as a clear at the start of the frame would have done.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The scissor test would limit glClear to the clip. It is read from GL and put back as found,
    // so the clip in force for the mesh is unchanged.
    if (scissored) glDisable(GL_SCISSOR_TEST);
    // glClear also obeys the depth and stencil write masks; with depth writes off, the old depth
    // would survive the clear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

void Renderer::addCommand(RenderCommand* command, int renderQueueId) {
    if (!command) return;
    if (renderQueueId < 0 || renderQueueId >= static_cast<int>(_queues.size())) {
        ENGINE_LOGW(kTag, "addCommand: no render queue %d", renderQueueId);
        return;
    }
    _queues[renderQueueId].push_back(command);
}

void Renderer::pushGroup(int renderQueueId) {
    if (renderQueueId < 0 || renderQueueId >= static_cast<int>(_queues.size())) {
        ENGINE_LOGW(kTag, "pushGroup: no render queue %d", renderQueueId);
        // An entry is pushed even for a bad id, so the matching popGroup() removes this one and
        // not an outer group's.
        renderQueueId = getCurrentRenderQueueId();
    }
    _groupStack.push_back(renderQueueId);
}

void Renderer::popGroup() {
    if (_groupStack.empty()) {
        ENGINE_LOGW(kTag, "popGroup without a matching pushGroup");
        return;
    }
    _groupStack.pop_back();
}

// An id is an index into _queues, so queues are never erased, only reused, the latest released
// first. The first new queue gets id 1. Adding one may move the vectors, so no reference into
// _queues may be held across this call.
int Renderer::createRenderQueue() {
    if (!_freeQueues.empty()) {
        int id = _freeQueues.back();
        _freeQueues.pop_back();
        return id;
    }
    _queues.emplace_back();
    return static_cast<int>(_queues.size()) - 1;
}

void Renderer::releaseRenderQueue(int renderQueueId) {
    if (renderQueueId <= 0 || renderQueueId >= static_cast<int>(_queues.size())) return;
    // A queue listed twice as free would be handed to two owners, whose commands would then mix.
    if (std::find(_freeQueues.begin(), _freeQueues.end(), renderQueueId) != _freeQueues.end()) return;
    clearRenderQueue(renderQueueId);
    _freeQueues.push_back(renderQueueId);
}

int Renderer::getCurrentRenderQueueId() const {
    return _groupStack.empty() ? 0 : _groupStack.back();
}

size_t Renderer::getQueuedCommandCount() const {
    size_t count = 0;
    for (const auto& queue : _queues) count += queue.size();
    return count;
}

void Renderer::render() {
    // The second test catches a render() made from a custom command while a flush() outside
    // render() is executing.
    if (_inRender || _executing > 0) {
        ENGINE_LOGW(kTag, "render() called while rendering; ignored");
        return;
    }
    _inRender = true;
    // Background texture loads finish here when no scheduler delivers them.
    if (TextureCache::hasInstance() && !TextureCache::getInstance()->hasMainThreadPoster()) {
        TextureCache::getInstance()->processAsyncResults();
    }
    // Other code (views, effects, foreign runtimes) may have called GL directly since the last
    // frame; starting from an unknown cache costs a handful of calls per frame.
    GLStateCache::invalidate();
    GLStateCache::enableScissor(false);
    executeQueued();
    // Drops projections that were pushed and not popped, keeping the one setProjection() wrote.
    _projectionStack.resize(1);
    // Unbalanced pushes must not leave the next frame's clear clipped.
    if (!_scissorStack.empty() || !_suspendedScissors.empty()) {
        _scissorStack.clear();
        _suspendedScissors.clear();
        GLStateCache::enableScissor(false);
    }
    if (!_groupStack.empty()) {
        ENGINE_LOGW(kTag, "%zu render group(s) left open at the end of the frame", _groupStack.size());
        _groupStack.clear();
    }
    // Group queues are emptied even if no group command ran them, so their pointers do not outlive
    // the frame. Queue 0 is left alone: it may hold commands that callbacks queued during this
    // execution, which wait for the next one.
    for (size_t i = 1; i < _queues.size(); ++i) _queues[i].clear();
    // executeQueued() may have kept the storage because of commands in group queues, so the check
    // is repeated now that those are gone. Anything left in queue 0 may still point into the
    // pools.
    if (getQueuedCommandCount() == 0) resetFrameStorage();
    _lastStats = _stats;
    _stats = FrameStats();
    _inRender = false;
}

void Renderer::flush() {
    // The rest of the walk sits in visitQueue()'s local list. Executing the queues from here would
    // run commands a callback has just added ahead of older ones still waiting there.
    if (_executing > 0) {
        drawBatch();
        return;
    }
    executeQueued();
}

void Renderer::executeQueued() {
    ++_executing;
    visitQueue(0, 0);
    // The walk leaves its last batch pending. It must be drawn before the storage is reset, since
    // its material and possibly its vertices are read from there.
    drawBatch();
    --_executing;
    if (_executing == 0) {
        ++_executionId;
        if (getQueuedCommandCount() == 0) resetFrameStorage();
    }
}

void Renderer::resetFrameStorage() {
    // Callbacks may hold references; they go with the frame.
    _frameCustomCommands.forEachUsed([](CustomCommand& command) { command.func = nullptr; });
    _frameQuads.reset();
    _frameVertices.reset();
    _frameIndices.reset();
    _frameQuadCommands.reset();
    _frameTriangleCommands.reset();
    _frameCustomCommands.reset();
    // The pools hand out the same memory again, so a stale pointer could make appendableQuads()
    // extend a command of the previous run.
    _lastQuads = nullptr;
}

CustomCommand* Renderer::allocateCustomCommand() {
    return _frameCustomCommands.allocate(1);
}

// The quads at `world` may still be unwritten: queueWorldQuads() returns them to its caller to
// fill after this. Remembering the command in _lastQuads lets the next quads of the same material
// extend it.
void Renderer::queueQuadCommand(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                const BlendFunc& blendFunc, V3F_C4B_T2F_Quad* world, int count, bool pixelAligned) {
    QuadCommand* command = allocateQuadCommand();
    command->initWorldSpace(globalOrder, textureName, programState, blendFunc, world, count);
    command->setPixelAligned(pixelAligned);
    addCommand(command);
    _lastQuads = command;
}

void Renderer::addTriangles(float globalOrder, uint32_t textureName, GLProgramState* programState,
                            const BlendFunc& blendFunc, const V3F_C4B_T2F* vertices, int vertexCount,
                            const uint16_t* indices, int indexCount, const Mat4& modelView) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0) return;
    Triangles triangles;
    triangles.verts = allocateVertices(vertexCount);
    triangles.vertCount = vertexCount;
    triangles.indices = allocateIndices(indexCount);
    triangles.indexCount = indexCount;
    // Taking the vertices to world space now lets commands from nodes with different transforms
    // share one batch.
    transformVertices(vertices, vertexCount, modelView, triangles.verts);
    // The indices stay relative to this command's own vertices; batchTriangles() shifts them when
    // it places the command in a batch.
    std::memcpy(triangles.indices, indices, sizeof(uint16_t) * static_cast<size_t>(indexCount));
    TrianglesCommand* command = allocateTrianglesCommand();
    command->initWorldSpace(globalOrder, textureName, programState, blendFunc, triangles);
    addCommand(command);
}

void Renderer::visitQueue(int queueId, int depth) {
    // The commands are taken out first: a custom command may queue new ones (they wait for
    // the next execution) without invalidating this walk.
    std::vector<RenderCommand*> commands;
    commands.swap(_queues[queueId]);
    // Commands live inside their nodes, scattered in memory: fetching a few ahead hides most
    // of the cache misses of walking thousands of them.
    constexpr size_t kAhead = 8;
    const size_t count = commands.size();
    bool sorted = true;
    // A queue already in order costs this one pass and no sort. Orders 0, 0, 1 skip the sort; 0,
    // 1, 0 stop the scan at the last command and are sorted, the two zeros keeping their relative
    // order.
    for (size_t i = 1; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(commands[i + kAhead]);
        if (commands[i]->getGlobalOrder() < commands[i - 1]->getGlobalOrder()) {
            sorted = false;
            break;
        }
    }
    if (!sorted) {
        std::stable_sort(commands.begin(), commands.end(), [](const RenderCommand* a, const RenderCommand* b) {
            return a->getGlobalOrder() < b->getGlobalOrder();
        });
    }
    // A group that is still open (its target's end() has not been queued yet) must not run
    // half-way: it is put back and executes complete at a later flush or render().
    std::vector<RenderCommand*> deferred;
    for (size_t i = 0; i < count; ++i) {
        RenderCommand* command = commands[i];
        if (i + kAhead < count) __builtin_prefetch(commands[i + kAhead]);
        if (command->getType() == RenderCommand::Type::Group && !_groupStack.empty()) {
            int id = static_cast<GroupCommand*>(command)->getRenderQueueId();
            if (std::find(_groupStack.begin(), _groupStack.end(), id) != _groupStack.end()) {
                deferred.push_back(command);
                continue;
            }
        }
        executeCommand(command, depth);
    }
    // The queue is looked up again because a callback may have created queues and moved the
    // vectors. The groups go to the front, as they were queued before anything callbacks added
    // during the walk.
    if (!deferred.empty()) {
        auto& queue = _queues[queueId];
        queue.insert(queue.begin(), deferred.begin(), deferred.end());
    }
    commands.clear();
    if (_queues[queueId].empty()) _queues[queueId].swap(commands);  // keep the capacity
}

void Renderer::executeCommand(RenderCommand* command, int depth) {
    ++_stats.commands;
    switch (command->getType()) {
        case RenderCommand::Type::Quad:
        case RenderCommand::Type::Triangles:
            batchTriangles(static_cast<TrianglesCommand*>(command));
            break;
        case RenderCommand::Type::Custom:
            // The callback may draw at once, so everything queued before it has to reach GL first.
            drawBatch();
            static_cast<CustomCommand*>(command)->execute();
            // Callbacks may call GL directly; the next batch binds everything again.
            GLStateCache::invalidate();
            break;
        case RenderCommand::Type::Group: {
            drawBatch();
            int id = static_cast<GroupCommand*>(command)->getRenderQueueId();
            if (depth >= kMaxGroupDepth) {
                // An id of 0 is refused below, so a group without a queue of its own cannot lead
                // back into the main queue.
                ENGINE_LOGW(kTag, "render groups nested deeper than %d; skipped", kMaxGroupDepth);
            } else if (id > 0 && id < static_cast<int>(_queues.size())) {
                visitQueue(id, depth + 1);
            }
            break;
        }
        case RenderCommand::Type::Scissor: {
            auto* scissor = static_cast<ScissorCommand*>(command);
            // Both calls draw the pending batch themselves. pushScissor() intersects by default,
            // so a clip queued inside another can only narrow it.
            if (scissor->isPush())
                pushScissor(scissor->getRect());
            else
                popScissor();
            break;
        }
        case RenderCommand::Type::Unknown:
            break;
    }
}

// Call this before adding to _vertCount: the copy takes exactly the vertices already in the batch
// from the command's storage, and a count raised too early would read past them.
V3F_C4B_T2F* Renderer::batchVertices() {
    if (_directVerts) {
        std::memcpy(_verts.data(), _directVerts, sizeof(V3F_C4B_T2F) * static_cast<size_t>(_vertCount));
        _directVerts = nullptr;
    }
    return _verts.data();
}

void Renderer::batchTriangles(TrianglesCommand* command) {
    const Triangles& tris = command->getTriangles();
    if (!tris.verts || tris.vertCount <= 0) return;
    // _batchMaterial points at the last command that joined, so that command must stay alive until
    // drawBatch() has read its material.
    if (_batchMaterial && !_batchMaterial->sameMaterial(*command)) drawBatch();

    const Mat4& modelView = command->getModelView();
    const bool identity = command->isModelViewIdentity();

    if (command->getType() == RenderCommand::Type::Quad) {
        const bool aligned = static_cast<QuadCommand*>(command)->isPixelAligned();
        const V3F_C4B_T2F* src = tris.verts;
        int quadsLeft = tris.vertCount / 4;
        while (quadsLeft > 0) {
            // An empty batch has room for min(65536 / 4, 196608 / 6) = 16384 quads. A command of
            // 20000 quads therefore fills one batch with 16384, draws it when room reaches 0, and
            // leaves 3616 pending in the next.
            int room = std::min((kMaxBatchVertices - _vertCount) / 4, (kMaxBatchIndices - _indexCount) / 6);
            if (room <= 0) {
                drawBatch();
                continue;
            }
            int n = std::min(room, quadsLeft);
            // The first quads of a batch set the flag; after that, one unaligned command turns it
            // off for the whole batch.
            _batchPixelAligned = (_vertCount == 0 || _batchPixelAligned) && aligned;
            if (identity && _vertCount == 0) {
                _directVerts = src;  // uploaded from here unless another command joins
            } else if (identity) {
                std::memcpy(batchVertices() + _vertCount, src, sizeof(V3F_C4B_T2F) * 4 * n);
            } else {
                transformVertices(src, 4 * n, modelView, batchVertices() + _vertCount);
            }
            // Indices are not written while the batch is all quads, but they are still counted:
            // the count sets the length of the draw from _quadIbo and the place where later
            // triangles put theirs.
            if (!_quadsOnly) writeQuadIndices(_indices.data() + _indexCount, static_cast<uint32_t>(_vertCount), n);
            _vertCount += 4 * n;
            _indexCount += 6 * n;
            src += 4 * n;
            quadsLeft -= n;
            // Set on each pass because drawBatch() clears it when a command spills into a new
            // batch.
            _batchMaterial = command;
        }
        return;
    }

    if (!tris.indices || tris.indexCount <= 0) return;
    // Unlike quads, indexed triangles cannot be cut at a fixed step, as an index may refer to any
    // vertex of the command. These checks come before any change to the batch, so a skipped
    // command leaves the gathered geometry intact.
    if (tris.vertCount > kMaxBatchVertices || tris.indexCount > kMaxBatchIndices) {
        ENGINE_LOGW(kTag, "triangles command too large (%d vertices, %d indices); skipped", tris.vertCount,
                    tris.indexCount);
        return;
    }
    // An index past the command's own vertices would, once shifted, reach another command's
    // vertices or the end of the upload.
    for (int i = 0; i < tris.indexCount; ++i) {
        if (tris.indices[i] >= tris.vertCount) {
            ENGINE_LOGW(kTag, "triangles command index %d out of range; skipped", tris.indices[i]);
            return;
        }
    }
    if (_vertCount + tris.vertCount > kMaxBatchVertices || _indexCount + tris.indexCount > kMaxBatchIndices) {
        drawBatch();
    }
    // Comes after the possible drawBatch() above, which sets _quadsOnly again. With an empty batch
    // no indices are written and only the flag changes.
    if (_quadsOnly) {
        // The quads gathered so far get their indices written out before the triangles.
        _quadsOnly = false;
        writeQuadIndices(_indices.data(), 0, _vertCount / 4);
    }
    // Triangles carry no promise about pixel alignment, so the batch loses nearest filtering.
    _batchPixelAligned = false;
    V3F_C4B_T2F* dst = batchVertices() + _vertCount;
    if (identity) {
        std::memcpy(dst, tris.verts, sizeof(V3F_C4B_T2F) * tris.vertCount);
    } else {
        transformVertices(tris.verts, tris.vertCount, modelView, dst);
    }
    uint16_t* idx = _indices.data() + _indexCount;
    for (int i = 0; i < tris.indexCount; ++i) {
        // With 8 vertices already batched, index 2 becomes 10. The sum fits 16 bits: the index is
        // below vertCount and the batch holds at most 65536 vertices, so the largest result is
        // 65535.
        idx[i] = static_cast<uint16_t>(tris.indices[i] + _vertCount);
    }
    _vertCount += tris.vertCount;
    _indexCount += tris.indexCount;
    _batchMaterial = command;
}

void Renderer::ensureBuffers() {
    if (_vbo == 0) {
        GLuint buffers[2] = {0, 0};
        glGenBuffers(2, buffers);
        _vbo = buffers[0];
        _ibo = buffers[1];
        _buffersAllocated = false;
        // Buffers are made once per context, so this is where the context is looked at.
        _drawQuadPrimitives = GLCapabilities::query().quads;
    }
    if (_quadIbo == 0) {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        _quadIbo = buffer;
        // Indices for 16384 quads, 98304 in all. One static pattern serves every batch of quads
        // alone, because such a batch starts at vertex 0 and the draw uses as much of the pattern
        // as it needs.
        std::vector<uint16_t> pattern(static_cast<size_t>(kMaxBatchVertices / 4) * 6);
        writeQuadIndices(pattern.data(), 0, kMaxBatchVertices / 4);
        GLStateCache::bindElementBuffer(_quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * sizeof(uint16_t)),
                     pattern.data(), GL_STATIC_DRAW);
    }
    // glBufferSubData needs existing storage, so this mode allocates room for the largest batch
    // once. Orphan mode allocates with each upload instead.
    if (_upload == BufferUpload::SubData && !_buffersAllocated) {
        GLStateCache::bindArrayBuffer(_vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F) * kMaxBatchVertices, nullptr, GL_DYNAMIC_DRAW);
        GLStateCache::bindElementBuffer(_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * kMaxBatchIndices, nullptr, GL_DYNAMIC_DRAW);
        _buffersAllocated = true;
    }
}

void Renderer::setBufferUpload(BufferUpload mode) {
    drawBatch();
    // Orphan uploads leave the buffers only as large as the last batch, so a return to SubData has
    // to allocate full storage again.
    if (mode != _upload) _buffersAllocated = false;
    _upload = mode;
}

void Renderer::drawBatch() {
    // The batch's pointers are taken into locals and cleared first, so they are gone on both the
    // early return and the full draw.
    TrianglesCommand* material = _batchMaterial;
    _batchMaterial = nullptr;
    const V3F_C4B_T2F* verts = _directVerts ? _directVerts : _verts.data();
    _directVerts = nullptr;
    if (!material || _indexCount == 0) {
        _vertCount = 0;
        _indexCount = 0;
        _quadsOnly = true;
        return;
    }
    ensureBuffers();

    const GLsizeiptr vertBytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * _vertCount);
    const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(sizeof(uint16_t) * _indexCount);
    GLStateCache::bindArrayBuffer(_vbo);
    if (_upload == BufferUpload::Orphan) {
        glBufferData(GL_ARRAY_BUFFER, vertBytes, verts, GL_STREAM_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertBytes, verts);
    }
    if (_quadsOnly) {
        // Quad primitives are drawn straight from the vertex order and need no index buffer.
        if (!_drawQuadPrimitives) GLStateCache::bindElementBuffer(_quadIbo);
    } else {
        GLStateCache::bindElementBuffer(_ibo);
        if (_upload == BufferUpload::Orphan) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices.data(), GL_STREAM_DRAW);
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, _indices.data());
        }
    }

    GLProgramState* state = material->getProgramState();
    if (!state) {
        // The fallback is a world-space program because the batch's vertices are already
        // transformed.
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    }
    if (state) state->applyWorldSpace(getProjection());
    GLStateCache::bindTexture2D(0, material->getTextureName());
    GLStateCache::blendFunc(material->getBlendFunc().src, material->getBlendFunc().dst);

    GLStateCache::enableVertexAttribs(GLProgram::kAttribMaskPosColorTex);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    // These pointers are byte offsets into the buffer bound to GL_ARRAY_BUFFER at this moment, so
    // _vbo must be bound before them. Colour bytes are normalised, 255 reaching the shader as 1.0.
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));

    // Nearest filtering for a pixel-aligned batch, the texture's own filters again afterwards.
    GLint minFilter = GL_NEAREST, magFilter = GL_NEAREST;
    // The cheap tests come first, as the last one queries GL for the viewport.
    const bool nearest = _batchPixelAligned && material->getTextureName() != 0 && batchMapsTexelsToPixels();
    if (nearest) {
        GLStateCache::activeTexture(0);
        // Filters belong to the texture object and other draws share it, so the current values are
        // read and put back after the draw.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        if (minFilter != GL_NEAREST) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        if (magFilter != GL_NEAREST) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    _batchPixelAligned = false;

    if (_quadsOnly && _drawQuadPrimitives) {
        // The corners of each quad lie round its outline, so the vertices are the quads.
        glDrawArrays(kGLQuads, 0, _vertCount);
    } else {
        glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    if (nearest) {
        if (minFilter != GL_NEAREST) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        if (magFilter != GL_NEAREST) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    }
    ++_stats.drawCalls;
    if (nearest) ++_stats.nearestDrawCalls;
    _stats.vertices += static_cast<uint32_t>(_vertCount);
    _vertCount = 0;
    _indexCount = 0;
    _quadsOnly = true;
}

bool Renderer::batchMapsTexelsToPixels() {
    // An orthographic projection whose world unit is one pixel of the viewport, with world
    // whole numbers on pixel corners. Differences of a thousandth of a pixel are rounding.
    const float* p = getProjection().m;
    // Only scale and translation in x and y may be present: no rotation, shear or perspective.
    // Elements 10 and 14 are not tested because they affect depth alone.
    if (p[1] != 0.0f || p[2] != 0.0f || p[3] != 0.0f || p[4] != 0.0f || p[6] != 0.0f || p[7] != 0.0f || p[8] != 0.0f ||
        p[9] != 0.0f || p[11] != 0.0f || p[15] != 1.0f) {
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    constexpr double kTolerance = 1e-3;
    auto near = [](double a, double b) { return std::fabs(a - b) < kTolerance; };
    auto whole = [&near](double v) { return near(v, std::nearbyint(v)); };
    const double halfW = viewport[2] * 0.5, halfH = viewport[3] * 0.5;
    // Clip space spans 2 units, so half the viewport converts scale to pixels. With a 960 wide
    // viewport at 0, p[0] = 2/960 and p[12] = -1 give scale 1 and origin 0, which passes. A 961
    // wide viewport with p[12] = 0 puts the origin at 480.5, which fails.
    const double scaleX = p[0] * halfW, scaleY = p[5] * halfH;
    const double originX = (p[12] + 1.0) * halfW + viewport[0];
    const double originY = (p[13] + 1.0) * halfH + viewport[1];
    // Absolute values let a flipped axis pass, since texels still fall on whole pixels.
    return near(std::fabs(scaleX), 1.0) && near(std::fabs(scaleY), 1.0) && whole(originX) && whole(originY);
}

void Renderer::discardQueues() {
    // visitQueue() still holds pointers to commands whose storage would be reset here.
    if (_executing > 0) {
        ENGINE_LOGW(kTag, "discardQueues while executing; ignored");
        return;
    }
    for (auto& queue : _queues) queue.clear();
    _groupStack.clear();
    _batchMaterial = nullptr;
    _directVerts = nullptr;
    _batchPixelAligned = false;
    _vertCount = 0;
    _indexCount = 0;
    _quadsOnly = true;
    // Nothing refers to the frame storage any more.
    resetFrameStorage();
    ++_executionId;
}

void Renderer::removeCommand(RenderCommand* command) {
    // During execution the commands sit in visitQueue()'s local list, where erasing from the
    // queues would not reach them.
    if (_executing > 0) {
        ENGINE_LOGW(kTag, "removeCommand while executing; ignored");
        return;
    }
    for (auto& queue : _queues) queue.erase(std::remove(queue.begin(), queue.end(), command), queue.end());
}

void Renderer::clearRenderQueue(int renderQueueId) {
    if (_executing > 0 || renderQueueId <= 0 || renderQueueId >= static_cast<int>(_queues.size())) return;
    _queues[renderQueueId].clear();
    // An open group on this queue is closed as well, so later commands do not land in a queue that
    // may get a new owner.
    _groupStack.erase(std::remove(_groupStack.begin(), _groupStack.end(), renderQueueId), _groupStack.end());
}

void Renderer::applyScissorTop() {
    if (_scissorStack.empty() || !_scissorStack.back().enabled) {
        GLStateCache::enableScissor(false);
        return;
    }
    const Rect& r = _scissorStack.back().rect;
    GLStateCache::enableScissor(true);
    // The casts drop fractions, so 10.7 becomes 10.
    GLStateCache::scissor(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
                          static_cast<int>(r.size.height));
}

void Renderer::pushScissor(const Rect& pixels, bool intersect) {
    drawBatch();
    ScissorState next;
    next.enabled = true;
    next.rect = pixels;
    // glScissor rejects negative sizes with an error and keeps its old box; an empty box clips
    // everything instead.
    if (pixels.size.width < 0 || pixels.size.height < 0) next.rect.size = Size();
    if (intersect && !_scissorStack.empty() && _scissorStack.back().enabled) {
        const Rect& outer = _scissorStack.back().rect;
        // A 100 by 100 clip at (50, 50) inside one of the same size at (0, 0) becomes 50 by 50 at
        // (50, 50). Without overlap the result is an empty box, which draws nothing, rather than
        // no clip.
        if (outer.intersectsRect(next.rect))
            next.rect = outer.intersection(next.rect);
        else
            next.rect = Rect(outer.origin, Size());
    }
    // The stored rectangle is already intersected, so popping it brings back the outer clip
    // without computing anything.
    _scissorStack.push_back(next);
    applyScissorTop();
}

void Renderer::popScissor() {
    drawBatch();
    if (_scissorStack.empty()) {
        ENGINE_LOGW(kTag, "popScissor without a matching pushScissor");
        return;
    }
    _scissorStack.pop_back();
    applyScissorTop();
}

void Renderer::suspendScissor() {
    drawBatch();
    // Views and clipping nodes may have switched the scissor test on directly.
    GLStateCache::forgetScissor();
    // The whole stack is set aside, so clips pushed meanwhile are not intersected with the
    // screen's. Suspensions nest, each saving its own stack.
    _suspendedScissors.push_back(std::move(_scissorStack));
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    _scissorStack.clear();
    applyScissorTop();
}

void Renderer::resumeScissor() {
    drawBatch();
    if (_suspendedScissors.empty()) {
        ENGINE_LOGW(kTag, "resumeScissor without a matching suspendScissor");
        return;
    }
    // Replaces whatever is on the stack, so clips left open since suspendScissor() are dropped
    // too.
    _scissorStack = std::move(_suspendedScissors.back());
    _suspendedScissors.pop_back();
    applyScissorTop();
}

}  // namespace engine
