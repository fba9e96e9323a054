#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace engine::spine {

class Atlas;
class SkeletonData;

// Skeleton data as skeleton nodes share it: reference counted, so every node that draws the
// data keeps it (and the atlas its attachments point into, when the holder owns that) alive
// by retaining the holder. The data is immutable once read.
class SharedSkeletonData : public Ref {
public:
    // Takes `data` and, optionally, the atlas it was read with. Autoreleased; null (and
    // nothing kept) without data.
    static SharedSkeletonData* create(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas = nullptr);

    const SkeletonData& getData() const { return *_data; }
    // The atlas the holder owns, or null when the data was read with an atlas kept elsewhere.
    const Atlas* getAtlas() const { return _atlas.get(); }

private:
    SharedSkeletonData(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas);
    ~SharedSkeletonData() override;

    // The data refers to the atlas: declared after it, so it goes first.
    std::unique_ptr<Atlas> _atlas;
    std::unique_ptr<SkeletonData> _data;
};

}  // namespace engine::spine
