#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

// One finger (or the mouse) from the moment it goes down until it lifts or is cancelled.
// Locations are kept in two spaces: design points (GL style, origin lower-left) for the game,
// and the view (frame pixels, origin top-left) as the platform reported them.
class Touch : public Ref {
public:
    // Owned reference (count 1): the platform view keeps it while the finger is down.
    Touch() = default;

    // The first call fixes the id and the start location; later calls move the current
    // location to "previous". Ids of simultaneous touches differ.
    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    const Vec2& getStartLocation() const { return _startLocation; }
    // Current minus previous location, in design points.
    Vec2 getDelta() const { return _location - _previousLocation; }
    const Vec2& getLocationInView() const { return _locationInView; }
    const Vec2& getPreviousLocationInView() const { return _previousLocationInView; }
    const Vec2& getStartLocationInView() const { return _startLocationInView; }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
    Vec2 _locationInView;
    Vec2 _previousLocationInView;
    Vec2 _startLocationInView;
};

}  // namespace engine
