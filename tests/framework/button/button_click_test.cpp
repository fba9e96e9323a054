// HZButton click animations, sounds and callbacks through the real dispatcher.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "tests/framework/button/ButtonTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

// Sends taps, presses and drags to HZButton and checks how the None, Pulse and Squash click types
// change its scale, running actions, sounds and callbacks. A test usually takes a sound mark,
// sends touches around (200, 200), lets frames run, then reads the action tags, the scale, the
// shared events list and soundsSince(). The mark has to be taken before the touch it measures. The
// peak helper steps the harness itself, so measuring a peak also uses up animation time that later
// waits build on.
class ButtonClickTest : public buttontest::ButtonTest {
protected:
    // The largest x scale seen over `seconds` of frames.
    float peakScaleX(HZButton* button, double seconds) {
        float peak = button->getScaleX();
        // Adding 0.5 rounds to the nearest frame instead of truncating: 0.2 s gives 12 frames and
        // 0.15 s gives 9.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            harness().step();
            peak = std::max(peak, button->getScaleX());
        }
        return peak;
    }
};

TEST_F(ButtonClickTest, EveryClickPlaysTheClickSoundOnce) {
    for (ClickAniType type : {ClickAniType::None, ClickAniType::Pulse, ClickAniType::Squash}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The list belongs to the fixture and outlives each pass; without the clear, the second
        // type would be compared against four entries instead of two.
        events.clear();
        HZButton* button = addButton(type);
        ASSERT_NE(button, nullptr);
        const int mark = soundMark();
        engine::Clock::advance(1.0);
        tap(Vec2(200, 200));
        EXPECT_EQ(events, (std::vector<std::string>{"click", "ended"}));
        EXPECT_EQ(soundsSince(mark), 1);
        harness().run(1.0);
        button->removeFromParent();
    }

    // No sound name, no sound; a process-wide default reaches new buttons.
    HZButton* silent = addButton(ClickAniType::None);
    silent->setClickSoundName("");
    int mark = soundMark();
    tap(Vec2(200, 200));
    EXPECT_EQ(soundsSince(mark), 0);
    silent->removeFromParent();

    HZButton::setDefaultClickSoundName(kClickSound);
    // Created directly because addButton() sets a click sound of its own, which would hide the
    // default.
    HZButton* byDefault = HZButton::create("pic.png");
    EXPECT_EQ(byDefault->getClickSoundName(), kClickSound);
    HZButton::setDefaultClickSoundName("");
    EXPECT_EQ(HZButton::create("pic.png")->getClickSoundName(), "");
}

TEST_F(ButtonClickTest, TypeOnePulsesAndDropsClicksWhileThePulseRuns) {
    // Built by hand so that the 0.5 scale is in place before addChild(); entering the running
    // scene is what stores it as the saved scale.
    HZButton* button = HZButton::create("pic.png");
    button->setScale(0.5f);
    button->setPosition(Vec2(200, 200));
    button->setClickAniType(ClickAniType::Pulse);
    button->setClickSoundName(kClickSound);
    int clicks = 0;
    button->setOnClick([&clicks](Node*, HZTouchEvent*) { ++clicks; });
    scene->addChild(button);
    EXPECT_FLOAT_EQ(button->getSavedScaleX(), 0.5f);

    int mark = soundMark();
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(soundsSince(mark), 1);
    ASSERT_NE(button->getActionByTag(HZButton::kTagClickAni), nullptr);
    EXPECT_NEAR(peakScaleX(button, 0.2), 0.6f, 0.02f);  // 1.2 × the saved scale

    // A second tap inside the 0.6 s pulse: no sound, no callback.
    engine::Clock::advance(1.0);
    // A fresh mark is needed because soundsSince() plays a probe too. With the old mark at id 10,
    // the click at 11 and the probe at 12, the next probe at 13 would report 2 sounds although
    // this tap made none.
    mark = soundMark();
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(soundsSince(mark), 0);

    // The 0.2 s spent in peakScaleX() plus this 0.5 s make 0.7 s, just past the 0.6 s pulse, so
    // the next tap counts again.
    harness().run(0.5);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagClickAni), nullptr);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
    mark = soundMark();
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(soundsSince(mark), 1);
}

TEST_F(ButtonClickTest, TypeOneStopsTheIdleAnimationsAndRestartsTheNormalOne) {
    HZButton* button = addButton(ClickAniType::Pulse, NormalAniType::Breathe);
    ASSERT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    button->playJumpAni();
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    ASSERT_NE(button->getActionByTag(HZButton::kTagJumpAni), nullptr);
    harness().run(0.1);
    // The jump has already shifted the button, so the tap goes to where it is now instead of to
    // (200, 200).
    const Vec2 position = button->getPosition();
    tap(position);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagJumpAni), nullptr);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    // Long enough for the 0.6 s pulse to finish; the normal animation comes back after it, while
    // the jump was ended by the tap.
    harness().run(0.7);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagClickAni), nullptr);
    EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
}

TEST_F(ButtonClickTest, TypeTwoSquashesWhilePressedAndBouncesOnRelease) {
    HZButton* button = addButton(ClickAniType::Squash, NormalAniType::Breathe);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isMoveAble());
    int mark = soundMark();

    down(Vec2(200, 200));
    EXPECT_TRUE(button->isPressed());
    // With Squash the idle animation stops on the press itself, before any click is known, so it
    // cannot work against the squash scale.
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    harness().run(0.2);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.8f);

    up(Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"click", "ended"}));
    EXPECT_EQ(soundsSince(mark), 1);
    EXPECT_FALSE(button->isPressed());
    ASSERT_NE(button->getActionByTag(HZButton::kTagReleaseAni), nullptr);
    // The release bounce overshoots to 1.2 within its first 6 frames. The tolerance allows for a
    // frame that does not land exactly on the peak.
    EXPECT_NEAR(peakScaleX(button, 0.1), 1.2f, 0.03f);
    harness().run(0.6);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagReleaseAni), nullptr);
    // Back at the saved scale, and the idle animation has begun to shrink it again.
    EXPECT_NEAR(button->getScaleX(), 1.0f, 0.03f);
    EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    EXPECT_EQ(button->getPosition(), Vec2(200, 200));
}

TEST_F(ButtonClickTest, TypeTwoFollowsTheFingerOffAndBackOnButNeverMoves) {
    HZButton* button = addButton(ClickAniType::Squash);
    ASSERT_NE(button, nullptr);
    const int mark = soundMark();
    down(Vec2(200, 200));
    harness().run(0.2);

    // The picture is 40 wide and centred at 200, so it spans x from 180 to 220: 300 is outside and
    // 205 is inside.
    move(Vec2(300, 200));  // off the button
    EXPECT_FALSE(button->isPressed());
    EXPECT_NE(button->getActionByTag(HZButton::kTagReleaseAni), nullptr);
    EXPECT_EQ(button->getPosition(), Vec2(200, 200));
    EXPECT_NEAR(peakScaleX(button, 0.15), 1.2f, 0.03f);

    move(Vec2(205, 200));  // back on: squashed again
    EXPECT_TRUE(button->isPressed());
    // Pressing again must replace the bounce, because two actions driving the scale at once would
    // fight over it.
    EXPECT_EQ(button->getActionByTag(HZButton::kTagReleaseAni), nullptr);
    EXPECT_NE(button->getActionByTag(HZButton::kTagPressAni), nullptr);
    harness().run(0.2);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.8f);

    move(Vec2(300, 200));
    EXPECT_FALSE(button->isPressed());
    // Letting this bounce end first means that a release action found after the lift could only
    // have been started by the lift.
    harness().run(1.0);  // the bounce of leaving is over
    up(Vec2(300, 200));
    // Lifted outside: no click, no sound, no second bounce.
    EXPECT_EQ(events, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(soundsSince(mark), 0);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagReleaseAni), nullptr);
    EXPECT_FLOAT_EQ(peakScaleX(button, 0.5), 1.0f);
    EXPECT_EQ(button->getPosition(), Vec2(200, 200));
}

TEST_F(ButtonClickTest, TypeTwoBringsTheIdleAnimationBackAfterALiftOutside) {
    struct Case {
        const char* what;
        double outsideSeconds;  // before lifting
    };
    // The lift comes once with no bounce left and once in the middle of one. In the second case
    // 0.1 s outside plus 0.7 s afterwards still covers the whole bounce, so the idle animation
    // must be back in both.
    for (const Case& c : {Case{"after the bounce", 1.0}, Case{"during the bounce", 0.1}}) {
        SCOPED_TRACE(c.what);
        HZButton* button = addButton(ClickAniType::Squash, NormalAniType::Breathe);
        down(Vec2(200, 200));
        move(Vec2(300, 200));
        harness().run(c.outsideSeconds);
        up(Vec2(300, 200));
        harness().run(0.7);
        EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
        button->removeFromParent();
    }
}

TEST_F(ButtonClickTest, ARefusedTouchLeavesNoSquash) {
    HZButton* button = addButton(ClickAniType::Squash, NormalAniType::Breathe);
    // Returning false turns the touch down before the press begins: the idle animation keeps
    // running, and the later lift reports neither "click" nor "ended".
    button->setOnTouchAble([](Node*, HZTouchEvent*) { return false; });
    down(Vec2(200, 200));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getActionByTag(HZButton::kTagPressAni), nullptr);
    EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    up(Vec2(200, 200));
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonClickTest, ThePressedPictureShowsInTheBoxOfTheFirst) {
    // Twice the size of pic.png, so a button that took the size of its pressed picture would show
    // 80 × 60 instead of 40 × 30.
    ASSERT_TRUE(pictures.addPicture("pic_b.png", 80, 60, spritetest::kBlue));
    HZButton* button = addButton(ClickAniType::None);
    EXPECT_TRUE(button->isKeepContentSize());
    // The suffix goes in front of the extension, turning pic.png into pic_b.png.
    button->setSelectedSpriteSuffix("_b", "", false);
    down(Vec2(200, 200));
    EXPECT_EQ(shown(button->getScale9Sprite()->getTexture()), "pic_b.png");
    EXPECT_EQ(button->getContentSize(), engine::Size(40, 30));
    up(Vec2(200, 200));
    EXPECT_EQ(shown(button->getScale9Sprite()->getTexture()), "pic.png");
}

}  // namespace
