/*
 * Keeps current, previous and start locations in step for both coordinate spaces.
 */
#include "engine/events/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    if (!_started) {
        _started = true;
        _id = id;
        _startLocation = _previousLocation = _location = location;
        _startLocationInView = _previousLocationInView = _locationInView = locationInView;
        return;
    }
    _id = id;
    // Saved before the overwrite: x going from 10 to 14 gives a delta of 4.
    _previousLocation = _location;
    _previousLocationInView = _locationInView;
    _location = location;
    _locationInView = locationInView;
}

}  // namespace engine
