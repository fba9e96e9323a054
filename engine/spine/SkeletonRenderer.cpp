/*
 * Shows a skeleton as a scene node by turning its slots into textured triangles. Every way of
 * creating one ends in initWithData, which keeps the shared data and builds the Skeleton, so the
 * pose, skin, bounds and drawing calls need an init that succeeded. draw walks the draw order,
 * lets computeAttachmentVertices put positions into _worldScratch, and merges neighbouring slots
 * with equal texture and blending into batches for the renderer. The bounds and the debug lines go
 * through the same scratch buffer, so its content holds only until the next attachment is
 * computed.
 */
#include "engine/spine/SkeletonRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"

namespace engine::spine {
namespace {

// Triangles 0-1-2 and 2-3-0, so the four corners must follow the outline in order. Region
// attachments and debug lines both rely on this.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
// Indices are 16 bits wide, so a batch of this size uses 0 to 65534 and every index fits.
constexpr size_t kMaxBatchVertices = 65535;

// With premultiplied set, draw has already multiplied the vertex colour by alpha, so the source
// factor must not apply alpha again: additive then uses one in place of source alpha. Multiply and
// screen use the same factors in both cases.
BlendFunc blendFor(BlendMode mode, bool premultiplied) {
    switch (mode) {
        case BlendMode::Additive:
            return {premultiplied ? blend::kOne : blend::kSrcAlpha, blend::kOne};
        case BlendMode::Multiply:
            return {blend::kDstColor, blend::kOneMinusSrcAlpha};
        case BlendMode::Screen:
            return {blend::kOne, blend::kOneMinusSrcColor};
        case BlendMode::Normal:
            break;
    }
    return premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
}

// Null when the region or its page is missing, which draw takes as nothing to paint. This is more
// than a lookup: the page's parameters are applied on every call.
Texture2D* textureOf(const AtlasRegion* region) {
    if (!region || !region->page) return nullptr;
    applyAtlasPageParameters(*region->page);
    return region->page->texture;
}

}  // namespace

SkeletonRenderer::SkeletonRenderer() = default;
SkeletonRenderer::~SkeletonRenderer() {
    // The skeleton refers to the data: tear down in that order.
    _skeleton.reset();
    _data = nullptr;
}

// A failed init gives up the reference from new at once and returns null. On success that
// reference goes to autorelease, so a caller who wants to keep the node must retain it or add it
// to a parent.
SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale) {
    auto* node = new SkeletonRenderer();
    if (!node->initWithFile(skeletonFile, atlasFile, scale)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale) {
    auto* node = new SkeletonRenderer();
    if (!node->initWithFile(skeletonFile, atlas, scale)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonRenderer* SkeletonRenderer::createWithData(SharedSkeletonData* data) {
    auto* node = new SkeletonRenderer();
    if (!node->initWithData(data)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkeletonRenderer::initWithData(SharedSkeletonData* data) {
    // Null data is refused before anything on the node has changed.
    if (!data || !Node::init()) return false;
    // The old skeleton refers to the old data, so it has to go before _data is replaced.
    _skeleton.reset();
    _data = data;
    setupSkeleton();
    return true;
}

namespace {

std::unique_ptr<SkeletonData> readData(const std::string& skeletonFile, const Atlas* atlas, float scale) {
    std::unique_ptr<SkeletonJson> reader = SkeletonJson::create(atlas);
    if (!reader) return nullptr;
    // Has to come before the read, because lengths are multiplied by the scale while the file is
    // parsed, not when it is drawn.
    reader->setScale(scale);
    return reader->readSkeletonDataFile(skeletonFile);
}

}  // namespace

bool SkeletonRenderer::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::unique_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return false;
    // The reader borrows the atlas first; only then does its ownership move into the shared data,
    // so that atlas and skeleton data are kept together.
    std::unique_ptr<SkeletonData> data = readData(skeletonFile, atlas.get(), scale);
    return initWithData(SharedSkeletonData::create(std::move(data), std::move(atlas)));
}

// The atlas stays with the caller: only the skeleton data goes into the shared object, so nothing
// here keeps the atlas alive.
bool SkeletonRenderer::initWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale) {
    return initWithData(SharedSkeletonData::create(readData(skeletonFile, atlas, scale)));
}

void SkeletonRenderer::setupSkeleton() {
    _skeleton = std::make_unique<Skeleton>(_data->getData());
    // Done at once, so that a draw or a bounds query before the first update already has bone
    // positions to work with.
    _skeleton->updateWorldTransform();
}

// Neither draw nor the bounds methods call this, so it is up to the caller after moving bones.
void SkeletonRenderer::updateWorldTransform() {
    _skeleton->updateWorldTransform();
}
void SkeletonRenderer::setToSetupPose() {
    _skeleton->setToSetupPose();
}
void SkeletonRenderer::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
}
void SkeletonRenderer::setSlotsToSetupPose() {
    _skeleton->setSlotsToSetupPose();
}
Bone* SkeletonRenderer::findBone(const std::string& name) const {
    return _skeleton->findBone(name);
}
Slot* SkeletonRenderer::findSlot(const std::string& name) const {
    return _skeleton->findSlot(name);
}
bool SkeletonRenderer::setSkin(const std::string& skinName) {
    return _skeleton->setSkin(skinName);
}

Attachment* SkeletonRenderer::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    return _skeleton->getAttachment(slotName, attachmentName);
}

bool SkeletonRenderer::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}

// The time step is stretched by _timeScale: a dt of 0.016 at a time scale of 2 advances the
// skeleton by 0.032, and a time scale of 0 holds its time still.
void SkeletonRenderer::update(float dt) {
    _skeleton->update(dt * _timeScale);
}

// Fills _worldScratch with x, y pairs and returns the number of vertices, not of floats. The
// skeleton's own position is included but the node's transform is not; draw passes that to the
// renderer separately. A bounding box gives 0 and leaves the buffer as it was.
int SkeletonRenderer::computeAttachmentVertices(const Slot& slot, const Attachment& attachment) const {
    switch (attachment.getType()) {
        case AttachmentType::Region: {
            _worldScratch.resize(8);
            static_cast<const RegionAttachment&>(attachment)
                .computeWorldVertices(_skeleton->getX(), _skeleton->getY(), slot.getBone(), _worldScratch.data());
            return 4;
        }
        case AttachmentType::Mesh:
        case AttachmentType::SkinnedMesh: {
            const auto& mesh = static_cast<const MeshAttachmentBase&>(attachment);
            int count = mesh.getVertexCount();
            _worldScratch.resize(static_cast<size_t>(count) * 2);
            mesh.computeWorldVertices(_skeleton->getX(), _skeleton->getY(), slot, _worldScratch.data());
            return count;
        }
        case AttachmentType::BoundingBox:
            break;
    }
    return 0;
}

// Measures every attachment that yields vertices, including those that draw passes over because
// they have no texture.
Rect SkeletonRenderer::getSkeletonBounds() const {
    // The limits start inverted, so the first vertex sets all four. If no vertex turns up, minX is
    // still greater than maxX and the empty rectangle is returned.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        int count = computeAttachmentVertices(*slot, *attachment);
        for (int i = 0; i < count; ++i) {
            float x = _worldScratch[i * 2], y = _worldScratch[i * 2 + 1];
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect SkeletonRenderer::getBoundingBox() const {
    Rect bounds = getSkeletonBounds();
    // An all-zero rectangle is taken as nothing to measure: the answer is then the node's position
    // with no size. Other bounds are converted from the node's space to its parent's.
    if (bounds.size.width == 0 && bounds.size.height == 0 && bounds.origin == Vec2()) {
        return Rect(getPosition(), Size());
    }
    return getNodeToParentAffineTransform().apply(bounds);
}

void SkeletonRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // The geometry is rebuilt on every call; clear keeps the vectors' capacity, so later frames
    // can reuse the memory.
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    const Color3B& nodeColor = getDisplayedColor();
    float nodeR = nodeColor.r / 255.0f, nodeG = nodeColor.g / 255.0f, nodeB = nodeColor.b / 255.0f;
    float nodeA = getDisplayedOpacity() / 255.0f;

    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        size_t indexCount = 0;
        Texture2D* texture = nullptr;
        float ar = 1, ag = 1, ab = 1, aa = 1;
        if (attachment->getType() == AttachmentType::Region) {
            const auto& region = static_cast<const RegionAttachment&>(*attachment);
            texture = textureOf(region.getRegion());
            uvs = region.getUVs();
            triangles = kQuadIndices;
            indexCount = 6;
            ar = region.getR(), ag = region.getG(), ab = region.getB(), aa = region.getA();
        } else if (attachment->getType() == AttachmentType::Mesh ||
                   attachment->getType() == AttachmentType::SkinnedMesh) {
            const auto& mesh = static_cast<const MeshAttachmentBase&>(*attachment);
            texture = textureOf(mesh.getRegion());
            uvs = mesh.getUVs().data();
            triangles = mesh.getTriangles().data();
            indexCount = mesh.getTriangles().size();
            ar = mesh.getR(), ag = mesh.getG(), ab = mesh.getB(), aa = mesh.getA();
        }
        // Bounding boxes match neither branch above and leave here with a null texture.
        if (!texture || indexCount == 0) continue;
        int vertexCount = computeAttachmentVertices(*slot, *attachment);
        if (vertexCount <= 0) continue;

        bool premultiplied = texture->hasPremultipliedAlpha();
        // Skeleton, slot, attachment and node each contribute a factor: 1, 0.5, 1 and 0.5 give an
        // alpha of 0.25.
        float a = _skeleton->getA() * slot->getA() * aa * nodeA;
        float r = _skeleton->getR() * slot->getR() * ar * nodeR;
        float g = _skeleton->getG() * slot->getG() * ag * nodeG;
        float b = _skeleton->getB() * slot->getB() * ab * nodeB;
        // Must wait until all the alpha factors are in a, and must agree with the flag given to
        // blendFor. A red of 1 at alpha 0.25 is stored as 0.25.
        if (premultiplied) {
            r *= a;
            g *= a;
            b *= a;
        }
        Color4B color(Color4F(r, g, b, a));
        BlendFunc blendFunc = blendFor(slot->getData().blendMode, premultiplied);

        // Only the last batch may be extended, because slots have to be painted in draw order.
        // Textures A, B, A make three batches; adding the third slot to the first batch would
        // paint it beneath B.
        if (_batches.empty() || _batches.back().texture != texture || _batches.back().blend != blendFunc ||
            _batches.back().vertexCount + vertexCount > kMaxBatchVertices) {
            _batches.push_back(Batch{texture, blendFunc, _vertices.size(), 0, _indices.size(), 0});
        }
        Batch& batch = _batches.back();
        // Indices count from the batch's first vertex, not from the start of _vertices, since
        // addTriangles is given a pointer to that vertex. With four vertices already in the batch,
        // the next quad gets 4, 5, 6, 6, 7, 4.
        size_t base = batch.vertexCount;
        size_t firstVertex = _vertices.size(), firstIndex = _indices.size();
        // Growing a vector can move its storage, so the write pointers are taken after the resize,
        // and batches store offsets instead of pointers.
        _vertices.resize(firstVertex + vertexCount);
        _indices.resize(firstIndex + indexCount);
        V3F_C4B_T2F* out = &_vertices[firstVertex];
        const float* world = _worldScratch.data();
        for (int i = 0; i < vertexCount; ++i) {
            out[i].vertices = Vec3(world[i * 2], world[i * 2 + 1], 0.0f);
            out[i].colors = color;
            out[i].texCoords = Tex2F(uvs[i * 2], uvs[i * 2 + 1]);
        }
        uint16_t* outIndices = &_indices[firstIndex];
        for (size_t i = 0; i < indexCount; ++i) outIndices[i] = static_cast<uint16_t>(base + triangles[i]);
        batch.vertexCount += vertexCount;
        batch.indexCount += indexCount;
    }

    // The renderer copies each batch: the scratch vectors are free again for the next draw.
    if (!_batches.empty()) {
        GLProgramState* programState =
            GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
        for (const Batch& batch : _batches) {
            renderer->addTriangles(_globalZOrder, batch.texture->getName(), programState, batch.blend,
                                   &_vertices[batch.firstVertex], static_cast<int>(batch.vertexCount),
                                   &_indices[batch.firstIndex], static_cast<int>(batch.indexCount), transform);
        }
    }
    // Outside the test above, so the bones can be shown even when no slot produced a batch.
    if (_debugSlots || _debugBones) drawDebug(renderer, transform);
}

void SkeletonRenderer::drawDebug(Renderer* renderer, const Mat4& transform) {
    _debugVertices.clear();
    _debugIndices.clear();
    // Lines as thin quads, since the renderer draws triangles.
    auto line = [this](float x1, float y1, float x2, float y2, float width, const Color4B& color) {
        float dx = x2 - x1, dy = y2 - y1;
        float length = std::sqrt(dx * dx + dy * dy);
        // A zero length would divide by zero below. All debug lines go out in one call, so lines
        // past the 16-bit index limit are left out.
        if (length <= 0.0f || _debugVertices.size() + 4 > kMaxBatchVertices) return;
        // Half the width along the line's normal. From (0, 0) to (10, 0) with width 2 this is (0,
        // 1), and the corners are (0, -1), (0, 1), (10, 1) and (10, -1).
        float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
        uint16_t base = static_cast<uint16_t>(_debugVertices.size());
        const float corners[4][2] = {{x1 - nx, y1 - ny}, {x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}};
        for (const auto& corner : corners) {
            V3F_C4B_T2F vertex;
            vertex.vertices = Vec3(corner[0], corner[1], 0.0f);
            vertex.colors = color;
            _debugVertices.push_back(vertex);
        }
        for (uint16_t index : kQuadIndices) _debugIndices.push_back(static_cast<uint16_t>(base + index));
    };
    if (_debugSlots) {
        const Color4B blue(0, 0, 255, 255);
        for (const Slot* slot : _skeleton->getDrawOrder()) {
            const Attachment* attachment = slot->getAttachment();
            if (!attachment) continue;
            int count = computeAttachmentVertices(*slot, *attachment);
            if (count < 2) continue;
            if (attachment->getType() == AttachmentType::Region) {
                for (int i = 0; i < 4; ++i) {
                    // The remainder closes the outline: 0-1, 1-2, 2-3, 3-0.
                    int j = (i + 1) % 4;
                    line(_worldScratch[i * 2], _worldScratch[i * 2 + 1], _worldScratch[j * 2], _worldScratch[j * 2 + 1],
                         1.0f, blue);
                }
            } else {
                // The cast depends on the count test above: a bounding box yields 0 vertices and
                // never gets this far.
                const auto& triangles = static_cast<const MeshAttachmentBase&>(*attachment).getTriangles();
                // An incomplete triangle at the end of the list is ignored. An edge shared by two
                // triangles is drawn twice.
                for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                    for (int e = 0; e < 3; ++e) {
                        int i = triangles[t + e], j = triangles[t + (e + 1) % 3];
                        line(_worldScratch[i * 2], _worldScratch[i * 2 + 1], _worldScratch[j * 2],
                             _worldScratch[j * 2 + 1], 1.0f, blue);
                    }
                }
            }
        }
    }
    if (_debugBones) {
        const Color4B red(255, 0, 0, 255);
        // The bones' world positions leave out the skeleton's own position, so it is added to both
        // ends of the line.
        float x = _skeleton->getX(), y = _skeleton->getY();
        for (const auto& bone : _skeleton->getBones()) {
            float endX, endY;
            // At least 4 units long, so that a bone of length 0 still shows; line would drop it
            // otherwise.
            bone->localToWorld(std::max(bone->getData().length, 4.0f), 0.0f, &endX, &endY);
            line(bone->getWorldX() + x, bone->getWorldY() + y, endX + x, endY + y, 2.0f, red);
        }
    }
    if (_debugIndices.empty()) return;
    // Texture name 0, because these lines are coloured by their vertices alone.
    renderer->addTriangles(
        _globalZOrder, 0, GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionColorWorld),
        BlendFunc::alphaNonPremultiplied(), _debugVertices.data(), static_cast<int>(_debugVertices.size()),
        _debugIndices.data(), static_cast<int>(_debugIndices.size()), transform);
}

}  // namespace engine::spine
