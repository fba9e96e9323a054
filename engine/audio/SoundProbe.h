#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the file itself says about a sound before anything is decoded.
struct SoundInfo {
    int64_t fileSize = -1;          // -1 when the file cannot be opened
    double durationSeconds = -1.0;  // -1 when the header does not tell
};

// Reads the header of a WAV (exact length from the data chunk), MP3 (first frame's bit rate,
// after an ID3v2 tag) or Ogg Vorbis (nominal bit rate) file and estimates its length.
SoundInfo probeSoundFile(const std::string& path);

// Long sounds are streamed from the file while they play; short ones are decoded once into
// memory and shared by every play. Long: more than kStreamFileBytes on disk or more than
// kStreamSeconds of sound.
constexpr int64_t kStreamFileBytes = 1 << 20;
constexpr double kStreamSeconds = 10.0;
bool isLongSound(const SoundInfo& info);

}  // namespace engine
