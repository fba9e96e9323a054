/*
 * Creates attachments for a skeleton's pictures and outlines, leaving their geometry for the
 * caller to fill in. Region, mesh and skinned mesh requests take the same route: look the picture
 * up by path, return null if it is not there, otherwise build the attachment and give it the path
 * and region. Bounding boxes have no picture, so they skip the lookup.
 */
#include "engine/spine/AttachmentLoader.h"

#include "engine/spine/Atlas.h"
#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"

namespace engine::spine {
namespace {

const AtlasRegion* findRegion(const Atlas* atlas, const std::string&, const std::string& path) {
    // A null atlas counts as one without regions, so picture attachments come back null while
    // bounding boxes can still be made. The lookup goes by path alone; the name is ignored.
    return atlas ? atlas->findRegion(path) : nullptr;
}

}  // namespace

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const Skin*, const std::string& name,
                                                                             const std::string& path) {
    const AtlasRegion* region = findRegion(_atlas, name, path);
    if (!region) return nullptr;
    auto attachment = std::make_unique<RegionAttachment>(name);
    attachment->setPath(path);
    attachment->setRegion(region);
    return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const Skin*, const std::string& name,
                                                                         const std::string& path) {
    const AtlasRegion* region = findRegion(_atlas, name, path);
    if (!region) return nullptr;
    auto attachment = std::make_unique<MeshAttachment>(name);
    attachment->setPath(path);
    // The new mesh has no region texture coordinates yet, so the page coordinates computed here
    // are empty. After setRegionUVs(), updateUVs() must run again.
    attachment->setRegion(region);
    return attachment;
}

std::unique_ptr<SkinnedMeshAttachment> AtlasAttachmentLoader::newSkinnedMeshAttachment(const Skin*,
                                                                                       const std::string& name,
                                                                                       const std::string& path) {
    const AtlasRegion* region = findRegion(_atlas, name, path);
    if (!region) return nullptr;
    auto attachment = std::make_unique<SkinnedMeshAttachment>(name);
    attachment->setPath(path);
    attachment->setRegion(region);
    return attachment;
}

std::unique_ptr<BoundingBoxAttachment> AtlasAttachmentLoader::newBoundingBoxAttachment(const Skin*,
                                                                                       const std::string& name) {
    return std::make_unique<BoundingBoxAttachment>(name);
}

}  // namespace engine::spine
