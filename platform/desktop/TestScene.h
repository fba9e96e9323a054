#pragma once

#include "engine/scene/Scene.h"

namespace tamvo::desktop {

class ColorQuad;

// What the desktop program shows until the game is there: a gradient over the visible area,
// a turning square in the middle, and a marker under each of the first two touches. Back
// ends the program; Menu pauses and resumes the turning.
class TestScene : public engine::Scene {
public:
    // Autoreleased; nullptr when init fails.
    static TestScene* create();
    bool init() override;
    void update(float dt) override;

protected:
    TestScene() = default;

private:
    ColorQuad* _spinner = nullptr;
    ColorQuad* _markers[2] = {nullptr, nullptr};
    bool _spinning = true;
};

}  // namespace tamvo::desktop
