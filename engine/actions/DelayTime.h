#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Waits. Copies and reverses are delays of the same (current) duration.
class DelayTime : public ActionInterval {
public:
    // Returns an autoreleased action.
    static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace engine
