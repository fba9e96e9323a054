// The 3D toy of the effects demo: a tilted pedestal with a cube on it that turns and bobs.
#include "GltfWriter.h"
#include "Tasks.h"

namespace assetgen {

namespace {

void writeToy(Pack& pack) {
    using namespace gltf;
    Model model;
    Box base;
    base.name = "base";
    base.size = {150, 24, 150};
    for (Rgba& face : base.faces) face = {0.62f, 0.42f, 0.26f, 1};
    base.faces[2] = {0.78f, 0.56f, 0.36f, 1};  // top
    Box cube;
    cube.name = "cube";
    cube.size = {90, 90, 90};
    const Rgba colours[6] = {{0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 0.95f, 1}, {0.98f, 0.85f, 0.30f, 1},
                             {0.55f, 0.35f, 0.80f, 1}, {0.40f, 0.85f, 0.45f, 1}, {0.98f, 0.60f, 0.20f, 1}};
    for (int i = 0; i < 6; ++i) cube.faces[i] = colours[i];
    model.boxes = {base, cube};

    // Tilted towards the viewer so the top shows under the orthographic view.
    model.nodes.push_back({"toy", -1, {0, 0, 0}, axisAngle(1, 0, 0, 22), {1, 1, 1}, -1});
    model.nodes.push_back({"pedestal", 0, {0, -62, 0}, {}, {1, 1, 1}, 0});
    model.nodes.push_back({"spinner", 0, {0, 10, 0}, axisAngle(0, 1, 0, 30), {1, 1, 1}, 1});

    Channel spin;
    spin.node = 2;
    for (int k = 0; k <= 8; ++k) {
        const float t = 0.25f * static_cast<float>(k);
        spin.times.push_back(t);
        spin.rotations.push_back(axisAngle(0, 1, 0, 30 + 45.0f * static_cast<float>(k)));
        spin.translations.push_back({0, 10 + (k % 4 == 2 ? 14.0f : k % 2 ? 7.0f : 0.0f), 0});
    }
    model.animations.push_back({"spin", {spin}});
    pack.writeText("game/model/toy.gltf", write(model));
}

}  // namespace

void addModelTasks(Tasks& tasks) {
    tasks.push_back({"model", 0.05, false, writeToy});
}

}  // namespace assetgen
