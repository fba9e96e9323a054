#pragma once

#include <string>

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

// A key of an animation's event timeline: the event's values at that key (they default to
// the event data's values).
struct Event {
    const EventData* data = nullptr;  // never null for events read from a file
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

}  // namespace engine::spine
