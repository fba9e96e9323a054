/*
 * Plays the platform side and the log for the utils tests, and writes the small input files they
 * need. RecordingPlatform and LogLines work by scope: each hooks itself into a process-wide slot
 * when constructed and empties that slot when destroyed. Two of a kind must therefore not overlap,
 * since the first to go also unhooks the other.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsBridge.h"

namespace utils_test {

// The platform side for these tests: records every request and answers text requests from
// a table of code → answer.
class RecordingPlatform : public HZBridgeTransport {
public:
    struct Request {
        int action;
        std::string text;
    };

    RecordingPlatform() {
        // The reset comes first so that nothing the bridge remembers from an earlier test answers
        // in place of this table.
        HZUtilsBridge::reset();
        HZBridgeTransport::install(this);
    }
    ~RecordingPlatform() override {
        HZBridgeTransport::install(nullptr);
        HZUtilsBridge::reset();
    }

    void voidCall(int action, const std::string& text) override { requests.push_back({action, text}); }
    void voidCallWithCallback(int action, int /*tag*/, const std::string& text) override {
        requests.push_back({action, text});
    }
    std::string stringCall(int action, const std::string& text) override {
        // Recorded before the lookup, so a request without an answer is still seen; it gets an
        // empty string.
        requests.push_back({action, text});
        auto found = answers.find(action);
        return found == answers.end() ? std::string() : found->second;
    }

    std::vector<Request> requestsWith(int action) const {
        std::vector<Request> out;
        for (const Request& r : requests) {
            if (r.action == action) out.push_back(r);
        }
        return out;
    }

    std::map<int, std::string> answers;
    std::vector<Request> requests;
};

// Every log line written while it lives, as "tag: text" with its priority.
class LogLines {
public:
    struct Line {
        engine::LogPriority priority;
        std::string tag;
        std::string text;
    };
    LogLines() {
        engine::logSetSink([this](engine::LogPriority priority, const std::string& tag, const std::string& text) {
            lines.push_back({priority, tag, text});
        });
    }
    // The sink holds a pointer to this object, so it has to be gone before the lines are.
    ~LogLines() { engine::logSetSink({}); }

    int count(const std::string& tag, const std::string& text) const {
        int n = 0;
        for (const Line& line : lines) {
            if (line.tag == tag && line.text == text) ++n;
        }
        return n;
    }

    std::vector<Line> lines;
};

// Low byte first: 22050 is 0x5622, so two bytes come out as 0x22, 0x56.
inline void putLE(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV file with a quiet tone.
inline void writeWav(const std::string& path, double seconds, int rate = 22050) {
    uint32_t frames = static_cast<uint32_t>(seconds * rate);
    uint32_t dataBytes = frames * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8, plus the
    // samples. Half a second at 22050 gives 11025 frames, 22050 bytes of samples and 22086 here.
    putLE(&out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLE(&out, 16, 4);
    putLE(&out, 1, 2);
    putLE(&out, 1, 2);
    putLE(&out, static_cast<uint32_t>(rate), 4);
    putLE(&out, static_cast<uint32_t>(rate) * 2, 4);
    putLE(&out, 2, 2);
    putLE(&out, 16, 2);
    out += "data";
    putLE(&out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        double sample = 0.2 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        putLE(&out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767))), 2);
    }
    // The temporary stream is closed at the end of this statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << out;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace utils_test
