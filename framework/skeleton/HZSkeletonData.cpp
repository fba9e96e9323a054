/*
 * Moves the skeleton data and its atlas into one reference-counted engine holder at construction.
 * Both getters read through that holder, return null when it is absent, and lend their pointers
 * without passing on ownership.
 */
#include "framework/skeleton/HZSkeletonData.h"

#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"

HZSkeletonData::HZSkeletonData(std::unique_ptr<engine::spine::SkeletonData> skeletonData,
                               std::unique_ptr<engine::spine::Atlas> atlas)
    : _shared(engine::spine::SharedSkeletonData::create(std::move(skeletonData), std::move(atlas))) {}

HZSkeletonData::~HZSkeletonData() = default;

const engine::spine::SkeletonData* HZSkeletonData::getSkeletonData() const {
    return _shared ? &_shared->getData() : nullptr;
}

const engine::spine::Atlas* HZSkeletonData::getAtlas() const {
    return _shared ? _shared->getAtlas() : nullptr;
}
