#pragma once

namespace engine {
class Scene;
}

namespace tamvo::desktop {

// The engine's demo scene with every node kind: the renderer's sprites, nine-slice panel and
// painted render texture, plus labels in two fonts, particle effects and a tiled map placed in
// the regions the demo leaves for them. Autoreleased; nullptr when it cannot be built.
engine::Scene* createEngineDemo();

}  // namespace tamvo::desktop
