/*
 * Checks where a horizontal list comes to rest after a drag, a swipe or a page call. Most tests
 * put the list at a known x, send touches over the viewport at y 450, let virtual time run until
 * the movement ends, and compare the position. With ten items the list may rest between -700 and
 * 0. The time from touch down to lift decides whether a fling is added, so tests that want none
 * advance the clock by a full second before the lift.
 */
#include <cmath>

#include "WidgetTestSupport.h"

namespace widgettest {
namespace {

using engine::Vec2;
using ScrollReleaseTest = WidgetTest;

TEST_F(ScrollReleaseTest, RangeAndPlacement) {
    HZHScrollLayer* list = horizontalList(10);
    EXPECT_FLOAT_EQ(list->getContentLengthX(), 1000.0f);
    // Viewport minus content, 300 - 1000 = -700: at that x the last item ends at the viewport's
    // right edge.
    EXPECT_FLOAT_EQ(list->getMinPosition(), -700.0f);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 0.0f);
    EXPECT_FLOAT_EQ(list->getPageCount(), 4.0f);  // 3.33 viewports
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list->getItem(i)->getContentNode()->getTag(), i);
        EXPECT_FLOAT_EQ(list->getItem(i)->getContentNode()->getPositionX(), 50.0f + 100 * i);
    }
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(2), -300.0f);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(9), -700.0f);
}

struct SwipeCase {
    int ms;
    float travel;
    float expected;  // final x, from -200
};

// 200 / elapsed (integer division) times the travel is added to where the finger left it.
TEST_F(ScrollReleaseTest, QuickSwipesFlingByTheirSpeed) {
    // The division drops its remainder: 200 / 150 = 1 and 200 / 90 = 2, while 250 and 299 ms give
    // 0 and no fling. At 100 ms the factor is 2, yet a travel of 30 adds nothing and 31 adds 62,
    // so the travel must exceed 30. An elapsed time of 0 adds no fling either.
    const SwipeCase cases[] = {
        {150, -60, -200 - 60 - 60}, {90, -60, -200 - 60 - 120}, {250, -60, -200 - 60}, {100, -30, -200 - 30},
        {100, -31, -200 - 31 - 62}, {299, 60, -200 + 60},       {0, -60, -200 - 60},
    };
    for (const SwipeCase& c : cases) {
        HZHScrollLayer* list = horizontalList(10);
        // Starting at -200 keeps every expected end, from -380 to -140, inside the range, so no
        // return from an end mixes with the fling.
        list->setPosition(Vec2(-200, 0));
        int stopped = 0;
        list->setOnScrollStoped([&stopped](engine::Node*) { ++stopped; });
        swipe(Vec2(150, 450), Vec2(c.travel, 0), c.ms);
        harness().run(0.5);
        EXPECT_NEAR(list->getPositionX(), c.expected, 0.01f) << c.ms << " ms, " << c.travel;
        EXPECT_FLOAT_EQ(list->getPositionY(), 0.0f);
        // The stop callback comes once per swipe, also when there is no fling.
        EXPECT_EQ(stopped, 1) << c.ms << " ms, " << c.travel;
        list->removeFromParent();
    }
}

TEST_F(ScrollReleaseTest, AFlingPastTheEndOvershootsAndComesBack) {
    HZHScrollLayer* list = horizontalList(10);
    list->setPosition(Vec2(-600, 0));
    // The finger leaves the list at -660, and 200 / 40 = 5 would carry it 300 further, to -960.
    swipe(Vec2(250, 450), Vec2(-60, 0), 40);  // 5 × 60 further: past the end at -700
    float furthest = 0.0f;
    int furthestFrame = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        harness().step();
        if (list->getPositionX() < furthest) {
            furthest = list->getPositionX();
            furthestFrame = frame;
        }
    }
    // The overshoot is cut to 50 points past the end, however far the fling would have gone.
    EXPECT_NEAR(furthest, -750.0f, 0.01f);
    EXPECT_NEAR(furthestFrame, 7, 1);                   // 0.1 s out
    EXPECT_NEAR(list->getPositionX(), -700.0f, 0.01f);  // 0.3 s back
    // Once the list is back at its end, no scroll action may be left running on it.
    EXPECT_EQ(list->getActionByTag(HZScrollLayer::kScrollActionTag), nullptr);
}

TEST_F(ScrollReleaseTest, BeyondAnEndTheDragStiffens) {
    struct Case {
        float start, step, expected;
    };
    // The finger's step is scaled by 50 / (50 + distance past the end). At x = 100 that is 50 /
    // 150, so 30 points move the list 10, to 110; at x = 50 it is one half, giving 65. At -800 the
    // distance is measured from -700, again 100.
    const Case cases[] = {
        {100, 30, 100 + 30 * 50.0f / 150},  // a third of the finger's travel
        {50, 30, 50 + 30 * 50.0f / 100},
        {-800, -30, -800 - 30 * 50.0f / 150},
        {-300, 30, -270},  // inside: the finger's own travel
    };
    for (const Case& c : cases) {
        HZHScrollLayer* list = horizontalList(10);
        list->setPosition(Vec2(c.start, 0));
        harness().touchBegan(0, Vec2(150, 450));
        harness().touchMoved(0, Vec2(150 + c.step, 450));
        EXPECT_NEAR(list->getPositionX(), c.expected, 1e-3f) << c.start;
        // A full second makes 200 / 1000 zero, so the lift adds no fling and the list only returns
        // to its range.
        engine::Clock::advance(1.0);
        harness().touchEnded(0, Vec2(150 + c.step, 450));
        harness().run(0.4);
        EXPECT_GE(list->getPositionX(), list->getMinPosition() - 0.01f);
        EXPECT_LE(list->getPositionX(), list->getMaxPosition() + 0.01f);
        list->removeFromParent();
    }
}

TEST_F(ScrollReleaseTest, PageModeTurnsAfterMoreThanAHundredPoints) {
    struct Case {
        float travel;
        int page;
    };
    // The travel has to exceed 100 points, so -100 falls back to page 0 and -101 turns to page 1,
    // at x = -300. A drag of 100 the other way stays on page 0, the first.
    const Case cases[] = {{-100, 0}, {-101, 1}, {100, 0}};
    for (const Case& c : cases) {
        HZHScrollLayer* list = horizontalList(9);
        list->setPageMode(true);
        std::vector<std::pair<int, int>> changes;
        // The callback gets the new page first and the old one second, and is not called when the
        // list falls back to the same page.
        list->setOnPageChange([&changes](engine::Node*, int now, int before) { changes.emplace_back(now, before); });
        swipe(Vec2(250, 450), Vec2(c.travel, 0), 1000);
        harness().run(0.5);
        EXPECT_FLOAT_EQ(list->getCurrentPage(), static_cast<float>(c.page)) << c.travel;
        EXPECT_NEAR(list->getPositionX(), -300.0f * c.page, 0.01f) << c.travel;
        const std::vector<std::pair<int, int>> expected =
            c.page == 1 ? std::vector<std::pair<int, int>>{{1, 0}} : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(changes, expected) << c.travel;
        list->removeFromParent();
    }
}

TEST_F(ScrollReleaseTest, WithoutPageAnimationPagingWrapsAndJumps) {
    HZHScrollLayer* list = horizontalList(9);
    list->setIsPageScrollAni(false);
    // Turning the page animation off also stops the list from being movable.
    EXPECT_FALSE(list->isMoveAble());
    list->showPage(2, false, true);
    EXPECT_FLOAT_EQ(list->getPositionX(), -600.0f);  // at once
    // Page 2 is the last of three, so next wraps to page 0, and previous from page 0 wraps back to
    // page 2.
    list->showNextPage();
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
    list->showPrevPage();
    EXPECT_FLOAT_EQ(list->getPositionX(), -600.0f);

    list->setIsPageScrollAni(true);
    list->showPage(7, false, true);  // clamped to the last page
    harness().run(0.4);
    EXPECT_NEAR(list->getPositionX(), -600.0f, 0.01f);
}

TEST_F(ScrollReleaseTest, PageCountsRoundAtFivePercent) {
    struct Case {
        float contentLength;
        float pages;
    };
    // A remainder up to 0.05 of a viewport opens no further page: 612 / 300 = 2.04 gives 2, while
    // 618 / 300 = 2.06 gives 3.
    const Case cases[] = {{612, 2}, {618, 3}, {300, 1}, {0, 0}};
    for (const Case& c : cases) {
        std::vector<engine::RefPtr<HZScrollItem>> items;
        if (c.contentLength > 0) {
            // One item carries the whole length: the width passed here counts, not the picture's
            // 100.
            items.emplace_back(HZScrollItem::create(HZSprite::create("item.png", true), c.contentLength, 80));
        }
        HZHScrollLayer* list = HZHScrollLayer::create();
        list->initWithItems(items, engine::Rect(0, 400, 300, 100));
        EXPECT_FLOAT_EQ(list->getPageCount(), c.pages) << c.contentLength / 300 << " viewports";
    }
    // Content under 0.05 viewports still has its one page; an empty list shows nothing.
    std::vector<engine::RefPtr<HZScrollItem>> one{HZScrollItem::create(HZSprite::create("item.png", true), 10, 80)};
    HZHScrollLayer* tiny = HZHScrollLayer::create();
    tiny->initWithItems(one, engine::Rect(0, 400, 300, 100));
    EXPECT_FLOAT_EQ(tiny->getPageCount(), 1.0f);
    scene->addChild(tiny);
    // With one page, the request for page 5 is clamped to page 0.
    tiny->showPage(5, false, false);
    EXPECT_FLOAT_EQ(tiny->getCurrentPage(), 0.0f);
    HZHScrollLayer* empty = HZHScrollLayer::create();
    empty->initWithItems({}, engine::Rect(0, 400, 300, 100));
    scene->addChild(empty);
    // With no items there is no page to go to; both calls must leave the list at 0.
    empty->showNextPage();
    empty->showLast(false, true);
    EXPECT_FLOAT_EQ(empty->getPositionX(), 0.0f);
}

TEST_F(ScrollReleaseTest, LimitedScrollClampsTheDragAndSkipsTheOvershoot) {
    HZHScrollLayer* list = horizontalList(10);
    list->setLimitScroll(true, 20, 40);
    // The margins widen the range of -700 to 0: 20 beyond the start and 40 beyond the end, so x
    // runs from -740 to 20, 760 wide. The y bounds are far wider than any scroll here.
    EXPECT_EQ(list->getMoveAbleRect(), engine::Rect(-740, -10000, 760, 20000));
    harness().touchBegan(0, Vec2(150, 450));
    harness().touchMoved(0, Vec2(250, 450));
    EXPECT_FLOAT_EQ(list->getPositionX(), 20.0f);  // clamped, not stiffened
    engine::Clock::advance(1.0);
    harness().touchEnded(0, Vec2(250, 450));
    harness().run(0.4);
    // The margin holds only while the finger is down; after the lift the list returns to 0.
    EXPECT_NEAR(list->getPositionX(), 0.0f, 0.01f);

    list->setPosition(Vec2(-600, 0));
    swipe(Vec2(250, 450), Vec2(-60, 0), 40);
    float furthest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        harness().step();
        furthest = std::min(furthest, list->getPositionX());
    }
    // Without the limit this same swipe reaches -750; now the fling stops at -700 and does not use
    // the 40 points of margin.
    EXPECT_GE(furthest, -700.0f - 0.01f);  // no swing past the end
    EXPECT_NEAR(list->getPositionX(), -700.0f, 0.01f);
    list->setLimitScroll(false, 0, 0);
    EXPECT_EQ(list->getMoveAbleRect(), engine::Rect());

    list->showLast(false, false);
    EXPECT_FLOAT_EQ(list->getPositionX(), -700.0f);
    EXPECT_EQ(list->getLastPagePosition(), Vec2(-700, 0));
}

TEST_F(ScrollReleaseTest, PausedListsIgnoreDragsUntilResumed) {
    HZHScrollLayer* list = horizontalList(10);
    list->pauseScroll();
    EXPECT_TRUE(list->isScrollPaused());
    harness().drag(Vec2(250, 450), Vec2(100, 450));
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
    list->resumeScroll();
    // Resuming is delayed: the list still counts as paused after 0.05 seconds and is free by 0.15.
    // A drag sent straight after resumeScroll could therefore be ignored.
    harness().run(0.05);
    EXPECT_TRUE(list->isScrollPaused());
    harness().run(0.1);
    EXPECT_FALSE(list->isScrollPaused());
    harness().touchBegan(0, Vec2(250, 450));
    harness().touchMoved(0, Vec2(200, 450));
    EXPECT_FLOAT_EQ(list->getPositionX(), -50.0f);
    harness().touchEnded(0, Vec2(200, 450));
}

}  // namespace
}  // namespace widgettest
