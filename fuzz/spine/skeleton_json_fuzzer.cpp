// Skeleton JSON → skeleton data, then everything a game does with it: pose every animation
// (looping and not, forwards and across a wrap), play it through an animation state with
// mixes and queued entries, and compute attachment vertices and bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AnimationState.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/SkeletonBounds.h"
#include "engine/spine/SkeletonJson.h"
#include "engine/spine/Skin.h"

using namespace engine::spine;

namespace {

// The regions the seeds name, on one geometry-only page.
const char* kAtlas =
    "\nfuzz.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "body\n  rotate: true\n  xy: 16, 0\n  size: 16, 32\n  orig: 20, 36\n  offset: 2, 2\n  index: -1\n"
    "mesh\n  rotate: false\n  xy: 0, 32\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

// Built on first use and kept for the whole process, so the reader made for each input resolves
// names against the same regions without parsing the text again.
const Atlas& atlas() {
    static auto instance = Atlas::createWithoutTextures(kAtlas);
    return *instance;
}

// Computes world vertices for whatever each slot shows in the current pose. Callers run
// updateWorldTransform first, since the vertices are placed from the bones. The scratch buffer is
// shared between calls and resized for each attachment.
void touchAttachments(Skeleton& skeleton, std::vector<float>& scratch) {
    for (Slot* slot : skeleton.getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        if (attachment->getType() == AttachmentType::Region) {
            scratch.resize(8);
            static_cast<const RegionAttachment*>(attachment)
                ->computeWorldVertices(0, 0, slot->getBone(), scratch.data());
        } else if (attachment->getType() == AttachmentType::Mesh ||
                   attachment->getType() == AttachmentType::SkinnedMesh) {
            const auto* mesh = static_cast<const MeshAttachmentBase*>(attachment);
            // Two floats per vertex, so a mesh of 5 vertices needs 10. The room has to be there
            // before the call, which gets only a bare pointer.
            scratch.resize(static_cast<size_t>(mesh->getVertexCount()) * 2);
            mesh->computeWorldVertices(0, 0, *slot, scratch.data());
            for (uint16_t index : mesh->getTriangles()) {
                if (index >= mesh->getVertexCount()) abort();  // the reader guarantees this
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = SkeletonJson::create(&atlas());
    // The input's length picks the scale, so both values are reached: 101 bytes are read at 0.5,
    // 100 bytes at 1.
    reader->setScale(size % 2 ? 0.5f : 1.0f);
    auto skeletonData = reader->readSkeletonData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!skeletonData) return 0;

    Skeleton skeleton(*skeletonData);
    std::vector<float> scratch;
    SkeletonBounds bounds;
    // The last skin put on stays set for the animations played below.
    for (const auto& skin : skeletonData->skins) {
        skeleton.setSkin(skin.get());
        skeleton.setSlotsToSetupPose();
    }
    for (const auto& animation : skeletonData->animations) {
        float d = animation->getDuration();
        // Times before the start, inside, at the end and past it: a duration of 2 gives -1, 0,
        // 0.6, 1, 2, 3 and 5.4, so the last two lie beyond one and two full loops.
        const float times[] = {-1.0f, 0.0f, d * 0.3f, d * 0.5f, d, d * 1.5f, d * 2.7f};
        float last = -1.0f;
        for (float t : times) {
            animation->apply(skeleton, last, t, true, 0.5f);
            animation->apply(skeleton, last, t, false, 1.0f);
            std::vector<const Event*> events;
            animation->fireEvents(last, t, true, &events);
            // Handing the time on makes the event spans adjoin: after an empty first span at -1
            // come -1 to 0, then 0 to 0.3 of the duration, and so on.
            last = t;
        }
        // Done once per animation, so vertices and bounds are taken from the pose its last time
        // left.
        skeleton.updateWorldTransform();
        touchAttachments(skeleton, scratch);
        bounds.update(skeleton, true);
        bounds.containsPoint(1.0f, 1.0f);
    }

    AnimationStateData stateData(*skeletonData);
    // With steps of 0.05 a mix of 0.1 lasts about two frames, so half-mixed poses are applied as
    // well.
    stateData.setDefaultMix(0.1f);
    AnimationState state(stateData);
    int notifications = 0;
    state.setListener([&](int, EventType, const Event*, int) { ++notifications; });
    // The first four animations alternate between two tracks: 0 and 2 loop on track 0, while 1 and
    // 3 play once on track 1. Animations 2 and 3 are therefore set on tracks that already hold an
    // entry and a queued one.
    for (size_t i = 0; i < skeletonData->animations.size() && i < 4; ++i) {
        const Animation* animation = skeletonData->animations[i].get();
        state.setAnimation(static_cast<int>(i % 2), animation, i % 2 == 0);
        state.addAnimation(static_cast<int>(i % 2), animation, false, i == 0 ? 0.0f : 0.05f);
    }
    for (int frame = 0; frame < 8; ++frame) {
        // The sixth step jumps by 3, sixty times the others, so entries can end and queued ones
        // come due within a single update.
        state.update(frame == 5 ? 3.0f : 0.05f);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
    }
    // The loop ended with updateWorldTransform, so the bones match the final mixed pose here.
    touchAttachments(skeleton, scratch);
    return 0;
}
