#pragma once

#include <memory>

#include "engine/base/Ref.h"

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

    const engine::spine::SkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    const engine::spine::Atlas* getAtlas() const { return _atlas.get(); }

protected:
    ~HZSkeletonData() override;

private:
    std::unique_ptr<engine::spine::SkeletonData> _skeletonData;
    std::unique_ptr<engine::spine::Atlas> _atlas;
};
