/*
 * Checks the track bar, a row of dots with one highlight sprite standing in for the selected dot.
 * Setting the images and setting the count can come in either order; the dots appear once both are
 * known. The tests read the bar back through its child tags, where a dot's tag is its index, and
 * the last one reads drawn pixels as well.
 */
#include "WidgetTestSupport.h"

namespace widgettest {
namespace {

using engine::Vec2;
using TrackBarTest = WidgetTest;

// Tells for each index whether its dot is visible; a missing child counts as not shown, so the
// result always has getCount() entries.
std::vector<bool> dotsShown(HZTrackBar* bar) {
    std::vector<bool> shown;
    for (int i = 0; i < bar->getCount(); ++i) {
        engine::Node* dot = bar->getChildByTag(i);
        shown.push_back(dot && dot->isVisible());
    }
    return shown;
}

TEST_F(TrackBarTest, CountHighlightsTheSecondDotAndStepsByTheHighlightWidth) {
    HZTrackBar* bar = HZTrackBar::create();
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
    bar->setSpriteFile("dot.png", "dot_on.png", 2.0f, 5.0f);
    bar->setCount(3);
    // setCount selects index 1 by itself. That dot is hidden, and the highlight takes its
    // position, 28 + 5 = 33.
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    EXPECT_EQ(dotsShown(bar), (std::vector<bool>{true, false, true}));
    // The highlight is 14 × 12 at scale 2: dots every 28 + 5 points.
    EXPECT_FLOAT_EQ(bar->getChildByTag(2)->getPositionX(), 66.0f);
    // The gap is counted between dots only: 3 × 28 + 2 × 5 = 94 wide. The height is the
    // highlight's, 12 × 2 = 24.
    EXPECT_EQ(bar->getContentSize(), engine::Size(28 * 3 + 2 * 5, 24));
    ASSERT_NE(bar->getSelectedSprite(), nullptr);
    EXPECT_TRUE(bar->getSelectedSprite()->isVisible());
    EXPECT_EQ(bar->getSelectedSprite()->getPosition(), Vec2(33, 0));
    EXPECT_EQ(bar->getSelectedSprite()->getLocalZOrder(), 1);

    // Both calls are ignored, not clamped, so the selection stays at 1.
    bar->setSelectIndex(5);  // out of range
    bar->setSelectIndex(-1);
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    bar->setSelectIndex(0);
    EXPECT_EQ(dotsShown(bar), (std::vector<bool>{false, true, true}));
    bar->setCount(0);  // keeps the dots
    EXPECT_EQ(bar->getCount(), 3);
    // Three dots and the highlight sprite, which is a child of the bar too.
    EXPECT_EQ(bar->getChildrenCount(), 4u);

    bar->setCount(1);  // a single dot: nothing highlighted
    EXPECT_EQ(dotsShown(bar), (std::vector<bool>{true}));
    EXPECT_FALSE(bar->getSelectedSprite()->isVisible());
}

TEST_F(TrackBarTest, CountBeforeTheImagesMakesNoDots) {
    HZTrackBar* bar = HZTrackBar::create();
    bar->setCount(4);
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(bar->getSelectedSprite(), nullptr);
    // The count of 4 was kept, so setting the images now builds four dots and the highlight.
    bar->setSpriteFile("dot.png", "dot_on.png");
    EXPECT_EQ(bar->getChildrenCount(), 5u);
    bar->setSelectIndex(3);
    EXPECT_EQ(dotsShown(bar), (std::vector<bool>{true, true, true, false}));
}

TEST_F(TrackBarTest, CloneKeepsFilesCountAndSelection) {
    HZTrackBar* bar = HZTrackBar::create();
    bar->setSpriteFile("dot.png", "dot_on.png", 1.5f, 3.0f);
    bar->setCount(4);
    // Index 2 differs from the 1 that setCount picks, so the copy must have taken over the
    // selection itself.
    bar->setSelectIndex(2);
    bar->setPosition(Vec2(10, 20));
    engine::RefPtr<HZTrackBar> copy(static_cast<HZTrackBar*>(bar->clone(true, true)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCount(), 4);
    EXPECT_EQ(copy->getSelectedIndex(), 2);
    EXPECT_FLOAT_EQ(copy->getSpriteScale(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getSpacing(), 3.0f);
    EXPECT_EQ(copy->getPosition(), Vec2(10, 20));
    EXPECT_EQ(dotsShown(copy.get()), (std::vector<bool>{true, true, false, true}));
}

// Pixels: the highlight draws where the selected dot was.
TEST_F(TrackBarTest, TheHighlightIsDrawnInPlaceOfTheSelectedDot) {
    HZTrackBar* bar = HZTrackBar::create();
    bar->setSpriteFile("dot.png", "dot_on.png", 2.0f, 10.0f);
    bar->setCount(3);
    bar->setPosition(Vec2(300, 300));
    scene->addChild(bar);
    harness().step();
    // Content 3 × 28 + 2 × 10 = 104 wide, centred on 300: dots start at 248, 286, 324.
    EXPECT_EQ(harness().readPixelAt(Vec2(248 + 5, 300 - 12 + 5)), engine::Color4B(128, 128, 128, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(286 + 5, 300 - 12 + 5)), engine::Color4B(255, 255, 255, 255));
}

}  // namespace
}  // namespace widgettest
