#pragma once

#include "engine/base/Color.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades the running scene out to a colour over the first half of the duration, then the new
// scene in from that colour over the second half (0.8 s through black is the game's scene
// change). A full-screen colour layer over both scenes carries the fade.
class TransitionFade : public TransitionScene {
public:
    // Autoreleased; nullptr (one log line) as TransitionScene::create.
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void update(float dt) override;
    // The overlay's opacity now (0 … 255).
    uint8_t getFadeOpacity() const;

protected:
    TransitionFade() = default;
    void startTransition() override;

private:
    Color3B _color = Color3B::black();
    LayerColor* _overlay = nullptr;  // a child: owned by the tree
    float _elapsed = 0.0f;
    bool _switched = false;
};

}  // namespace engine
