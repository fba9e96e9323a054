/*
 * Ties skeleton data and its optional atlas to one reference-counted, autoreleased holder.
 */
#include "engine/spine/SharedSkeletonData.h"

#include <utility>

#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"

namespace engine::spine {

SharedSkeletonData* SharedSkeletonData::create(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas) {
    if (!data) return nullptr;
    auto* shared = new SharedSkeletonData(std::move(data), std::move(atlas));
    shared->autorelease();
    return shared;
}

SharedSkeletonData::SharedSkeletonData(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas)
    : _atlas(std::move(atlas)), _data(std::move(data)) {}

// Defaulted here because the unique_ptr members need the complete Atlas and SkeletonData types to
// delete them.
SharedSkeletonData::~SharedSkeletonData() = default;

}  // namespace engine::spine
