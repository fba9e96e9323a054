#pragma once

#include <string>

// The wire to the platform side of the app: the three calls every bridge request ends in.
// One implementation per platform (the JNI calls of the phone build, the desktop answers of
// the desktop program); the bridge knows only this interface.
//
// Implementations are called on the main-loop thread and hand answers for callback requests
// back through HZUtilsBridge::cppcallback on that thread too (the phone posts them between
// frames). The bridge delivers an answer at the frame after cppcallback either way.
class HZBridgeTransport {
public:
    virtual ~HZBridgeTransport() = default;

    // A request without an answer.
    virtual void voidCall(int action, const std::string& text) = 0;
    // A request whose answer comes later through cppcallback(tag, answer, action).
    virtual void voidCallWithCallback(int action, int tag, const std::string& text) = 0;
    // A request answered at once; "" when the platform side has no answer.
    virtual std::string stringCall(int action, const std::string& text) = 0;

    // The process's transport; not owned, it must outlive its installation (pass nullptr to
    // uninstall). Without one, requests are dropped and text requests answer "". Main-loop
    // thread only, like the requests themselves.
    static void install(HZBridgeTransport* transport) { currentSlot() = transport; }
    static HZBridgeTransport* current() { return currentSlot(); }

private:
    static HZBridgeTransport*& currentSlot() {
        static HZBridgeTransport* transport = nullptr;
        return transport;
    }
};
