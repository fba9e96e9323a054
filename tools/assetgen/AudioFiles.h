#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace assetgen {

// MP3 (constant bit rate, mono, with the encoder's info frame) and 16-bit PCM WAV.
std::vector<uint8_t> encodeMp3(const Sound& sound, int kbps);
std::vector<uint8_t> encodeWav(const Sound& sound);

}  // namespace assetgen
