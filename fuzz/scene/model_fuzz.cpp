// A glTF 2.0 model from bytes (text with embedded buffers, or a binary container), then its
// box in every pose its first animation reaches.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/scene/sprite3d/Animation3D.h"
#include "engine/scene/sprite3d/ModelData.h"

// The import library (a system package, not built with the sanitizers) leaks some of its
// buffers on malformed input; those reports are its own, not of the code under test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ModelData model;
    if (!engine::loadModelDataFromMemory(data, size, &model)) return 0;
    engine::AABB box;
    for (const engine::MeshData& mesh : model.meshes) {
        box.merge(mesh.box);
        for (uint16_t index : mesh.indices) {
            if (index >= mesh.vertices.size() / engine::kMeshVertexFloats) __builtin_trap();
        }
    }
    for (const engine::AnimationData& animation : model.animations) {
        for (const engine::AnimationChannel& channel : animation.channels) {
            engine::Vec3 t, s;
            engine::Quaternion r;
            for (float time = -1.0f; time <= animation.duration + 1.0f;
                 time += 0.25f + std::max(animation.duration, 0.0f) / 8.0f)
                engine::Animation3D::sample(channel, time, &t, &r, &s);
        }
    }
    return 0;
}
