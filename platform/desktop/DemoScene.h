#pragma once

#include <functional>
#include <vector>

#include "engine/base/Rect.h"

namespace engine {
class Scene;
}

namespace tamvo::desktop {

using engine::Rect;

// Where the parts of the engine demo go, in design points of the visible area.
struct DemoRegions {
    Rect visible;  // the whole visible area
    Rect panel;    // inside the nine-slice panel at the top: room for text
    Rect effects;  // the middle left: room for a particle effect
    Rect bottom;   // a strip along the bottom: room for a tiled map
};

// One more part of the demo scene (labels, particles, a tiled map…), placed in the regions.
using DemoPart = std::function<void(engine::Scene* scene, const DemoRegions& regions)>;

// A scene that shows the engine's node kinds without any asset files (its pictures are drawn
// in code): a gradient background, a nine-slice panel, sprites (moving, spinning, batched,
// flipped, tinted, one playing a frame animation) and a render texture that a brush keeps
// painting into (with an erased band). The parts run in their order, after the engine's own
// nodes are in place. Needs the director's view (design size). Autoreleased; nullptr if a part
// of it cannot be made.
engine::Scene* createEngineDemoScene(const std::vector<DemoPart>& parts = {});

}  // namespace tamvo::desktop
