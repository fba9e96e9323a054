#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen node: content size = the design size at creation, positioned by its lower-left
// corner (ignore-anchor flag set, anchor at the centre), like a scene.
class Layer : public Node {
public:
    // Autoreleased; nullptr when init fails.
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
