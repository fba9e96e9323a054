#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/scene/sprite3d/Geometry3D.h"

namespace engine {

// A model as read from its file, before anything reaches GL.

// Vertex layout of every mesh: position (3), normal (3), texture coordinate (2), colour (4),
// all floats.
constexpr int kMeshVertexFloats = 12;

struct MeshData {
    std::string name;
    std::vector<float> vertices;    // kMeshVertexFloats per vertex
    std::vector<uint16_t> indices;  // triangles
    AABB box;                       // of the positions, in the mesh's own space
    int node = -1;                  // the model node that places it
    std::string textureFile;        // base colour texture next to the model, or ""
};

// A node of the model's hierarchy, its rest pose as translation, rotation and scale.
struct ModelNodeData {
    std::string name;
    int parent = -1;  // parents come before their children
    Vec3 translation;
    Quaternion rotation;
    Vec3 scale{1, 1, 1};
};

template <typename T>
struct AnimationKey {
    float time = 0.0f;  // seconds
    T value;
};

// The keys of one node; a list may be empty (that part keeps the rest pose).
struct AnimationChannel {
    std::string node;
    std::vector<AnimationKey<Vec3>> translations;
    std::vector<AnimationKey<Quaternion>> rotations;
    std::vector<AnimationKey<Vec3>> scales;
};

struct AnimationData {
    std::string name;
    float duration = 0.0f;  // seconds
    std::vector<AnimationChannel> channels;
};

struct ModelData {
    std::vector<ModelNodeData> nodes;
    std::vector<MeshData> meshes;
    std::vector<AnimationData> animations;
};

// Reads a glTF 2.0 model (".gltf" or ".glb", found through FileUtils): meshes with their
// node hierarchy and node animations. False with a log line for any other format, a missing
// or broken file, a model without triangles, or a mesh too large for 16-bit indices.
bool loadModelData(const std::string& file, ModelData* out);
// The same from bytes in memory: a ".gltf" text with embedded (data URI) buffers, or a ".glb"
// container (told apart by its magic). Files next to it cannot be reached.
bool loadModelDataFromMemory(const uint8_t* data, size_t size, ModelData* out);

}  // namespace engine
