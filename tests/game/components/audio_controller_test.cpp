/*
 * Checks the sound controller from two sides. The fixture tests drive the global Common::sound
 * with keys from the game's own sound table, advance time by running frames through the harness,
 * and read the outcome back from the controller's ConParam entries, HZUtils and the audio engine.
 * Delays and duration limits move only while frames run, so each expectation depends on the time
 * spent before it. The last tests build the controller template over a small local table and check
 * only how a file is chosen and how a list is split, without a scene or frames.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "app/base/Common.h"
#include "components/audio/KSAudioControllerT.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/GameTestSupport.h"

namespace {

using game_test::GameTest;

class AudioControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so this one has to leave
        // by itself before it touches the harness.
        if (IsSkipped()) return;
        harness().runScene(engine::Scene::create());
    }
    // One tick of the controller is 0.1 s: six frames.
    void ticks(int n) { harness().run(0.1 * n); }
};

TEST_F(AudioControllerTest, UnknownKeysDoNothing) {
    // -1 is the "nothing started" result; valid ids start at 0.
    EXPECT_EQ(Common::sound.play("P009:none"), -1);
    EXPECT_FALSE(Common::sound.isPlaying("P009:none"));
    Common::sound.stop("P009:none");
    Common::sound.playBackgroundMusic("P009:none");
    EXPECT_EQ(HZUtils::getBackgroundMusicId(), -1);
    // The count shows that none of the calls above, stop and playBackgroundMusic included, created
    // an entry for the unknown key.
    EXPECT_EQ(Common::sound.getConParamCount(), 0u);
}

TEST_F(AudioControllerTest, NoRepetitionRandomNeverRepeatsAFile) {
    for (long seed : {1L, 7L, 42L, 1000L}) {
        // A fixed seed makes a failing sequence repeatable, and the seed is printed with the
        // failure.
        srand48(seed);
        // Forgets the file chosen last under the previous seed, so every round starts without a
        // remembered choice, matching the empty previous below.
        Common::sound.releaseAll();
        std::string previous;
        for (int i = 0; i < 4; ++i) {
            Common::sound.play("Dog:unhappy");
            const ConParam* cp = Common::sound.findConParam("Dog:unhappy");
            ASSERT_NE(cp, nullptr);
            EXPECT_NE(cp->effectName, previous) << "seed " << seed << " play " << i;
            // rfind with position 0 can only match at the start, so this is a prefix test.
            EXPECT_EQ(cp->effectName.rfind("voice_dog_unhappy_0", 0), 0u) << cp->effectName;
            previous = cp->effectName;
        }
    }
}

TEST_F(AudioControllerTest, ADurationLimitedSoundBlocksItselfUntilItIsCut) {
    int first = Common::sound.play("P003:soap");
    ASSERT_GE(first, 0);
    EXPECT_TRUE(Common::sound.isPlaying("P003:soap"));
    // While its limit runs, the key refuses itself with -1. This differs from the sound in the
    // delayed-start test, where a second request gets the running id back.
    EXPECT_EQ(Common::sound.play("P003:soap"), -1);
    ticks(6);
    // 0.6 s have passed, which is six of the eight ticks, so the limit still holds.
    EXPECT_EQ(Common::sound.play("P003:soap"), -1);
    EXPECT_EQ(Common::sound.findConParam("P003:soap")->state, ConParam::kLimited);
    ticks(3);  // 0.9 s: cut after the eighth tick
    EXPECT_EQ(Common::sound.findConParam("P003:soap")->state, ConParam::kUnlimited);
    EXPECT_FALSE(Common::sound.isPlaying("P003:soap"));
    EXPECT_EQ(engine::AudioEngine::getState(first), engine::AudioState::Error);  // stopped and gone
    // The cut lifts the block without a call to stop: the same key can start again straight away.
    EXPECT_GE(Common::sound.play("P003:soap"), 0);
}

TEST_F(AudioControllerTest, BlockingPairs) {
    struct Case {
        const char* playing;
        const char* asked;
        bool refused;
    };
    // correct02 also blocks itself. For step01, end01 and correct02 the block against P003:drop is
    // listed in both orders, while button and drop ignore each other whichever comes first.
    const Case cases[] = {
        {"P003:drop", "Common:correct02", true},    {"Common:correct02", "Common:correct02", true},
        {"Common:correct01", "P003:drop", true},    {"Common:correct02", "P003:drop", true},
        {"Common:end01", "P003:drop", true},        {"Common:step01", "P003:drop", true},
        {"P003:drop", "Common:step01", true},       {"P003:drop", "Common:end01", true},
        {"Common:button", "P003:drop", false},      {"P003:drop", "Common:button", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playing) + " then " + c.asked);
        // Without this, a sound left over from the previous row could still be playing and refuse
        // the new one.
        Common::sound.releaseAll();
        ASSERT_GE(Common::sound.play(c.playing), 0);
        // Has to be read before the second play. When correct02 is asked for against itself, the
        // first play has already made its entry, so the check for a missing entry must not be
        // applied to that row.
        const bool knewAsked = Common::sound.findConParam(c.asked) != nullptr;
        int id = Common::sound.play(c.asked);
        EXPECT_EQ(id == -1, c.refused);
        if (c.refused && !knewAsked) {
            // Refused before anything else: no preload, no choice state.
            EXPECT_EQ(Common::sound.findConParam(c.asked), nullptr);
        }
        // Once the blocker is stopped the sound plays.
        Common::sound.stop(c.playing);
        EXPECT_GE(Common::sound.play(c.asked), 0);
    }
}

TEST_F(AudioControllerTest, ADelayedStartComesTwoTicksLaterAtTheRowVolume) {
    // -1 does not mean refused here: the request is accepted but nothing has started yet. The
    // kDelayed state and the missing audio id tell the two cases apart.
    EXPECT_EQ(Common::sound.play("P004:paper_fly"), -1);
    // The same pointer is read again after each tick, so the test also relies on the entry staying
    // in place while its state changes from kDelayed to kUnlimited.
    const ConParam* cp = Common::sound.findConParam("P004:paper_fly");
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->state, ConParam::kDelayed);
    EXPECT_EQ(cp->audioId, -1);
    ticks(1);
    EXPECT_EQ(cp->state, ConParam::kDelayed);
    ticks(1);
    EXPECT_EQ(cp->state, ConParam::kUnlimited);
    ASSERT_GE(cp->audioId, 0);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(cp->audioId), 0.9f);
    EXPECT_FALSE(cp->loop);
    // A second request while the first plays returns that first playing's id.
    int running = cp->audioId;
    EXPECT_EQ(Common::sound.play("P004:paper_fly"), running);
}

TEST_F(AudioControllerTest, TheNarratorCountsAsPlayingForItsWholeWindow) {
    ASSERT_GE(Common::sound.play("P004:narrator"), 0);
    // The two checks bracket the end of the window: still playing at 15.8 s, over at 16.2 s.
    harness().run(15.8);
    EXPECT_TRUE(Common::sound.isPlaying("P004:narrator"));
    harness().run(0.4);
    EXPECT_FALSE(Common::sound.isPlaying("P004:narrator"));
}

TEST_F(AudioControllerTest, StopCancelsADelayedStart) {
    Common::sound.play("Dog:roar");
    Common::sound.stop("Dog:roar");
    ticks(3);
    // Stop keeps the entry, which is why it can be dereferenced here; the id still at -1 shows
    // that no playback began during the three ticks.
    EXPECT_EQ(Common::sound.findConParam("Dog:roar")->audioId, -1);
    EXPECT_FALSE(Common::sound.isPlaying("Dog:roar"));
}

TEST_F(AudioControllerTest, ReleaseAllForgetsEverythingAndTheNextPlayPreloadsAgain) {
    Common::loadCommonEffect();
    EXPECT_TRUE(Common::sound.isFilePreloaded("sound/button.mp3"));
    EXPECT_GT(HZUtils::getEffectCount(), 0);
    // One sound that plays under a limit and one that is still waiting for its delay, so that
    // releaseAll has to clear both kinds.
    Common::sound.play("P003:soap");
    Common::sound.play("Dog:roar");
    Common::sound.releaseAll();
    EXPECT_EQ(Common::sound.getConParamCount(), 0u);
    EXPECT_FALSE(Common::sound.isFilePreloaded("sound/button.mp3"));
    EXPECT_EQ(HZUtils::getEffectCount(), 0);
    ticks(3);  // the delayed roar does not survive
    EXPECT_EQ(Common::sound.findConParam("Dog:roar"), nullptr);
    // releaseAll drops sounds and entries but leaves the tick running; only shutdown, tested
    // below, takes it away.
    EXPECT_TRUE(Common::sound.isTicking());
    // No second loadCommonEffect is needed: play loads the file itself when it finds it is not
    // preloaded.
    EXPECT_GE(Common::sound.play("Common:button"), 0);
    EXPECT_TRUE(Common::sound.isFilePreloaded("sound/button.mp3"));
    EXPECT_EQ(HZUtils::getEffectFileNameByKey("button"), "sound/button.mp3");
}

TEST_F(AudioControllerTest, MissingFilesOnlyLog) {
    // The capture is set up before play, because the message is written during that call.
    game_test::LogLines log;
    EXPECT_EQ(Common::sound.play("P003:Nail"), -1);
    EXPECT_TRUE(log.contains("HZUtils", "Not found sound file: sound/.mp3"));
}

TEST_F(AudioControllerTest, BackgroundMusicByKeyUsesTheRowVolume) {
    Common::sound.playBackgroundMusic("BGM:P004");
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background4.mp3");
    EXPECT_FLOAT_EQ(HZUtils::getBackgroundMusicVolume(), 1.0f);
    // With a volume argument the music ends up at that value, 0.5, instead of the 1.0 seen without
    // one. The new file also replaces the old one without a stop in between.
    Common::sound.playBackgroundMusic("BGM:P003_game", 0.5f);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3.mp3");
    EXPECT_FLOAT_EQ(HZUtils::getBackgroundMusicVolume(), 0.5f);
}

TEST_F(AudioControllerTest, ShutdownTakesTheTickOffTheScheduler) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The tick is registered lazily, by the first play. The scheduler finds it by the pair of key
    // and target address, so both are needed for the query.
    EXPECT_FALSE(scheduler->isScheduled(KSAudioControllerT<SoundTemplate>::kTickKey, &Common::sound));
    Common::sound.play("Common:button");
    EXPECT_TRUE(scheduler->isScheduled(KSAudioControllerT<SoundTemplate>::kTickKey, &Common::sound));
    Common::sound.shutdown();
    EXPECT_FALSE(scheduler->isScheduled(KSAudioControllerT<SoundTemplate>::kTickKey, &Common::sound));
    EXPECT_FALSE(Common::sound.isTicking());
    // A controller destroyed after shutdown leaves nothing behind for the next frames.
    const void* where = nullptr;
    {
        KSAudioControllerT<SoundTemplate> local;
        where = &local;
        local.play("Common:button");
        EXPECT_TRUE(scheduler->isScheduled(KSAudioControllerT<SoundTemplate>::kTickKey, where));
        // Must come before the closing brace. The scheduler knows the controller only by its
        // address, and a tick still registered would call into a destroyed object.
        local.shutdown();
    }
    // The address serves purely as a lookup key here; the object behind it is gone and is not
    // dereferenced.
    EXPECT_FALSE(scheduler->isScheduled(KSAudioControllerT<SoundTemplate>::kTickKey, where));
    // Runs real frames after the destruction, so a leftover tick would have its chance to fire.
    ticks(2);
}

// A table of the test's own, for the choice modes the game's table does not use.
struct OrderRow {
    // File names joined by colons; the controller splits them and picks one according to playMode.
    std::string fileList;
    std::string playMode;
    float duration = 0, delay = 0;
    bool loop = false;
    std::string blockedBy;
    float volume = 1;
    // Fills in only what the choice of a file needs. The rest keeps its defaults: no limit, no
    // delay, no loop and full volume.
    static OrderRow make(const char* files, const char* mode) {
        OrderRow row;
        row.fileList = files;
        row.playMode = mode;
        return row;
    }
    // The controller template looks its rows up through this function, so the row type has to
    // provide it. The rows are function-local statics, which keeps the returned pointers valid for
    // the whole run; an unknown key gives nullptr.
    static const OrderRow* find(const std::string& key) {
        static const OrderRow order = make("a.wav:b.wav:c.wav", "Order");
        static const OrderRow single = make("only.wav", "NoRepetitionRandom");
        static const OrderRow plain = make("x.wav:y.wav", "Random");
        if (key == "T:order") return &order;
        if (key == "T:single") return &single;
        if (key == "T:plain") return &plain;
        return nullptr;
    }
};

TEST(AudioControllerChoice, OrderWrapsAndOneFileRepeats) {
    KSAudioControllerT<OrderRow> controller;
    std::vector<std::string> order;
    // Five requests over three files show the wrap: the fourth starts again at a.wav and the fifth
    // gives b.wav.
    for (int i = 0; i < 5; ++i) order.push_back(controller.getSoundFilePath("T:order", nullptr));
    EXPECT_EQ(order, (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "a.wav", "b.wav"}));
    // With a single file the no-repetition rule cannot be met, so the file has to come back rather
    // than an empty path or an endless search.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(controller.getSoundFilePath("T:single", nullptr), "only.wav");
    for (int i = 0; i < 6; ++i) {
        std::string plain = controller.getSoundFilePath("T:plain", nullptr);
        // Random mode may repeat itself, so only membership in the list can be checked, not the
        // sequence.
        EXPECT_TRUE(plain == "x.wav" || plain == "y.wav") << plain;
    }
    EXPECT_EQ(controller.getSoundFilePath("T:none", nullptr), "");
}

TEST(AudioControllerChoice, SplitKeepsEmptyPieces) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a:b", {"a", "b"}}, {"a:", {"a", ""}}, {"", {""}}, {":a", {"", "a"}}, {"a::b", {"a", "", "b"}}, {"abc", {"abc"}},
    };
    for (const auto& [text, expected] : cases) {
        // The entry put in beforehand shows that split appends to the vector and does not clear
        // it. Each separator adds one piece, so a::b gives a, an empty piece and b, and text
        // without a separator gives exactly one piece.
        std::vector<std::string> out{"kept"};
        KSAudioControllerT<OrderRow>::split(text, ':', out);
        std::vector<std::string> withKept{"kept"};
        withKept.insert(withKept.end(), expected.begin(), expected.end());
        EXPECT_EQ(out, withKept) << text;
    }
}

}  // namespace
