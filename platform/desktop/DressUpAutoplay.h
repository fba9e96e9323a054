#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "platform/desktop/GroomingAutoplay.h"

class P003Game;

namespace tamvo::desktop {

// A scripted player of the grooming scene's dressing room and photo mode, to run once the
// grooming is over (the dressing bar coming in): it dresses the pet with one item of each
// category — hair and clothes by a tap, tattoo, ornament, hat and shoes dragged out of the
// board onto the pet — presses "next", chooses a background in the chooser, takes a photo,
// saves it to the album, closes the photo and presses the button back to the pet selection.
//
// The script is a list of steps; each waits until the scene is ready for it (the board has
// arrived, the curtain is open, …), plays one gesture with the finger, one finger event per
// frame, waits for it to settle and may ask for a screenshot. A step that is not ready within
// kStepTimeout seconds fails the script (isFailed()). step() is called once per frame; it is
// given nullptr once the scene has gone, which ends the script.
class DressUpAutoplay {
public:
    static constexpr double kStepTimeout = 12.0;
    using ShotCallback = std::function<void(const std::string& name)>;

    // `background`: the background (1 to 5) chosen for the photo; `variant` shifts which of the
    // first four items of each list is worn, so that runs for different pets differ.
    DressUpAutoplay(GroomingFinger* finger, int background, int variant = 0);

    // Asked at every step that shows something new; `name` is a file stem ("dress-04-hat").
    void setOnShot(ShotCallback callback) { _onShot = std::move(callback); }

    void step(P003Game* game, float dt);

    bool isDone() const { return _done; }
    bool isFailed() const { return _failed; }
    // The step that failed, "" otherwise.
    const std::string& getFailedStep() const { return _failedStep; }
    int getStepCount() const { return static_cast<int>(_steps.size()); }

private:
    struct Step {
        std::string what;
        // Ready to play (nullptr: at once). Asked with the scene, which may be nullptr.
        std::function<bool(P003Game*)> ready;
        // The finger's points: one for a tap, more for a drag (down at the first, up at the
        // last); none for a step that only waits.
        std::function<std::vector<engine::Vec2>(P003Game*)> gesture;
        double settle = 0.0;
        std::string shot;
    };
    enum class Phase { Waiting, Gesture, Settling };

    void plan();
    void add(Step step) { _steps.push_back(std::move(step)); }
    void finishStep();

    GroomingFinger* _finger = nullptr;
    int _background = 3;
    int _variant = 0;
    ShotCallback _onShot;
    std::vector<Step> _steps;
    size_t _current = 0;
    Phase _phase = Phase::Waiting;
    double _waited = 0.0;
    std::vector<engine::Vec2> _points;
    size_t _point = 0;
    bool _down = false;
    bool _done = false;
    bool _failed = false;
    std::string _failedStep;
};

}  // namespace tamvo::desktop
