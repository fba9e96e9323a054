/*
 * Builds small WAV, MP3 and Ogg files in a temporary folder and checks what the engine says about
 * their length. The first test covers the cheap probe, which yields a size and an estimated
 * duration that isLongSound then judges. The second covers the exact measurement, which counts
 * samples and frames. Both use negative numbers for what cannot be known, so the tests compare
 * signs there and not exact values.
 */
#include "engine/audio/SoundProbe.h"

#include "engine/audio/SoundLength.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

TEST(SoundProbeTest, LengthsFromHeadersDecideWhatIsStreamed) {
    test::TempFolder folder;
    struct Case {
        const char* name;
        double seconds;
        int rate, bits;
        // Extra bytes handed to writeWav; they make the file bigger without making the sound
        // longer.
        uint32_t junk;
        bool isLong;
    };
    // Either measure can make a sound long. At 8000 bytes per second, 11.0 s is just 88000 bytes
    // and is long by time, 9.9 s stays short, and 0.1 s of sound is long through its 1100000 extra
    // bytes.
    const Case cases[] = {
        {"short.wav", 0.5, 22050, 16, 0, false},
        {"long.wav", 11.0, 8000, 8, 0, true},
        {"ten.wav", 9.9, 8000, 8, 0, false},
        {"big.wav", 0.1, 22050, 16, 1100000, true},  // large file, short sound
    };
    for (const Case& c : cases) {
        std::string path = folder.path() + c.name;
        test::writeWav(path, c.seconds, c.rate, c.bits, 1, c.junk);
        SoundInfo info = probeSoundFile(path);
        EXPECT_NEAR(info.durationSeconds, c.seconds, 0.001) << c.name;
        EXPECT_EQ(isLongSound(info), c.isLong) << c.name;
    }

    // 128 kbit/s MP3 frames of 417 bytes: 26.1 ms each, behind an ID3v2 tag.
    std::string mp3 = folder.path() + "tagged.mp3";
    // The explicit length 10 keeps the zero bytes, at which a plain literal would end. The size
    // field holds seven bits per byte, so 01 00 means 128, the padding that follows.
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x01\x00", 10) + std::string(128, '\0');
    test::writeSilentMp3(mp3, 400);
    std::string frames;
    {
        // The inner scope closes the reader before the same path is opened again for writing.
        std::ifstream in(mp3, std::ios::binary);
        frames.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(mp3, std::ios::binary) << tag << frames;
    SoundInfo info = probeSoundFile(mp3);
    // 400 * 417 * 8 / 128000 is 10.425 s, a length worked out from the bit rate. Counting 1152
    // samples per frame would give 10.449 s, outside the tolerance.
    EXPECT_NEAR(info.durationSeconds, 400 * 417 * 8 / 128000.0, 0.01);
    EXPECT_TRUE(isLongSound(info));

    std::string unknown = folder.path() + "unknown.bin";
    std::ofstream(unknown, std::ios::binary) << "just some bytes";
    info = probeSoundFile(unknown);
    // An unrecognised file still reports its 15 bytes; the unknown duration is negative and so
    // does not count as long.
    EXPECT_EQ(info.fileSize, 15);
    EXPECT_LT(info.durationSeconds, 0);
    EXPECT_FALSE(isLongSound(info));
    EXPECT_EQ(probeSoundFile(folder.path() + "missing.ogg").fileSize, -1);
}

// Reads the whole file unchanged; a file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SoundLengthTest, MeasuredFromTheFramesOfEachKind) {
    test::TempFolder folder;
    auto path = [&](const char* name) { return folder.path() + name; };
    test::writeWav(path("mono.wav"), 0.75, 22050, 16, 1);
    test::writeWav(path("stereo8.wav"), 2.0, 8000, 8, 2, 5000);
    test::writeSilentMp3(path("plain.mp3"), 100);
    // An ID3v2 tag in front, an Xing header frame that plays nothing, an ID3v1 tag behind.
    std::string frames = (test::writeSilentMp3(path("frames.mp3"), 50), fileBytes(path("frames.mp3")));
    // The copied first frame becomes the header frame. Were it counted as sound, the result would
    // be 51 frames, about 0.026 s too long.
    std::string xing = frames.substr(0, 417);
    xing.replace(4 + 17, 4, "Xing");
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x20", 10) + std::string(32, '\0');
    std::ofstream(path("tagged.mp3"), std::ios::binary) << tag << xing << frames << "TAG" << std::string(125, ' ');
    // A truncated WAV plays the whole samples it has.
    std::string wav = (test::writeWav(path("full.wav"), 1.0, 8000, 16, 1), fileBytes(path("full.wav")));
    // 8001 data bytes at two bytes per sample make 4000 whole samples and one odd byte, hence 0.5
    // s at 8000 Hz.
    std::ofstream(path("cut.wav"), std::ios::binary) << wav.substr(0, 44 + 8001);
    test::writeVorbisLengthOnly(path("length.ogg"), 44100, 44100 * 3);
    // An MP3 frame starts with an 0xFF byte, so 2000 bytes of 0x5a offer no place to start.
    std::ofstream(path("noise.mp3"), std::ios::binary) << std::string(2000, '\x5a');
    std::ofstream(path("riff.wav"), std::ios::binary) << "RIFF....WAVEnonsense";

    struct Case {
        const char* name;
        double seconds;  // < 0: cannot be measured
    };
    const Case cases[] = {
        {"mono.wav", 0.75},
        {"stereo8.wav", 2.0},
        {"plain.mp3", 100 * 1152 / 44100.0},
        {"tagged.mp3", 50 * 1152 / 44100.0},
        {"cut.wav", 4000 / 8000.0},
        {"length.ogg", 3.0},
        {"noise.mp3", -1.0},
        {"riff.wav", -1.0},
        {"missing.wav", -1.0},
    };
    for (const Case& c : cases) {
        double seconds = measureSoundSeconds(path(c.name));
        if (c.seconds < 0) {
            EXPECT_LT(seconds, 0) << c.name;
        } else {
            // In mono.wav, 0.75 s at 22050 Hz is 16537.5 samples; the half sample lost or gained
            // is about 0.00002 s.
            EXPECT_NEAR(seconds, c.seconds, 1e-4) << c.name;  // the fixtures round to whole samples
        }
    }
}

}  // namespace
}  // namespace engine
