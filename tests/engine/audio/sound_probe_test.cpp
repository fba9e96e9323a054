#include "engine/audio/SoundProbe.h"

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
        uint32_t junk;
        bool isLong;
    };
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
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x01\x00", 10) + std::string(128, '\0');
    test::writeSilentMp3(mp3, 400);
    std::string frames;
    {
        std::ifstream in(mp3, std::ios::binary);
        frames.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(mp3, std::ios::binary) << tag << frames;
    SoundInfo info = probeSoundFile(mp3);
    EXPECT_NEAR(info.durationSeconds, 400 * 417 * 8 / 128000.0, 0.01);
    EXPECT_TRUE(isLongSound(info));

    std::string unknown = folder.path() + "unknown.bin";
    std::ofstream(unknown, std::ios::binary) << "just some bytes";
    info = probeSoundFile(unknown);
    EXPECT_EQ(info.fileSize, 15);
    EXPECT_LT(info.durationSeconds, 0);
    EXPECT_FALSE(isLongSound(info));
    EXPECT_EQ(probeSoundFile(folder.path() + "missing.ogg").fileSize, -1);
}

}  // namespace
}  // namespace engine
