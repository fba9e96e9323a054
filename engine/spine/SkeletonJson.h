#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

class Atlas;
class AttachmentLoader;

// Reads skeleton data from the editor's JSON export (the 2.x generation; the later names of
// a few constructs are accepted too).
//
// Broken structure (not JSON, a bone whose parent is missing, a slot without its bone, an IK
// constraint without its bones) fails the whole read: null and one log line. Elements that
// cannot be used (an unknown attachment or timeline type, a region missing from the atlas,
// keys referring to unknown names, out-of-range indices) are skipped, each with a log line.
class SkeletonJson {
public:
    // Pictures come from the atlas, which must outlive the data read. Null when `atlas` is.
    static std::unique_ptr<SkeletonJson> create(const Atlas* atlas);
    // Attachments come from `loader` (not owned, must outlive the reader).
    explicit SkeletonJson(AttachmentLoader* loader);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;

    // Positions, lengths and sizes are multiplied by the scale (default 1).
    void setScale(float scale) { _scale = scale; }
    float getScale() const { return _scale; }

    // The caller owns the result; null on failure, with getError() telling why.
    std::unique_ptr<SkeletonData> readSkeletonData(std::string_view json);
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    const std::string& getError() const { return _error; }

private:
    std::unique_ptr<SkeletonData> read(std::string_view text, const std::string& source);

    std::unique_ptr<AttachmentLoader> _ownedLoader;
    AttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
};

}  // namespace engine::spine
