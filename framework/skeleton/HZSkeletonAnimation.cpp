/*
 * Wraps the engine's Spine animation node with shared or owned skeleton data, replaceable slot
 * pictures, slot fades, nodes that follow bones, touch boxes and cloning. The factories run
 * commonInit, then an init, and then record where the data came from; the clone methods later
 * choose their path from that record. On update the base class runs first, then bound nodes are
 * placed, then fades write slot alpha. A replaced slot picture is a generated atlas plus an
 * attachment, kept at the same index of two parallel lists for as long as the slot may show it.
 */
#include "framework/skeleton/HZSkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/AttachmentLoader.h"
#include "engine/spine/Bone.h"
#include "engine/spine/Event.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Slot.h"
#include "engine/spine/Timeline.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "framework/skeleton/HZSlotTextureRegistry.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace engine::spine;

namespace {

constexpr const char* kTag = "HZUtils";
// Written into the atlas text and used again to look the region up, so both places must use this
// one constant.
constexpr const char* kGeneratedRegion = "hzattachment";
// Stands in for a file name while a texture passed by pointer is in the registry.
constexpr const char* kTextureKey = "_slotTextureKey_";

// Six decimals, so 128 becomes "128.000000". The longest float in this form has 39 digits before
// the point and fits the buffer.
std::string formatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// The one-page, one-region atlas that shows a whole picture. Built in a string, so a long
// path is never cut off.
std::string generatedAtlasText(const std::string& imageFile, const std::string& pixelFormatName, float w, float h) {
    std::string text;
    // In the atlas text format an empty line opens a page, and the line after it is the page's
    // image name.
    text += "\n";
    text += imageFile + "\n";
    text += "format: " + pixelFormatName + "\n";
    text += "filter: Nearest,Nearest\n";
    text += "repeat: none\n";
    text += std::string(kGeneratedRegion) + "\n";
    text += "  rotate: false\n";
    text += "  xy: 0, 0\n";
    // size and orig are equal and the offset is zero, which describes an untrimmed region: a 64 ×
    // 32 picture is covered from corner to corner.
    text += "  size: " + formatFloat(w) + ", " + formatFloat(h) + "\n";
    text += "  orig: " + formatFloat(w) + ", " + formatFloat(h) + "\n";
    text += "  offset: 0, 0\n";
    text += "  index: -1\n";
    return text;
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------------

HZSkeletonAnimation::HZSkeletonAnimation() = default;

HZSkeletonAnimation::~HZSkeletonAnimation() {
    // Attachments go before the atlases they were made from, the same order as in
    // disposeGeneratedAttachment.
    _generatedAttachments.clear();
    _generatedAtlases.clear();
    _sharedData = nullptr;
    _boneBindings.reset();
    _slotFades.reset();
}

// Has to run before the init call. It presets ownership to true, and the factories for shared data
// set it to false once their init has succeeded. The cascade flags let children follow the node's
// opacity and colour.
void HZSkeletonAnimation::commonInit() {
    _ownsSkeletonData = true;
    _sharedData = nullptr;
    _boneBindings.reset();
    _slotFades.reset();
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

HZSkeletonAnimation* HZSkeletonAnimation::createWithData(engine::spine::SharedSkeletonData* data) {
    // Null data gives no node, before anything is allocated.
    if (!data) return nullptr;
    return engine::autoreleaseIfInitialised(new HZSkeletonAnimation(), [&](HZSkeletonAnimation* node) {
        node->commonInit();
        if (!node->initWithData(data)) return false;
        node->_ownsSkeletonData = false;
        return true;
    });
}

HZSkeletonAnimation* HZSkeletonAnimation::createWithData(HZSkeletonData* data) {
    if (!data || !data->getSkeletonData()) return nullptr;
    return engine::autoreleaseIfInitialised(new HZSkeletonAnimation(), [&](HZSkeletonAnimation* node) {
        node->commonInit();
        if (!node->initWithData(data->getSharedSkeletonData())) return false;
        // The cache's object is kept, not just the data inside it, so that clone and
        // cloneWithSkeletonData can start from the same one.
        node->_sharedData = data;
        node->_ownsSkeletonData = false;
        return true;
    });
}

HZSkeletonAnimation* HZSkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float /*scale*/) {
    // The cache is asked by the two file names only; the scale has no influence on this path.
    HZSkeletonData* data = HZSkeletonDataCache::getInstance()->addSkeletonData(jsonFile, atlasFile);
    return data ? createWithData(data) : nullptr;
}

HZSkeletonAnimation* HZSkeletonAnimation::createWithFile(const std::string& baseName, float scale) {
    // "hero" reads hero.json and hero.atlas.
    return createWithFile(baseName + ".json", baseName + ".atlas", scale);
}

// Ownership stays true and no file names are recorded, since an atlas object has none to give.
// cloneWithSkeletonData therefore returns nullptr for such a node.
HZSkeletonAnimation* HZSkeletonAnimation::createWithFile(const std::string& jsonFile, const Atlas* atlas, float scale) {
    if (!atlas) return nullptr;
    return engine::autoreleaseIfInitialised(new HZSkeletonAnimation(), [&](HZSkeletonAnimation* node) {
        node->commonInit();
        return node->initWithFile(jsonFile, atlas, scale);
    });
}

HZSkeletonAnimation* HZSkeletonAnimation::createOwned(const std::string& jsonFile, const std::string& atlasFile,
                                                      float scale) {
    // The page loader must be installed before the atlas is read, because the pages are loaded
    // during initWithFile.
    installSlotTextureAtlasPageLoader();
    return engine::autoreleaseIfInitialised(new HZSkeletonAnimation(), [&](HZSkeletonAnimation* node) {
        node->commonInit();
        if (!node->initWithFile(jsonFile, atlasFile, scale)) return false;
        // Remembered for cloning: data read by this node is not shared, so a copy has to start
        // from the files again.
        node->_skeletonDataFile = jsonFile;
        node->_atlasFile = atlasFile;
        return true;
    });
}

// --- playback -------------------------------------------------------------------------------------------

TrackEntry* HZSkeletonAnimation::playAnimation(const std::string& name, bool loop, int trackIndex) {
    // Replaces what the track plays, while addAnimation queues behind it.
    return setAnimation(trackIndex, name, loop);
}

TrackEntry* HZSkeletonAnimation::addAnimation(const std::string& name, bool loop, int trackIndex, float delay) {
    return SkeletonAnimation::addAnimation(trackIndex, name, loop, delay);
}

void HZSkeletonAnimation::stopAnimation(int trackIndex) {
    clearTrack(trackIndex);
}

void HZSkeletonAnimation::stopAllAnimation() {
    clearTracks();
}

Animation* HZSkeletonAnimation::getAnimation(const std::string& name) const {
    return getSkeletonData() ? getSkeletonData()->findAnimation(name) : nullptr;
}

EventData* HZSkeletonAnimation::getEvent(const std::string& name) const {
    return getSkeletonData() ? getSkeletonData()->findEvent(name) : nullptr;
}

// Asks the live track, so the answer is empty once the track is cleared. getAnimationName instead
// returns the name noted at the last start, which outlives the track entry.
std::string HZSkeletonAnimation::getPlayingAnimationName(int trackIndex) const {
    TrackEntry* entry = getState() ? getState()->getCurrent(trackIndex) : nullptr;
    if (!entry || !entry->getAnimation()) return "";
    return entry->getAnimation()->getName();
}

std::string HZSkeletonAnimation::getAnimationName(int trackIndex) const {
    auto it = _startedAnimationNames.find(trackIndex);
    return it == _startedAnimationNames.end() ? std::string() : it->second;
}

bool HZSkeletonAnimation::isSkeletonAniCompleted(int trackIndex) const {
    TrackEntry* entry = getState() ? getState()->getCurrent(trackIndex) : nullptr;
    // An empty track counts as completed, so code that waits for the end does not wait for ever on
    // a track that plays nothing.
    if (!entry || !entry->getAnimation()) return true;
    return entry->getTime() >= entry->getAnimation()->getDuration();
}

bool HZSkeletonAnimation::isAnimationLoop(int trackIndex) const {
    // The index is checked against the track count first; an unknown track is reported as not
    // looping.
    if (!getState() || trackIndex < 0 || trackIndex >= getState()->getTrackCount()) return false;
    TrackEntry* entry = getState()->getCurrent(trackIndex);
    return entry && entry->getLoop();
}

void HZSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float duration) {
    if (getStateData()) getStateData()->setMix(from, to, duration);
}

// Sets the mix for the ordered pairs, both directions included: three names give six mixes. Null
// names are skipped, and a count of zero or less does nothing.
void HZSkeletonAnimation::setAnimationMix(const char* const* names, int count, float duration) {
    if (!names) return;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            if (i != j && names[i] && names[j]) setAnimationMix(names[i], names[j], duration);
        }
    }
}

void HZSkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, float duration) {
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = 0; j < names.size(); ++j) {
            // Positions are compared, not names, so a name listed twice also gets a mix with
            // itself.
            if (i != j) setAnimationMix(names[i], names[j], duration);
        }
    }
}

// Returns the time of the first matching event, or -1 when the animation, the timeline or the
// event is not found. A timelineIndex of -1 searches the timelines in order; other values pick a
// single one.
float HZSkeletonAnimation::getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                                 const char* eventString, int timelineIndex) const {
    const Animation* animation = getAnimation(animationName);
    if (!animation) return -1.0f;
    const std::vector<const EventTimeline*>& timelines = animation->getEventTimelines();
    auto search = [&](const EventTimeline* timeline) -> float {
        for (int frame = 0; frame < timeline->getFrameCount(); ++frame) {
            const Event& event = timeline->getEvent(frame);
            if (!event.data || event.data->name != eventName) continue;
            // A null eventString accepts any string. With a filter given, an event without a
            // string never matches, not even against "".
            if (eventString && (event.stringValue.empty() || event.stringValue != eventString)) continue;
            return event.time;
        }
        return -1.0f;
    };
    if (timelineIndex == -1) {
        for (const EventTimeline* timeline : timelines) {
            float time = search(timeline);
            // Zero is a valid hit, an event on the first frame, so only negative values mean "go
            // on to the next timeline".
            if (time >= 0.0f) return time;
        }
        return -1.0f;
    }
    if (timelineIndex < 0 || timelineIndex >= static_cast<int>(timelines.size())) return -1.0f;
    return search(timelines[timelineIndex]);
}

void HZSkeletonAnimation::pauseAllAnimation() {
    // A time scale of zero freezes the tracks where they are. The old scale is not stored, so
    // resumeAllAnimation sets whatever it is given.
    if (getState()) getState()->setTimeScale(0.0f);
}

void HZSkeletonAnimation::resumeAllAnimation(float timeScale) {
    if (getState()) getState()->setTimeScale(timeScale);
}

void HZSkeletonAnimation::pauseAnimation(TrackEntry* entry) {
    // Stops this entry alone; entries on other tracks keep running, and the state's own time scale
    // still applies on top.
    if (entry) entry->setTimeScale(0.0f);
}

void HZSkeletonAnimation::resumeAnimation(TrackEntry* entry, float timeScale) {
    if (entry) entry->setTimeScale(timeScale);
}

void HZSkeletonAnimation::seekAnimation(TrackEntry* entry, float time) {
    if (entry) entry->setTime(time);
}

void HZSkeletonAnimation::onAnimationStateEvent(int trackIndex, EventType type, const Event* event, int loopCount) {
    SkeletonAnimation::onAnimationStateEvent(trackIndex, type, event, loopCount);
    // Only a start changes the noted name; loop ends, completions and user events leave it as it
    // was.
    if (type != EventType::Start || !getState()) return;
    TrackEntry* entry = getState()->getCurrent(trackIndex);
    if (entry && entry->getAnimation()) _startedAnimationNames[trackIndex] = entry->getAnimation()->getName();
}

void HZSkeletonAnimation::onTrackEntryEvent(TrackEntry* entry, int trackIndex, EventType type, const Event* event,
                                            int loopCount) {
    SkeletonAnimation::onTrackEntryEvent(entry, trackIndex, type, event, loopCount);
}

// --- slot images ----------------------------------------------------------------------------------------

void HZSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& imageFile,
                                         const std::string& pixelFormatName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return;
    engine::Texture2D* texture = _getSlotAttachmentTexture(imageFile);
    // The registry is asked first, so a texture registered under a key is found without touching
    // the disk. The overload that takes a texture depends on this.
    if (!texture) texture = engine::TextureCache::getInstance()->addImage(imageFile);
    if (!texture) {
        ENGINE_LOGD(kTag, "setSlotTexture: cannot load %s for slot %s", imageFile.c_str(), slotName.c_str());
        return;
    }
    // The geometry source, taken before anything is disposed: it may be the generated
    // attachment the slot shows now.
    Attachment* source = getAttachment(slotName, slot->getData().attachmentName);
    // The attachment named in the slot's setup data is preferred, so repeated replacements keep
    // the original geometry; what the slot shows now is only the fallback.
    if (!source) source = slot->getAttachment();
    // This check is what makes the cast below valid.
    if (!source || source->getType() != AttachmentType::Region) {
        ENGINE_LOGD(kTag, "setSlotTexture: slot %s has no region to take the place of", slotName.c_str());
        return;
    }
    const auto* geometry = static_cast<const RegionAttachment*>(source);

    const Size size = texture->getContentSize();
    // Needed before the text is parsed: the page name may be a registry key that is no file at
    // all.
    installSlotTextureAtlasPageLoader();
    std::unique_ptr<Atlas> atlas =
        Atlas::createFromText(generatedAtlasText(imageFile, pixelFormatName, size.width, size.height), "");
    if (!atlas) {
        ENGINE_LOGD(kTag, "setSlotTexture: cannot make the atlas of %s", imageFile.c_str());
        return;
    }
    std::unique_ptr<RegionAttachment> attachment;
    {
        AtlasAttachmentLoader loader(atlas.get());
        // The loader is used only to build the attachment, which goes on referring to the atlas
        // region. That is why the atlas is stored along with it further down.
        attachment = loader.newRegionAttachment(nullptr, kGeneratedRegion, kGeneratedRegion);
    }
    if (!attachment) return;
    // The new picture takes over the place and size of the old region: a 256 × 256 image put into
    // a 100 × 50 region is drawn at 100 × 50.
    attachment->setX(geometry->getX());
    attachment->setY(geometry->getY());
    attachment->setScaleX(geometry->getScaleX());
    attachment->setScaleY(geometry->getScaleY());
    attachment->setRotation(geometry->getRotation());
    attachment->setWidth(geometry->getWidth());
    attachment->setHeight(geometry->getHeight());
    // Works out the corner offsets from the values set above, so it must come after the last of
    // them.
    attachment->updateOffset();

    Attachment* previous = slot->getAttachment();
    // The slot is switched to the new attachment before the old one is destroyed, so it never
    // points at freed memory. Disposing first would also be wrong for the geometry, which may
    // belong to the old one.
    slot->setAttachment(attachment.get());
    disposeGeneratedAttachment(previous);
    // Both lists grow together; disposeGeneratedAttachment relies on equal indices.
    _generatedAtlases.push_back(std::move(atlas));
    _generatedAttachments.push_back(std::move(attachment));
}

void HZSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture2D* texture) {
    if (!texture) return;
    // Held for the call: the registry itself does not retain.
    engine::RefPtr<engine::Texture2D> keep(texture);
    // The registration lasts for this call only. setSlotTexture finds the texture by the key while
    // building the atlas, and the key is free again for the next call.
    _addSlotAttachmentTexture(kTextureKey, texture);
    setSlotTexture(slotName, kTextureKey, "RGBA8888");
    _removeSlotAttachmentTexture(kTextureKey);
}

void HZSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return;
    Attachment* current = slot->getAttachment();
    // Detached first, then destroyed if it was generated here.
    slot->setAttachment(nullptr);
    disposeGeneratedAttachment(current);
}

void HZSkeletonAnimation::disposeGeneratedAttachment(Attachment* attachment) {
    if (!attachment) return;
    for (size_t i = 0; i < _generatedAttachments.size(); ++i) {
        // Attachments that belong to the skeleton data are not in the list, so they fall through
        // the loop untouched.
        if (_generatedAttachments[i].get() != attachment) continue;
        _generatedAttachments.erase(_generatedAttachments.begin() + static_cast<long>(i));
        _generatedAtlases.erase(_generatedAtlases.begin() + static_cast<long>(i));
        return;
    }
}

// --- slot opacity and fades -----------------------------------------------------------------------------

void HZSkeletonAnimation::setSlotOpacity(const std::string& slotName, uint8_t opacity) {
    if (Slot* slot = findSlot(slotName)) slot->setAlpha(opacity / 255.0f);
}

uint8_t HZSkeletonAnimation::getSlotOpacity(const std::string& slotName) const {
    const Slot* slot = findSlot(slotName);
    if (!slot) return 255;
    // The fraction is cut off, so an alpha of 0.5 reads as 127. Values outside 0 to 1 are clamped
    // first, as the conversion to a byte would otherwise be undefined. A missing slot reads as
    // fully opaque.
    return static_cast<uint8_t>(std::clamp(slot->getA(), 0.0f, 1.0f) * 255.0f);
}

void HZSkeletonAnimation::slotFadeTo(const std::string& slotName, float duration, uint8_t opacity) {
    Slot* slot = findSlot(slotName);
    if (!slot || duration <= 0.0f || getSlotOpacity(slotName) == opacity) return;
    // A slot has at most one fade; a new one replaces the old instead of both pulling at the same
    // alpha.
    stopSlotFadeTo(slotName);
    if (!_slotFades) _slotFades = std::make_unique<std::vector<SlotFade>>();
    SlotFade fade;
    fade.slot = slot;
    fade.targetAlpha = opacity / 255.0f;
    // Signed alpha per second: from 1 to 0 in 2 seconds is -0.5.
    fade.speed = (fade.targetAlpha - slot->getA()) / duration;
    _slotFades->push_back(fade);
}

void HZSkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
    Slot* slot = findSlot(slotName);
    if (!slot || !_slotFades) return;
    std::erase_if(*_slotFades, [slot](const SlotFade& fade) { return fade.slot == slot; });
}

void HZSkeletonAnimation::clearSlotFadeTo() {
    if (_slotFades) _slotFades->clear();
}

void HZSkeletonAnimation::updateSlotFades(float dt) {
    if (!_slotFades || _slotFades->empty() || dt <= 0.0f) return;
    std::vector<Slot*> finished;
    for (SlotFade& fade : *_slotFades) {
        float alpha = fade.slot->getA() + fade.speed * dt;
        // The sign of the speed tells which side of the target is past it. With alpha 0.1, speed
        // -0.5 and dt 0.25 the step lands on -0.025, so the alpha is set to the target 0 and the
        // fade ends.
        if ((fade.speed > 0.0f && alpha >= fade.targetAlpha) || (fade.speed < 0.0f && alpha <= fade.targetAlpha)) {
            alpha = fade.targetAlpha;
            finished.push_back(fade.slot);
        }
        fade.slot->setAlpha(alpha);
    }
    // Removed after the loop, because erasing inside it would invalidate the iteration.
    for (Slot* slot : finished) {
        std::erase_if(*_slotFades, [slot](const SlotFade& fade) { return fade.slot == slot; });
    }
}

// --- positions --------------------------------------------------------------------------------------------

Vec2 HZSkeletonAnimation::getSlotAnchorPoint(const Slot* slot) const {
    // Only region attachments have the width, height and offset needed here; others give (0, 0).
    if (!slot || !slot->getAttachment() || slot->getAttachment()->getType() != AttachmentType::Region) return Vec2();
    const auto* a = static_cast<const RegionAttachment*>(slot->getAttachment());
    const float r = a->getRotation() * 3.14159265358979f / 180.0f;
    const float w = a->getWidth() * a->getScaleX();
    const float h = a->getHeight() * a->getScaleY();
    // Keeps a flattened attachment from dividing by zero below.
    if (w == 0.0f || h == 0.0f) return Vec2();
    // The bone's origin seen from the attachment: its offset from the centre is turned back by the
    // attachment's rotation, divided by the size and moved by half, since anchors count from the
    // corner. With x = 10, no rotation and width 40 this gives -10 / 40 + 0.5 = 0.25.
    const float ax = (-a->getX() * std::cos(r) - a->getY() * std::sin(r)) / w + 0.5f;
    const float ay = (-a->getY() * std::cos(r) + a->getX() * std::sin(r)) / h + 0.5f;
    return Vec2(ax, ay);
}

Vec2 HZSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) const {
    return getSlotAnchorPoint(findSlot(slotName));
}

void HZSkeletonAnimation::getSlotInfo(const Slot* slot, Vec2* outAnchor, Vec2* outPosition, Size* outSize,
                                      float* outRotation) const {
    // Without a slot the outputs are left as they were, so callers should preset them. Null output
    // pointers are skipped one by one.
    if (!slot) return;
    if (outAnchor) *outAnchor = getSlotAnchorPoint(slot);
    // This node's position is added unscaled and unturned; getSlotWorldPosition is the one that
    // applies the full transform.
    if (outPosition) *outPosition = getPosition() + getSlotPosition(slot);
    if (outSize) {
        *outSize = Size();
        if (slot->getAttachment() && slot->getAttachment()->getType() == AttachmentType::Region) {
            const auto* a = static_cast<const RegionAttachment*>(slot->getAttachment());
            *outSize = Size(a->getWidth(), a->getHeight());
        }
    }
    if (outRotation) *outRotation = slot->getBone().getRotation();
}

void HZSkeletonAnimation::getSlotInfo(const std::string& slotName, Vec2* outAnchor, Vec2* outPosition, Size* outSize,
                                      float* outRotation) const {
    getSlotInfo(findSlot(slotName), outAnchor, outPosition, outSize, outRotation);
}

Vec2 HZSkeletonAnimation::getSlotPosition(const Slot* slot) const {
    // A slot sits where its bone is; the offset of its attachment is not included.
    return slot ? getBonePosition(&slot->getBone()) : Vec2();
}

Vec2 HZSkeletonAnimation::getSlotPosition(const std::string& slotName) const {
    return getSlotPosition(findSlot(slotName));
}

Vec2 HZSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) const {
    const Slot* slot = findSlot(slotName);
    return slot ? convertToWorldSpace(getSlotPosition(slot)) : Vec2();
}

Vec2 HZSkeletonAnimation::getBonePosition(const Bone* bone) const {
    const Bone* root = getSkeleton() ? getSkeleton()->getRootBone() : nullptr;
    if (!bone || !root) return Vec2();
    // The same sum as in updateBoneBindings, so a bound node with no offset lands on this point.
    return Vec2(root->getWorldX() + bone->getWorldX(), root->getWorldY() + bone->getWorldY());
}

Vec2 HZSkeletonAnimation::getBonePosition(const std::string& boneName) const {
    return getBonePosition(findBone(boneName));
}

Vec2 HZSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) const {
    const Bone* bone = findBone(boneName);
    return bone ? convertToWorldSpace(getBonePosition(bone)) : Vec2();
}

// --- bone bindings ---------------------------------------------------------------------------------------

void HZSkeletonAnimation::bindNodeToBone(Node* node, const std::string& boneName, const Vec2& offset,
                                         bool followRotation, float rotationOffset, bool followScale,
                                         float scaleFactor) {
    Bone* bone = findBone(boneName);
    // Looked up by the literal name, so a skeleton whose top bone is called something else takes
    // no bindings.
    Bone* root = findBone("root");
    if (!node || !bone || !root) return;
    if (!_boneBindings) _boneBindings = std::make_unique<std::vector<BoneBinding>>();
    BoneBinding binding;
    binding.node = node;
    binding.rootBone = root;
    binding.bone = bone;
    binding.offset = offset;
    binding.followRotation = followRotation;
    binding.rotationOffset = rotationOffset;
    binding.followScale = followScale;
    binding.scaleFactor = scaleFactor;
    // Bindings are not checked for duplicates: a node bound twice is placed twice per update and
    // the later binding wins, while removeBindNode takes off the earlier one.
    _boneBindings->push_back(binding);
}

void HZSkeletonAnimation::removeBindNode(Node* node) {
    if (!_boneBindings) return;
    auto it = std::find_if(_boneBindings->begin(), _boneBindings->end(),
                           [node](const BoneBinding& binding) { return binding.node == node; });
    if (it != _boneBindings->end()) _boneBindings->erase(it);
}

void HZSkeletonAnimation::updateBoneBindings() {
    if (!_boneBindings || _boneBindings->empty()) return;
    bool chainsKnown = false;
    float ownRotation = 0.0f;
    Vec2 ownScale(1.0f, 1.0f);
    for (const BoneBinding& binding : *_boneBindings) {
        Node* parent = binding.node->getParent();
        // A node without a parent has no space to be placed in. Its binding stays and takes effect
        // once it is added somewhere.
        if (!parent) continue;
        // This node's rotation and scale up to the world are the same for the whole loop, so they
        // are worked out once, and only if some binding follows them.
        if (!chainsKnown && (binding.followRotation || binding.followScale)) {
            ownRotation = HZUtils::getNodeToWorldRotation(this);
            ownScale = HZUtils::getNodeToWorldScale(this);
            chainsKnown = true;
        }
        const Bone* root = binding.rootBone;
        const Bone* bone = binding.bone;
        const Vec2 local(root->getWorldX() + bone->getWorldX() + binding.offset.x,
                         root->getWorldY() + bone->getWorldY() + binding.offset.y);
        // Going through world space lets the bound node hang under any parent, not just under this
        // one.
        binding.node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(local)));
        if (binding.followRotation) {
            // Bone angles run against the node's direction of rotation, hence the minus signs. The
            // parent's rotation is taken off because the parent adds it again: bone 30, root 0, no
            // offset, own chain 10 and parent chain 4 give -30 + 10 - 4 = -24.
            float angle = -bone->getWorldRotation() - root->getWorldRotation() + binding.rotationOffset;
            angle += ownRotation - HZUtils::getNodeToWorldRotation(parent);
            binding.node->setRotation(angle);
        }
        if (binding.followScale) {
            const Vec2 parentScale = HZUtils::getNodeToWorldScale(parent);
            float sx = bone->getWorldScaleX() * root->getWorldScaleX() * ownScale.x;
            float sy = bone->getWorldScaleY() * root->getWorldScaleY() * ownScale.y;
            // Cancels the parent's scale in the same way: bone 2, root 1, own 0.5 and parent 2
            // give 0.5 before scaleFactor. A parent scale of zero cannot be cancelled and is
            // skipped.
            if (parentScale.x != 0.0f) sx /= parentScale.x;
            if (parentScale.y != 0.0f) sy /= parentScale.y;
            binding.node->setScaleX(sx * binding.scaleFactor);
            binding.node->setScaleY(sy * binding.scaleFactor);
        }
    }
}

void HZSkeletonAnimation::update(float dt) {
    // The base update comes first because it poses the skeleton; bindings placed before it would
    // trail one frame behind. Fades run last, so their alpha is not overwritten by the animation
    // in the same update.
    SkeletonAnimation::update(dt);
    updateBoneBindings();
    updateSlotFades(dt);
}

// --- size and touch ----------------------------------------------------------------------------------------

void HZSkeletonAnimation::setTouchAbleSize(const Size& size) {
    const Vec2& anchor = getAnchorPoint();
    // The rectangle is laid out around the anchor point: 100 × 60 with anchor (0.5, 0) spans x
    // from -50 to 50 and y from 0 to 60.
    setCustomizeTouchRect(Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height), true);
}

bool HZSkeletonAnimation::containsTouchLocation(engine::Touch* touch) {
    // A touch rectangle set by hand takes precedence; otherwise the skeleton's bounds decide.
    if (isCustomizeTouchRectSet()) return HZBase::containsTouchLocation(touch);
    if (!touch) return false;
    return getContentRectInNode().containsPoint(convertToNodeSpace(touch->getLocation()));
}

Rect HZSkeletonAnimation::getContentRectInNode() {
    // The runtime's box as the position plus the scaled skeleton bounds, unturned (the
    // engine's own bounding box includes the rotation, which the turned case below adds),
    // then back to node units by the scale's magnitude.
    const Rect bounds = getSkeletonBounds();
    const float sx = getScaleX(), sy = getScaleY();
    // A negative scale swaps the edges, so they are sorted again. With x from -20 to 60 and a
    // scale of -2 the box runs from -120 to 40, and dividing by 2 gives -60 to 20: mirrored, but
    // in node units.
    const float x0 = std::min(bounds.getMinX() * sx, bounds.getMaxX() * sx);
    const float x1 = std::max(bounds.getMinX() * sx, bounds.getMaxX() * sx);
    const float y0 = std::min(bounds.getMinY() * sy, bounds.getMaxY() * sy);
    const float y1 = std::max(bounds.getMinY() * sy, bounds.getMaxY() * sy);
    Rect box(x0, y0, x1 - x0, y1 - y0);
    const float ax = std::fabs(sx), ay = std::fabs(sy);
    // At zero scale the box is already flat and cannot be brought back, so the division is left
    // out.
    if (ax != 0.0f) {
        box.origin.x /= ax;
        box.size.width /= ax;
    }
    if (ay != 0.0f) {
        box.origin.y /= ay;
        box.size.height /= ay;
    }
    return box;
}

Rect HZSkeletonAnimation::getBoundingBox() const {
    if (getRotation() == 0.0f) return SkeletonRenderer::getBoundingBox();
    // The cast is needed only because getContentRectInNode is not declared const; its body writes
    // no member.
    Rect inNode = const_cast<HZSkeletonAnimation*>(this)->getContentRectInNode();
    return getNodeToParentAffineTransform().apply(inNode);
}

Size HZSkeletonAnimation::getContentScaleSize() {
    return getBoundingBox().size;
}

Rect HZSkeletonAnimation::getContentRectInWorld() {
    const Rect box = getBoundingBox();
    // Without a parent the box in parent space is already the world box.
    if (!getParent()) return box;
    return getParent()->getNodeToWorldAffineTransform().apply(box);
}

// --- cloning ---------------------------------------------------------------------------------------------------

void HZSkeletonAnimation::copyLook(HZSkeletonAnimation* to) const {
    to->setOpacity(getOpacity());
    to->setColor(getColor());
}

Node* HZSkeletonAnimation::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZSkeletonAnimation* copy = nullptr;
    if (_sharedData) {
        copy = createWithData(_sharedData.get());
    } else if (_ownsSkeletonData) {
        // This path reads through the cache, so the clone of a node with its own data ends up on
        // shared data. cloneWithSkeletonData uses createOwned instead.
        copy = createWithFile(_skeletonDataFile, _atlasFile, 1.0f);
    } else {
        copy = createWithData(getSharedSkeletonData());
    }
    if (!copy) return nullptr;
    // Passed on so that the copy can itself be cloned from files.
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    copyProperties(this, copy, copyBehaviour);
    // Comes after copyProperties, so the opacity and colour set here are the ones that stay.
    copyLook(copy);
    cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
    return copy;
}

// Copies the node without its children, and with withProperties false nothing but the skeleton and
// the file names. Returns nullptr when the data is this node's own and no file is known to read it
// from.
HZSkeletonAnimation* HZSkeletonAnimation::cloneWithSkeletonData(bool withProperties, bool copyBehaviour) {
    HZSkeletonAnimation* copy = nullptr;
    if (_sharedData) {
        copy = createWithData(_sharedData.get());
    } else if (_ownsSkeletonData && !_skeletonDataFile.empty()) {
        // Data this node read for itself dies with it: the copy reads its own.
        copy = createOwned(_skeletonDataFile, _atlasFile, 1.0f);
    } else if (!_ownsSkeletonData) {
        copy = createWithData(getSharedSkeletonData());
    }
    if (!copy) return nullptr;
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    if (withProperties) {
        copyProperties(this, copy, copyBehaviour);
        copyLook(copy);
    }
    return copy;
}

// --- lifecycle ----------------------------------------------------------------------------------------------------

void HZSkeletonAnimation::onEnter() {
    // The framework's hook runs ahead of the engine's own step, here and in onExit alike.
    doOnEnter();
    SkeletonAnimation::onEnter();
}

void HZSkeletonAnimation::onEnterTransitionDidFinish() {
    SkeletonAnimation::onEnterTransitionDidFinish();
}

void HZSkeletonAnimation::onExit() {
    doOnExit();
    SkeletonAnimation::onExit();
}
