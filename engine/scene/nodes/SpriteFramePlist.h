#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class PlistValue;

// One frame of a property-list atlas, in the atlas's pixels (see SpriteFrameCache for the
// formats). `sourceColorRect` is the trimmed area inside the untrimmed picture (y down); when
// the atlas gives none it is derived from the offset.
struct SpriteFrameDescription {
    std::string name;
    std::vector<std::string> aliases;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    Rect sourceColorRect;
};

// Reads the frames of an atlas (formats 0 to 3) without touching GL. False, with the reason in
// *outError, when there is no frames dictionary or the format is unknown. Frames that lack a
// required key, have a value that is not a finite number, or a negative size are skipped and
// counted in *outSkipped.
bool readSpriteFrameDescriptions(const PlistValue& root, std::vector<SpriteFrameDescription>* outFrames,
                                 int* outSkipped, std::string* outError);

}  // namespace engine
