// glTF 2.0 through the system's model-import library.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/sprite3d/GltfCheck.h"
#include "engine/scene/sprite3d/ModelData.h"

namespace engine {

namespace {

constexpr const char* kTag = "Model3D";

// The text after the last dot in lower case, so "Ship.GLB" gives "glb". Slashes are not looked at:
// "a.b/ship" gives "b/ship", which matches no accepted format. The lambda takes unsigned char
// because tolower is undefined for negative values.
std::string lowerExtension(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string ext = file.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Keeps the closing slash so that a texture name can be appended directly: "models/ship.gltf"
// gives "models/". A bare file name gives an empty folder.
std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A rate that is not above zero counts as unset, and ticks are then milliseconds: 500 ticks give
// 0.5 s, while 48 ticks at a rate of 24 give 2 s.
float seconds(double ticks, double ticksPerSecond) {
    return static_cast<float>(ticks / (ticksPerSecond > 0.0 ? ticksPerSecond : 1000.0));
}

// Fills `out` from one mesh and expects it freshly constructed, since vertices, indices and box
// are only added to. Positions stay in the mesh's own space; the node index is recorded for
// placing them later. On false `out` may be partly filled and the caller drops it.
bool readMesh(const aiMesh* mesh, const aiScene* scene, const std::string& folder, int node, MeshData* out) {
    // The primitive types are a bit mask, so a mesh that mixes lines and triangles passes here and
    // loses its other faces in the index loop.
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumVertices == 0) return false;
    // With 65535 vertices the highest index is 65534, so the narrowing to uint16_t in the index
    // loop cannot wrap.
    if (mesh->mNumVertices > 65535) {
        ENGINE_LOGW(kTag, "mesh %s has %u vertices, more than 16-bit indices reach; left out", mesh->mName.C_Str(),
                    mesh->mNumVertices);
        return false;
    }
    out->name = mesh->mName.C_Str();
    out->node = node;
    aiColor4D base(1, 1, 1, 1);
    const aiMaterial* material =
        mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
    if (material) {
        // The diffuse colour is the fallback for a material without a base colour; with neither,
        // `base` stays white and changes nothing.
        if (material->Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS) material->Get(AI_MATKEY_COLOR_DIFFUSE, base);
        aiString path;
        // The import library writes a leading '*' for a picture embedded in the model. That is no
        // file name, so such a mesh gets no texture file.
        if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length > 0 &&
            path.C_Str()[0] != '*')
            out->textureFile = folder + path.C_Str();
    }
    out->vertices.reserve(static_cast<size_t>(mesh->mNumVertices) * kMeshVertexFloats);
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        const aiVector3D& p = mesh->mVertices[i];
        // Missing attributes get neutral values (normal towards +z, texture coordinate zero,
        // white), because every vertex must fill all kMeshVertexFloats floats.
        const aiVector3D n = mesh->mNormals ? mesh->mNormals[i] : aiVector3D(0, 0, 1);
        const aiVector3D uv = mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][i] : aiVector3D(0, 0, 0);
        aiColor4D c = mesh->mColors[0] ? mesh->mColors[0][i] : aiColor4D(1, 1, 1, 1);
        // The material colour is baked into the vertices, so drawing needs no material of its own:
        // a vertex red of 0.5 under a base red of 0.8 is stored as 0.4.
        c = aiColor4D(c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a);
        // The importer flips texture rows to a lower-left origin; the engine's textures have
        // their first row at the top, as glTF does.
        const float row[kMeshVertexFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, 1.0f - uv.y, c.r, c.g, c.b, c.a};
        out->vertices.insert(out->vertices.end(), row, row + kMeshVertexFloats);
        out->box.add(Vec3(p.x, p.y, p.z));
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Triangulation leaves points and lines as faces of one or two indices. Skipping them
        // keeps the index list a whole number of triangles.
        if (face.mNumIndices != 3) continue;
        for (int k = 0; k < 3; ++k) out->indices.push_back(static_cast<uint16_t>(face.mIndices[k]));
    }
    return !out->indices.empty();
}

// Key times are sampled by binary search and the duration is what an action plays over: both
// must be finite and the times must never go back. The importer passes on whatever the buffer
// holds (a time that overflows arrives as infinity); one such key leaves an action that never
// ends, and keys out of order or not a number send the search past the last key.
template <typename T>
bool keyTimesUsable(const std::vector<AnimationKey<T>>& keys) {
    for (size_t k = 0; k < keys.size(); ++k) {
        // Equal neighbours pass, so 0, 0.5, 0.5 is usable and 0, 0.5, 0.4 is not. The finite test
        // has to be there for NaN, which the comparison alone would let through.
        if (!std::isfinite(keys[k].time) || (k > 0 && keys[k].time < keys[k - 1].time)) return false;
    }
    return true;
}

// One bad key list rejects the whole animation, not just its channel. Empty lists pass.
bool animationUsable(const AnimationData& animation) {
    if (!std::isfinite(animation.duration)) return false;
    for (const AnimationChannel& channel : animation.channels) {
        if (!keyTimesUsable(channel.translations) || !keyTimesUsable(channel.rotations) ||
            !keyTimesUsable(channel.scales))
            return false;
    }
    return true;
}

// Copies without judging; the caller runs animationUsable on the result, and so tests the float
// seconds that sampling will use. The three key lists of a channel may differ in length and in
// times.
void readAnimation(const aiAnimation* animation, AnimationData* out) {
    out->name = animation->mName.C_Str();
    const double tps = animation->mTicksPerSecond;
    out->duration = seconds(animation->mDuration, tps);
    for (unsigned c = 0; c < animation->mNumChannels; ++c) {
        const aiNodeAnim* in = animation->mChannels[c];
        AnimationChannel channel;
        // A channel is tied to its node by name, not by index; the name is looked up again each
        // time the animation is applied.
        channel.node = in->mNodeName.C_Str();
        for (unsigned k = 0; k < in->mNumPositionKeys; ++k) {
            const aiVectorKey& key = in->mPositionKeys[k];
            channel.translations.push_back({seconds(key.mTime, tps), Vec3(key.mValue.x, key.mValue.y, key.mValue.z)});
        }
        for (unsigned k = 0; k < in->mNumRotationKeys; ++k) {
            const aiQuatKey& key = in->mRotationKeys[k];
            channel.rotations.push_back(
                {seconds(key.mTime, tps), Quaternion{key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w}});
        }
        for (unsigned k = 0; k < in->mNumScalingKeys; ++k) {
            const aiVectorKey& key = in->mScalingKeys[k];
            channel.scales.push_back({seconds(key.mTime, tps), Vec3(key.mValue.x, key.mValue.y, key.mValue.z)});
        }
        out->channels.push_back(std::move(channel));
    }
}

// The scene as the engine keeps it; false when it has nothing to draw.
bool convertScene(const aiScene* scene, const std::string& folder, const std::string& name, ModelData* out) {
    // Everything is gathered here and moved to `out` at the very end, so a false return leaves the
    // caller's model as it was.
    ModelData data;
    // Depth first, parents before children.
    std::function<void(const aiNode*, int)> walk = [&](const aiNode* node, int parent) {
        ModelNodeData n;
        n.name = node->mName.C_Str();
        n.parent = parent;
        aiVector3D s, t;
        aiQuaternion r;
        // Decompose fills its arguments in the order scale, rotation, translation.
        node->mTransformation.Decompose(s, r, t);
        n.translation = Vec3(t.x, t.y, t.z);
        n.rotation = Quaternion{r.x, r.y, r.z, r.w};
        n.scale = Vec3(s.x, s.y, s.z);
        // Taken before the push, this is the slot the node is about to get. Its children are
        // walked afterwards with it as their parent, so a parent's index is always smaller than
        // its child's; the root gets 0 and the parent -1.
        const int index = static_cast<int>(data.nodes.size());
        data.nodes.push_back(n);
        // A mesh that two nodes refer to is read twice, giving two entries with the same name and
        // different nodes.
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const unsigned m = node->mMeshes[i];
            if (m >= scene->mNumMeshes) continue;
            MeshData mesh;
            if (readMesh(scene->mMeshes[m], scene, folder, index, &mesh)) data.meshes.push_back(std::move(mesh));
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i) walk(node->mChildren[i], index);
    };
    walk(scene->mRootNode, -1);
    if (data.meshes.empty()) {
        ENGINE_LOGW(kTag, "%s: no triangles to draw", name.c_str());
        return false;
    }
    // A refused animation costs only itself; the model still loads with its meshes and the
    // remaining animations.
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        AnimationData animation;
        readAnimation(scene->mAnimations[a], &animation);
        if (!animationUsable(animation)) {
            ENGINE_LOGW(kTag, "%s: animation \"%s\" has key times that are not finite and increasing; left out",
                        name.c_str(), animation.name.c_str());
            continue;
        }
        data.animations.push_back(std::move(animation));
    }
    *out = std::move(data);
    return true;
}

// Only a well-formed glTF 2.0 asset reaches the import library: given anything else it would
// try every format it knows until one claims the bytes, and it trusts a glTF asset's indices.
bool isGltf2(const uint8_t* data, size_t size, const std::string& name) {
    std::string why;
    if (checkGltfStructure(data, size, &why)) return true;
    ENGINE_LOGW(kTag, "%s: not a glTF 2.0 model that can be read (%s)", name.c_str(), why.c_str());
    return false;
}

// Triangulation splits polygons, since only triangles are kept; normals are generated only for
// meshes that bring none; validation makes the library check its own result.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_ValidateDataStructure;

// The library can return a scene marked incomplete, and the walk in convertScene starts from the
// root node without testing it.
bool usable(const aiScene* scene) {
    return scene && !(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && scene->mRootNode;
}

}  // namespace

// The cheap refusals come first: extension, then existence, then structure. The bytes are read
// here only for the structure check; the importer opens the file again by its path.
bool loadModelData(const std::string& file, ModelData* out) {
    if (!out) return false;
    const std::string ext = lowerExtension(file);
    if (ext != "gltf" && ext != "glb") {
        ENGINE_LOGW(kTag, "%s: only glTF 2.0 models (.gltf, .glb) are read", file.c_str());
        return false;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) {
        ENGINE_LOGW(kTag, "%s: no such model", file.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (!isGltf2(bytes.data(), bytes.size(), file)) return false;
    // The importer owns the scene it returns, so it must outlive the conversion, which copies
    // everything it keeps.
    Assimp::Importer importer;
    // From the file, so buffers and pictures next to it are found.
    const aiScene* scene = importer.ReadFile(path, kImportSteps);
    if (!usable(scene)) {
        ENGINE_LOGW(kTag, "%s: cannot be read (%s)", file.c_str(), importer.GetErrorString());
        return false;
    }
    // The folder comes from the resolved path, not from the name passed in, so textures are looked
    // for beside the file that was actually read.
    return convertScene(scene, folderOf(path), file, out);
}

bool loadModelDataFromMemory(const uint8_t* data, size_t size, ModelData* out) {
    if (!out || !data || size == 0 || size > 0x7fffffff) return false;
    if (!isGltf2(data, size, "model in memory")) return false;
    const bool binary = std::memcmp(data, "glTF", 4) == 0;
    Assimp::Importer importer;
    // There is no file name to take an extension from, so the container's magic chooses the format
    // hint.
    const aiScene* scene = importer.ReadFileFromMemory(data, size, kImportSteps, binary ? "glb" : "gltf");
    if (!usable(scene)) {
        ENGINE_LOGW(kTag, "model in memory cannot be read (%s)", importer.GetErrorString());
        return false;
    }
    // With an empty folder a texture name stays exactly as the model writes it.
    return convertScene(scene, std::string(), "model in memory", out);
}

}  // namespace engine
