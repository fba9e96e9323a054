#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

// The framework's process-wide scheduler target: delayed calls run under it, and so does the
// bridge's delivery of platform answers (HZUtilsBridge). Made on first need and kept for the
// rest of the run, so callbacks scheduled on it never outlive their target.
//
// Everything here runs on the main loop and uses the director's scheduler.
class HZUtilsTimer : public engine::Ref {
public:
    // The one timer (owned by itself, never autoreleased or released).
    static HZUtilsTimer* getInstance();

    // Runs `callback` once, `delay` seconds from now (at the next frame for 0), on the main
    // loop. Every call gets its own key, "_utilsTimer" followed by a counter that only grows
    // (the first key is "_utilsTimer1"), so delayed calls are independent: none replaces
    // another. Returns the key (the timer is its target).
    static std::string delayExecute(float delay, std::function<void(float)> callback);
    std::string execute(float delay, std::function<void(float)> callback);

    // Arms the bridge's delivery tick: once, at the next frame (interval 0, no repeat, no
    // delay). Arming again before it ran keeps one tick.
    void startDelivery();
    bool isDeliveryPending() const;
    // Hands the waiting platform answer to the pending bridge callback.
    void tick(float dt);

    static constexpr const char* kDelayKeyPrefix = "_utilsTimer";
    static constexpr const char* kDeliveryKey = "_bridgeDelivery";

private:
    HZUtilsTimer() = default;
    ~HZUtilsTimer() override = default;

    int _counter = 0;
};
