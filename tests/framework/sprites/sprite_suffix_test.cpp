// Selected and disabled looks of HZSprite: pictures named after the normal one by a suffix, or
// given whole with "|".
#include <string>
#include <vector>

#include "framework/node/HZSprite.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

// Checks how HZSprite switches between its normal, selected and disabled pictures. A look is
// either a suffix put before the extension, as pic.png to pic_s.png, or "|" with a whole file
// name. Tests set up the look first, then change the state by setIsSelected, setEnabled or a
// simulated touch, and compare the texture and often the remembered name. The sprites sit at (200,
// 200), which is also where touches and pixel reads aim.
class SpriteSuffixTest : public spritetest::SceneTest {
protected:
    // Returns null and adds nothing to the scene when the picture cannot be loaded, so callers
    // assert the result.
    HZSprite* addSprite(const std::string& file) {
        HZSprite* sprite = HZSprite::create(file, true);
        if (sprite) {
            sprite->setPosition(Vec2(200, 200));
            scene->addChild(sprite);
        }
        return sprite;
    }
};

// One setIsSelected call and the picture that must be on screen after it.
struct LookStep {
    bool selected;
    std::string shows;
};

struct LookCase {
    const char* what;
    std::string suffix;
    // Its meaning depends on the suffix: after "|" it is the complete file name, after an ordinary
    // suffix it is more text for the name.
    std::string extra;
    std::vector<LookStep> steps;
};

TEST_F(SpriteSuffixTest, SelectingShowsTheSuffixLookAndDeselectingTheNormalOne) {
    // Repeated steps are deliberate: selecting twice must stay at pic_s.png and not build
    // pic_s_s.png, and deselecting twice must stay at pic.png.
    const LookCase cases[] = {
        {"suffix", "_s", "", {{true, "pic_s.png"}, {true, "pic_s.png"}, {false, "pic.png"}, {false, "pic.png"}}},
        {"whole file", "|", "other.png", {{true, "other.png"}, {false, "pic.png"}, {true, "other.png"}}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        HZSprite* sprite = addSprite("pic.png");
        ASSERT_NE(sprite, nullptr);
        // The way back from "|" needs this name, since pic.png cannot be worked out from other.png
        // by removing a suffix.
        sprite->setNormalFileName("pic.png");
        sprite->setSelectedSpriteSuffix(c.suffix, c.extra, false);
        for (const LookStep& step : c.steps) {
            sprite->setIsSelected(step.selected);
            EXPECT_EQ(shown(sprite->getTexture()), step.shows) << "selected " << step.selected;
            // The remembered name moves along with the look, so it names the picture on screen and
            // not the normal one.
            EXPECT_EQ(sprite->getSpriteFileName(), step.shows);
        }
    }
}

TEST_F(SpriteSuffixTest, ThePressedLookFollowsTheFinger) {
    HZSprite* sprite = addSprite("pic.png");
    ASSERT_NE(sprite, nullptr);
    int clicks = 0;
    sprite->setOnClick([&clicks](Node*, HZTouchEvent*) { ++clicks; });
    sprite->setSelectedSpriteSuffix("_s", "", false);

    down(Vec2(200, 200));
    EXPECT_EQ(shown(sprite->getTexture()), "pic_s.png");
    // Pressing also tints the sprite, on top of the picture change; both must be undone on
    // release.
    EXPECT_EQ(sprite->getColor(), sprite->getEffectColor());
    up(Vec2(200, 200));
    EXPECT_EQ(shown(sprite->getTexture()), "pic.png");
    EXPECT_EQ(sprite->getColor(), engine::Color3B::white());
    EXPECT_EQ(clicks, 1);

    // The picture on screen follows: green while pressed.
    down(Vec2(200, 200));
    harness().step();
    sprite->noClickMoveEffect();  // keep the colour plain for the pixel
    // The pixel is compared exactly, and a tint or lower opacity left from the press would change
    // the green.
    sprite->setColorAndChildren(engine::Color3B::white());
    sprite->setOpacityAndChildren(255);
    harness().step();
    EXPECT_EQ(harness().readPixelAt(Vec2(200, 200)), spritetest::kGreen);
    up(Vec2(200, 200));
    harness().step();
    EXPECT_EQ(harness().readPixelAt(Vec2(200, 200)), spritetest::kRed);
}

TEST_F(SpriteSuffixTest, DisablingShowsTheDisabledLook) {
    HZSprite* sprite = addSprite("pic.png");
    ASSERT_NE(sprite, nullptr);
    // No normal file name is given here: enabling again gets from pic_d.png back to pic.png on the
    // suffix alone. The second sprite below uses whole file names instead.
    sprite->setDisabledSpriteSuffix("_d", "");
    sprite->setEnabled(false, false);
    EXPECT_FALSE(sprite->isEnabled());
    EXPECT_EQ(shown(sprite->getTexture()), "pic_d.png");
    sprite->setEnabled(true, false);
    EXPECT_EQ(shown(sprite->getTexture()), "pic.png");

    HZSprite* whole = addSprite("pic.png");
    ASSERT_NE(whole, nullptr);
    whole->setNormalFileName("pic.png");
    whole->setDisabledFileName("other.png");
    whole->setEnabled(false, false);
    EXPECT_EQ(shown(whole->getTexture()), "other.png");
    whole->setEnabled(true, false);
    EXPECT_EQ(shown(whole->getTexture()), "pic.png");
}

TEST_F(SpriteSuffixTest, SuffixChangesWithoutAFileChangeNothing) {
    // No file name: suffixes are ignored.
    HZSprite* empty = HZSprite::create();
    ASSERT_NE(empty, nullptr);
    // With no name there is nothing to put the suffix on, so selecting must not try to load a file
    // called "_s".
    empty->setSelectedSpriteSuffix("_s", "", false);
    empty->setIsSelected(true);
    EXPECT_EQ(empty->getSpriteFileName(), "");
    EXPECT_EQ(empty->getTexture(), nullptr);

    // "|" without a file, and back to a normal file name that was never given.
    HZSprite* sprite = addSprite("pic.png");
    ASSERT_NE(sprite, nullptr);
    sprite->loadSpriteTextureAddSuffix("|", "", false);
    EXPECT_EQ(sprite->getSpriteFileName(), "pic.png");
    // Without a stored normal name there is nowhere to go back to, so the call keeps the current
    // picture and name.
    sprite->loadSpriteTextureRemoveSuffix("|", false);
    EXPECT_EQ(sprite->getSpriteFileName(), "pic.png");
    EXPECT_EQ(shown(sprite->getTexture()), "pic.png");

    // A look whose picture is missing leaves the picture on screen.
    sprite->loadSpriteTextureAddSuffix("_x", "", false);
    // pic_x.png does not exist. The failed load must not blank the sprite, so both the texture and
    // the 40 × 30 size stay.
    EXPECT_EQ(shown(sprite->getTexture()), "pic.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(40, 30));
}

TEST_F(SpriteSuffixTest, AnExtraStringFollowsTheSuffix) {
    // The name is put together as "pic" + "_s" + "2" + ".png". The file is not among the fixture's
    // usual pictures, so it is written here before the look needs it.
    ASSERT_TRUE(pictures.addPicture("pic_s2.png", 10, 10, spritetest::kBlue));
    HZSprite* sprite = addSprite("pic.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setSelectedSpriteSuffix("_s", "2", false);
    sprite->setIsSelected(true);
    EXPECT_EQ(shown(sprite->getTexture()), "pic_s2.png");
    sprite->setIsSelected(false);
    // Going back must drop both parts: removing just "_s" would not lead to pic.png.
    EXPECT_EQ(shown(sprite->getTexture()), "pic.png");
}

}  // namespace
