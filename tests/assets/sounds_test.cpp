// Every file of the sound table is in the pack and plays: the header reads, the length is
// plausible for what the file is, and the engine's audio can load it. "sound/.mp3", named by
// two rows of the table, must stay missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AssetPack.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundProbe.h"

namespace {

using namespace assets_test;

// The files of the sound table, in table order (a file named by several rows once).
const std::vector<std::string>& tableFiles() {
    static const std::vector<std::string> files = {
        "sound/button.mp3",
        "sound/button2.mp3",
        "sound/camera.wav",
        "sound/close.mp3",
        "sound/popup.mp3",
        "sound/Common_click.mp3",
        "sound/Common_step.mp3",
        "sound/Common_finish.mp3",
        "sound/Common_correct01.mp3",
        "sound/Common_correct02.mp3",
        "sound/Common_loading.mp3",
        "sound/background1.mp3",
        "sound/background2.mp3",
        "sound/background3.mp3",
        "sound/background3_1.mp3",
        "sound/background3_2.mp3",
        "sound/background3_3.mp3",
        "sound/background3_4.mp3",
        "sound/background3_5.mp3",
        "sound/background4.mp3",
        "sound/P001_bat.mp3",
        "sound/P001_light.mp3",
        "sound/P001_button.mp3",
        "sound/P003_curtain.mp3",
        "sound/P003_cancel.mp3",
        "sound/P003_hand_in.mp3",
        "sound/P003_hand_out.mp3",
        "sound/P003_soap.mp3",
        "sound/P003_hairdryer.mp3",
        "sound/P003_fly.mp3",
        "sound/P003_water.mp3",
        "sound/P003_scissor.mp3",
        "sound/P003_wipe01.mp3",
        "sound/P003_wipe02.mp3",
        "sound/P003_spray.mp3",
        "sound/P003_clipper.mp3",
        "sound/P003_eyeShaow.mp3",
        "sound/P003_brush.mp3",
        "sound/P003_scraping.mp3",
        "sound/P003_suck.mp3",
        "sound/P003_cleaner.mp3",
        "sound/P003_move_in.mp3",
        "sound/P003_move_out.mp3",
        "sound/P003_scrollMove.mp3",
        "sound/P003_change.mp3",
        "sound/P003_putDown.mp3",
        "sound/P003_drop.mp3",
        "sound/P004_paper_open.mp3",
        "sound/P004_paper_pick.mp3",
        "sound/voice_P004.mp3",
        "sound/P004_paper_fly.mp3",
        "sound/P004_shock.mp3",
        "sound/P004_stove.mp3",
        "sound/P004_dog_roar_01.mp3",
        "sound/P004_dog_roar_02.mp3",
        "sound/voice_dog_happy_01.mp3",
        "sound/voice_dog_unhappy_01.mp3",
        "sound/voice_dog_unhappy_02.mp3",
        "sound/voice_dog_unhappy_03.mp3",
        "sound/voice_dog_tongue1.mp3",
        "sound/voice_dog_tongue2.mp3",
        "sound/voice_dog_roar_01.mp3",
        "sound/voice_encourage01.mp3",
        "sound/voice_encourage02.mp3",
        "sound/voice_encourage03.mp3",
    };
    return files;
}

TEST(Sounds, EveryTableFileIsThereAndTheEmptyNameIsNot) {
    ASSERT_TRUE(packPresent());
    for (const std::string& file : tableFiles()) {
        EXPECT_TRUE(packHas(file)) << file;
    }
    EXPECT_FALSE(packHas("sound/.mp3"));
}

TEST(Sounds, LengthsFitWhatTheSoundsAre) {
    ASSERT_TRUE(packPresent());
    struct Range {
        const char* prefix;
        double min, max;
    };
    // Background tracks are loops of 20 to 40 s; the narration about 16 s (the table stops
    // it at 16); the loading jingle outlasts its 8.3 s cut; effects are short.
    const Range ranges[] = {
        {"sound/background", 20, 40}, {"sound/voice_P004", 15, 18}, {"sound/Common_loading", 8.3, 12}};
    for (const std::string& file : tableFiles()) {
        engine::SoundInfo info = engine::probeSoundFile(packPath(file));
        ASSERT_GT(info.fileSize, 0) << file;
        ASSERT_GT(info.durationSeconds, 0.0) << file << ": header does not read";
        double min = 0.05, max = 6.0;
        for (const Range& r : ranges) {
            if (file.rfind(r.prefix, 0) == 0) {
                min = r.min;
                max = r.max;
            }
        }
        EXPECT_GE(info.durationSeconds, min) << file;
        EXPECT_LE(info.durationSeconds, max) << file;
    }
}

TEST(Sounds, TheEngineLoadsEveryFile) {
    ASSERT_TRUE(packPresent());
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(engine::AudioEngine::lazyInit());
    for (const std::string& file : tableFiles()) {
        bool loaded = false, called = false;
        engine::AudioEngine::preload(packPath(file), [&](bool ok) {
            called = true;
            loaded = ok;
        });
        EXPECT_TRUE(called) << file;
        EXPECT_TRUE(loaded) << file;
        // Long sounds are streamed, so preloading does not open them: playing does.
        if (engine::isLongSound(engine::probeSoundFile(packPath(file)))) {
            int id = engine::AudioEngine::play(packPath(file), true, 0.0f);
            EXPECT_NE(id, engine::AudioEngine::kInvalidId) << file;
            EXPECT_EQ(engine::AudioEngine::getState(id), engine::AudioState::Playing) << file;
            engine::AudioEngine::stop(id);
        }
    }
    engine::AudioEngine::end();
}

}  // namespace
