/*
 * Turns delayed calls and the bridge's delivery tick into one-shot entries of the director's
 * scheduler, all with the single timer object as target. A delayed call gets a fresh key, while
 * the delivery tick reuses one fixed key, which is what lets isDeliveryPending look it up.
 */
#include "framework/platform/HZUtilsTimer.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZUtilsBridge.h"

namespace {

constexpr const char* kTag = "HZUtils";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

HZUtilsTimer* HZUtilsTimer::getInstance() {
    // Never released: scheduled callbacks may name it as their target at any time.
    static HZUtilsTimer* instance = new HZUtilsTimer();
    return instance;
}

std::string HZUtilsTimer::delayExecute(float delay, std::function<void(float)> callback) {
    return getInstance()->execute(delay, std::move(callback));
}

std::string HZUtilsTimer::execute(float delay, std::function<void(float)> callback) {
    // Calling an empty std::function throws, so it is refused here; the empty key tells the caller
    // that nothing was scheduled.
    if (!callback) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "delayExecute", "no callback, nothing scheduled");
        return std::string();
    }
    // The negated test turns NaN into 0 as well as negative delays.
    if (!(delay > 0.0f)) delay = 0.0f;
    std::string key = kDelayKeyPrefix + std::to_string(++_counter);
    scheduler()->schedule(std::move(callback), this, 0.0f, 0, delay, false, key);
    return key;
}

void HZUtilsTimer::startDelivery() {
    scheduler()->schedule([this](float dt) { tick(dt); }, this, 0.0f, 0, 0.0f, false, kDeliveryKey);
}

bool HZUtilsTimer::isDeliveryPending() const {
    return scheduler()->isScheduled(kDeliveryKey, this);
}

void HZUtilsTimer::tick(float) {
    HZUtilsBridge::deliverWaitingAnswer();
}
