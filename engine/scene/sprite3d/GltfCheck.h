#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// The structure of a glTF 2.0 asset checked before the import library sees it: the version,
// and every index from one part to another (scenes → nodes, nodes → meshes and children,
// primitives → accessors and materials, accessors → buffer views → buffers with their byte
// ranges, animations → samplers, accessors and nodes, materials → textures → images), plus the
// parts every mesh primitive and animation channel must have. The library trusts these and
// crashes on some that are out of range, so a model that fails here is refused.
//
// `data` is the .gltf text or the .glb container. False with the reason in `error`.
bool checkGltfStructure(const uint8_t* data, size_t size, std::string* error);

}  // namespace engine
