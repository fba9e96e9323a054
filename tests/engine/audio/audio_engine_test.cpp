/*
 * Checks the contract of AudioEngine: instance states, volumes, finish callbacks, streaming
 * against decoding, caching and failure. The engine is reached through static calls and keeps its
 * state between them, so fixtures choose a device and a virtual clock before each test and put
 * both back afterwards. Time-dependent tests play a sound, move the clock and call update(), which
 * is where finish callbacks run. General rules run on both devices, while exact end times are
 * checked on the null device. The last tests cover the mixer's decoders, a device that cannot open
 * and the frame on which the harness reports an end.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using test::LogCapture;

// A test parameter; SetUp() turns Null into makeNullAudioDevice() and Mixer into a null pointer,
// which selects the mixer device.
enum class Device { Mixer, Null };

// Steps the virtual clock, then lets the engine hand out what finished.
void advance(double seconds) {
    Clock::advance(seconds);
    AudioEngine::update();
}

// The engine's contract, on both devices: the SDL2_mixer one (SDL's dummy driver) and the
// null one on the virtual clock.
class AudioEngineTest : public ::testing::TestWithParam<Device> {
protected:
    // The order matters: the dummy driver has to be in the environment before lazyInit() opens the
    // device, and the clock stands at 0 before any sound starts. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        test::useHeadlessAudio();
        // Remembered so that TearDown() returns to the real clock only if this fixture was the one
        // that left it.
        _wasVirtual = Clock::isVirtual();
        Clock::useVirtual(0);
        AudioEngine::setDevice(GetParam() == Device::Null ? makeNullAudioDevice() : nullptr);
        ASSERT_TRUE(AudioEngine::lazyInit());
        shortWav = folder.path() + "short.wav";
        toneWav = folder.path() + "tone.wav";
        // writeWav() drops part frames: 0.05 s at 22050 Hz is 1102 frames, or about 0.04998 s. The
        // sound is therefore over once the clock has moved 0.05 s, but not yet at 0.049 s. The
        // tone's 11025 frames are exactly 0.5 s.
        test::writeWav(shortWav, 0.05);
        test::writeWav(toneWav, 0.5);
    }
    void TearDown() override {
        AudioEngine::setDevice(nullptr);
        if (!_wasVirtual) Clock::useReal();
    }

    test::TempFolder folder;
    std::string shortWav;
    std::string toneWav;

private:
    bool _wasVirtual = false;
};

// The name function makes the tests end in /Mixer or /Null instead of an index.
INSTANTIATE_TEST_SUITE_P(Devices, AudioEngineTest, ::testing::Values(Device::Mixer, Device::Null),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             return info.param == Device::Null ? std::string("Null") : std::string("Mixer");
                         });

// Sounds ending on the null device as the virtual clock passes their length.
class NullDeviceTest : public AudioEngineTest {};
// The fixture has one device but stays parameterised, because the inherited SetUp() calls
// GetParam(). Tests written for AudioEngineTest are not repeated for it.
INSTANTIATE_TEST_SUITE_P(Null, NullDeviceTest, ::testing::Values(Device::Null),
                         [](const ::testing::TestParamInfo<Device>&) { return std::string("Null"); });

// Pausing twice and resuming twice must change nothing. The sound loops so that it cannot end by
// itself between the checks.
TEST_P(AudioEngineTest, StateMachine) {
    int id = AudioEngine::play(toneWav, true, 1.0f);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    AudioEngine::stop(id);
    // Error is also the answer for an id that is no longer in use, so a stopped sound and one that
    // never existed look the same.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
    AudioEngine::stop(id);  // a second stop is harmless

    // -1 is what a failed play() returns, and id + 1000 has not been handed out here. Setters must
    // ignore such ids and getVolume() answers -1.
    for (int unknown : {-1, id + 1000}) {
        EXPECT_EQ(AudioEngine::getState(unknown), AudioState::Error);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(unknown), -1.0f);
        AudioEngine::pause(unknown);
        AudioEngine::resume(unknown);
        AudioEngine::setVolume(unknown, 0.5f);
        AudioEngine::setFinishCallback(unknown, [](int, const std::string&) {});
        EXPECT_EQ(AudioEngine::getState(unknown), AudioState::Error);
    }
}

TEST_P(NullDeviceTest, FinishCallbackRunsOnTheMainThreadFromUpdateWhenTheLengthHasPlayed) {
    int finishedId = -1;
    std::string finishedFile;
    int calls = 0;
    // A default thread id stands for no thread, so the comparison below fails if the callback
    // never ran.
    std::thread::id callbackThread;
    int id = AudioEngine::play(shortWav);  // 0.05 s
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int which, const std::string& file) {
        ++calls;
        finishedId = which;
        finishedFile = file;
        callbackThread = std::this_thread::get_id();
    });
    // A looping sound and a stopped one never report an end.
    int loop = AudioEngine::play(shortWav, true);
    int stopped = AudioEngine::play(shortWav);
    bool stoppedCalled = false;
    AudioEngine::setFinishCallback(stopped, [&](int, const std::string&) { stoppedCalled = true; });
    // Stopping discards the callback; the clock passes this sound's length below and
    // `stoppedCalled` must stay false.
    AudioEngine::stop(stopped);

    advance(0.049);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    // Moves the clock without update(), unlike advance(): the sound's length has now passed, yet
    // nothing may be reported until update() is called.
    Clock::advance(0.001);
    EXPECT_EQ(calls, 0) << "ends are handed out by update() only";
    AudioEngine::update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finishedId, id);
    EXPECT_EQ(finishedFile, shortWav);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
    // Many loop rounds later the loop still plays and nothing else was reported.
    advance(10.0);
    // Ten seconds are about 200 rounds of the loop. The count staying at 1 also shows that the
    // first sound is not reported again.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(stoppedCalled);
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::Playing);
}

// The callback calls play() while update() is still handing out ends, so the engine has to cope
// with a new instance being added at that moment. The new sound gets no callback, so the chain
// stops after one link.
TEST_P(NullDeviceTest, FinishCallbackMayStartTheNextSound) {
    int next = -1;
    int first = AudioEngine::play(shortWav);
    AudioEngine::setFinishCallback(first, [&](int, const std::string&) { next = AudioEngine::play(shortWav); });
    advance(0.05);
    ASSERT_GE(next, 0);
    EXPECT_GT(next, first);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Playing);
    // The chained sound has its own full length from the moment it started.
    advance(0.04);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Playing);
    advance(0.01);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Error);
}

// The clock reads 5.2 s at the resume, and the tone has 0.3 s left, so it ends at 5.5 s. The other
// two start at 5.2 s and end at about 5.25 s (`late`) and 5.22 s (`early`).
TEST_P(NullDeviceTest, PausedTimeDoesNotCountAndEndsComeInTheOrderTheyHappened) {
    std::vector<int> order;
    auto record = [&order](int id, const std::string&) { order.push_back(id); };
    int tone = AudioEngine::play(toneWav);  // 0.5 s
    advance(0.2);
    AudioEngine::pause(tone);
    advance(5.0);
    EXPECT_EQ(AudioEngine::getState(tone), AudioState::Paused);
    AudioEngine::resume(tone);  // 0.3 s to go
    int late = AudioEngine::play(shortWav);
    std::string shorter = folder.path() + "shorter.wav";
    test::writeWav(shorter, 0.02);
    int early = AudioEngine::play(shorter);
    // The sounds were started in the order tone, late, early, so the expected order can come only
    // from their end times and not from their ids.
    for (int id : {tone, late, early}) AudioEngine::setFinishCallback(id, record);
    // One long step: all three end within it, reported earliest end first.
    advance(0.29);
    EXPECT_EQ(order, (std::vector<int>{early, late}));
    advance(0.01);
    EXPECT_EQ(order, (std::vector<int>{early, late, tone}));
}

// Each length is pinned to a 2 ms window: not finished just before it, finished once it is
// reached. For the MP3 that is 8 * 1152 / 44100, about 0.209 s.
TEST_P(NullDeviceTest, LengthsComeFromTheFilesOfEveryKind) {
    struct Case {
        std::string file;
        double seconds;
    };
    std::string mp3 = folder.path() + "frames.mp3";
    test::writeSilentMp3(mp3, 8);  // 8 frames of 1152 samples at 44.1 kHz
    std::string ogg = folder.path() + "length.ogg";
    // 33075 samples at 22050 Hz. The file holds no audio packets, so only a device that works from
    // the length can run it. Its middle page has a granule position of all ones, so the length has
    // to come from the last page.
    test::writeVorbisLengthOnly(ogg, 22050, 33075);  // 1.5 s
    std::string big = folder.path() + "big.wav";
    test::writeWav(big, 0.1, 22050, 16, 1, 1100000);  // streamed: large file, short sound
    const Case cases[] = {
        {shortWav, 0.05},
        {mp3, 8 * 1152 / 44100.0},
        {ogg, 1.5},
        {big, 0.1},
    };
    for (const Case& c : cases) {
        bool finished = false;
        int id = AudioEngine::play(c.file);
        ASSERT_GE(id, 0) << c.file;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
        advance(c.seconds - 0.002);
        EXPECT_FALSE(finished) << c.file;
        advance(0.002);
        EXPECT_TRUE(finished) << c.file;
    }
}

TEST_P(AudioEngineTest, StaleIdsNeverReachTheSoundThatReusedTheirChannel) {
    int old = AudioEngine::play(toneWav, true, 0.7f);
    AudioEngine::stop(old);
    int fresh = AudioEngine::play(toneWav, true, 0.7f);
    // Fatal, because with a reused id the calls on `old` below would rightly act on the new sound
    // and prove nothing.
    ASSERT_GT(fresh, old);
    AudioEngine::pause(old);
    AudioEngine::setVolume(old, 0.1f);
    AudioEngine::stop(old);
    EXPECT_EQ(AudioEngine::getState(fresh), AudioState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(fresh), 0.7f);

    // Ids keep increasing across many plays and across end().
    int last = fresh;
    // Stopping every second sound mixes ids whose sound was stopped with ids left alone. No
    // update() runs in the loop.
    for (int i = 0; i < 50; ++i) {
        int id = AudioEngine::play(shortWav);
        ASSERT_GT(id, last);
        last = id;
        if (i % 2) AudioEngine::stop(id);
    }
    // Shutting down and starting again must not reset the id counter, or an id kept from before
    // could name a new sound.
    AudioEngine::end();
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_GT(AudioEngine::play(shortWav), last);
}

// An instance's own volume and the global factor are kept apart: the effective volume is their
// product, or the own volume alone when the instance ignores the factor. With a factor of 0.5 the
// effect gives 0.8 * 0.5 = 0.4, while the music stays at 0.6.
TEST_P(AudioEngineTest, VolumeRulesWithTheGlobalFactor) {
    int effect = AudioEngine::play(toneWav, true, 0.8f);
    int music = AudioEngine::play(toneWav, true, 0.6f, /*ignoreAll=*/true);
    int paused = AudioEngine::play(toneWav, true, 0.4f);
    AudioEngine::pause(paused);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.8f);

    AudioEngine::setAllVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getAllVolume(), 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.4f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(paused), 0.2f);

    // Except one.
    AudioEngine::setAllVolume(0.25f, effect);
    // The excepted instance keeps the level from the earlier factor, 0.8 * 0.5, while the paused
    // one follows the new factor: 0.4 * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.4f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(paused), 0.1f);

    // The value alone leaves started instances as they are and applies to new ones.
    AudioEngine::setAllVolumeValue(1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(paused), 0.1f);
    int later = AudioEngine::play(toneWav, true, 0.9f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(later), 0.9f);

    struct Case {
        float factor, volume;
        bool ignore;
        // `own` is what getVolume() reports after limiting to 0..1, and `effective` is what is
        // left after the factor.
        float own, effective;
    };
    // Volume and factor are each limited to 0..1 before they are multiplied: a volume of 2.0 at
    // factor 0.5 gives 1.0 * 0.5 = 0.5, a factor of 3.0 counts as 1, and -2.0 counts as 0. With
    // the ignore flag, even a factor below zero leaves 0.5 as it is.
    const Case cases[] = {
        {0.5f, 0.6f, false, 0.6f, 0.3f},  {0.5f, 0.6f, true, 0.6f, 0.6f},  {0.5f, 2.0f, false, 1.0f, 0.5f},
        {0.5f, -1.0f, false, 0.0f, 0.0f}, {3.0f, 0.5f, false, 0.5f, 0.5f}, {-2.0f, 0.5f, false, 0.5f, 0.0f},
        {-2.0f, 0.5f, true, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        AudioEngine::setAllVolume(c.factor);
        AudioEngine::setVolume(later, c.volume, c.ignore);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(later), c.own) << c.factor << " " << c.volume;
        EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(later), c.effective)
            << c.factor << " " << c.volume << " " << c.ignore;
        // A sound started under the same factor must reach the same level as one adjusted
        // afterwards. It loops, so it is stopped before the next row.
        int started = AudioEngine::play(toneWav, true, c.volume, c.ignore);
        EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(started), c.effective);
        AudioEngine::stop(started);
    }
    // Setting the volume without the flag keeps the instance's flag.
    AudioEngine::setAllVolume(0.5f);
    AudioEngine::setVolume(music, 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.8f);
    AudioEngine::setVolume(effect, 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(effect), 0.4f);
}

// Muting changes the effective volume and leaves the own volume alone, which is how the loop gets
// its 0.9 back.
TEST_P(AudioEngineTest, MutingEffectsLeavesTheMusicAndUnmutingRestoresBoth) {
    int music = AudioEngine::play(toneWav, true, 0.7f, true);
    int loop = AudioEngine::play(toneWav, true, 0.9f);
    AudioEngine::setAllVolume(0.0f, music);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(loop), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.7f);
    // Sets the factor for sounds started from now on, so a new effect begins silent although its
    // own volume is 0.5.
    AudioEngine::setAllVolumeValue(0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(AudioEngine::play(toneWav, true, 0.5f)), 0.0f);
    AudioEngine::setAllVolume(1.0f, music);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(loop), 0.9f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.7f);
}

TEST_P(AudioEngineTest, AllAndAllExceptOperations) {
    int a = AudioEngine::play(toneWav, true);
    int b = AudioEngine::play(toneWav, true);
    int c = AudioEngine::play(toneWav, true);
    // Reads the three states afresh on each call, in the order a, b, c.
    auto states = [&] {
        return std::vector<AudioState>{AudioEngine::getState(a), AudioEngine::getState(b), AudioEngine::getState(c)};
    };
    using S = AudioState;
    AudioEngine::pauseAllExcept(b);
    EXPECT_EQ(states(), (std::vector<S>{S::Paused, S::Playing, S::Paused}));
    // The excepted sound is left as it is, not switched the other way: `a` stays paused, `b` was
    // already playing and only `c` changes. The exception can be a single id or a list of ids.
    AudioEngine::resumeAllExcept(std::vector<int>{a});
    EXPECT_EQ(states(), (std::vector<S>{S::Paused, S::Playing, S::Playing}));
    AudioEngine::pauseAll();
    EXPECT_EQ(states(), (std::vector<S>{S::Paused, S::Paused, S::Paused}));
    AudioEngine::resumeAllExcept(c);
    EXPECT_EQ(states(), (std::vector<S>{S::Playing, S::Playing, S::Paused}));
    AudioEngine::resumeAll();
    EXPECT_EQ(states(), (std::vector<S>{S::Playing, S::Playing, S::Playing}));
    AudioEngine::pauseAllExcept(std::vector<int>{a, c});
    EXPECT_EQ(states(), (std::vector<S>{S::Playing, S::Paused, S::Playing}));
    AudioEngine::stopAllExcept(c);
    EXPECT_EQ(states(), (std::vector<S>{S::Error, S::Error, S::Playing}));
    AudioEngine::stopAll();
    EXPECT_EQ(states(), (std::vector<S>{S::Error, S::Error, S::Error}));
}

TEST_P(AudioEngineTest, LongSoundsStreamAndASecondOneIsDecoded) {
    // 11 s of 8 kHz 8-bit mono: small on disk, long to listen to.
    std::string longA = folder.path() + "long_a.wav";
    std::string longB = folder.path() + "long_b.wav";
    // 11 s * 8000 bytes per second is 88,000 bytes, so it must be the playing time, not the file
    // size, that makes this sound stream.
    test::writeWav(longA, 11.0, 8000, 8);
    test::writeWav(longB, 11.0, 8000, 8);

    int streamed = AudioEngine::play(longA, true);
    ASSERT_GE(streamed, 0);
    EXPECT_TRUE(AudioEngine::isStreaming(streamed));
    int second = AudioEngine::play(longB, true);
    ASSERT_GE(second, 0);
    // The first long sound still holds the stream, so the second is decoded in full instead of
    // being refused.
    EXPECT_FALSE(AudioEngine::isStreaming(second));
    int effect = AudioEngine::play(toneWav, true);
    EXPECT_FALSE(AudioEngine::isStreaming(effect));
    EXPECT_EQ(AudioEngine::getState(streamed), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Playing);

    // Streams follow the same state and volume rules.
    AudioEngine::pause(streamed);
    EXPECT_EQ(AudioEngine::getState(streamed), AudioState::Paused);
    AudioEngine::setAllVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(streamed), 0.5f);
    AudioEngine::resume(streamed);
    EXPECT_EQ(AudioEngine::getState(streamed), AudioState::Playing);

    AudioEngine::stop(streamed);
    int again = AudioEngine::play(longB, false);
    // Stopping the first sound released the stream. `longB` now streams although a decoded
    // instance of it is still playing.
    EXPECT_TRUE(AudioEngine::isStreaming(again));
    // uncache leaves streams alone: they hold no decoded data.
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(again), AudioState::Playing);
    // Sounds playing from decoded data end when that data is dropped, including the long one that
    // could not be streamed.
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::Error);
}

TEST_P(NullDeviceTest, StreamedSoundReportsItsEndButAStoppedOneDoesNot) {
    // Over 1 MB on disk but a tenth of a second to listen to: streamed, and over quickly.
    std::string bigWav = folder.path() + "big.wav";
    // The padding chunk of 1,100,000 bytes adds to the size but not to the playing time, so here
    // the file size is what makes the sound stream.
    test::writeWav(bigWav, 0.1, 22050, 16, 1, 1100000);
    int stopped = AudioEngine::play(bigWav);
    ASSERT_TRUE(AudioEngine::isStreaming(stopped));
    bool stoppedCalled = false;
    AudioEngine::setFinishCallback(stopped, [&](int, const std::string&) { stoppedCalled = true; });
    AudioEngine::stop(stopped);

    int id = AudioEngine::play(bigWav);
    // Getting the stream a second time shows that stop() gave it back; the last check of the test
    // does the same for a sound that ended by itself.
    ASSERT_TRUE(AudioEngine::isStreaming(id));
    int finished = -1;
    AudioEngine::setFinishCallback(id, [&](int which, const std::string&) { finished = which; });
    advance(0.1);
    EXPECT_EQ(finished, id);
    EXPECT_FALSE(stoppedCalled);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
    // The stream is free again for the next long sound.
    EXPECT_TRUE(AudioEngine::isStreaming(AudioEngine::play(bigWav)));
}

TEST_P(AudioEngineTest, ShortSoundsAreDecodedOnceAndUncacheFreesThem) {
    int first = AudioEngine::play(toneWav, true);
    ASSERT_GE(first, 0);
    // The file is now broken; further plays still come from the decoded copy.
    std::ofstream(toneWav, std::ios::binary) << "not a sound any more";
    int second = AudioEngine::play(toneWav, true);
    ASSERT_GE(second, 0);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Playing);

    // Ends both instances and drops the decoded copy, so the next play() has to read the file,
    // which is no longer a sound, and fails with one log line.
    AudioEngine::uncache(toneWav);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Error);
    LogCapture log;
    EXPECT_EQ(AudioEngine::play(toneWav), -1);
    EXPECT_EQ(log.lines.size(), 1u);

    bool loaded = false;
    AudioEngine::preload(shortWav, [&](bool ok) { loaded = ok; });
    // Checked straight after the call, so preload() must have run its callback before returning.
    EXPECT_TRUE(loaded);
    std::remove(shortWav.c_str());
    std::ofstream(shortWav, std::ios::binary) << "broken too";
    // The file on disk is unusable by now, so this can succeed only from the preloaded copy.
    EXPECT_GE(AudioEngine::play(shortWav), 0);
}

TEST_P(AudioEngineTest, BadFilesFailWithOneLogLine) {
    std::string garbage = folder.path() + "garbage.wav";
    std::ofstream(garbage, std::ios::binary) << "RIFF....WAVEnonsense";
    // The three kinds of failure are a file that does not exist, one with a RIFF start but no
    // usable chunks, and an empty name.
    for (const std::string& file : {folder.path() + "missing.mp3", garbage, std::string()}) {
        LogCapture log;
        EXPECT_EQ(AudioEngine::play(file), -1) << file;
        // Counted before preload() is called, so the single line belongs to play(). Each round has
        // its own capture and starts from zero.
        EXPECT_EQ(log.lines.size(), 1u) << file;
        // Starts out true so that a callback that never runs fails the check as well.
        bool result = true;
        AudioEngine::preload(file, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result) << file;
    }
}

TEST_P(AudioEngineTest, PlaysMp3AndStreamsALongOne) {
    std::string mp3 = folder.path() + "silence.mp3";
    test::writeSilentMp3(mp3, 8);  // about 0.2 s
    int id = AudioEngine::play(mp3);
    ASSERT_GE(id, 0);
    EXPECT_FALSE(AudioEngine::isStreaming(id));

    // 400 frames at 128 kbit/s: about 10.4 s, streamed.
    std::string longMp3 = folder.path() + "long.mp3";
    // The stream is 400 * 417 = 166,800 bytes, so it is the playing time of 400 * 1152 / 44100,
    // about 10.4 s, that makes it stream.
    test::writeSilentMp3(longMp3, 400);
    int streamed = AudioEngine::play(longMp3, true);
    ASSERT_GE(streamed, 0);
    EXPECT_TRUE(AudioEngine::isStreaming(streamed));
}

// SDL_mixer fills its decoder lists when audio is opened, so lazyInit() has to come first. Chunk
// decoders serve sounds loaded whole, and music decoders serve streamed ones.
TEST(AudioMixerDeviceTest, HasTheDecodersTheGameNeeds) {
    test::useHeadlessAudio();
    AudioEngine::setDevice(nullptr);
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_TRUE(Mix_HasChunkDecoder("OGG"));
    EXPECT_TRUE(Mix_HasMusicDecoder("OGG"));
    EXPECT_TRUE(Mix_HasMusicDecoder("MP3"));
    AudioEngine::end();
}

TEST(AudioEngineDeviceTest, EveryCallFailsSafelyWhenTheDeviceCannotOpen) {
    AudioEngine::setDevice(nullptr);  // the mixer device, whose driver is chosen by SDL
    test::useHeadlessAudio();
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // A copy is needed because the pointer from getenv() may no longer be valid after the setenv()
    // below.
    std::string saved = previous ? previous : "";
    // The last argument forces the overwrite; useHeadlessAudio() passes 0 and would leave an
    // existing driver in place.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::TempFolder folder;
    std::string wav = folder.path() + "a.wav";
    test::writeWav(wav, 0.05);
    {
        // The block limits the capture to the calls made while the device cannot open, and the log
        // sink is reset before the engine is started again.
        LogCapture log;
        EXPECT_FALSE(AudioEngine::lazyInit());
        EXPECT_EQ(AudioEngine::play(wav), -1);
        EXPECT_EQ(AudioEngine::play(wav, true, 0.5f, true), -1);
        EXPECT_EQ(AudioEngine::getState(0), AudioState::Error);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(0), -1.0f);
        bool result = true;
        AudioEngine::preload(wav, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result);
        AudioEngine::pauseAll();
        AudioEngine::resumeAllExcept(0);
        AudioEngine::stopAll();
        AudioEngine::setAllVolume(0.5f);
        AudioEngine::uncacheAll();
        AudioEngine::update();
        // All the calls above together may log one line: the failure to open is reported once, not
        // again by each call that needs the device.
        EXPECT_EQ(log.lines.size(), 1u);
    }
    AudioEngine::end();
    // The environment belongs to the whole process, so the driver is put back for the retry below
    // and for later tests.
    if (previous) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    // An earlier failure must not stick: after end() and with a working driver, the engine opens
    // and plays normally.
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_GE(AudioEngine::play(wav), 0);
    AudioEngine::end();
}

// Headless harness runs play through the null device, and the engine hands finished sounds to
// the game once per frame, on the frame the sound's length has passed, also while paused.
class AudioHarnessTest : public test::HarnessTest {};

TEST_F(AudioHarnessTest, FinishesArriveOnTheFrameTheLengthHasPassedAlsoWhilePaused) {
    test::TempFolder folder;
    std::string wav = folder.path() + "quarter.wav";
    test::writeWav(wav, 0.25);
    harness().runScene(Scene::create());
    const int64_t startFrame = harness().frames();
    int64_t finishedFrame = -1;
    // The file holds 5512 frames, about 0.24998 s. Fourteen frames of 1/60 s reach 0.233 s and
    // fifteen reach 0.25 s, so the end falls in the fifteenth.
    int id = AudioEngine::play(wav);
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finishedFrame = harness().frames(); });
    harness().director()->pause();
    // Stops as soon as the callback has stored a frame number, or after 20 steps if it never
    // comes; `finishedFrame` then stays -1 and the check fails.
    for (int i = 0; i < 20 && finishedFrame < 0; ++i) harness().step();
    // Resumed before the check, so the director is not left paused whatever the result.
    harness().director()->resume();
    // 0.25 s is 15 frames of 1/60 s; the callback runs inside the 15th frame after play().
    EXPECT_EQ(finishedFrame - startFrame, 14);
}

}  // namespace
}  // namespace engine
