#pragma once

#include <memory>
#include <string>

namespace engine::spine {

class Skin;
class RegionAttachment;
class MeshAttachment;
class SkinnedMeshAttachment;
class BoundingBoxAttachment;

// Makes the attachments a skeleton file asks for. A null result means the attachment cannot
// be made (its picture is missing, say); the reader then skips it. Results are owned by the
// caller. `skin` may be null for attachments made outside any skin.
class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin* skin, const std::string& name,
                                                                  const std::string& path) = 0;
    virtual std::unique_ptr<MeshAttachment> newMeshAttachment(const Skin* skin, const std::string& name,
                                                              const std::string& path) = 0;
    virtual std::unique_ptr<SkinnedMeshAttachment> newSkinnedMeshAttachment(const Skin* skin, const std::string& name,
                                                                            const std::string& path) = 0;
    virtual std::unique_ptr<BoundingBoxAttachment> newBoundingBoxAttachment(const Skin* skin,
                                                                            const std::string& name) = 0;
};

// Finds every picture by its path among the regions of an atlas (which must outlive the
// attachments). A missing region gives null (the reader reports the skipped attachment).
class AtlasAttachmentLoader : public AttachmentLoader {
public:
    explicit AtlasAttachmentLoader(const class Atlas* atlas) : _atlas(atlas) {}

    std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin* skin, const std::string& name,
                                                          const std::string& path) override;
    std::unique_ptr<MeshAttachment> newMeshAttachment(const Skin* skin, const std::string& name,
                                                      const std::string& path) override;
    std::unique_ptr<SkinnedMeshAttachment> newSkinnedMeshAttachment(const Skin* skin, const std::string& name,
                                                                    const std::string& path) override;
    std::unique_ptr<BoundingBoxAttachment> newBoundingBoxAttachment(const Skin* skin, const std::string& name) override;

private:
    const class Atlas* _atlas;
};

}  // namespace engine::spine
