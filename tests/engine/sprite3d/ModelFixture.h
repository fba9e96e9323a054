#pragma once

#include <fstream>
#include <string>

#include "tools/assetgen/GltfWriter.h"

namespace sprite3dtest {

namespace gltf = assetgen::gltf;

inline gltf::Box box(const std::string& name, gltf::Vec3 center, gltf::Vec3 size, gltf::Rgba colour) {
    gltf::Box b;
    b.name = name;
    b.center = center;
    b.size = size;
    for (gltf::Rgba& face : b.faces) face = colour;
    return b;
}

// Two boxes side by side under one root: "left" (red, 40 × 20 × 10 at x = −30) on node
// "leftNode" and "right" (blue, 20 × 40 × 30 at x = +30, y = +10) on node "rightNode". The
// animation "slide" moves rightNode from (0, 0, 0) to (100, 0, 0) over 2 s; "lift" moves it
// up by 50 over 1 s.
inline gltf::Model twoBoxes() {
    gltf::Model model;
    model.boxes = {box("left", {0, 0, 0}, {40, 20, 10}, {1, 0, 0, 1}), box("right", {0, 0, 0}, {20, 40, 30}, {0, 0, 1, 1})};
    model.nodes.push_back({"root", -1, {}, {}, {1, 1, 1}, -1});
    model.nodes.push_back({"leftNode", 0, {-30, 0, 0}, {}, {1, 1, 1}, 0});
    model.nodes.push_back({"rightNode", 0, {30, 10, 0}, {}, {1, 1, 1}, 1});
    gltf::Channel slide;
    slide.node = 2;
    slide.times = {0, 2};
    slide.translations = {{0, 0, 0}, {100, 0, 0}};
    gltf::Channel lift;
    lift.node = 2;
    lift.times = {0, 1};
    lift.translations = {{30, 10, 0}, {30, 60, 0}};
    model.animations = {{"slide", {slide}}, {"lift", {lift}}};
    return model;
}

inline bool writeModel(const std::string& path, const gltf::Model& model) {
    std::ofstream out(path, std::ios::binary);
    out << gltf::write(model);
    return static_cast<bool>(out);
}

}  // namespace sprite3dtest
