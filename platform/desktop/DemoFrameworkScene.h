#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoApp.h"

namespace engine {
class Label;
}

class HZButton;
class HZLayer;
class HZSprite;
class HZSpriteImageView;

namespace tamvo::desktop {

// The node framework on show (`tamvo --demo framework`): three buttons with the three click
// animations, a draggable sprite confined to a box, a picture that turns gray and back when
// tapped, a layer that clips a moving strip, a lazily loaded sprite and a twinkle timed by a
// random delay. A line at the top tells what the last touch did.
//
// Its pictures are drawn at start-up into the texture cache (no asset files needed); with the
// game's assets present the placeholder and the click sound come from there.
class DemoFrameworkScene : public engine::Scene {
public:
    // Autoreleased; nullptr when init fails.
    static DemoFrameworkScene* create();
    bool init() override;

    // Where the scripted finger of the autoplay goes, in design points.
    engine::Vec2 pulseButtonPoint() const;
    engine::Vec2 squashButtonPoint() const;
    engine::Vec2 plainButtonPoint() const;
    engine::Vec2 dragSpritePoint() const;
    engine::Vec2 grayPicturePoint() const;

protected:
    DemoFrameworkScene() = default;

private:
    void setStatus(const std::string& text);

    engine::Label* _status = nullptr;
    HZButton* _plain = nullptr;
    HZButton* _pulse = nullptr;
    HZButton* _squash = nullptr;
    HZSprite* _drag = nullptr;
    HZSpriteImageView* _gray = nullptr;
    HZLayer* _clip = nullptr;
    int _clicks = 0;
};

// The application of the demo: the design resolution of the game, the demo scene, and with
// autoplay a scripted finger (real SDL touch events) that taps the buttons, drags the sprite
// and turns the picture gray, ending with a finger held down on the squash button.
class DemoFrameworkApp : public DemoApp {
public:
    explicit DemoFrameworkApp(const CommandLine& options) : DemoApp("Tamvo framework demo", options.autoplay) {}

private:
    engine::Scene* createFirstScene() override;
    void autoplayStep(int frame) override;

    engine::Vec2 _dragStart;
    DemoFrameworkScene* _scene = nullptr;  // owned by the director
};

}  // namespace tamvo::desktop
