#pragma once

// The platform's answers as the core takes them in: a request leaves a callback pending, the
// answer arrives (code, text, action), the platform asks its text query, and the delivery
// tick hands the answer over. The input's first 9 bytes choose the request and give code and
// action; the rest is the answer text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsTimer.h"

namespace fuzz {

struct FuzzAnswer {
    int request = 0;
    int code = 0;
    int action = 0;
    std::string text;
};

inline bool splitAnswer(const uint8_t* data, size_t size, FuzzAnswer* out) {
    if (size < 9) return false;
    out->request = data[0] % 4;
    std::memcpy(&out->code, data + 1, 4);
    std::memcpy(&out->action, data + 5, 4);
    // Small codes and actions are the ones the bridge knows; keep most inputs among them.
    if (data[0] & 0x80) {
        out->code &= 0x3F;
        out->action &= 0x3F;
    }
    out->text.assign(reinterpret_cast<const char*>(data + 9), size - 9);
    return true;
}

// Leaves the callback of one kind of request pending (or none); the callback records what
// reached it.
inline void leavePendingCallback(int request, int tag, std::string* delivered, int* deliveries) {
    HZBridgeCallback record = [delivered, deliveries](int, const std::string& text) {
        *delivered = text;
        ++*deliveries;
    };
    switch (request) {
        case 0:
            HZUtilsBridge::clearActionCallback();
            break;
        case 1:
            HZUtilsBridge::showMessageYesNo("title", "message", tag, record);
            break;
        case 2:
            HZUtilsBridge::showARCamera(tag, "/o.png", true, false, true, false, record, false, nullptr);
            break;
        default:
            HZUtilsBridge::showMessageYesNo("message", tag, record);
            break;
    }
}

// Runs one answer through `arrive` (which calls cppcallback, directly or through the JNI
// entry) and the delivery tick; what is delivered is the text as it arrived.
inline void runAnswer(const FuzzAnswer& answer, const std::function<void()>& arrive,
                      const std::function<void(int code)>& query) {
    std::string delivered;
    int deliveries = 0;
    leavePendingCallback(answer.request, answer.code, &delivered, &deliveries);
    arrive();
    query(answer.code);
    HZUtilsTimer::getInstance()->tick(0);
    if (deliveries > 1) std::abort();  // one answer, one delivery
    if (deliveries == 1 && delivered != answer.text) std::abort();
    HZUtilsBridge::reset();
}

}  // namespace fuzz
