#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace engine::test {

inline void putLE(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A PCM WAV file with a quiet sine tone; `junkBytes` of padding in a "JUNK" chunk make the
// file large without making the sound long.
inline void writeWav(const std::string& path, double seconds, int rate = 22050, int bits = 16, int channels = 1,
                     uint32_t junkBytes = 0) {
    uint32_t frames = static_cast<uint32_t>(seconds * rate);
    uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    uint32_t dataBytes = frames * blockAlign;
    uint32_t junkChunk = junkBytes ? 8 + junkBytes + (junkBytes & 1) : 0;
    std::string out = "RIFF";
    putLE(&out, 36 + junkChunk + dataBytes, 4);
    out += "WAVE";
    if (junkBytes) {
        out += "JUNK";
        putLE(&out, junkBytes, 4);
        out.append(junkBytes + (junkBytes & 1), '\0');
    }
    out += "fmt ";
    putLE(&out, 16, 4);
    putLE(&out, 1, 2);  // PCM
    putLE(&out, static_cast<uint32_t>(channels), 2);
    putLE(&out, static_cast<uint32_t>(rate), 4);
    putLE(&out, static_cast<uint32_t>(rate) * blockAlign, 4);
    putLE(&out, blockAlign, 2);
    putLE(&out, static_cast<uint32_t>(bits), 2);
    out += "data";
    putLE(&out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        double sample = 0.2 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                putLE(&out, static_cast<uint32_t>(128 + std::lround(sample * 127)), 1);
            } else {
                putLE(&out, static_cast<uint32_t>(static_cast<uint16_t>(std::lround(sample * 32767))), 2);
            }
        }
    }
    std::ofstream(path, std::ios::binary) << out;
}

// An MPEG-1 layer III stream of silent frames: 128 kbit/s, 44.1 kHz, mono. A frame whose side
// information and main data are all zero decodes to 1152 samples of silence.
inline void writeSilentMp3(const std::string& path, int frames) {
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\xC0';
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    std::ofstream(path, std::ios::binary) << out;
}

// An Ogg Vorbis file as far as its length goes: the identification header on the first page
// and a last page whose granule position says `samples` were decoded by its end (no audio
// packets, so no decoder can play it).
inline void writeVorbisLengthOnly(const std::string& path, uint32_t rate, uint64_t samples) {
    auto page = [](std::string* out, uint8_t type, uint64_t granule, uint32_t sequence, const std::string& packet) {
        *out += "OggS";
        out->push_back('\0');
        out->push_back(static_cast<char>(type));
        putLE(out, static_cast<uint32_t>(granule), 4);
        putLE(out, static_cast<uint32_t>(granule >> 32), 4);
        putLE(out, 0x5eed, 4);
        putLE(out, sequence, 4);
        putLE(out, 0, 4);  // checksum (not checked by the length reader)
        out->push_back('\1');
        out->push_back(static_cast<char>(packet.size()));
        *out += packet;
    };
    std::string id = std::string("\1vorbis", 7);
    putLE(&id, 0, 4);    // version
    id.push_back('\1');  // channels
    putLE(&id, rate, 4);
    putLE(&id, 0, 4);
    putLE(&id, 64000, 4);  // nominal bit rate
    putLE(&id, 0, 4);
    id.push_back('\xb8');  // block sizes
    id.push_back('\1');    // framing
    std::string out;
    page(&out, 2, 0, 0, id);
    page(&out, 0, UINT64_MAX, 1, std::string(40, '\0'));  // a page on which no packet ends
    page(&out, 4, samples, 2, std::string(40, '\0'));
    std::ofstream(path, std::ios::binary) << out;
}

// The mixer device plays on SDL's dummy driver, which consumes sound without hardware.
inline void useHeadlessAudio() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
        });
    }
    ~LogCapture() { logSetSink({}); }
    std::vector<std::string> lines;
};

}  // namespace engine::test
