/*
 * Turns a JSON skeleton export into a SkeletonData. SkeletonJson::read() parses the text and hands
 * the document to a Reader, which fills the data section by section. The order of the sections
 * matters: later ones refer to bones and slots by name and resolve them through maps that the
 * earlier ones fill. A broken bone, IK constraint or slot sets an error and ends the read with
 * null, while unusable skins, attachments and animations are noted through skip() and the rest is
 * still read. Small value readers supply a fallback for members that are missing or of the wrong
 * type.
 */
#include "engine/spine/SkeletonJson.h"

#include <rapidjson/error/en.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AttachmentLoader.h"
#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/SkeletonJsonReader.h"
#include "engine/spine/Skin.h"

namespace engine::spine {

namespace json {

const char* kTag = "Skeleton";

// FindMember may only be called on an object, so the check lets callers pass a value of any type.
// readEvents relies on this: an event whose value is a plain number simply gets the defaults.
const Value* member(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Clamps before the cast, because converting a double outside the float range is undefined: 1e300
// becomes FLT_MAX. NaN, the one value that differs from itself, becomes 0.
float toFloat(double value) {
    if (!(value == value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

int toInt(double value) {
    // NaN and out-of-range values are dealt with first, since casting them to int is undefined. So
    // 3e9 gives INT_MAX and -2.7 gives -2.
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);  // truncates toward zero
}

float getFloat(const Value& object, const char* key, float fallback) {
    const Value* v = member(object, key);
    return v && v->IsNumber() ? toFloat(v->GetDouble()) : fallback;
}

int getInt(const Value& object, const char* key, int fallback) {
    const Value* v = member(object, key);
    if (!v || !v->IsNumber()) return fallback;
    // Whole numbers that fit are taken as they are; others go through toInt, so 2.9 becomes 2 and
    // 3000000000 becomes INT_MAX.
    return v->IsInt() ? v->GetInt() : toInt(v->GetDouble());
}

bool getBool(const Value& object, const char* key, bool fallback) {
    const Value* v = member(object, key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

std::string getString(const Value& object, const char* key, const std::string& fallback) {
    const Value* v = member(object, key);
    // Built with the explicit length, so a string containing an escaped NUL is not cut short
    // there.
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// An absent key is a success with an empty list; only a value that is not an array, or an element
// that is not a number, gives false. In the latter case `out` still holds the elements before the
// bad one, so callers must drop it.
bool getFloats(const Value& object, const char* key, float scale, std::vector<float>* out) {
    out->clear();
    const Value* v = member(object, key);
    if (!v) return true;
    if (!v->IsArray()) return false;
    out->reserve(v->Size());
    for (const Value& item : v->GetArray()) {
        if (!item.IsNumber()) return false;
        out->push_back(toFloat(item.GetDouble() * scale));
    }
    return true;
}

// Collects into a local array and copies at the end, so on failure `out` keeps the caller's
// default colour. Six digits leave alpha at 1: "ff8000" gives 1, 128/255 (about 0.5), 0 and 1.
bool parseColor(const Value& value, float* out) {
    if (!value.IsString()) return false;
    const char* text = value.GetString();
    size_t length = value.GetStringLength();
    if (length != 8 && length != 6) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float rgba[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < length / 2; ++i) {
        int hi = hex(text[i * 2]), lo = hex(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        rgba[i] = (hi * 16 + lo) / 255.0f;
    }
    for (int i = 0; i < 4; ++i) out[i] = rgba[i];
    return true;
}

// Returns false so that a caller can record the reason and leave in one statement. read() copies
// the text into the error that getError() returns.
bool Reader::fail(std::string message) {
    error = std::move(message);
    return false;
}

// Besides logging, keeps the text in `skipped`, from which warnLaterGeneration builds its summary
// for a 3.x file.
void Reader::skip(const std::string& what) {
    ENGINE_LOGD(kTag, "skipped: %s", what.c_str());
    skipped.push_back(what);
}

int declaredMajorVersion(const std::string& version) {
    // "2.1.27", "3.8.99": the number before the first dot; -1 when there is none.
    int major = 0;
    size_t i = 0;
    // Stopping after four digits keeps `major` from overflowing on a long run of digits: "123456"
    // gives 1234.
    for (; i < version.size() && i < 4 && version[i] >= '0' && version[i] <= '9'; ++i) {
        major = major * 10 + (version[i] - '0');
    }
    return i == 0 ? -1 : major;
}

// Needs data->version, so readSkeleton stores that first. A missing version, or one that does not
// start with a digit, counts as -1 and is read as 2.x.
bool Reader::checkGeneration(const Value& root) {
    const int major = declaredMajorVersion(data->version);
    if (major >= 4) {
        // Curves, skins and mesh vertices changed shape there: read as 2.x, the animation
        // and the meshes would be drawn wrong rather than left out.
        return fail("version " + data->version + " is not read (2.x is, and 3.x in part)");
    }
    if (major != 3) return true;
    // 3.x parts that 2.x has no place for, which the reader passes over without a word.
    for (const char* key : {"transform", "path"}) {
        if (const Value* v = member(root, key); v && v->IsArray() && !v->Empty()) {
            skipped.push_back(std::string(key) + " constraints");
        }
    }
    if (const Value* bones = member(root, "bones"); bones && bones->IsArray()) {
        for (const Value& bone : bones->GetArray()) {
            if (member(bone, "shearX") || member(bone, "shearY") || member(bone, "transform")) {
                // One note covers the whole skeleton, so the search ends at the first bone that
                // uses any of the three.
                skipped.push_back("bone shear and transform modes");
                break;
            }
        }
    }
    return true;
}

// The result is a position in data->bones, or -1. readBones refuses empty names, so the "" that
// getString gives for a missing "target" or "bone" is never found, and callers need no separate
// test for an absent key.
int Reader::findBone(const std::string& name) const {
    auto it = boneIndex.find(name);
    return it == boneIndex.end() ? -1 : it->second;
}

int Reader::findSlot(const std::string& name) const {
    auto it = slotIndex.find(name);
    return it == slotIndex.end() ? -1 : it->second;
}

bool Reader::readSkeleton(const Value& root) {
    if (!root.IsObject()) return fail("the top level is not an object");
    if (const Value* info = member(root, "skeleton")) {
        data->hash = getString(*info, "hash", "");
        data->version = getString(*info, "spine", "");
        data->width = getFloat(*info, "width", 0.0f);
        data->height = getFloat(*info, "height", 0.0f);
    }
    if (!checkGeneration(root)) return false;
    // A section that is absent leaves its list empty and is no error. Bones, IK constraints and
    // slots can end the read; the three sections after them return nothing and can only skip.
    if (const Value* bones = member(root, "bones"); bones && !readBones(*bones)) return false;
    if (const Value* ik = member(root, "ik"); ik && !readIk(*ik)) return false;
    if (const Value* slots = member(root, "slots"); slots && !readSlots(*slots)) return false;
    if (const Value* skins = member(root, "skins")) readSkins(*skins);
    if (const Value* events = member(root, "events")) readEvents(*events);
    if (const Value* animations = member(root, "animations")) readAnimations(*animations);
    return true;
}

bool Reader::readBones(const Value& bones) {
    if (!bones.IsArray()) return fail("\"bones\" is not an array");
    for (const Value& map : bones.GetArray()) {
        std::string name = getString(map, "name", "");
        if (!map.IsObject() || name.empty()) return fail("a bone has no name");
        auto bone = std::make_unique<BoneData>();
        bone->name = name;
        // The index equals the position the bone is about to take in data->bones. Look-ups through
        // boneIndex depend on this, as do the bone indices in weighted meshes.
        bone->index = static_cast<int>(data->bones.size());
        if (const Value* parent = member(map, "parent"); parent && !parent->IsNull()) {
            // Only bones already read can be found, so a child listed before its parent fails the
            // read. A bone's own name is registered at the end of its turn, so it cannot become
            // its own parent either. Parent chains therefore have no cycles, and the upward walk
            // in readIk ends.
            int index = parent->IsString() ? findBone(parent->GetString()) : -1;
            if (index < 0) return fail("parent bone not found for bone " + name);
            bone->parent = data->bones[index].get();
        }
        bone->length = getFloat(map, "length", 0.0f) * scale;
        bone->x = getFloat(map, "x", 0.0f) * scale;
        bone->y = getFloat(map, "y", 0.0f) * scale;
        bone->rotation = getFloat(map, "rotation", 0.0f);
        bone->scaleX = getFloat(map, "scaleX", 1.0f);
        bone->scaleY = getFloat(map, "scaleY", 1.0f);
        bone->inheritScale = getBool(map, "inheritScale", true);
        bone->inheritRotation = getBool(map, "inheritRotation", true);
        bone->flipX = getBool(map, "flipX", false);
        bone->flipY = getBool(map, "flipY", false);
        boneIndex.emplace(name, bone->index);  // the first bone of a name wins look-ups
        data->bones.push_back(std::move(bone));
    }
    return true;
}

bool Reader::readIk(const Value& ik) {
    if (!ik.IsArray()) return fail("\"ik\" is not an array");
    for (const Value& map : ik.GetArray()) {
        std::string name = getString(map, "name", "");
        if (!map.IsObject() || name.empty()) return fail("an IK constraint has no name");
        const Value* bones = member(map, "bones");
        if (!bones || !bones->IsArray() || bones->Size() < 1 || bones->Size() > 2) {
            return fail("IK constraint " + name + " needs one or two bones");
        }
        auto constraint = std::make_unique<IkConstraintData>();
        constraint->name = name;
        for (const Value& boneName : bones->GetArray()) {
            int index = boneName.IsString() ? findBone(boneName.GetString()) : -1;
            if (index < 0) return fail("bone not found for IK constraint " + name);
            constraint->bones.push_back(data->bones[index].get());
        }
        int target = findBone(getString(map, "target", ""));
        if (target < 0) return fail("target bone not found for IK constraint " + name);
        constraint->target = data->bones[target].get();
        if (constraint->bones.size() == 2) {
            // The child must hang below the parent, or bending one cannot move the other.
            const BoneData* up = constraint->bones[1]->parent;
            while (up && up != constraint->bones[0]) up = up->parent;
            // `up` is null when the walk went past a root without meeting the first bone. Since
            // the walk starts at the parent, naming the same bone twice is refused as well.
            if (!up) return fail("IK constraint " + name + ": the second bone is not below the first");
        }
        constraint->bendDirection = getBool(map, "bendPositive", true) ? 1 : -1;
        constraint->mix = getFloat(map, "mix", 1.0f);
        // The size before the push is the position the constraint is about to get. emplace does
        // not overwrite, so with duplicate names the first keeps the look-up.
        ikIndex.emplace(name, static_cast<int>(data->ikConstraints.size()));
        data->ikConstraints.push_back(std::move(constraint));
    }
    return true;
}

bool Reader::readSlots(const Value& slots) {
    if (!slots.IsArray()) return fail("\"slots\" is not an array");
    for (const Value& map : slots.GetArray()) {
        std::string name = getString(map, "name", "");
        if (!map.IsObject() || name.empty()) return fail("a slot has no name");
        int bone = findBone(getString(map, "bone", ""));
        if (bone < 0) return fail("bone not found for slot " + name);
        auto slot = std::make_unique<SlotData>();
        slot->name = name;
        slot->index = static_cast<int>(data->slots.size());
        slot->bone = data->bones[bone].get();
        if (const Value* color = member(map, "color")) {
            float rgba[4];
            // A colour that cannot be parsed leaves the slot at its default opaque white and costs
            // a note, not the read.
            if (parseColor(*color, rgba)) {
                slot->r = rgba[0];
                slot->g = rgba[1];
                slot->b = rgba[2];
                slot->a = rgba[3];
            } else {
                skip("colour of slot " + name + " (not rrggbbaa)");
            }
        }
        slot->attachmentName = getString(map, "attachment", "");
        if (getBool(map, "additive", false)) slot->blendMode = BlendMode::Additive;
        // Read after the boolean so that it takes precedence: "additive": true together with
        // "blend": "multiply" ends as Multiply.
        std::string blend = getString(map, "blend", "");
        if (blend == "additive")
            slot->blendMode = BlendMode::Additive;
        else if (blend == "multiply")
            slot->blendMode = BlendMode::Multiply;
        else if (blend == "screen")
            slot->blendMode = BlendMode::Screen;
        // The map gives the first slot of a name, while data->slots keeps every one, so the
        // indices stay equal to the positions.
        slotIndex.emplace(name, slot->index);
        data->slots.push_back(std::move(slot));
    }
    return true;
}

void Reader::readSkins(const Value& skins) {
    // In this layout the member's name is the skin's name and its value is directly the map from
    // slot names to attachments.
    if (skins.IsObject()) {
        for (const auto& skin : skins.GetObject()) {
            readSkin(std::string(skin.name.GetString(), skin.name.GetStringLength()), skin.value);
        }
    } else if (skins.IsArray()) {
        // The later layout: a list of {"name", "attachments"}.
        for (const Value& skin : skins.GetArray()) {
            std::string name = getString(skin, "name", "");
            const Value* attachments = member(skin, "attachments");
            if (name.empty()) {
                skip("a skin without a name");
                continue;
            }
            // A skin without attachments is still created, from an empty object, so that findSkin
            // can find it by name.
            if (attachments)
                readSkin(name, *attachments);
            else
                readSkin(name, Value(rapidjson::kObjectType));
        }
    } else {
        skip("\"skins\" (neither an object nor an array)");
    }
}

// Expects an object of slot names, each holding an object of attachments by key. Slots must have
// been read before, as findSlot turns each name into the index under which the skin files its
// attachments. An unknown slot costs only its own entries, not the skin.
void Reader::readSkin(const std::string& name, const Value& slots) {
    if (!slots.IsObject()) {
        skip("skin " + name + " (not an object)");
        return;
    }
    if (data->findSkin(name)) {
        skip("second skin named " + name);
        return;
    }
    auto skin = std::make_unique<Skin>(name);
    for (const auto& slotEntry : slots.GetObject()) {
        std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
        int slot = findSlot(slotName);
        if (slot < 0) {
            skip("attachments of unknown slot " + slotName + " in skin " + name);
            continue;
        }
        if (!slotEntry.value.IsObject()) {
            skip("attachments of slot " + slotName + " in skin " + name + " (not an object)");
            continue;
        }
        for (const auto& attachmentEntry : slotEntry.value.GetObject()) {
            readAttachment(*skin, slot,
                           std::string(attachmentEntry.name.GetString(), attachmentEntry.name.GetStringLength()),
                           attachmentEntry.value);
        }
    }
    // Taken before the move below, which empties `skin`. The Skin object itself stays where it is
    // on the heap, so the pointer remains valid for as long as data->skins holds it.
    if (name == "default") data->defaultSkin = skin.get();
    data->skins.push_back(std::move(skin));
}

namespace {

// The caller fills `rgba` with its default beforehand; a missing or malformed colour leaves those
// values in place.
void readAttachmentColor(Reader& reader, const Value& map, const std::string& name, float* rgba) {
    const Value* color = member(map, "color");
    if (color && !parseColor(*color, rgba)) reader.skip("colour of attachment " + name + " (not rrggbbaa)");
}

// Triangles as 16-bit indices below `vertexCount`; false when any is not.
bool readTriangles(const Value& map, int vertexCount, std::vector<uint16_t>* out) {
    const Value* triangles = member(map, "triangles");
    if (!triangles || !triangles->IsArray() || triangles->Size() % 3 != 0) return false;
    out->reserve(triangles->Size());
    for (const Value& item : triangles->GetArray()) {
        if (!item.IsNumber()) return false;
        double index = item.GetDouble();
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // too. With four vertices 0 to 3 pass, while 4, -1 and 2.5 make the whole mesh unusable.
        if (!(index >= 0 && index < vertexCount) || index != std::floor(index)) return false;
        // Cannot lose bits: readMeshCommon allows at most 65536 vertices, so the largest index is
        // 65535.
        out->push_back(static_cast<uint16_t>(index));
    }
    return true;
}

// More lenient than readTriangles: a missing list gives no edges and an entry that is not a number
// is left out, without rejecting the mesh.
std::vector<int> readEdges(const Value& map) {
    std::vector<int> edges;
    const Value* v = member(map, "edges");
    if (!v || !v->IsArray()) return edges;
    for (const Value& item : v->GetArray()) {
        if (item.IsNumber()) edges.push_back(toInt(item.GetDouble()));
    }
    return edges;
}

// Mesh data shared by both mesh kinds; false when the uvs or triangles are unusable.
bool readMeshCommon(Reader& reader, const Value& map, const std::string& name, MeshAttachmentBase& mesh,
                    const std::vector<float>& uvs) {
    int vertexCount = static_cast<int>(uvs.size() / 2);
    // An odd count would leave a vertex with half a uv pair, and beyond 65536 vertices the 16-bit
    // triangle indices could not reach them all.
    if (uvs.size() % 2 != 0 || vertexCount > 65536) return false;
    std::vector<uint16_t> triangles;
    if (!readTriangles(map, vertexCount, &triangles)) return false;
    mesh.setRegionUVs(uvs);
    mesh.updateUVs();
    mesh.setTriangles(std::move(triangles));
    int hull = getInt(map, "hull", 0);
    // The file counts hull vertices, the mesh counts their coordinates: a hull of 4 is stored as
    // 8. A negative value, or one above the vertex count, becomes 0.
    mesh.setHullLength(hull >= 0 && hull <= vertexCount ? hull * 2 : 0);
    mesh.setEdges(readEdges(map));
    mesh.setWidth(getFloat(map, "width", 0.0f) * reader.scale);
    mesh.setHeight(getFloat(map, "height", 0.0f) * reader.scale);
    float rgba[4] = {1, 1, 1, 1};
    readAttachmentColor(reader, map, name, rgba);
    mesh.setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

// Weighted vertices: per vertex a bone count, then (bone index, x, y, weight) per bone.
bool readWeights(const std::vector<float>& raw, size_t boneCount, float scale, int vertexCount, std::vector<int>* bones,
                 std::vector<float>* weights) {
    int vertices = 0;
    // There is no step in the loop header, because records differ in length: i moves by one for
    // the count and by four for each bone. At scale 2, the values 2, 0, 1, 1, 0.5, 1, 2, 2, 0.5
    // are one vertex, giving bones 2, 0, 1 and weights 2, 2, 0.5, 4, 4, 0.5.
    for (size_t i = 0; i < raw.size();) {
        float countValue = raw[i++];
        // Bounded before the conversion: a count beyond what size_t holds has no defined value.
        if (!(countValue >= 0) || countValue != std::floor(countValue) ||
            countValue > static_cast<float>((raw.size() - i) / 4))
            return false;
        size_t count = static_cast<size_t>(countValue);
        // Repeated in whole numbers, because the float bound above can be rounded up for a very
        // long list. Only this exact test keeps the four reads per bone inside `raw`.
        if (count > (raw.size() - i) / 4) return false;
        bones->push_back(static_cast<int>(count));
        for (size_t b = 0; b < count; ++b, i += 4) {
            float index = raw[i];
            // Refuses indices that are fractional or at or beyond the number of bones read, so
            // that each index stored names an existing entry of data->bones.
            if (!(index >= 0) || index >= static_cast<float>(boneCount) || index != std::floor(index)) return false;
            bones->push_back(static_cast<int>(index));
            weights->push_back(raw[i + 1] * scale);
            weights->push_back(raw[i + 2] * scale);
            // Only the position is a length; the weight is a proportion and stays unscaled.
            weights->push_back(raw[i + 3]);
        }
        ++vertices;
    }
    // The records carry no total of their own, so the number found is compared with the number of
    // uv pairs.
    return vertices == vertexCount;
}

}  // namespace

// Each kind is built and filled completely before addAttachment hands it to the skin, so an early
// return leaves nothing half-read behind. A failure costs this one attachment and a note saying
// where it was.
void Reader::readAttachment(Skin& skin, int slot, const std::string& key, const Value& map) {
    // Only built when something is skipped.
    auto where = [&] { return key + " in slot " + data->slots[slot]->name + " of skin " + skin.getName(); };
    if (!map.IsObject()) {
        skip("attachment " + where() + " (not an object)");
        return;
    }
    // The defaults form a chain: the name falls back to the key and the path to the name, so an
    // empty object under "head" is a region with the picture path "head". The skin files the
    // attachment under the key even when the name differs.
    std::string name = getString(map, "name", key);
    std::string path = getString(map, "path", name);
    std::string type = getString(map, "type", "region");

    if (type == "region") {
        auto region = loader->newRegionAttachment(&skin, name, path);
        if (!region) {
            skip("attachment " + where() + " (no picture at " + path + ")");
            return;
        }
        region->setX(getFloat(map, "x", 0.0f) * scale);
        region->setY(getFloat(map, "y", 0.0f) * scale);
        region->setScaleX(getFloat(map, "scaleX", 1.0f));
        region->setScaleY(getFloat(map, "scaleY", 1.0f));
        region->setRotation(getFloat(map, "rotation", 0.0f));
        // The default size is scaled like a given one: without "width", a scale of 0.5 yields 16.
        region->setWidth(getFloat(map, "width", 32.0f) * scale);
        region->setHeight(getFloat(map, "height", 32.0f) * scale);
        float rgba[4] = {1, 1, 1, 1};
        readAttachmentColor(*this, map, name, rgba);
        region->setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        // Takes no arguments, so it has to follow the setters above to see their values.
        region->updateOffset();
        skin.addAttachment(slot, key, std::move(region));
        return;
    }
    if (type == "boundingbox") {
        std::vector<float> vertices;
        // Coordinates come in x, y pairs, so an odd count is refused. A missing "vertices" counts
        // as an empty list and passes.
        if (!getFloats(map, "vertices", scale, &vertices) || vertices.size() % 2 != 0) {
            skip("bounding box " + where() + " (bad vertices)");
            return;
        }
        auto box = loader->newBoundingBoxAttachment(&skin, name);
        if (!box) {
            skip("bounding box " + where());
            return;
        }
        box->setVertices(std::move(vertices));
        skin.addAttachment(slot, key, std::move(box));
        return;
    }
    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        std::vector<float> uvs, vertices;
        // Both are read at scale 1. Texture coordinates are not lengths, and weighted vertices mix
        // bone counts and indices with the positions, which a scale would corrupt. The scale is
        // applied later, to the plain vertices below or to the positions in readWeights.
        if (!getFloats(map, "uvs", 1.0f, &uvs) || !getFloats(map, "vertices", 1.0f, &vertices)) {
            skip("mesh " + where() + " (uvs or vertices are not numbers)");
            return;
        }
        // A plain mesh has one (x, y) per uv pair; anything else is weighted.
        bool weighted = type != "mesh" || vertices.size() != uvs.size();
        // With 4 uv pairs, a plain mesh has 8 vertex values. A weighted one needs at least 5 per
        // vertex when each has a bone, so 20 or more, and the sizes cannot coincide.
        if (!weighted) {
            auto mesh = loader->newMeshAttachment(&skin, name, path);
            if (!mesh) {
                skip("mesh " + where() + " (no picture at " + path + ")");
                return;
            }
            if (!readMeshCommon(*this, map, name, *mesh, uvs)) {
                skip("mesh " + where() + " (bad uvs or triangles)");
                return;
            }
            // Multiplied as double and clamped by toFloat, so a large scale yields FLT_MAX at most
            // and not infinity.
            for (float& v : vertices) v = toFloat(static_cast<double>(v) * scale);
            mesh->setVertices(std::move(vertices));
            skin.addAttachment(slot, key, std::move(mesh));
            return;
        }
        std::vector<int> bones;
        std::vector<float> weights;
        // The weights are checked before the loader is asked for a mesh, so bad data is reported
        // as such even when the picture is missing too.
        if (!readWeights(vertices, data->bones.size(), scale, static_cast<int>(uvs.size() / 2), &bones, &weights)) {
            skip("weighted mesh " + where() + " (bad vertex weights)");
            return;
        }
        auto mesh = loader->newSkinnedMeshAttachment(&skin, name, path);
        if (!mesh) {
            skip("weighted mesh " + where() + " (no picture at " + path + ")");
            return;
        }
        if (!readMeshCommon(*this, map, name, *mesh, uvs)) {
            skip("weighted mesh " + where() + " (bad uvs or triangles)");
            return;
        }
        mesh->setWeightedVertices(std::move(bones), std::move(weights));
        skin.addAttachment(slot, key, std::move(mesh));
        return;
    }
    skip("attachment " + where() + " of unknown type " + type);
}

void Reader::readEvents(const Value& events) {
    if (!events.IsObject()) {
        skip("\"events\" (not an object)");
        return;
    }
    for (const auto& entry : events.GetObject()) {
        auto event = std::make_unique<EventData>();
        event->name.assign(entry.name.GetString(), entry.name.GetStringLength());
        // Names are unique in data->events: the first event of a name is kept and later ones are
        // passed over.
        if (data->findEvent(event->name)) continue;
        event->intValue = getInt(entry.value, "int", 0);
        event->floatValue = getFloat(entry.value, "float", 0.0f);
        event->stringValue = getString(entry.value, "string", "");
        data->events.push_back(std::move(event));
    }
}

void Reader::readAnimations(const Value& animations) {
    if (!animations.IsObject()) {
        skip("\"animations\" (not an object)");
        return;
    }
    for (const auto& entry : animations.GetObject()) {
        std::string name(entry.name.GetString(), entry.name.GetStringLength());
        if (data->findAnimation(name)) {
            skip("second animation named " + name);
            continue;
        }
        if (!entry.value.IsObject()) {
            skip("animation " + name + " (not an object)");
            continue;
        }
        // Stored unchecked, while findAnimation calls getName() on each entry, so readAnimation
        // must not return null.
        data->animations.push_back(readAnimation(name, entry.value));
    }
}

// One line for a 3.x file: its version and what of it is not shown.
void warnLaterGeneration(const SkeletonData& data, const std::vector<std::string>& skipped, const std::string& source) {
    // Puts a space before the source only when there is one, since text read from memory has no
    // path to name.
    const char* from = source.empty() ? "" : " ";
    if (skipped.empty()) {
        ENGINE_LOGW(kTag, "skeleton%s%s is version %s, read as 2.x: every part it uses was understood", from,
                    source.c_str(), data.version.c_str());
        return;
    }
    constexpr size_t kNamed = 6;
    std::string list;
    for (size_t i = 0; i < skipped.size() && i < kNamed; ++i) list += (i ? "; " : "") + skipped[i];
    // Keeps the message to one readable line: with 8 entries, the first six are listed, followed
    // by "and 2 more".
    if (skipped.size() > kNamed) list += "; and " + std::to_string(skipped.size() - kNamed) + " more";
    ENGINE_LOGW(kTag, "skeleton%s%s is version %s, read as 2.x: it cannot show %s", from, source.c_str(),
                data.version.c_str(), list.c_str());
}

}  // namespace json

std::unique_ptr<SkeletonJson> SkeletonJson::create(const Atlas* atlas) {
    if (!atlas) {
        ENGINE_LOGW(json::kTag, "skeleton reader needs an atlas");
        return nullptr;
    }
    auto loader = std::make_unique<AtlasAttachmentLoader>(atlas);
    auto reader = std::make_unique<SkeletonJson>(loader.get());
    // The reader was built on the raw pointer and now takes ownership as well. Moving the
    // unique_ptr does not move the loader, so _loader stays valid for the reader's lifetime.
    reader->_ownedLoader = std::move(loader);
    return reader;
}

// A null loader is accepted here; read() reports it as an error instead.
SkeletonJson::SkeletonJson(AttachmentLoader* loader) : _loader(loader) {}

// Defined here, where AttachmentLoader is complete, because the header only forward-declares it
// and _ownedLoader has to destroy one.
SkeletonJson::~SkeletonJson() = default;

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view text) {
    return read(text, "");
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    // readFile is given _error to describe the failure, so getError() works for this path although
    // read() is not reached.
    if (!FileUtils::getInstance()->readFile(path, file_limits::kSkeleton, &bytes, &_error)) {
        ENGINE_LOGW(json::kTag, "skeleton data not read: %s", _error.c_str());
        return nullptr;
    }
    // The view borrows `bytes`, which lives until read() has returned.
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

std::unique_ptr<SkeletonData> SkeletonJson::read(std::string_view text, const std::string& source) {
    // Drops the message of an earlier failed read, so that after a success getError() is empty.
    _error.clear();
    auto data = std::make_unique<SkeletonData>();
    rapidjson::Document document;
    // Iterative: nesting depth in the input must not become recursion depth here.
    document
        .Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag>(
            text.data(), text.size());
    if (document.HasParseError()) {
        _error = std::string("not JSON at offset ") + std::to_string(document.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(document.GetParseError());
    } else if (!_loader) {
        _error = "no attachment loader";
    } else {
        // Made anew for each read, so names from one skeleton cannot resolve in the next. The
        // scale is copied here, so setScale() affects only reads that start after it.
        json::Reader reader;
        reader.loader = _loader;
        reader.scale = _scale;
        reader.data = data.get();
        if (reader.readSkeleton(document)) {
            // Only 3.x files get the summary; for the others, skipped elements show up just in the
            // lines skip() writes.
            if (json::declaredMajorVersion(data->version) == 3)
                json::warnLaterGeneration(*data, reader.skipped, source);
            return data;
        }
        _error = reader.error;
    }
    // All three kinds of failure arrive here with _error set, which gives one log line for each
    // failed read. The partly filled data is destroyed on return.
    ENGINE_LOGW(json::kTag, "skeleton data not read%s%s: %s", source.empty() ? "" : " from ", source.c_str(),
                _error.c_str());
    return nullptr;
}

}  // namespace engine::spine
