#pragma once

#include "app/base/PBase.h"

class HZButton;

namespace tamvo::desktop {

// STAND-IN, to be replaced by the welcome scene itself: a plain scene 1 (background, title and
// a play button) so that the desktop program runs the real start-up — launch steps, splash,
// welcome — and its scene switches go through the loading screen. The play button switches to
// this same scene, the only one there is yet. It registers itself as scene 1; the welcome
// scene's own registration replaces it when that scene lands (and this file goes).
class WelcomeStandIn : public PBase {
public:
    static WelcomeStandIn* create();
    static engine::Node* createSceneNode(void* data);

    int getGameNumber() const override { return 1; }
    bool init() override;
    HZButton* getPlayButton() const { return _play; }

private:
    WelcomeStandIn() = default;
    HZButton* _play = nullptr;  // a child
};

// Links the stand-in's registration into the program (a static library drops object files
// nothing refers to).
bool welcomeStandInRegistered();

}  // namespace tamvo::desktop
