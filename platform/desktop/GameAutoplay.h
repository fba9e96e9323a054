#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {
class Node;
}
class PBase;

namespace tamvo::desktop {

// A scripted finger through the game itself. The script is a list of steps run one after the
// other, each when its condition holds: wait for a scene, tap a node, take a picture. The
// opening script (addOpeningSteps) plays launch → welcome → story → pet selection and taps a
// pet; a later scene's script is appended after it with addStep, so the drivers chain.
//
// Pictures are taken in headless runs only (the offscreen surface keeps the last frame, so a
// step reads what the previous frame drew), one per scene, into `shotFolder`.
class GameAutoplay {
public:
    struct Step {
        std::string label;
        // Holds when the step may run; the step waits (every frame) until then.
        std::function<bool(GameAutoplay&)> ready;
        // Runs once; returns false while it has more frames to go (a tap is down, then up).
        std::function<bool(GameAutoplay&)> run;
    };

    GameAutoplay(std::string shotFolder, bool headless);

    // The opening: the welcome intro played through, play; the story's two passes with the
    // paper opened and the narration heard; in the pet selection `pet` (1 … 6) is tapped.
    // From scene `fromScene` (the game started there): the part of the script from it on.
    void addOpeningSteps(int pet, int fromScene = 1);
    void addStep(Step step) { _steps.push_back(std::move(step)); }

    // --- step helpers ---------------------------------------------------------------------
    // The running scene's root is scene `number` and has been on stage `seconds` (virtual).
    static Step waitForScene(int number, double seconds);
    // Waits until `node` gives a node that is visible and then taps its middle.
    static Step tapNode(const std::string& label, std::function<engine::Node*()> node);
    // A picture of the last frame into shotFolder/NAME.png (headless; nothing otherwise).
    static Step shot(const std::string& name);
    // Waits `seconds` of virtual time.
    static Step wait(double seconds);

    // One frame: the current step's condition, its action. Call from a per-frame update.
    void update(float dt);
    bool isFinished() const { return _next >= _steps.size(); }
    size_t getStepCount() const { return _steps.size(); }
    const std::vector<std::string>& getShotsWritten() const { return _shotsWritten; }

    // The game's scene on stage (the root layer of the running scene), or nullptr.
    static PBase* runningGameScene();
    double getSceneSeconds() const { return _sceneSeconds; }
    double getStepSeconds() const { return _stepSeconds; }
    bool isHeadless() const { return _headless; }
    // A finger (SDL finger events, like a touch screen's) at a design point.
    static void fingerDown(const engine::Vec2& design);
    static void fingerMove(const engine::Vec2& design);
    static void fingerUp(const engine::Vec2& design);

private:
    void addWelcomeSteps();
    void addStorySteps();
    void addSelectionSteps(int pet);
    bool writeShot(const std::string& name);

    std::string _shotFolder;
    bool _headless = false;
    std::vector<Step> _steps;
    size_t _next = 0;
    bool _started = false;  // the current step's run has begun
    double _sceneSeconds = 0.0;
    double _stepSeconds = 0.0;
    const void* _scene = nullptr;
    std::vector<std::string> _shotsWritten;
};

}  // namespace tamvo::desktop
