#include "framework/skeleton/HZSkeletonData.h"

#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"

HZSkeletonData::HZSkeletonData(std::unique_ptr<engine::spine::SkeletonData> skeletonData,
                               std::unique_ptr<engine::spine::Atlas> atlas)
    : _skeletonData(std::move(skeletonData)), _atlas(std::move(atlas)) {}

HZSkeletonData::~HZSkeletonData() {
    _skeletonData.reset();
    _atlas.reset();
}
