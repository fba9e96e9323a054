#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/sprite3d/ModelData.h"

namespace engine {

// One node animation of a model file: keyed translations, rotations and scales per node name,
// sampled with linear interpolation (spherical for rotations) and held at both ends.
class Animation3D : public Ref {
public:
    // Autoreleased; the animation called `name` of the glTF file (the first one when `name` is
    // empty). nullptr (one log line) when the file cannot be read or has no such animation.
    static Animation3D* create(const std::string& file, const std::string& name = std::string());
    // Autoreleased copy of already loaded data.
    static Animation3D* createWithData(const AnimationData& data);

    const std::string& getName() const { return _data.name; }
    float getDuration() const { return _data.duration; }
    const AnimationData& getData() const { return _data; }

    // The pose of the channel's node at `time` seconds: each part that has keys is written,
    // the others are left as given.
    static void sample(const AnimationChannel& channel, float time, Vec3* translation, Quaternion* rotation,
                       Vec3* scale);

private:
    Animation3D() = default;
    AnimationData _data;
};

}  // namespace engine
