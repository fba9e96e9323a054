#pragma once

#include "engine/base/Size.h"

namespace engine {
class Node;
}

namespace tamvo::desktop {

// A node showing what labels, particles and tiled maps do, laid out for an area of the given
// size (lower-left origin): a tiled meadow along the bottom, a fountain and a swirl of
// particles, an outlined and shadowed TrueType title with Chinese text, and a wrapped,
// centred system-font paragraph. Everything is made in memory (pictures drawn into the
// texture cache), so no asset files are needed. Autoreleased; nullptr when the system font
// cannot be loaded (one log line).
engine::Node* createLabelsParticlesMap(const engine::Size& area);

}  // namespace tamvo::desktop
