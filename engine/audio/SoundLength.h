#pragma once

#include <string>

namespace engine {

// How long the sound in `path` plays, in seconds, read from its frames rather than estimated
// from its bit rate: WAV (data bytes over the byte rate), MP3 (every frame counted, an
// Xing/Info header frame skipped), Ogg Vorbis (the last page's sample position over the rate).
// -1 when the file is missing or is not a sound of those kinds that can be read through.
double measureSoundSeconds(const std::string& path);

}  // namespace engine
