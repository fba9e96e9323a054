#include "engine/audio/SoundLength.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Sound files the game plays are a few megabytes; larger ones are refused rather than read.
constexpr long kMaxFileBytes = 256L << 20;

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t readLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool readWhole(const std::string& path, std::vector<uint8_t>* out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(static_cast<size_t>(size));
        ok = std::fread(out->data(), 1, out->size(), file) == out->size();
    }
    std::fclose(file);
    return ok;
}

double wavSeconds(const std::vector<uint8_t>& data) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return -1.0;
    }
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= data.size()) {
        const uint8_t* chunk = data.data() + at;
        uint32_t size = readLE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || at + 8 + 16 > data.size()) return -1.0;
            byteRate = readLE32(chunk + 8 + 8);
            blockAlign = readLE16(chunk + 8 + 12);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!byteRate || !blockAlign) return -1.0;
            // A truncated file plays what it has, in whole sample frames.
            uint64_t available = data.size() - (at + 8);
            uint64_t bytes = size < available ? size : available;
            bytes -= bytes % blockAlign;
            return static_cast<double>(bytes) / byteRate;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return -1.0;
}

struct Mp3Frame {
    size_t bytes = 0;
    int samples = 0;
    int rate = 0;
};

// The layer III frame whose header starts at `p`, or a frame of 0 bytes.
Mp3Frame mp3FrameAt(const uint8_t* p) {
    Mp3Frame frame;
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return frame;
    int version = (p[1] >> 3) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    int layer = (p[1] >> 1) & 3;    // 1 = layer III
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return frame;
    static const int kMpeg1Kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2Kbps[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRates[] = {44100, 48000, 32000};
    bool mpeg1 = version == 3;
    int kbps = mpeg1 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex];
    frame.rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    frame.samples = mpeg1 ? 1152 : 576;
    frame.bytes = static_cast<size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / frame.rate + padding);
    return frame;
}

// Where the frame's side information ends (the Xing/Info tag sits there).
size_t mp3SideInfoEnd(const uint8_t* p) {
    bool mpeg1 = ((p[1] >> 3) & 3) == 3;
    bool mono = (p[3] >> 6) == 3;
    return 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

double mp3Seconds(const std::vector<uint8_t>& data) {
    size_t at = 0;
    if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        // Sync-safe tag size: seven bits per byte; a footer adds ten bytes.
        at = 10 + ((size_t(data[6] & 0x7f) << 21) | (size_t(data[7] & 0x7f) << 14) | (size_t(data[8] & 0x7f) << 7) |
                   size_t(data[9] & 0x7f));
        if (data[5] & 0x10) at += 10;
    }
    // The first frame is the first header followed by another header (or the end), so that a
    // stray sync pattern in leading junk is not taken for sound.
    for (; at + 4 <= data.size(); ++at) {
        Mp3Frame frame = mp3FrameAt(&data[at]);
        if (!frame.bytes) continue;
        size_t next = at + frame.bytes;
        if (next + 4 > data.size() || mp3FrameAt(&data[next]).bytes) break;
    }
    uint64_t samples = 0;
    int rate = 0;
    bool first = true;
    while (at + 4 <= data.size()) {
        Mp3Frame frame = mp3FrameAt(&data[at]);
        if (!frame.bytes || at + frame.bytes > data.size()) break;  // a cut-off last frame is not played
        size_t tag = at + mp3SideInfoEnd(&data[at]);
        bool infoFrame = first && tag + 4 <= data.size() &&
                         (std::memcmp(&data[tag], "Xing", 4) == 0 || std::memcmp(&data[tag], "Info", 4) == 0);
        if (!infoFrame) samples += static_cast<uint64_t>(frame.samples);
        rate = frame.rate;
        first = false;
        at += frame.bytes;
    }
    return rate ? static_cast<double>(samples) / rate : -1.0;
}

double vorbisSeconds(const std::vector<uint8_t>& data) {
    if (data.size() < 27 || std::memcmp(data.data(), "OggS", 4) != 0) return -1.0;
    size_t packet = 27 + data[26];
    // Identification header: type 1, "vorbis", version (4), channels (1), rate (4).
    if (packet + 16 > data.size() || data[packet] != 1 || std::memcmp(&data[packet + 1], "vorbis", 6) != 0) {
        return -1.0;
    }
    uint32_t rate = readLE32(&data[packet + 12]);
    if (!rate) return -1.0;
    // The last page's granule position is the number of samples decoded by its end.
    for (size_t at = data.size() >= 27 ? data.size() - 27 : 0;; --at) {
        if (std::memcmp(&data[at], "OggS", 4) == 0) {
            uint64_t granule = 0;
            for (int i = 7; i >= 0; --i) granule = (granule << 8) | data[at + 6 + static_cast<size_t>(i)];
            if (granule != UINT64_MAX) return static_cast<double>(granule) / rate;
        }
        if (at == 0) break;
    }
    return -1.0;
}

}  // namespace

double measureSoundSeconds(const std::string& path) {
    std::vector<uint8_t> data;
    if (!readWhole(path, &data)) return -1.0;
    double seconds = wavSeconds(data);
    if (seconds < 0) seconds = vorbisSeconds(data);
    if (seconds < 0) seconds = mp3Seconds(data);
    return seconds;
}

}  // namespace engine
