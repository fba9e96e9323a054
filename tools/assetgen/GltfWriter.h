/*
 * Turns a Model into the text of one glTF file. write goes through boxes, nodes and animations in
 * that order, and a Builder collects the numeric data in a single byte buffer with a view and an
 * accessor for each block. The Builder returns accessor indices at once, so the JSON can refer to
 * data before the buffer itself is written out, which happens at the very end. Boxes and nodes are
 * known by their position in the model's vectors, so those indices must be valid and reordering a
 * vector means updating them. Names enter the JSON unescaped and must hold no quotes, backslashes
 * or control characters.
 */
#pragma once

// A small glTF 2.0 writer: coloured boxes placed by a node hierarchy, with node animations,
// in one ".gltf" file whose buffer is embedded as base64. Header-only and free of the
// generator's drawing libraries, so test fixtures can write models with it too.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace assetgen::gltf {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
// The default is the identity, meaning no rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// About the unit axis (x, y, z) by `degrees`.
inline Quat axisAngle(float x, float y, float z, float degrees) {
    // A quaternion holds half the angle, hence 360 instead of 180. For 90 degrees, s and w are
    // both about 0.707. An axis that is not of unit length would give a quaternion that is no pure
    // rotation.
    const float h = degrees * 3.14159265358979f / 360.0f;
    const float s = std::sin(h);
    return Quat{x * s, y * s, z * s, std::cos(h)};
}

// A box mesh: centre, size, one colour per face (+x, −x, +y, −y, +z, −z).
struct Box {
    std::string name;
    Vec3 center;
    // Full edge lengths; write halves them to reach out from the centre.
    Vec3 size{1, 1, 1};
    Rgba faces[6];
};

struct Node {
    std::string name;
    int parent = -1;  // an earlier node, or −1 for a root
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    // With -1 the node has no mesh and just passes its transform on to its children. Several nodes
    // may use the same box.
    int mesh = -1;  // index into the boxes
};

// Moves one node. If both value lists are filled, they become two glTF channels that share one set
// of times.
struct Channel {
    int node = 0;
    // Needs at least one entry, because the smallest and largest time are written to the file.
    std::vector<float> times;  // seconds, increasing
    std::vector<Quat> rotations;  // one per time, or empty
    // One per time as well, or empty to leave the node's own translation alone.
    std::vector<Vec3> translations;
};

struct Animation {
    std::string name;
    std::vector<Channel> channels;
};

struct Model {
    std::vector<Box> boxes;
    std::vector<Node> nodes;
    std::vector<Animation> animations;
};

namespace detail {

inline std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* const table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three bytes, each giving four characters: 4 bytes need 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b0 = bytes[i];
        // Bytes past the end count as zero, and their characters are replaced by '=' below. The
        // two bytes "Ma" become "TWE=".
        const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[v & 63] : '=';
    }
    return out;
}

inline std::string number(float v) {
    char text[32];
    // Six significant digits, so 0.70710678 is written as 0.707107; the buffer data keeps the full
    // float. The value must be finite and the C locale must use a decimal point, or the result is
    // not valid JSON.
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
    return text;
}

// Gathers the binary data and describes it. Its three JSON strings have to be taken after the last
// floats or indices call, since they show the state at that moment.
class Builder {
public:
    // Appends floats (4-aligned) and returns the accessor index.
    int floats(const std::vector<float>& values, int components, const char* type, bool minMax, int target) {
        // Padding comes before the offset is read, so that the offset is the aligned one.
        align();
        const size_t offset = _bytes.size();
        const size_t size = values.size() * sizeof(float);
        _bytes.resize(offset + size);
        // Copied in the machine's own byte order. glTF data is little-endian, so this relies on a
        // little-endian machine.
        std::memcpy(_bytes.data() + offset, values.data(), size);
        std::string extra;
        if (minMax) {
            std::vector<float> lo(static_cast<size_t>(components), 1e30f), hi(static_cast<size_t>(components), -1e30f);
            for (size_t i = 0; i < values.size(); ++i) {
                // Values are interleaved, so the remainder picks the component: with three
                // components, value 4 is the y of the second vertex.
                const size_t c = i % static_cast<size_t>(components);
                lo[c] = std::fmin(lo[c], values[i]);
                hi[c] = std::fmax(hi[c], values[i]);
            }
            extra = ",\"min\":" + list(lo) + ",\"max\":" + list(hi);
        }
        // The count is in elements, not floats: 72 floats of VEC3 make 24.
        return accessor(offset, size, 5126, values.size() / static_cast<size_t>(components), type, extra, target);
    }
    // Indices are 16-bit, which is ample for the 24 vertices of a box.
    int indices(const std::vector<uint16_t>& values) {
        align();
        const size_t offset = _bytes.size();
        const size_t size = values.size() * sizeof(uint16_t);
        _bytes.resize(offset + size);
        std::memcpy(_bytes.data() + offset, values.data(), size);
        return accessor(offset, size, 5123, values.size(), "SCALAR", "", 34963);
    }
    std::string bufferViewsJson() const { return "[" + join(_views) + "]"; }
    std::string accessorsJson() const { return "[" + join(_accessors) + "]"; }
    std::string bufferJson() const {
        // The length is that of the raw bytes, not of the longer base64 text.
        return "[{\"byteLength\":" + std::to_string(_bytes.size()) +
               ",\"uri\":\"data:application/octet-stream;base64," + base64(_bytes) + "\"}]";
    }

    static std::string list(const std::vector<float>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + number(v[i]);
        return s + "]";
    }
    static std::string join(const std::vector<std::string>& parts) {
        std::string s;
        for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
        return s;
    }

private:
    // glTF wants offsets that are multiples of the component size, and four bytes suit both floats
    // and 16-bit indices. A buffer of 6 bytes gets two zeros.
    void align() {
        while (_bytes.size() % 4) _bytes.push_back(0);
    }
    int accessor(size_t offset, size_t size, int componentType, size_t count, const char* type,
                 const std::string& extra, int target) {
        std::string view = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                           ",\"byteLength\":" + std::to_string(size);
        // Vertex and index data name a target; animation data passes 0 and leaves it out.
        if (target) view += ",\"target\":" + std::to_string(target);
        // The view goes in first, so size() - 1 below is its index. Each accessor has its own
        // view, which keeps the two lists in step.
        _views.push_back(view + "}");
        _accessors.push_back("{\"bufferView\":" + std::to_string(_views.size() - 1) +
                             ",\"componentType\":" + std::to_string(componentType) +
                             ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}");
        return static_cast<int>(_accessors.size() - 1);
    }

    std::vector<uint8_t> _bytes;
    std::vector<std::string> _views;
    std::vector<std::string> _accessors;
};

}  // namespace detail

// The text of the .gltf file.
inline std::string write(const Model& model) {
    // One builder serves the whole model, so all data lands in buffer 0, the index that each view
    // names.
    detail::Builder b;
    std::vector<std::string> meshes;
    for (const Box& box : model.boxes) {
        std::vector<float> positions, normals, colors, uvs;
        std::vector<uint16_t> indices;
        const float hx = box.size.x / 2, hy = box.size.y / 2, hz = box.size.z / 2;
        // Each face: normal axis, sign, and the two in-plane axes (counter-clockwise seen
        // from outside).
        for (int f = 0; f < 6; ++f) {
            // Faces pair up by axis, even ones positive: f = 3 gives axis 1 and sign -1, the -y
            // face. This has to match the order of Box::faces.
            const int axis = f / 2;
            const float sign = f % 2 == 0 ? 1.0f : -1.0f;
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            // Taking the axes in cyclic order makes u cross v point along the positive axis; for y
            // they are z and x.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float half[3] = {hx, hy, hz};
            const float c[3] = {box.center.x, box.center.y, box.center.z};
            // Vertices already in this box, so the faces start at 0, 4, 8 and so on up to 20.
            // Corners are not shared between faces because normals and colours differ.
            const uint16_t first = static_cast<uint16_t>(positions.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                float p[3];
                p[axis] = c[axis] + sign * half[axis];
                // On negative faces the sign mirrors u, which keeps the corners counter-clockwise
                // from outside. Without it those three faces would point inwards and could be
                // culled.
                p[u] = c[u] + k[0] * half[u] * sign;
                p[v] = c[v] + k[1] * half[v];
                positions.insert(positions.end(), {p[0], p[1], p[2]});
                normals.insert(normals.end(), {n[0], n[1], n[2]});
                colors.insert(colors.end(), {box.faces[f].r, box.faces[f].g, box.faces[f].b, box.faces[f].a});
                // Maps -1..1 to 0..1 and flips the second coordinate, because glTF textures start
                // at the top: corner (-1, -1) gets (0, 1).
                uvs.insert(uvs.end(), {(k[0] + 1) / 2, (1 - k[1]) / 2});
            }
            // Splits the face along one diagonal into corners 0, 1, 2 and 0, 2, 3, both keeping
            // the winding.
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first,
                                           uint16_t(first + 2), uint16_t(first + 3)});
        }
        // glTF requires bounds for positions, so this is the one vertex attribute that asks for
        // them.
        const int pos = b.floats(positions, 3, "VEC3", true, 34962);
        const int nrm = b.floats(normals, 3, "VEC3", false, 34962);
        const int col = b.floats(colors, 4, "VEC4", false, 34962);
        const int tex = b.floats(uvs, 2, "VEC2", false, 34962);
        const int idx = b.indices(indices);
        // Meshes are added in box order, so Node::mesh can be written out as the mesh index
        // unchanged.
        meshes.push_back("{\"name\":\"" + box.name + "\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                         std::to_string(pos) + ",\"NORMAL\":" + std::to_string(nrm) + ",\"COLOR_0\":" +
                         std::to_string(col) + ",\"TEXCOORD_0\":" + std::to_string(tex) +
                         "},\"indices\":" + std::to_string(idx) + ",\"material\":0}]}");
    }

    std::vector<std::string> nodes;
    std::vector<std::string> roots;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Node& n = model.nodes[i];
        std::string json = "{\"name\":\"" + n.name + "\",\"translation\":" +
                           detail::Builder::list({n.translation.x, n.translation.y, n.translation.z}) +
                           ",\"rotation\":" +
                           detail::Builder::list({n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w}) +
                           ",\"scale\":" + detail::Builder::list({n.scale.x, n.scale.y, n.scale.z});
        if (n.mesh >= 0) json += ",\"mesh\":" + std::to_string(n.mesh);
        std::vector<std::string> children;
        // Node stores its parent but glTF stores children, so the list is rebuilt by a search
        // through all nodes. If nodes 1 and 2 have parent 0, node 0 gets [1,2].
        for (size_t j = 0; j < model.nodes.size(); ++j)
            if (model.nodes[j].parent == static_cast<int>(i)) children.push_back(std::to_string(j));
        // glTF does not allow an empty children array, so a leaf has none.
        if (!children.empty()) json += ",\"children\":[" + detail::Builder::join(children) + "]";
        nodes.push_back(json + "}");
        if (n.parent < 0) roots.push_back(std::to_string(i));
    }

    std::vector<std::string> animations;
    for (const Animation& a : model.animations) {
        std::vector<std::string> samplers, channels;
        for (const Channel& c : a.channels) {
            // glTF requires bounds on key times, and both value lists of the channel reuse this
            // accessor.
            const int times = b.floats(c.times, 1, "SCALAR", true, 0);
            auto add = [&](const std::vector<float>& values, int components, const char* type, const char* path) {
                const int out = b.floats(values, components, type, false, 0);
                samplers.push_back("{\"input\":" + std::to_string(times) + ",\"output\":" + std::to_string(out) +
                                   ",\"interpolation\":\"LINEAR\"}");
                // Sampler numbers start again at 0 in each animation. A node with both rotation
                // and translation as its first channel uses samplers 0 and 1.
                channels.push_back("{\"sampler\":" + std::to_string(samplers.size() - 1) +
                                   ",\"target\":{\"node\":" + std::to_string(c.node) + ",\"path\":\"" + path + "\"}}");
            };
            if (!c.rotations.empty()) {
                std::vector<float> v;
                // Components go out as x, y, z, w, the order glTF expects.
                for (const Quat& q : c.rotations) v.insert(v.end(), {q.x, q.y, q.z, q.w});
                add(v, 4, "VEC4", "rotation");
            }
            if (!c.translations.empty()) {
                std::vector<float> v;
                for (const Vec3& t : c.translations) v.insert(v.end(), {t.x, t.y, t.z});
                add(v, 3, "VEC3", "translation");
            }
        }
        animations.push_back("{\"name\":\"" + a.name + "\",\"samplers\":[" + detail::Builder::join(samplers) +
                             "],\"channels\":[" + detail::Builder::join(channels) + "]}");
    }

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"assetgen\"},\"scene\":0,";
    json += "\"scenes\":[{\"nodes\":[" + detail::Builder::join(roots) + "]}],";
    json += "\"nodes\":[" + detail::Builder::join(nodes) + "],";
    json += "\"meshes\":[" + detail::Builder::join(meshes) + "],";
    // The base colour is white because it is multiplied with the vertex colours, which then show
    // unchanged. No metal and full roughness give a matt surface.
    json += "\"materials\":[{\"name\":\"paint\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,1],"
            "\"metallicFactor\":0,\"roughnessFactor\":1}}],";
    // Left out when there are none, since glTF does not allow an empty array here.
    if (!animations.empty()) json += "\"animations\":[" + detail::Builder::join(animations) + "],";
    // Taken from the builder last, when the boxes and animations have added all their data.
    json += "\"accessors\":" + b.accessorsJson() + ",\"bufferViews\":" + b.bufferViewsJson() +
            ",\"buffers\":" + b.bufferJson() + "}\n";
    return json;
}

}  // namespace assetgen::gltf
