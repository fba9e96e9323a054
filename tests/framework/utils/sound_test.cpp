/*
 * Exercises the sound half of HZUtils against a real AudioEngine, so the checks read true instance
 * states and effective volumes rather than recorded calls. Effects go through a table that maps
 * keys to files, and playing an entry yields an id for the pause, resume and stop calls;
 * background music is tracked apart from it as one id, file and volume. Table, music and mute
 * switches are process-wide state, so the fixture resets them around each test. Mute settings also
 * reach UserDefault, which the fixture points at a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/utils/UtilsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::AudioEngine;
using engine::AudioState;

// The real audio engine on SDL's dummy driver; the stored settings live in a fresh folder.
class HZUtilsSoundTest : public ::testing::Test {
protected:
    // The order matters: the driver must be named before the audio engine initialises, and the
    // writable path must be set before the old UserDefault instance is dropped, so that the next
    // one works in the new folder. The final 0 in setenv keeps a driver already chosen in the
    // environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown.
        ASSERT_TRUE(AudioEngine::lazyInit());
        engine::FileUtils::getInstance()->setWritablePath(temp.path());
        engine::UserDefault::destroyInstance();
        // The switches cache their value for the whole process, so a test that ended muted would
        // otherwise silence the next one.
        HZUtils::setIsEffectMute(false);
        HZUtils::setIsBGMusicMute(false);
        loop = temp.path() + "loop.wav";
        music = temp.path() + "music.wav";
        other = temp.path() + "other.wav";
        utils_test::writeWav(loop, 0.3);
        utils_test::writeWav(music, 0.4);
        utils_test::writeWav(other, 0.2);
    }
    // Sounds are stopped and the table emptied while the engine is still up. The table would
    // otherwise carry over, and tests that expect their first effect at index 0 would fail.
    void TearDown() override {
        HZUtils::stopBackgroundMusic();
        HZUtils::stopAllEffect();
        HZUtils::clearEffect();
        AudioEngine::end();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own folder. As a
    // member it is destroyed only after TearDown, when the sounds using its files have been
    // stopped.
    engine::test::TempFolder temp;
    std::string loop;
    std::string music;
    std::string other;
};

TEST_F(HZUtilsSoundTest, EffectTableByKeyAndBaseName) {
    HZUtils::addEffect("tap", loop);
    HZUtils::addEffect(other);                          // key "other"
    HZUtils::addEffect("tap", music);                   // the same key twice: look-ups find the first
    HZUtils::addEffectOnce(temp.path() + "other.wav");  // already there: not added again
    // The table now holds tap, other, tap at indexes 0, 1 and 2. The fourth call derives the key
    // "other" from the file name, finds it and adds nothing, hence 3.
    EXPECT_EQ(HZUtils::getEffectCount(), 3);
    EXPECT_EQ(HZUtils::getEffectIndexByKey("tap"), 0);
    EXPECT_EQ(HZUtils::getEffectIndexByKey("other"), 1);
    EXPECT_EQ(HZUtils::getEffectIndexByKey("none"), -1);
    EXPECT_EQ(HZUtils::getEffectFileNameByKey("tap"), loop);
    EXPECT_EQ(HZUtils::getEffectFileNameByKey("none"), "");

    int id = HZUtils::playEffect("tap", true, 0.5f);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(HZUtils::isEffectPlaying(id));
    // Paused and playing exclude each other, and isEffectPlayingOrPaused is true for both. It
    // turns false only once the instance is gone, as the release below shows.
    HZUtils::pauseEffect(id);
    EXPECT_TRUE(HZUtils::isEffectPaused(id));
    EXPECT_FALSE(HZUtils::isEffectPlaying(id));
    EXPECT_TRUE(HZUtils::isEffectPlayingOrPaused(id));
    HZUtils::resumeEffect(id);
    EXPECT_TRUE(HZUtils::isEffectPlaying(id));

    // Releasing frees the sound (its instance stops) but keeps the entry, which plays again.
    HZUtils::releaseEffectByKey("tap");
    EXPECT_FALSE(HZUtils::isEffectPlayingOrPaused(id));
    EXPECT_EQ(HZUtils::getEffectIndexByKey("tap"), 0);
    int again = HZUtils::playEffectForce("tap", false, 1.0f);
    EXPECT_GE(again, 0);

    // Clearing goes further than releasing: it stops the running instance and also drops the
    // entries, so the key can no longer be played.
    HZUtils::clearEffect();
    EXPECT_EQ(HZUtils::getEffectCount(), 0);
    EXPECT_FALSE(HZUtils::isEffectPlayingOrPaused(again));
    EXPECT_EQ(HZUtils::playEffect("tap"), -1);
}

TEST_F(HZUtilsSoundTest, UnknownEffectsPlayNothing) {
    HZUtils::addEffect("tap", loop);
    EXPECT_EQ(HZUtils::playEffect("never-added", true, 1.0f), -1);
    // One effect is registered, so 0 is the only valid index: -1 lies below the range, 1 is just
    // past its end and 99 is far outside.
    for (int index : {-1, 1, 99}) {
        EXPECT_EQ(HZUtils::playEffectByIndex(index), -1) << index;
        EXPECT_EQ(HZUtils::playEffectForceByIndex(index), -1) << index;
    }
    EXPECT_EQ(HZUtils::playEffectForce("never-added"), -1);
    // -1 is what a failed play returns, so callers may pass that result on unchecked. The stop,
    // pause and resume calls have no expectation of their own; they only have to return normally.
    for (int id : {-1, 12345}) {
        EXPECT_FALSE(HZUtils::isEffectPlaying(id));
        EXPECT_FALSE(HZUtils::isEffectPaused(id));
        EXPECT_FALSE(HZUtils::isEffectPlayingOrPaused(id));
        HZUtils::stopEffect(id);
        HZUtils::pauseEffect(id);
        HZUtils::resumeEffect(id);
    }
}

TEST_F(HZUtilsSoundTest, MissingFileLogsOnceAndRegistersNothing) {
    HZUtils::addEffect("tap", loop);
    // Created after the successful add and before the failing one, so the single line expected
    // below belongs to the missing file.
    utils_test::LogLines log;
    std::string missing = temp.path() + "absent.mp3";
    HZUtils::addEffect("gone", missing);
    EXPECT_EQ(HZUtils::getEffectCount(), 1);
    EXPECT_EQ(HZUtils::getEffectIndexByKey("gone"), -1);
    // Fatal on a mismatch, because the next checks read element 0.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].priority, engine::LogPriority::Debug);
    EXPECT_EQ(log.lines[0].tag, "HZUtils");
    EXPECT_EQ(log.lines[0].text, "WARNING addEffect: Not found sound file: " + missing);
    // The form that takes its key from the file name refuses a missing file too.
    HZUtils::addEffect(missing);
    EXPECT_EQ(HZUtils::getEffectCount(), 1);
}

TEST_F(HZUtilsSoundTest, MutingEffectsSilencesLoopsButNotTheMusic) {
    HZUtils::addEffect("loop", loop);
    int musicId = HZUtils::playBackgroundMusic(music, 0.6f);
    int effect = HZUtils::playEffect("loop", true, 0.8f);
    ASSERT_GE(musicId, 0);
    ASSERT_GE(effect, 0);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.8f);

    HZUtils::setIsEffectMute(true);
    EXPECT_TRUE(HZUtils::getIsEffectMute());
    // Muting brings the effective volume to 0 but leaves the instance running, which is why it can
    // become audible again without a new id.
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(musicId), 0.6f);
    EXPECT_TRUE(HZUtils::isEffectPlaying(effect));
    // Effects started while muted are silent too.
    int later = HZUtils::playEffect("loop", true, 0.5f);
    ASSERT_GE(later, 0);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(later), 0.0f);

    HZUtils::setIsEffectMute(false);
    // Each instance gets its own volume back, 0.8 and 0.5, so the requested volume is kept per
    // instance, even for one that was started while muted.
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(later), 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(musicId), 0.6f);

    // Stored as the integer 1/0 and flushed.
    HZUtils::setIsEffectMute(true);
    // Dropping the instance forces the next read to come from the file. The default of -5 can't be
    // mistaken for a stored 1 or 0, so a missing entry would show.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isEffectMute", -5), 1);
}

TEST_F(HZUtilsSoundTest, MutedMusicStaysAliveAtZero) {
    int musicId = HZUtils::playBackgroundMusic(music, 0.7f);
    ASSERT_GE(musicId, 0);
    EXPECT_EQ(HZUtils::getBackgroundMusicId(), musicId);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), music);

    HZUtils::setIsBGMusicMute(true);
    EXPECT_TRUE(HZUtils::getIsBGMusicMute());
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(musicId), 0.0f);
    // Asking for the file that is already the current music returns the existing id, even while
    // muted.
    EXPECT_EQ(HZUtils::playBackgroundMusic(music, 0.7f), musicId);  // nothing restarts
    HZUtils::setBackgroundMusicVolume(0.4f);                        // remembered, still silent
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(musicId), 0.0f);
    EXPECT_FLOAT_EQ(HZUtils::getBackgroundMusicVolume(), 0.4f);

    HZUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(musicId), 0.4f);
    HZUtils::pauseBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Paused);
    EXPECT_EQ(HZUtils::playBackgroundMusic(music, 1.0f), musicId);  // paused counts too
    HZUtils::resumeBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Playing);

    // Another file replaces the music; a muted start is silent but remembers its volume.
    HZUtils::setIsBGMusicMute(true);
    // Only one piece of music exists at a time: starting another file ends the old instance, whose
    // id then reports Error, the state given for an id that is no longer alive.
    int next = HZUtils::playBackgroundMusic(other, 0.9f);
    ASSERT_GE(next, 0);
    EXPECT_NE(next, musicId);
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Error);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(next), 0.0f);
    HZUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(next), 0.9f);

    HZUtils::stopBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Error);
    // With no music, the id is -1 and the file name is empty. A failed start returns the same -1.
    EXPECT_EQ(HZUtils::getBackgroundMusicId(), -1);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "");
    EXPECT_EQ(HZUtils::playBackgroundMusic(temp.path() + "absent.wav", 1.0f), -1);
}

TEST_F(HZUtilsSoundTest, AllEffectOperationsSpareTheMusicButSoundOperationsDoNot) {
    HZUtils::addEffect("loop", loop);
    int musicId = HZUtils::playBackgroundMusic(music, 1.0f);
    int a = HZUtils::playEffect("loop", true);
    int b = HZUtils::playEffect("loop", true);
    // The "AllEffect" calls act on both loops and pass over the music, although all three are
    // instances of the same engine.
    HZUtils::pauseAllEffect();
    EXPECT_TRUE(HZUtils::isEffectPaused(a));
    EXPECT_TRUE(HZUtils::isEffectPaused(b));
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Playing);
    HZUtils::resumeAllEffect();
    EXPECT_TRUE(HZUtils::isEffectPlaying(a));

    // The "Sound" pair covers music and effects together, so one resume brings back both kinds.
    HZUtils::pauseSound3x();
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Paused);
    EXPECT_TRUE(HZUtils::isEffectPaused(a));
    HZUtils::resumeSound();
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Playing);
    EXPECT_TRUE(HZUtils::isEffectPlaying(b));

    HZUtils::stopAllEffect();
    EXPECT_FALSE(HZUtils::isEffectPlayingOrPaused(a));
    EXPECT_FALSE(HZUtils::isEffectPlayingOrPaused(b));
    EXPECT_EQ(AudioEngine::getState(musicId), AudioState::Playing);
}

TEST_F(HZUtilsSoundTest, StoredMuteIsReadOnFirstUse) {
    // The switch caches what it read; a value changed behind its back is not seen, and
    // setting the cached value again does nothing (the store is not written).
    engine::UserDefault::getInstance()->setIntegerForKey("isBGMusicMute", 1);
    // SetUp left false in the cache, so the 1 written directly to the store goes unnoticed.
    EXPECT_FALSE(HZUtils::getIsBGMusicMute());
    HZUtils::setIsBGMusicMute(false);
    // The default of 0 differs from the expected 1, which proves that the entry is still there.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", 0), 1);
    // Both calls change the cached value, so both write: first 1, then 0. The detour through true
    // is needed, since setting false alone was just shown to leave the store untouched.
    HZUtils::setIsBGMusicMute(true);
    HZUtils::setIsBGMusicMute(false);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", 0), 0);
}

}  // namespace
