#pragma once

#include "platform/desktop/CommandLine.h"

namespace engine {
class Scene;
}

namespace tamvo::desktop {

// The skeleton viewer for `--skeleton F --slot NAME=IMAGE…`: the skeleton through the
// framework's skeleton node (the shared data cache, the slot texture registry) with each named
// slot showing its picture, playing the animation (default: the first) with the skin, scaled
// to 80 % of the visible area and centred. Autoreleased; nullptr after a log line when the
// skeleton cannot be read. Unknown slots, skins and animations, and pictures that cannot be
// loaded, are logged and left out.
engine::Scene* createSlotSkeletonScene(const CommandLine& options);

}  // namespace tamvo::desktop
