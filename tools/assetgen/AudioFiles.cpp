/*
 * Encodes mono float samples into complete MP3 or WAV files held in memory. The MP3 path feeds
 * LAME in chunks, flushes it and then fills in the info frame; the WAV path writes header and
 * samples byte by byte, low byte first.
 */
#include "AudioFiles.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

// Returns an empty vector when LAME rejects the settings.
std::vector<uint8_t> encodeMp3(const Sound& sound, int kbps) {
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    std::vector<uint8_t> out;
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    const size_t chunk = 8192;
    // LAME's worst case for n samples is 1.25 n + 7200 bytes, here 17440.
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    for (size_t pos = 0; pos < sound.samples.size(); pos += chunk) {
        size_t n = std::min(chunk, sound.samples.size() - pos);
        int written = lame_encode_buffer_ieee_float(gf, sound.samples.data() + pos, nullptr, int(n), buffer.data(),
                                                    int(buffer.size()));
        for (int i = 0; i < written; ++i) out.push_back(buffer[size_t(i)]);
    }
    int written = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    for (int i = 0; i < written; ++i) out.push_back(buffer[size_t(i)]);
    // The encoder left room for its info frame (length, delay and padding) at the start.
    std::vector<unsigned char> tag(4096);
    size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    // Overwrites the reserved bytes in place, so it has to follow the flush, when the totals are
    // known.
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(gf);
    return out;
}

std::vector<uint8_t> encodeWav(const Sound& sound) {
    uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data chunk's
    // header, plus the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : sound.samples) {
        // Clamping first keeps loud samples from wrapping around in 16 bits; 1.5 gives 32767 and
        // -1.0 gives -32767.
        int s = int(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767));
        u16(uint16_t(int16_t(s)));
    }
    return out;
}

}  // namespace assetgen
