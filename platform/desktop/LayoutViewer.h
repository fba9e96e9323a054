#pragma once

#include <string>

#include "platform/desktop/CommandLine.h"

namespace engine {
class Scene;
}

class HZLayerJson;

namespace tamvo::desktop {

// The layout viewer for `--layout F [--animation NAME] [--list]`: the layout file of either
// generation in a scene, playing the named animation in a loop (all of them without a name);
// with --list the registry is printed first (layoutRegistryListing). Autoreleased; nullptr
// after a log line when the file cannot be read.
engine::Scene* createLayoutViewerScene(const CommandLine& options);

// One line per named node, in registry order: name, kind, position (two decimals), content
// size and local z order, tab-separated.
std::string layoutRegistryListing(const HZLayerJson* layout);

}  // namespace tamvo::desktop
