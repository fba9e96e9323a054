#pragma once

#include <memory>

#include "app/GameApp.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/GameAutoplay.h"

namespace tamvo::desktop {

// The game's own start-up on the desktop: GameApp's launch steps, then the splash and the
// welcome scene — or, with --scene N, straight to scene N through the loading screen. With
// autoplay a scripted finger plays the game (GameAutoplay); a headless autoplay run ends
// when the script has been played.
class DesktopGameApp : public GameApp {
public:
    // The pet the autoplay chooses in the selection.
    static constexpr int kAutoplayPet = 3;

    explicit DesktopGameApp(const CommandLine& options);
    ~DesktopGameApp() override;

    bool applicationDidFinishLaunching() override;
    GameAutoplay* getAutoplay() const { return _autoplay.get(); }

    // Where the autoplay's pictures go: the folder of --shot FILE.png, --shot itself when it
    // names a folder, else out/.
    static std::string shotFolder(const CommandLine& options);

private:
    void autoplayStep(float dt);

    int _scene = 0;
    int _sceneData = 0;
    bool _headless = false;
    std::unique_ptr<GameAutoplay> _autoplay;
};

// Every game scene of this program is registered (keeps the scenes' registrations linked).
bool gameScenesRegistered();

}  // namespace tamvo::desktop
