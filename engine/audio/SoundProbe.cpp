/*
 * Estimates how long a sound file plays from its size and at most its first 64 KiB, decoding
 * nothing. One parser per format takes the header bytes and returns seconds, or -1 when the format
 * is not its own or the length can't be told. The probe tries them in turn and keeps the first
 * answer that is not negative. The WAV parser also needs the open file, because it seeks from
 * chunk to chunk.
 */
#include "engine/audio/SoundProbe.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr size_t kHeaderBytes = 64 * 1024;

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Walks the RIFF chunks in the file itself: padding chunks may push "data" far past the
// header bytes read for the other formats.
double wavSeconds(FILE* file, const uint8_t* header, size_t size) {
    if (size < 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return -1.0;
    }
    uint32_t byteRate = 0;
    long at = 12;
    for (int chunks = 0; chunks < 64; ++chunks) {
        uint8_t chunk[20];
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8) break;
        uint32_t chunkSize = readLE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The byte rate sits 8 bytes into the format chunk's body, so 12 bytes of the body are
            // enough.
            if (chunkSize < 12 || std::fread(chunk + 8, 1, 12, file) != 12) break;
            byteRate = readLE32(chunk + 8 + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // With 352800 data bytes at 176400 bytes per second this gives 2.0. A data chunk met
            // before any format chunk finds a rate of 0 and gives -1.
            return byteRate ? static_cast<double>(chunkSize) / byteRate : -1.0;
        }
        // Chunks are padded to an even length that their size field leaves out: a size of 5 moves
        // on by 8 + 5 + 1 = 14 bytes.
        at += 8 + static_cast<long>(chunkSize) + static_cast<long>(chunkSize & 1);
    }
    return -1.0;
}

double mp3Seconds(const uint8_t* data, size_t size, int64_t fileSize) {
    size_t at = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // Sync-safe tag size: seven bits per byte.
        at = 10 + ((size_t(data[6] & 0x7f) << 21) | (size_t(data[7] & 0x7f) << 14) | (size_t(data[8] & 0x7f) << 7) |
                   size_t(data[9] & 0x7f));
    }
    for (; at + 4 <= size; ++at) {
        // A frame header starts with eleven set bits. The same pattern can turn up in other data,
        // so reserved or unusable field values below send the scan on by one byte.
        if (data[at] != 0xff || (data[at + 1] & 0xe0) != 0xe0) continue;
        int version = (data[at + 1] >> 3) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
        int layer = (data[at + 1] >> 1) & 3;    // 1 = layer III
        int bitrateIndex = data[at + 2] >> 4;
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15) continue;
        static const int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        int kbps = version == 3 ? kMpeg1[bitrateIndex] : kMpeg2[bitrateIndex];
        // The first frame's rate stands for the whole file: 160000 bytes from the frame on at 128
        // kbps give 10 seconds.
        return static_cast<double>(fileSize - static_cast<int64_t>(at)) * 8.0 / (kbps * 1000.0);
    }
    return -1.0;
}

double vorbisSeconds(const uint8_t* data, size_t size, int64_t fileSize) {
    if (size < 27 || std::memcmp(data, "OggS", 4) != 0) return -1.0;
    size_t segments = data[26];
    size_t packet = 27 + segments;
    // Identification header: type 1, "vorbis", version, channels, rate, then the bit rates.
    if (packet + 7 + 4 + 1 + 4 + 12 > size || data[packet] != 1 || std::memcmp(data + packet + 1, "vorbis", 6) != 0) {
        return -1.0;
    }
    // The nominal rate follows the maximum one and is signed; zero or less means it was not set.
    int32_t nominal = static_cast<int32_t>(readLE32(data + packet + 7 + 4 + 1 + 4 + 4));
    return nominal > 0 ? static_cast<double>(fileSize) * 8.0 / nominal : -1.0;
}

}  // namespace

SoundInfo probeSoundFile(const std::string& path) {
    SoundInfo info;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return info;
    std::vector<uint8_t> bytes(kHeaderBytes);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const uint8_t* header = bytes.data();
    if (std::fseek(file, 0, SEEK_END) == 0) info.fileSize = std::ftell(file);
    double seconds = info.fileSize < 0 ? -1.0 : wavSeconds(file, header, got);
    std::fclose(file);
    if (info.fileSize < 0) return info;

    if (seconds < 0) seconds = vorbisSeconds(header, got, info.fileSize);
    // MP3 comes last because its scan accepts a sync pattern at any offset, while the other two
    // demand a signature at the start.
    if (seconds < 0) seconds = mp3Seconds(header, got, info.fileSize);
    info.durationSeconds = seconds;
    return info;
}

// Both limits are exclusive. An unknown duration of -1 never passes the second test, so then the
// size alone decides.
bool isLongSound(const SoundInfo& info) {
    return info.fileSize > kStreamFileBytes || info.durationSeconds > kStreamSeconds;
}

}  // namespace engine
