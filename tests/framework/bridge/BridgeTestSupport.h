#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsBridge.h"

namespace tamvo::test {

// A platform side that records every request and answers text requests from a table.
class RecordingTransport : public HZBridgeTransport {
public:
    struct Call {
        std::string method;  // "void", "callback" or "string"
        int action = 0;
        int tag = 0;
        std::string text;
    };

    void voidCall(int action, const std::string& text) override { calls.push_back({"void", action, 0, text}); }
    void voidCallWithCallback(int action, int tag, const std::string& text) override {
        calls.push_back({"callback", action, tag, text});
    }
    std::string stringCall(int action, const std::string& text) override {
        calls.push_back({"string", action, 0, text});
        auto found = answers.find(action);
        return found == answers.end() ? std::string() : found->second;
    }

    std::vector<Call> calls;
    std::map<int, std::string> answers;
};

// Installs a transport for the scope and leaves the bridge as a fresh process finds it.
class ScopedTransport {
public:
    explicit ScopedTransport(HZBridgeTransport* transport) {
        HZUtilsBridge::reset();
        HZBridgeTransport::install(transport);
    }
    ~ScopedTransport() {
        HZBridgeTransport::install(nullptr);
        HZUtilsBridge::reset();
    }
    ScopedTransport(const ScopedTransport&) = delete;
    ScopedTransport& operator=(const ScopedTransport&) = delete;
};

// Keeps the log lines of one tag written while it lives.
class LogCapture {
public:
    explicit LogCapture(std::string tag) : _tag(std::move(tag)) {
        engine::logSetSink([this](engine::LogPriority, const std::string& tag, const std::string& text) {
            if (tag == _tag) lines.push_back(text);
        });
    }
    ~LogCapture() { engine::logSetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    std::string _tag;
};

}  // namespace tamvo::test
