#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Atlas.h"
#include "DogModel.h"
#include "Spine.h"

namespace assetgen {

// A picture of a small skeleton: drawn in world coordinates inside `box`, stored in the atlas
// as `region` and attached to `slot` of the default skin under `attachment`.
struct SkeletonPart {
    std::string slot, attachment, region;
    Box box;
    std::function<void(cairo_t*)> draw;
    // Region attachments may show a small picture stretched over a bigger box.
    double showW = 0, showH = 0;
};

void addParts(AtlasBuilder& atlas, SpineSkeleton& sk, const std::vector<SkeletonPart>& parts);
// Writes <dir><name>.json, <dir><name>.atlas and its pages.
void writeSkeleton(Pack& pack, const std::string& dir, const std::string& name, const SpineSkeleton& sk,
                   AtlasBuilder& atlas);

}  // namespace assetgen
