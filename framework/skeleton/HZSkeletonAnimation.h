#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/spine/SkeletonAnimation.h"
#include "framework/node/HZBase.h"
#include "framework/skeleton/HZSkeletonData.h"

namespace engine {
class Texture2D;
}
namespace engine::spine {
class Atlas;
class Bone;
struct EventData;
class RegionAttachment;
class Slot;
}  // namespace engine::spine

// The framework's skeletal-animation node: the engine's animated skeleton with the
// interactive-node mixin (HZBase). It adds creation through the shared skeleton data cache,
// replacing the image a slot shows with any picture at run time, slot opacity and fades, slot
// and bone positions in node and world space, nodes that follow bones, and hit-testing
// against the skeleton's bounds.
//
// Lifecycle: entering runs the HZBase enter handling, then the engine's; leaving likewise.
// Destruction disposes the generated attachments, then their atlases, releases the shared
// data, drops the binding and fade records (bound nodes are untouched), then the bases go.
//
// Slot images (setSlotTexture) are one-region atlases made for the purpose, resolved through
// the slot texture registry (HZSlotTextureRegistry.h) before the texture cache: each replaced
// slot has its own atlas, attachment and texture, so a replaced slot draws in a batch of its
// own.
class HZSkeletonAnimation : public engine::spine::SkeletonAnimation, public HZBase {
public:
    struct BoneBinding {
        engine::Node* node = nullptr;  // not retained
        engine::spine::Bone* rootBone = nullptr;
        engine::spine::Bone* bone = nullptr;
        engine::Vec2 offset;
        bool followRotation = false;
        float rotationOffset = 0.0f;
        bool followScale = false;
        float scaleFactor = 1.0f;
    };
    struct SlotFade {
        engine::spine::Slot* slot = nullptr;
        float speed = 0.0f;  // alpha per second, signed
        float targetAlpha = 0.0f;
    };

    // --- creation (autoreleased; nullptr when the data cannot be had) -----------------------------
    // Runtime data shared with other nodes, retained for the node's lifetime.
    static HZSkeletonAnimation* createWithData(engine::spine::SharedSkeletonData* data);
    // A cache entry, retained for the node's lifetime.
    static HZSkeletonAnimation* createWithData(HZSkeletonData* data);
    // Through HZSkeletonDataCache (at scale 1: `scale` is not applied; the file names are not
    // recorded). nullptr when the cache cannot load the pair.
    static HZSkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1.0f);
    // baseName + ".json" and baseName + ".atlas".
    static HZSkeletonAnimation* createWithFile(const std::string& baseName, float scale = 1.0f);
    // Reads the JSON at `scale` with an atlas owned by the caller (which must outlive the node),
    // for this node alone.
    static HZSkeletonAnimation* createWithFile(const std::string& jsonFile, const engine::spine::Atlas* atlas,
                                               float scale);
    // Loads both files for this node alone and records their names.
    static HZSkeletonAnimation* createOwned(const std::string& jsonFile, const std::string& atlasFile,
                                            float scale = 1.0f);

    // --- playback ---------------------------------------------------------------------------------------
    engine::spine::TrackEntry* playAnimation(const std::string& name, bool loop, int trackIndex = 0);
    engine::spine::TrackEntry* addAnimation(const std::string& name, bool loop, int trackIndex = 0, float delay = 0.0f);
    void stopAnimation(int trackIndex = 0);
    void stopAllAnimation();
    engine::spine::Animation* getAnimation(const std::string& name) const;
    engine::spine::EventData* getEvent(const std::string& name) const;
    // "" when the track is empty.
    std::string getPlayingAnimationName(int trackIndex = 0) const;
    // The animation last started on the track; "" when none.
    std::string getAnimationName(int trackIndex = 0) const;
    const std::map<int, std::string>& getStartedAnimationNames() const { return _startedAnimationNames; }
    bool isSkeletonAniCompleted(int trackIndex = 0) const;
    bool isAnimationLoop(int trackIndex = 0) const;
    void setAnimationMix(const std::string& from, const std::string& to, float duration);
    // Every ordered pair (i, j), i != j, of the first `count` names.
    void setAnimationMix(const char* const* names, int count, float duration);
    void setAnimationMix(const std::vector<std::string>& names, float duration);
    // Seconds of the first key of an event timeline of the animation whose event is named
    // `eventName` (and, when `eventString` is given, whose string value is set and equal);
    // `timelineIndex` -1 searches every event timeline, another value only that one. -1.0
    // when nothing is found.
    float getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                const char* eventString = nullptr, int timelineIndex = -1) const;
    void pauseAllAnimation();
    void resumeAllAnimation(float timeScale = 1.0f);
    void pauseAnimation(engine::spine::TrackEntry* entry);
    void resumeAnimation(engine::spine::TrackEntry* entry, float timeScale = 1.0f);
    void seekAnimation(engine::spine::TrackEntry* entry, float time);

    // --- slots and bones (unknown names: nothing, or the neutral value) --------------------------------
    // Shows `imageFile` (the registered texture of that name, else the file) in the slot, placed,
    // turned and stretched like the slot's setup-pose attachment (else its current one). A
    // picture that cannot be loaded, or a slot without a region to take the geometry from,
    // logs one line and leaves the slot as it was.
    void setSlotTexture(const std::string& slotName, const std::string& imageFile,
                        const std::string& pixelFormatName = "RGBA8888");
    void setSlotTexture(const std::string& slotName, engine::Texture2D* texture);
    // Disposes the slot's generated attachment, if it shows one, then shows nothing.
    void clearSlotTexture(const std::string& slotName);
    void setSlotOpacity(const std::string& slotName, uint8_t opacity);
    uint8_t getSlotOpacity(const std::string& slotName) const;
    void slotFadeTo(const std::string& slotName, float duration, uint8_t opacity);
    void slotFadeIn(const std::string& slotName, float duration) { slotFadeTo(slotName, duration, 255); }
    void slotFadeOut(const std::string& slotName, float duration) { slotFadeTo(slotName, duration, 0); }
    void stopSlotFadeTo(const std::string& slotName);
    void clearSlotFadeTo();
    engine::Vec2 getSlotAnchorPoint(const engine::spine::Slot* slot) const;
    engine::Vec2 getSlotAnchorPoint(const std::string& slotName) const;
    void getSlotInfo(const engine::spine::Slot* slot, engine::Vec2* outAnchor, engine::Vec2* outPosition,
                     engine::Size* outSize, float* outRotation) const;
    void getSlotInfo(const std::string& slotName, engine::Vec2* outAnchor, engine::Vec2* outPosition,
                     engine::Size* outSize, float* outRotation) const;
    engine::Vec2 getSlotPosition(const engine::spine::Slot* slot) const;
    engine::Vec2 getSlotPosition(const std::string& slotName) const;
    engine::Vec2 getSlotWorldPosition(const std::string& slotName) const;
    engine::Vec2 getBonePosition(const engine::spine::Bone* bone) const;
    engine::Vec2 getBonePosition(const std::string& boneName) const;
    engine::Vec2 getBoneWorldPosition(const std::string& boneName) const;
    void bindNodeToBone(engine::Node* node, const std::string& boneName, const engine::Vec2& offset = engine::Vec2(),
                        bool followRotation = false, float rotationOffset = 0.0f, bool followScale = false,
                        float scaleFactor = 1.0f);
    void removeBindNode(engine::Node* node);
    size_t getBoneBindingCount() const { return _boneBindings ? _boneBindings->size() : 0; }
    size_t getSlotFadeCount() const { return _slotFades ? _slotFades->size() : 0; }
    // Generated one-region atlases alive (one per replaced slot image still owned).
    size_t getGeneratedAttachmentCount() const { return _generatedAttachments.size(); }

    // --- size and touch -------------------------------------------------------------------------------
    // A customised touch rectangle of that size around the anchor point, in node space.
    void setTouchAbleSize(const engine::Size& size);
    bool containsTouchLocation(engine::Touch* touch) override;
    engine::Rect getBoundingBox() const override;
    void loadSpriteTexture(bool async) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    // The runtime's bounds (parent space) minus the position, divided by |scale|.
    engine::Rect getContentRectInNode() override;
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;
    // A node on the same runtime data (and the same cache entry, which it retains), with the
    // file names, and, when `withProperties`, the node and HZBase properties, opacity and
    // colour. No sub-nodes. Autoreleased.
    virtual HZSkeletonAnimation* cloneWithSkeletonData(bool withProperties, bool copyBehaviour);
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) override {}
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override {}

    const std::string& getSkeletonDataFile() const { return _skeletonDataFile; }
    void setSkeletonDataFile(const std::string& file) { _skeletonDataFile = file; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    void setAtlasFile(const std::string& file) { _atlasFile = file; }
    bool isOwnsSkeletonData() const { return _ownsSkeletonData; }
    HZSkeletonData* getSharedData() const { return _sharedData.get(); }

    // --- engine node --------------------------------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

protected:
    HZSkeletonAnimation();
    ~HZSkeletonAnimation() override;

    int hzInstanceType() const override { return kHZInstanceSkeleton; }
    void onAnimationStateEvent(int trackIndex, engine::spine::EventType type, const engine::spine::Event* event,
                               int loopCount) override;
    void onTrackEntryEvent(engine::spine::TrackEntry* entry, int trackIndex, engine::spine::EventType type,
                           const engine::spine::Event* event, int loopCount) override;

private:
    void commonInit();
    // The generated attachment the slot shows, disposed with its atlas; nothing when the slot
    // shows something else.
    void disposeGeneratedAttachment(engine::spine::Attachment* attachment);
    void updateBoneBindings();
    void updateSlotFades(float dt);
    void copyLook(HZSkeletonAnimation* to) const;

    std::string _skeletonDataFile;
    std::string _atlasFile;
    bool _ownsSkeletonData = true;
    engine::RefPtr<HZSkeletonData> _sharedData;
    // Entry i of the attachments was made from atlas i.
    std::vector<std::unique_ptr<engine::spine::Atlas>> _generatedAtlases;
    std::vector<std::unique_ptr<engine::spine::RegionAttachment>> _generatedAttachments;
    std::unique_ptr<std::vector<BoneBinding>> _boneBindings;
    std::unique_ptr<std::vector<SlotFade>> _slotFades;
    std::map<int, std::string> _startedAnimationNames;
};
