#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/spine/SharedSkeletonData.h"

namespace engine::spine {
class Atlas;
class SkeletonData;
}  // namespace engine::spine

// A loaded skeleton shared by skeleton nodes: the runtime's skeleton data and the atlas it was
// read with, both owned. A new holder starts with reference count 1, which belongs to the
// cache that made it; every node built on it retains it for its own lifetime. When the count
// reaches zero the skeleton data goes first, then the atlas (its attachments point into the
// atlas's regions).
//
// Reference counts are not atomic: retain and release happen on the main thread only.
class HZSkeletonData : public engine::Ref {
public:
    // Takes over both (either may be null only in tests of the cache's bookkeeping). Owned
    // reference (count 1), not autoreleased.
    HZSkeletonData(std::unique_ptr<engine::spine::SkeletonData> skeletonData,
                   std::unique_ptr<engine::spine::Atlas> atlas);

    const engine::spine::SkeletonData* getSkeletonData() const;
    const engine::spine::Atlas* getAtlas() const;
    // The data and atlas as the engine's skeleton nodes share them; null without data.
    engine::spine::SharedSkeletonData* getSharedSkeletonData() const { return _shared.get(); }

protected:
    ~HZSkeletonData() override;

private:
    // Every node made from this entry retains the holder as well, so a node outlives its
    // removal from the cache; the cache's own count is this object's.
    engine::RefPtr<engine::spine::SharedSkeletonData> _shared;
};
