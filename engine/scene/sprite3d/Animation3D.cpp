/*
 * Picks one animation out of a glTF model and turns its keyed tracks into a pose at a given time.
 * create loads the whole model and passes the matching entry to createWithData, which copies it
 * into an autoreleased object. sample sends the three tracks of a channel through one templated
 * key search, where the value type selects the straight or the spherical lerp.
 */
#include "engine/scene/sprite3d/Animation3D.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "Animation3D";

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t) {
    return Quaternion::slerp(a, b, t);
}

template <typename T>
bool sampleKeys(const std::vector<AnimationKey<T>>& keys, float time, T* out) {
    if (keys.empty()) return false;
    if (time <= keys.front().time) {
        *out = keys.front().value;
        return true;
    }
    if (time >= keys.back().time) {
        *out = keys.back().value;
        return true;
    }
    // Keys must be sorted by time. The two early returns leave `time` strictly between the first
    // and last key, so `after` is neither begin nor end and `after - 1` exists. Keys at 1 and 3
    // with time 2 give t = 0.5.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationKey<T>& key) { return t < key.time; });
    auto before = after - 1;
    const float span = after->time - before->time;
    const float t = span > 0.0f ? (time - before->time) / span : 0.0f;
    *out = lerp(before->value, after->value, t);
    return true;
}

}  // namespace

Animation3D* Animation3D::create(const std::string& file, const std::string& name) {
    ModelData model;
    if (!loadModelData(file, &model)) return nullptr;
    for (const AnimationData& animation : model.animations) {
        if (name.empty() || animation.name == name) return createWithData(animation);
    }
    ENGINE_LOGW(kTag, "%s has no animation \"%s\"", file.c_str(), name.c_str());
    return nullptr;
}

Animation3D* Animation3D::createWithData(const AnimationData& data) {
    auto* animation = new Animation3D();
    animation->_data = data;
    animation->autorelease();
    return animation;
}

void Animation3D::sample(const AnimationChannel& channel, float time, Vec3* translation, Quaternion* rotation,
                         Vec3* scale) {
    sampleKeys(channel.translations, time, translation);
    sampleKeys(channel.rotations, time, rotation);
    sampleKeys(channel.scales, time, scale);
}

}  // namespace engine
