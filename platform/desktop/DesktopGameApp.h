#pragma once

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DressUpAutoplay.h"
#include "platform/desktop/GameAutoplay.h"
#include "platform/desktop/GroomingAutoplay.h"

class P003Game;

namespace tamvo::desktop {

// The game's own start-up on the desktop: GameApp's launch steps, then the splash and the
// welcome scene — or, with --scene N, straight to scene N through the loading screen.
//
// With autoplay a scripted finger plays a whole visit (GameAutoplay): the welcome, the story,
// the pet selection; then for each pet in turn the scripted groomer takes it through every tool
// (logging each touch's progress and each tool's completion, a screenshot per tool), the
// scripted dresser puts on one item of each category, chooses a background, takes a photo that
// is saved to the album and goes back to the pet selection, where the next pet is tapped.
// Started at scene 3 it grooms and dresses the one pet it was given. A headless run ends when
// the script has been played.
class DesktopGameApp : public GameApp {
public:
    // The first pet of the visit when it starts at the welcome or the selection.
    static constexpr int kAutoplayPet = 1;

    explicit DesktopGameApp(const CommandLine& options);
    ~DesktopGameApp() override;

    bool applicationDidFinishLaunching() override;

    // The script the autoplay plays (nullptr without --autoplay); more steps may be appended.
    GameAutoplay* getAutoplay() const { return _autoplay.get(); }
    // The folder screenshots go to: the folder of --shot, or out/.
    static std::string shotFolder(const CommandLine& options);

private:
    void autoplayStep(float dt);
    // Appends: groom and dress `pet` (the grooming scene is coming or on stage).
    void addGroomingSteps(int pet);
    // Appends: in the pet selection, tap `pet`.
    void addChoosePetSteps(int pet);
    // One frame of the groomer, then of the dresser; true once the pet has been dressed,
    // photographed and sent back to the selection (or a step could not be played).
    bool driveGrooming(int pet);
    void saveToolShot(int pet, const GroomingAutoplay::ToolReport& report);
    // A picture of the running scene as `name` + ".png" in the shot folder.
    void writeShot(const std::string& name);

    int _scene = 0;
    int _sceneData = 0;
    int _visitPets = 6;
    bool _headless = false;
    std::string _shotFolder;
    float _lastDt = 0.0f;
    std::unique_ptr<GameAutoplay> _autoplay;
    std::unique_ptr<GroomingFinger> _finger;
    std::unique_ptr<GroomingAutoplay> _groomer;
    std::unique_ptr<DressUpAutoplay> _dresser;
    bool _groomingFailed = false;
};

// Every game scene of this program is registered (keeps the scenes' registrations linked).
bool gameScenesRegistered();

}  // namespace tamvo::desktop
