/*
 * Checks the structure of a glTF 2.0 file, given as plain JSON or as a binary container, and
 * reports the first problem found. checkGltfStructure locates the JSON text, parses it and tests
 * the version, then Checker::run walks the top-level lists. References are compared with list
 * sizes counted up front, and byte ranges with the lengths the JSON declares. The order matters:
 * buffers are checked before the views that lie in them, and views before the accessors that read
 * through them.
 */
#include "engine/scene/sprite3d/GltfCheck.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "engine/formats/Json.h"

namespace engine {

namespace {

// Member look-up by exact name (the library's reader is case-sensitive).
const JsonItem* member(const JsonItem* object, std::string_view name) {
    // Accepting null lets look-ups be nested: a gap at any level simply comes out as null. If a
    // name occurs twice, the first one is found.
    if (!object || !object->isObject()) return nullptr;
    for (const JsonItem* child = object->getChild(); child; child = child->getNext()) {
        if (child->getNameView() == name) return child;
    }
    return nullptr;
}

// A missing member or one that is not a list counts as 0, so every index into it is then refused.
size_t countOf(const JsonItem* root, std::string_view name) {
    const JsonItem* list = member(root, name);
    return list && list->isArray() ? list->getSize() : 0;
}

// Borrows the document root, which must stay alive during run(). `error` may be null when the
// caller wants no reason.
struct Checker {
    const JsonItem* root = nullptr;
    std::string* error = nullptr;

    // Returns false so that checks can be written as `condition || fail(...)`; the message is
    // written only when the condition does not hold.
    bool fail(const std::string& why) {
        if (error) *error = why;
        return false;
    }
    // A non-negative integer below `limit`.
    static bool index(const JsonItem* item, size_t limit) {
        if (!item || item->getType() != JsonType::Integer) return false;
        const int64_t v = item->asInt64(-1);
        // The sign is tested before the cast, since -1 as unsigned would be a huge number. A limit
        // of 3 accepts 0 to 2, and a limit of 0 accepts nothing.
        return v >= 0 && static_cast<uint64_t>(v) < limit;
    }
    // Absent, or an index below `limit`.
    static bool optionalIndex(const JsonItem* object, std::string_view name, size_t limit) {
        const JsonItem* item = member(object, name);
        return !item || index(item, limit);
    }
    // Tells absent from malformed: an absent member gives `fallback`, while one of the wrong type
    // gives -1. A missing byteOffset thus reads as 0, but a byteOffset written as a string is
    // refused by the callers' sign tests.
    static int64_t number(const JsonItem* object, std::string_view name, int64_t fallback) {
        const JsonItem* item = member(object, name);
        if (!item) return fallback;
        return item->getType() == JsonType::Integer ? item->asInt64(-1) : -1;
    }
    // Every element of list `name` of `root` must be an object accepted by `each`.
    template <typename Each>
    bool every(std::string_view name, Each&& each) {
        // An absent list passes. When `each` refuses an element it must have called fail() itself,
        // as no message is added here.
        const JsonItem* list = member(root, name);
        if (!list) return true;
        if (!list->isArray()) return fail(std::string(name) + " is not a list");
        for (size_t i = 0; i < list->getSize(); ++i) {
            const JsonItem* item = list->getAt(i);
            if (!item->isObject()) return fail(std::string(name) + " holds a non-object");
            if (!each(item)) return false;
        }
        return true;
    }
    // A list of indices below `limit` (absent is fine).
    static bool indexList(const JsonItem* object, std::string_view name, size_t limit) {
        const JsonItem* list = member(object, name);
        if (!list) return true;
        if (!list->isArray()) return false;
        for (size_t i = 0; i < list->getSize(); ++i)
            if (!index(list->getAt(i), limit)) return false;
        return true;
    }

    bool run() {
        // Counted once, before any list is known to be well formed; each list still gets its own
        // type check in every().
        const size_t nodes = countOf(root, "nodes"), meshes = countOf(root, "meshes");
        const size_t accessors = countOf(root, "accessors"), views = countOf(root, "bufferViews");
        const size_t buffers = countOf(root, "buffers"), materials = countOf(root, "materials");
        const size_t textures = countOf(root, "textures"), images = countOf(root, "images");
        const size_t samplers = countOf(root, "samplers"), skins = countOf(root, "skins");
        const size_t cameras = countOf(root, "cameras"), scenes = countOf(root, "scenes");

        if (!optionalIndex(root, "scene", scenes)) return fail("scene out of range");
        if (!every("scenes", [&](const JsonItem* s) { return indexList(s, "nodes", nodes) || fail("scene node"); }))
            return false;
        if (!every("nodes", [&](const JsonItem* n) {
                return (indexList(n, "children", nodes) && optionalIndex(n, "mesh", meshes) &&
                        optionalIndex(n, "skin", skins) && optionalIndex(n, "camera", cameras)) ||
                       fail("node reference out of range");
            }))
            return false;
        // The fallback of -1 makes byteLength mandatory.
        if (!every("buffers", [&](const JsonItem* b) { return number(b, "byteLength", -1) >= 0 || fail("buffer length"); }))
            return false;
        if (!every("bufferViews", [&](const JsonItem* v) {
                const JsonItem* buffer = member(v, "buffer");
                // Unlike the optional references, a missing buffer fails here, because index()
                // refuses null. Passing also proves that the buffers list exists and has this
                // entry, which the look-up of its length below relies on.
                if (!index(buffer, buffers)) return fail("buffer view without its buffer");
                const int64_t offset = number(v, "byteOffset", 0), length = number(v, "byteLength", -1);
                const int64_t total = number(member(root, "buffers")->getAt(static_cast<size_t>(buffer->asInt64())),
                                             "byteLength", -1);
                // Subtracting avoids the overflow that offset + length could cause, and offset >
                // total is tested first so the difference is not negative. With total 100 and
                // offset 40, length 60 passes and 61 fails.
                if (offset < 0 || length < 0 || offset > total || length > total - offset)
                    return fail("buffer view outside its buffer");
                return number(v, "byteStride", 0) >= 0 || fail("buffer view stride");
            }))
            return false;
        if (!every("accessors", [&](const JsonItem* a) {
                if (member(a, "sparse")) return fail("sparse accessors are not read");
                if (!optionalIndex(a, "bufferView", views)) return fail("accessor view out of range");
                const int64_t count = number(a, "count", -1), offset = number(a, "byteOffset", 0);
                if (count < 0 || offset < 0) return fail("accessor count");
                const int64_t type = number(a, "componentType", -1);
                // Bytes per component; a type outside these six gives 0 and is refused.
                const int64_t bytes = type == 5120 || type == 5121 ? 1 : type == 5122 || type == 5123 ? 2
                                      : type == 5125 || type == 5126                  ? 4
                                                                                      : 0;
                if (!bytes) return fail("accessor component type");
                const std::string_view shape = member(a, "type") ? member(a, "type")->asStringView() : "";
                // Components per element, with 0 for a missing or unknown shape.
                const int64_t components = shape == "SCALAR" ? 1 : shape == "VEC2" ? 2 : shape == "VEC3" ? 3
                                           : shape == "VEC4" || shape == "MAT2"                         ? 4
                                           : shape == "MAT3"                                            ? 9
                                           : shape == "MAT4"                                            ? 16
                                                                                                         : 0;
                if (!components) return fail("accessor type");
                const JsonItem* view = member(a, "bufferView");
                // Without a view there is no byte range to check.
                if (!view) return true;
                const JsonItem* viewItem = member(root, "bufferViews")->getAt(static_cast<size_t>(view->asInt64()));
                const int64_t length = number(viewItem, "byteLength", -1);
                int64_t stride = number(viewItem, "byteStride", 0);
                const int64_t element = bytes * components;
                // A stride of 0 or none means tightly packed elements: a VEC3 of 4-byte components
                // advances by 12.
                if (stride == 0) stride = element;
                // The last element needs only its own bytes, not a full stride: 10 elements of 12
                // bytes at stride 16 end at 9 * 16 + 12 = 156. The limits on count and stride come
                // first so that their product stays below 2^40.
                if (count > 0 && (count > (int64_t(1) << 32) || stride > 255 ||
                                  offset + (count - 1) * stride + element > length))
                    return fail("accessor outside its view");
                return true;
            }))
            return false;
        if (!every("meshes", [&](const JsonItem* m) {
                const JsonItem* primitives = member(m, "primitives");
                if (!primitives || !primitives->isArray() || primitives->getSize() == 0)
                    return fail("mesh without primitives");
                for (size_t i = 0; i < primitives->getSize(); ++i) {
                    const JsonItem* p = primitives->getAt(i);
                    const JsonItem* attributes = member(p, "attributes");
                    if (!attributes || !attributes->isObject() || !member(attributes, "POSITION"))
                        return fail("primitive without positions");
                    // Every attribute value is an accessor index, whatever the attribute is
                    // called.
                    for (const JsonItem* a = attributes->getChild(); a; a = a->getNext())
                        if (!index(a, accessors)) return fail("primitive attribute out of range");
                    if (!optionalIndex(p, "indices", accessors) || !optionalIndex(p, "material", materials))
                        return fail("primitive reference out of range");
                    if (member(p, "targets")) return fail("morph targets are not read");
                }
                return true;
            }))
            return false;
        if (!every("animations", [&](const JsonItem* a) {
                // Channels refer to the animation's own samplers, not to the top-level list of the
                // same name used by textures. When this count is 0, `list` may be null, but the
                // loop below does not run.
                const size_t own = countOf(a, "samplers");
                const JsonItem* list = member(a, "samplers");
                for (size_t i = 0; i < own; ++i) {
                    const JsonItem* s = list->getAt(i);
                    if (!index(member(s, "input"), accessors) || !index(member(s, "output"), accessors))
                        return fail("animation sampler out of range");
                }
                const JsonItem* channels = member(a, "channels");
                if (channels && !channels->isArray()) return fail("animation channels");
                for (size_t i = 0; channels && i < channels->getSize(); ++i) {
                    const JsonItem* c = channels->getAt(i);
                    const JsonItem* target = member(c, "target");
                    // Sampler, target node and path are all required, so a channel without a node
                    // is refused. Absent channels as a whole are accepted.
                    if (!index(member(c, "sampler"), own) || !target || !index(member(target, "node"), nodes) ||
                        !member(target, "path") || !member(target, "path")->isString())
                        return fail("animation channel incomplete");
                }
                return true;
            }))
            return false;
        if (!every("skins", [&](const JsonItem* s) {
                // indexList() accepts an absent list, so the presence of joints is tested
                // separately.
                return (indexList(s, "joints", nodes) && member(s, "joints") && optionalIndex(s, "skeleton", nodes) &&
                        optionalIndex(s, "inverseBindMatrices", accessors)) ||
                       fail("skin reference out of range");
            }))
            return false;
        // An absent texture is fine, and so is a null owner, which happens when a material has no
        // pbrMetallicRoughness. A reference that is present must carry a valid index.
        auto textureRef = [&](const JsonItem* owner, std::string_view name) {
            const JsonItem* ref = member(owner, name);
            return !ref || index(member(ref, "index"), textures);
        };
        if (!every("materials", [&](const JsonItem* m) {
                const JsonItem* pbr = member(m, "pbrMetallicRoughness");
                return (textureRef(pbr, "baseColorTexture") && textureRef(pbr, "metallicRoughnessTexture") &&
                        textureRef(m, "normalTexture") && textureRef(m, "occlusionTexture") &&
                        textureRef(m, "emissiveTexture")) ||
                       fail("material texture out of range");
            }))
            return false;
        if (!every("textures", [&](const JsonItem* t) {
                return (optionalIndex(t, "source", images) && optionalIndex(t, "sampler", samplers)) ||
                       fail("texture reference out of range");
            }))
            return false;
        // Only the view reference is checked; an image without one passes. As the last list, its
        // result is the result of the whole run.
        return every("images", [&](const JsonItem* i) {
            return optionalIndex(i, "bufferView", views) || fail("image view out of range");
        });
    }
};

// Assembles the bytes lowest first, as the container stores them, so the result does not depend on
// the host's byte order or on alignment.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// Returns true when every check passes, in which case `error` is left untouched.
bool checkGltfStructure(const uint8_t* data, size_t size, std::string* error) {
    auto refuse = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    // The comparison with the magic reads four bytes, so shorter input has to be turned away
    // first.
    if (!data || size < 4) return refuse("too short");
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::memcmp(data, "glTF", 4) == 0) {
        // Header (magic, version 2, total length), then the JSON chunk first.
        if (size < 20 || readU32(data + 4) != 2) return refuse("not a version 2 container");
        // The 20 bytes are the 12-byte header plus the 8-byte chunk header. total < 20 is tested
        // before total - 20 is formed, as the unsigned subtraction would wrap. A total of 120
        // allows a JSON chunk of up to 100 bytes.
        const uint32_t total = readU32(data + 8), chunk = readU32(data + 12);
        if (total > size || total < 20 || chunk > total - 20 || std::memcmp(data + 16, "JSON", 4) != 0)
            return refuse("container chunks out of range");
        text = std::string_view(reinterpret_cast<const char*>(data) + 20, chunk);
    }
    // Owns the items that the checker's root points to, so it has to outlive run().
    std::unique_ptr<JsonDocument> json = JsonDocument::create(text);
    if (!json || !json->getRoot() || !json->getRoot()->isObject()) return refuse("not a JSON object");
    const JsonItem* version = member(member(json->getRoot(), "asset"), "version");
    const std::string_view v = version ? version->asStringView() : std::string_view();
    // Any minor version of 2 passes, such as "2.0" or "2.1"; a bare "2" and a missing version do
    // not.
    if (v.size() < 2 || v[0] != '2' || v[1] != '.') return refuse("not glTF 2.0");
    Checker checker;
    checker.root = json->getRoot();
    checker.error = error;
    return checker.run();
}

}  // namespace engine
