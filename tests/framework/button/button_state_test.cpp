// HZButton idle animations, saved scale, title and defaults.
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/TransitionFade.h"
#include "tests/framework/button/ButtonTestSupport.h"

using engine::Label;
using engine::Size;
using engine::Vec2;

namespace {

// Checks the button state that lasts beyond a single touch: process-wide defaults, idle and jump
// animations, the saved scale and the title label. The animation tests depend on when a button
// enters a running scene, since that is when the scale is saved and the idle animation starts;
// during an entering transition both wait for its end. Timed samples are taken by running the
// harness for a given number of seconds and comparing scale or position with the saved value. The
// title tests need no frames and read the label directly.
class ButtonStateTest : public buttontest::ButtonTest {};

TEST_F(ButtonStateTest, NewButtonsTakeTheProcessWideDefaults) {
    HZButton::setDefaultClickAniType(ClickAniType::Squash);
    HZButton::setDefaultNormalAniType(NormalAniType::Sway);
    HZButton* button = HZButton::create();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getClickAniType(), ClickAniType::Squash);
    EXPECT_EQ(button->getNormalAniType(), NormalAniType::Sway);
    EXPECT_TRUE(button->isKeepContentSize());
    // The defaults are shared by the whole process, so they are put back here, and the next button
    // shows that the change reaches new ones.
    HZButton::setDefaultClickAniType(ClickAniType::None);
    HZButton::setDefaultNormalAniType(NormalAniType::None);
    EXPECT_EQ(HZButton::create("pic.png")->getClickAniType(), ClickAniType::None);
    // An unknown picture yields null and no button, unlike create() without a name, which
    // succeeds.
    EXPECT_EQ(HZButton::create("missing.png"), nullptr);
}

// The type is a plain int so that a value outside the known animations, such as 7, can be cast and
// tried as well.
struct NormalCase {
    int type;
    double seconds;  // after the animation started
    float scaleX;    // × the saved scale (0.5)
    float scaleY;
};

TEST_F(ButtonStateTest, NormalAnimationsRunRelativeToTheSavedScale) {
    // Type 2 shrinks both axes and returns within 2 s, type 3 narrows x and then y, and type 1
    // rests for about 5 s before a short swell. Types 0 and 7 start nothing. The first row expects
    // 0.5 × 0.8 = 0.4 on both axes after 1 s.
    const NormalCase cases[] = {
        {2, 1.0, 0.8f, 0.8f}, {2, 2.0, 1.0f, 1.0f}, {3, 1.0, 0.95f, 1.0f}, {3, 2.0, 1.0f, 0.95f}, {1, 4.9, 1.0f, 1.0f},
        {1, 5.1, 1.2f, 1.2f}, {1, 5.6, 1.0f, 1.0f}, {0, 1.0, 1.0f, 1.0f},  {7, 1.0, 1.0f, 1.0f},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.seconds << " s");
        HZButton* button = HZButton::create("pic.png");
        button->setScale(0.5f);
        button->setNormalAniType(static_cast<NormalAniType>(c.type));
        scene->addChild(button);  // the transition is over: the animation starts now
        EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni) != nullptr, c.type >= 1 && c.type <= 3);
        harness().step();  // the first frame of an action applies its start
        harness().run(c.seconds);
        EXPECT_NEAR(button->getScaleX(), 0.5f * c.scaleX, 0.002f);
        EXPECT_NEAR(button->getScaleY(), 0.5f * c.scaleY, 0.002f);
        button->removeFromParent();
    }
}

TEST_F(ButtonStateTest, ChangingTheNormalTypeRestartsIt) {
    HZButton* button = HZButton::create("pic.png");
    button->setNormalAniType(NormalAniType::Breathe);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);  // not running yet
    scene->addChild(button);
    harness().run(0.5);
    button->setNormalAniType(NormalAniType::None);
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    // The button is already in the running scene, so the new type starts at once instead of
    // waiting for an enter.
    button->setNormalAniType(NormalAniType::Sway);
    EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
}

TEST_F(ButtonStateTest, TheJumpGoesUpDownDownUpThreeTimesThenRests) {
    HZButton* button = addButton(ClickAniType::None, NormalAniType::Breathe);
    button->playJumpAni();
    EXPECT_EQ(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    // Read before any frame has run, so this is the resting height that the offsets are measured
    // from.
    const float y0 = button->getPositionY();
    struct Sample {
        double at;
        float dy;
    };
    double now = 0.0;
    // One frame starts the action; the samples are then in seconds of its own time.
    harness().step();
    // One round of up, down, down, up takes 1.2 s. The sample at 2.7 s is 2 × 1.2 + 0.3, the top
    // of the third round; 4.0 and 6.6 lie in the rest that follows 3.6 s.
    for (const Sample s : {Sample{0.3, 5}, Sample{0.6, 0}, Sample{0.9, -5}, Sample{1.2, 0}, Sample{2.7, 5},
                           Sample{3.6, 0}, Sample{4.0, 0}, Sample{6.6, 0}}) {
        // run() takes a duration, so only the gap since the previous sample is passed: 0.3 to 0.6
        // runs another 0.3 s.
        harness().run(s.at - now);
        now = s.at;
        EXPECT_NEAR(button->getPositionY() - y0, s.dy, 0.2f) << "at " << s.at;
    }
    // The next cycle starts after 3.6 s of jumping and 3 s of rest.
    harness().run(0.3);
    // 6.6 + 0.3 = 6.9 s, the same point in the second cycle as the first sample at 0.3 s.
    EXPECT_NEAR(button->getPositionY() - y0, 5.0f, 0.2f);
}

TEST_F(ButtonStateTest, TheSavedScaleIsTakenWhenTheEnteringTransitionFinishes) {
    engine::Scene* next = engine::Scene::create();
    HZButton* button = HZButton::create("pic.png");
    button->setScale(0.5f);
    button->setClickAniType(ClickAniType::Squash);
    next->addChild(button);
    harness().runScene(engine::TransitionFade::create(0.5f, next));
    harness().run(0.1);
    // Still inside the transition: the saved scale is the default and nothing moves yet.
    EXPECT_FLOAT_EQ(button->getSavedScaleX(), 1.0f);
    EXPECT_FALSE(button->isMoveAble());
    // Changed in mid-transition, with different values for x and y: saving too early would give
    // 0.5, and mixing up the axes would show as well.
    button->setScale(0.7f, 0.6f);
    harness().run(1.0);
    EXPECT_FLOAT_EQ(button->getSavedScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(button->getSavedScaleY(), 0.6f);
    EXPECT_TRUE(button->isMoveAble());
}

TEST_F(ButtonStateTest, LeavingMidAnimationPutsTheSavedScaleBack) {
    HZButton* button = addButton(ClickAniType::None, NormalAniType::Breathe);
    // The scene would otherwise hold the last reference and removal would destroy the button; the
    // release() at the end balances this.
    button->retain();
    harness().run(0.5);
    EXPECT_LT(button->getScaleX(), 0.95f);
    // Removed without cleanup, so leaving the scene has to restore the scale by itself.
    button->removeFromParentAndCleanup(false);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    scene->addChild(button);
    // The scale is saved again on each enter. Had the button left while shrunk to 0.9, that would
    // become its new full size, and it would get smaller with every visit.
    EXPECT_FLOAT_EQ(button->getSavedScaleX(), 1.0f);
    EXPECT_NE(button->getActionByTag(HZButton::kTagNormalAni), nullptr);
    button->release();
}

TEST_F(ButtonStateTest, TheTitleSitsAboveThePictureInTheProtectedNode) {
    HZButton* button = addButton(ClickAniType::None);
    EXPECT_EQ(button->getTitleControl(), nullptr);
    button->setTitle("Hi");
    Label* title = button->getTitleControl();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), button->getProtectedNode());
    EXPECT_EQ(title->getLocalZOrder(), 1);
    EXPECT_GT(title->getLocalZOrder(), button->getScale9Sprite()->getLocalZOrder());
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The middle of the 40 × 30 picture.
    EXPECT_EQ(title->getPosition(), Vec2(20, 15));
    EXPECT_EQ(title->getString(), "Hi");
    EXPECT_TRUE(title->isVisible());

    button->setTitle("");
    // An empty text hides the label but keeps the object, so the pointer taken above stays valid
    // for the checks that follow.
    EXPECT_EQ(button->getTitleControl(), title);
    EXPECT_FALSE(title->isVisible());
    button->setTitle("Again");
    EXPECT_TRUE(title->isVisible());

    // It fades and scales with the button.
    button->setOpacity(100);
    EXPECT_EQ(title->getDisplayedOpacity(), 100);
    button->setGlobalZOrder(3.0f);
    EXPECT_EQ(title->getGlobalZOrder(), 3.0f);

    // A font-giving setTitle only makes the first label.
    button->setTitle("Other", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 30,
                     engine::Color3B::black());
    EXPECT_EQ(button->getTitleControl(), title);
    // With a label already present the whole call has no effect, its text included, so "Other"
    // never appears.
    EXPECT_EQ(title->getString(), "Again");
}

TEST_F(ButtonStateTest, TitleStylesBeforeAnyTextMakeAnEmptyHiddenLabel) {
    HZButton* colored = addButton(ClickAniType::None);
    // A style set before any text has to be kept somewhere, so the label is made at once and stays
    // hidden while its text is empty.
    colored->setTitleColor(engine::Color3B(10, 20, 30));
    ASSERT_NE(colored->getTitleControl(), nullptr);
    EXPECT_EQ(colored->getTitleControl()->getString(), "");
    EXPECT_FALSE(colored->getTitleControl()->isVisible());
    EXPECT_EQ(colored->getTitleControl()->getTextColor(), engine::Color4B(10, 20, 30, 255));
    colored->setTitleFontSize(22);
    EXPECT_EQ(colored->getTitleControl()->getSystemFontSize(), 22.0f);

    // A system font path: the TrueType checks below need this file on the machine, since a font
    // that cannot be loaded leaves the title null.
    const std::string font = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    HZButton* truetype = addButton(ClickAniType::None);
    truetype->setTitle("TT", font, 18, engine::Color3B(200, 100, 0));
    Label* title = truetype->getTitleControl();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getKind(), Label::Kind::TrueType);
    EXPECT_EQ(title->getTextColor(), engine::Color4B(200, 100, 0, 255));
    // The size is changed on the font the label already uses: 18 becomes 26 while the path stays.
    // The label without a font file above changes its system font size instead.
    truetype->setTitleFontSize(26);
    EXPECT_EQ(title->getTTFConfig().fontSize, 26.0f);
    EXPECT_EQ(title->getTTFConfig().fontFilePath, font);
    EXPECT_EQ(title->getParent(), truetype->getProtectedNode());

    HZButton* fontFirst = addButton(ClickAniType::None);
    fontFirst->setTitleFont(font);
    ASSERT_NE(fontFirst->getTitleControl(), nullptr);
    EXPECT_EQ(fontFirst->getTitleControl()->getKind(), Label::Kind::TrueType);
    EXPECT_FALSE(fontFirst->getTitleControl()->isVisible());

    // A font that cannot be loaded makes no label.
    HZButton* broken = addButton(ClickAniType::None);
    broken->setTitle("x", "no-such-font.ttf", 12, engine::Color3B::white());
    EXPECT_EQ(broken->getTitleControl(), nullptr);
}

}  // namespace
