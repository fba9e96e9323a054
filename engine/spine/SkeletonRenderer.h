#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"
#include "engine/spine/SharedSkeletonData.h"

namespace engine {
class GLProgramState;
class Texture2D;
}  // namespace engine

namespace engine::spine {

class Atlas;
class Attachment;
class Bone;
class Skeleton;
class SkeletonData;
class Slot;

// Draws a skeleton: every region and mesh of the current pose, in draw order, as triangles
// through the renderer (consecutive slots with the same texture and blend share a command).
// Textures with premultiplied alpha are blended as such; additive, multiply and screen slots
// get their blend functions; the node's displayed colour and opacity multiply the skeleton's,
// slot and attachment colours. The node's own space is skeleton space.
//
// The node does not animate; SkeletonAnimation adds that. It advances the skeleton's clock in
// update() when scheduled.
class SkeletonRenderer : public Node {
public:
    // Loads both files (data and atlas kept together in a SharedSkeletonData other nodes may
    // share). Autoreleased; null when either load fails (the failing load logs one line).
    static SkeletonRenderer* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale = 1.0f);
    // Reads the skeleton file with an atlas owned by the caller (which must outlive the node).
    static SkeletonRenderer* createWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale = 1.0f);
    // Shares the data with every other node made from it (the node retains it).
    static SkeletonRenderer* createWithData(SharedSkeletonData* data);

    bool initWithData(SharedSkeletonData* data);
    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool initWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    const SkeletonData* getSkeletonData() const { return _data ? &_data->getData() : nullptr; }
    SharedSkeletonData* getSharedSkeletonData() const { return _data.get(); }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // False when there is no skin of that name; "" leaves only the default skin.
    bool setSkin(const std::string& skinName);
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // Outlines of the shown regions and meshes, and the bones, drawn over the skeleton.
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }

    // The box around every region and mesh of the current pose, in skeleton (node) space;
    // a zero rectangle at the origin when nothing is shown.
    Rect getSkeletonBounds() const;
    // That box mapped into the parent's space.
    Rect getBoundingBox() const override;

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    SkeletonRenderer();
    ~SkeletonRenderer() override;

    // Vertex positions of a drawn attachment into `_worldScratch`; its vertex count, 0 for
    // attachments that are not drawn.
    int computeAttachmentVertices(const Slot& slot, const Attachment& attachment) const;

private:
    struct Batch {
        Texture2D* texture;
        BlendFunc blend;
        size_t firstVertex, vertexCount, firstIndex, indexCount;
    };

    void setupSkeleton();
    void drawDebug(Renderer* renderer, const Mat4& transform);

    // The skeleton refers to the data: declared after it, so it goes first.
    RefPtr<SharedSkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    float _timeScale = 1.0f;
    bool _debugSlots = false;
    bool _debugBones = false;

    // Scratch of one draw (the renderer copies what is queued).
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<Batch> _batches;
    std::vector<V3F_C4B_T2F> _debugVertices;
    std::vector<uint16_t> _debugIndices;
    mutable std::vector<float> _worldScratch;
};

}  // namespace engine::spine
