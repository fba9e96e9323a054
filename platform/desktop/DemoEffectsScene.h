#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoApp.h"

namespace engine {
class Label;
}

class HZSprite3D;

namespace tamvo::desktop {

// The effect nodes on show (`tamvo --demo effects`): one picture through every shader effect
// and the gray look side by side, the three blend equations over a striped band, a tiled
// layer, a flip-book animation and the turning 3D toy of the asset pack, which answers taps.
//
// The 2D pictures are drawn at start-up into the texture cache; the toy comes from the asset
// pack (game/model/toy.gltf) and is left out, with a note on screen, when the pack is missing.
class DemoEffectsScene : public engine::Scene {
public:
    static DemoEffectsScene* create();
    bool init() override;

    // Where the scripted finger taps the model, in design points.
    engine::Vec2 modelPoint() const;
    int getModelTaps() const { return _modelTaps; }

protected:
    DemoEffectsScene() = default;

private:
    bool addEffectGrid();
    bool addBlendModes();
    bool addTilesAndAnimation();
    void addModel();

    engine::Label* _status = nullptr;
    HZSprite3D* _model = nullptr;
    int _modelTaps = 0;
};

// The application of the demo; with autoplay a scripted finger taps the 3D model.
class DemoEffectsApp : public DemoApp {
public:
    explicit DemoEffectsApp(const CommandLine& options) : DemoApp("Tamvo effects demo", options.autoplay) {}

private:
    engine::Scene* createFirstScene() override;
    void autoplayStep(int frame) override;

    DemoEffectsScene* _scene = nullptr;  // owned by the director
};

}  // namespace tamvo::desktop
