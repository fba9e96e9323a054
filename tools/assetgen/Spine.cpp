/*
 * Builds a Spine skeleton as one JSON tree in _root and returns it as text through dump().
 * Setup-pose bones arrive in world coordinates; _bones keeps those positions and _slotBones keeps
 * the bone a slot hangs on, because attachments need both to become bone-local. Add bones parent
 * first, and a slot and its bone before the attachments placed in it. The animation methods do not
 * check bone or slot names.
 */
#include "Spine.h"

#include <cstdint>
#include <cstdio>

namespace assetgen {

namespace {

// Two Bezier control points, (0.25, 0) and (0.75, 1): the value leaves one key and reaches the
// next with no slope.
Json easeCurve() {
    return Json::floats({0.25, 0.0, 0.75, 1.0});
}

// Fill adds the fields of one timeline type. A curve describes the way to the following key, so
// the last key gets none: of three keys, the first two carry one. No keys give an empty array.
template <class Keys, class Fill>
Json keyList(const Keys& keys, Fill fill) {
    Json list = Json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        Json k = Json::object();
        k.set("time", keys[i].t);
        fill(k, keys[i]);
        if (i + 1 < keys.size()) k.set("curve", easeCurve());
        list.push(std::move(k));
    }
    return list;
}

// 32-bit FNV-1a, wrapping modulo 2^32. Bytes are read as unsigned char because a negative char
// would also change the upper bits.
uint32_t fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

std::string spineColor(int r, int g, int b, int a) {
    char buf[16];
    // Masks rather than clamps: 256 becomes 00 and -1 becomes ff. (255, 128, 0, 255) gives
    // ff8000ff.
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", r & 255, g & 255, b & 255, a & 255);
    return buf;
}

SpineSkeleton::SpineSkeleton(const std::string& name, double width, double height) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", fnv(name));
    Json skeleton = Json::object();
    skeleton.set("hash", std::string(hash));
    skeleton.set("spine", "2.1.27");
    skeleton.set("width", width);
    skeleton.set("height", height);
    skeleton.set("images", "");
    _root.set("skeleton", skeleton);
    _root.set("bones", Json::array());
    _root.set("slots", Json::array());
    _root.set("skins", Json::object());
}

// The first bone of that name wins. The pointer goes into _bones, so it must not be kept across a
// bone() call.
const SpineSkeleton::BonePos* SpineSkeleton::find(const std::string& name) const {
    for (const BonePos& b : _bones) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

double SpineSkeleton::boneX(const std::string& name) const {
    const BonePos* b = find(name);
    return b ? b->x : 0;
}
double SpineSkeleton::boneY(const std::string& name) const {
    const BonePos* b = find(name);
    return b ? b->y : 0;
}

void SpineSkeleton::bone(const std::string& name, const std::string& parent, double x, double y) {
    Json b = Json::object();
    b.set("name", name);
    const BonePos* p = parent.empty() ? nullptr : find(parent);
    if (p) b.set("parent", parent);
    // With the parent at (10, 20), a child at (15, 20) gets lx 5 and ly 0. Only x is written then,
    // since a missing coordinate reads as 0.
    double lx = x - (p ? p->x : 0), ly = y - (p ? p->y : 0);
    if (lx != 0) b.set("x", lx);
    if (ly != 0) b.set("y", ly);
    _root["bones"].push(std::move(b));
    // Stores the world position, not lx and ly, so children and attachments need just one
    // subtraction however deep the bone sits.
    _bones.push_back({name, x, y});
}

void SpineSkeleton::slot(const std::string& name, const std::string& bone, const std::string& attachment,
                         const std::string& color) {
    Json s = Json::object();
    s.set("name", name);
    s.set("bone", bone);
    if (!color.empty()) s.set("color", color);
    if (!attachment.empty()) s.set("attachment", attachment);
    _root["slots"].push(std::move(s));
    _slotBones.emplace_back(name, bone);
}

Json& SpineSkeleton::skinSlot(const std::string& skin, const std::string& slot) {
    return _root["skins"][skin][slot];
}

static void placeIn(Json& a, double x, double y) {
    if (x != 0) a.set("x", x);
    if (y != 0) a.set("y", y);
}

void SpineSkeleton::region(const std::string& skin, const std::string& slot, const std::string& name,
                           const std::string& path, double cx, double cy, double w, double h) {
    std::string boneName;
    for (const auto& sb : _slotBones) {
        // No break, so if a slot was added twice its latest bone counts.
        if (sb.first == slot) boneName = sb.second;
    }
    Json a = Json::object();
    if (path != name) a.set("path", path);
    placeIn(a, cx - boneX(boneName), cy - boneY(boneName));
    a.set("width", w);
    a.set("height", h);
    skinSlot(skin, slot).set(name, std::move(a));
}

void SpineSkeleton::mesh(const std::string& skin, const std::string& slot, const std::string& name,
                         const std::string& path, double cx, double cy, double w, double h) {
    std::string boneName;
    for (const auto& sb : _slotBones) {
        if (sb.first == slot) boneName = sb.second;
    }
    double x = cx - boneX(boneName), y = cy - boneY(boneName);
    // The centre goes into the corners, as a mesh has no x and y fields. Bone at (100, 50), centre
    // (110, 50), size 40 by 20: x is 10 and y 0, so l -10, r 30, t 10, b -10.
    double l = x - w / 2, r = x + w / 2, t = y + h / 2, b = y - h / 2;
    Json a = Json::object();
    a.set("type", "mesh");
    if (path != name) a.set("path", path);
    // Corners top-left, top-right, bottom-right, bottom-left; v runs down the picture.
    a.set("uvs", Json::floats({0, 0, 1, 0, 1, 1, 0, 1}));
    a.set("triangles", Json::ints({0, 1, 2, 0, 2, 3}));
    a.set("vertices", Json::floats({l, t, r, t, r, b, l, b}));
    a.set("hull", 4);
    // Edge ends are vertex indices times two, offsets into the flat x, y list: the pair 2, 4 joins
    // corners 1 and 2.
    a.set("edges", Json::ints({0, 2, 2, 4, 4, 6, 6, 0}));
    a.set("width", w);
    a.set("height", h);
    skinSlot(skin, slot).set(name, std::move(a));
}

void SpineSkeleton::boundingBox(const std::string& skin, const std::string& slot, const std::string& name,
                                const std::vector<double>& xy) {
    std::string boneName;
    for (const auto& sb : _slotBones) {
        if (sb.first == slot) boneName = sb.second;
    }
    std::vector<double> local = xy;
    for (size_t i = 0; i + 1 < local.size(); i += 2) {
        local[i] -= boneX(boneName);
        local[i + 1] -= boneY(boneName);
    }
    Json a = Json::object();
    a.set("type", "boundingbox");
    a.set("vertices", Json::floats(local));
    skinSlot(skin, slot).set(name, std::move(a));
}

void SpineSkeleton::event(const std::string& name) {
    Json e = Json::object();
    // Defaults for keys that carry no values of their own, which is how events() writes them.
    e.set("int", 0);
    e.set("float", 0.0);
    e.set("string", "");
    _root["events"].set(name, std::move(e));
}

void SpineSkeleton::animation(const std::string& anim) {
    Json& a = _root["animations"][anim];
    // Replaces just a fresh null entry, so timelines already written to this animation survive.
    if (a.kind() == Json::Kind::Null) a = Json::object();
}

Json& SpineSkeleton::timelines(const std::string& anim, const char* group, const std::string& target) {
    return _root["animations"][anim][group][target];
}

void SpineSkeleton::rotate(const std::string& anim, const std::string& bone, const std::vector<Key1>& keys) {
    timelines(anim, "bones", bone).set("rotate", keyList(keys, [](Json& k, const Key1& v) { k.set("angle", v.v); }));
}

// Values are offsets from the setup position, not world coordinates as in bone().
void SpineSkeleton::translate(const std::string& anim, const std::string& bone, const std::vector<Key2>& keys) {
    timelines(anim, "bones", bone).set("translate", keyList(keys, [](Json& k, const Key2& v) {
                                           k.set("x", v.x);
                                           k.set("y", v.y);
                                       }));
}

void SpineSkeleton::scale(const std::string& anim, const std::string& bone, const std::vector<Key2>& keys) {
    timelines(anim, "bones", bone).set("scale", keyList(keys, [](Json& k, const Key2& v) {
                                           k.set("x", v.x);
                                           k.set("y", v.y);
                                       }));
}

void SpineSkeleton::attachment(const std::string& anim, const std::string& slot,
                               const std::vector<std::pair<double, std::string>>& keys) {
    Json list = Json::array();
    for (const auto& key : keys) {
        Json k = Json::object();
        k.set("time", key.first);
        // JSON null is how the format says no attachment; an empty string would be a name.
        k.set("name", key.second.empty() ? Json() : Json(key.second));
        list.push(std::move(k));
    }
    timelines(anim, "slots", slot).set("attachment", std::move(list));
}

void SpineSkeleton::color(const std::string& anim, const std::string& slot,
                          const std::vector<std::pair<double, std::string>>& keys) {
    Json list = Json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        Json k = Json::object();
        k.set("time", keys[i].first);
        k.set("color", keys[i].second);
        // Same last-key rule as keyList, which reads a member t that these pairs lack.
        if (i + 1 < keys.size()) k.set("curve", easeCurve());
        list.push(std::move(k));
    }
    timelines(anim, "slots", slot).set("color", std::move(list));
}

void SpineSkeleton::events(const std::string& anim, const std::vector<std::pair<double, std::string>>& keys) {
    Json list = Json::array();
    for (const auto& key : keys) {
        Json k = Json::object();
        k.set("time", key.first);
        k.set("name", key.second);
        list.push(std::move(k));
    }
    // Event keys belong to the animation as a whole, so they skip the group and target levels of
    // timelines().
    _root["animations"][anim].set("events", std::move(list));
}

std::string SpineSkeleton::dump() const {
    return _root.dump(true);
}

}  // namespace assetgen
