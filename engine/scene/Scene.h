#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows. Its content size is the design size at creation; its
// position is its lower-left corner (the ignore-anchor flag is set, anchor at the centre).
class Scene : public Node {
public:
    // Autoreleased; nullptr when init fails.
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
