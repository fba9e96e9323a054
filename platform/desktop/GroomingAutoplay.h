#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "framework/node/HZSprite.h"

class P003Game;

namespace tamvo::desktop {

// The finger a scripted player moves, in world (design) points.
class GroomingFinger {
public:
    virtual ~GroomingFinger() = default;
    virtual void down(const engine::Vec2& point) = 0;
    virtual void move(const engine::Vec2& point) = 0;
    virtual void up(const engine::Vec2& point) = 0;
};

// A scripted player of the grooming scene: it waits for each tool to arrive, takes it, strokes
// over what the tool works on (the layer targets of a painting tool, the bubbles, drops, dirt
// or ear spots of a sprite tool, the lathering area for the ball) and lets go; a tool that is
// not finished comes back and is taken again, up to kMaxTouches times. One finger event per
// frame: step() is called once per frame.
class GroomingAutoplay {
public:
    static constexpr int kMaxTouches = 6;

    struct ToolReport {
        int index = -1;  // in the scene's tool list
        int toolId = -1;
        int touch = 0;  // 1 for the first touch of the tool
        // 0 … 1 just before the finger lifted: the measured share of a painting tool's list
        // (-1 when it has no layer), the share of the spots gone for a sprite tool.
        float progress = 0.0f;
        bool finished = false;  // the tool left at this touch end
    };
    using ReportCallback = std::function<void(const ToolReport&)>;

    explicit GroomingAutoplay(GroomingFinger* finger);
    ~GroomingAutoplay();

    // After every touch end.
    void setOnTouchEnded(ReportCallback callback) { _onTouchEnded = std::move(callback); }
    // Just before the finger lifts (the tool over the pet, its effects playing).
    void setOnBeforeLift(ReportCallback callback) { _onBeforeLift = std::move(callback); }

    // One frame of play on `game` (nullptr: nothing to play yet).
    void step(P003Game* game);

    // Grooming is over: the scene has gone to dressing.
    bool isDone() const { return _done; }
    // A tool did not finish within kMaxTouches touches (the nail clipper never does).
    bool isStuck() const { return _stuck; }
    int getStuckToolId() const { return _stuckToolId; }
    const std::vector<ToolReport>& getReports() const { return _reports; }

    // The share of a tool's work done on `game`'s pet (see ToolReport::progress).
    static float progressOf(P003Game* game, int toolId);

private:
    enum class State { WaitTool, Planning, Stroking, WaitResult };
    struct Waypoint {
        engine::Vec2 point;             // finger point, or the spot's offset when `spot`
        engine::RefPtr<HZSprite> spot;  // a spot the hit area goes to (resolved when reached)
        int holdFrames = 0;             // frames to stay there
    };

    void plan(P003Game* game);
    void planPainting(P003Game* game, int toolId);
    void planSpots(P003Game* game, const std::vector<engine::RefPtr<HZSprite>>& spots, int holdFrames);
    void planLather(P003Game* game);
    void lift(P003Game* game);
    engine::Vec2 fingerFor(P003Game* game, const Waypoint& waypoint) const;

    GroomingFinger* _finger = nullptr;
    ReportCallback _onTouchEnded;
    ReportCallback _onBeforeLift;
    State _state = State::WaitTool;
    int _toolIndex = -1;
    int _touch = 0;
    engine::Vec2 _fingerAt;
    engine::Vec2 _hitOffset;  // hit area centre − tool position, at touch-down
    std::vector<Waypoint> _path;
    size_t _next = 0;
    int _hold = 0;
    bool _done = false;
    bool _stuck = false;
    int _stuckToolId = -1;
    std::vector<ToolReport> _reports;
};

}  // namespace tamvo::desktop
