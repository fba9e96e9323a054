/*
 * Checks how scroll lists treat their items: clicks and selection, touch order, removal and
 * insertion, vertical placement, lazy loading, items taken from a layout's children, and the
 * attached track bar. The tests build a list, by horizontalList or by hand where they need other
 * arguments, then drive it through the harness and read back tags, positions and lengths. A
 * horizontal list's viewport is 300 wide, so three items of 100 fill a page. Animated changes are
 * checked just before and just after their time is up.
 */
#include "WidgetTestSupport.h"
#include "framework/node/HZLayer.h"

namespace widgettest {
namespace {

using engine::Vec2;
using ScrollItemsTest = WidgetTest;

TEST_F(ScrollItemsTest, ClicksOnlyInsideTheTouchRectangle) {
    HZHScrollLayer* list = horizontalList(10);
    list->setSelectOnClick(true);
    std::vector<int> clicked;
    // Each content node's tag holds its index in the list, so recording tags tells which items
    // were clicked.
    list->setOnItemClick([&clicked](engine::Node* node, HZTouchEvent*) { clicked.push_back(node->getTag()); });
    list->setPosition(Vec2(-30, 0));  // item 0 spans -30..70, partly out of view
    harness().tap(Vec2(20, 440));
    // At list x = -30, item 0 reaches from -30 to 70 and contains x = -10, but the touch rectangle
    // starts at 0, so this tap must not count.
    harness().tap(Vec2(-10, 440));  // on item 0, outside the touch rectangle
    harness().tap(Vec2(250, 440));  // item 2 (170..270)
    EXPECT_EQ(clicked, (std::vector<int>{0, 2}));
    EXPECT_EQ(list->getSelectedItem(), 2);  // decided at the click

    HZHScrollLayer* selecting = HZHScrollLayer::create();
    selecting->setSelectOnClick(true);
    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (int i = 0; i < 3; ++i) {
        HZSprite* sprite = HZSprite::create("item.png", true);
        // This list lies at y 600 to 700, clear of the first one at 400 to 500, so a tap reaches
        // just one of them.
        sprite->setPosition(Vec2(0, 640));
        items.emplace_back(HZScrollItem::create(sprite, 100, 80));
    }
    selecting->initWithItems(items, engine::Rect(0, 600, 300, 100), nullptr, false, 255, engine::Color3B::white(),
                             false);
    scene->addChild(selecting);
    harness().step();
    // x = 150 falls in item 1, which spans 100 to 200 while the list is unscrolled.
    harness().tap(Vec2(150, 640));
    EXPECT_EQ(selecting->getSelectedItem(), 1);
    EXPECT_TRUE(selecting->getItem(1)->getContentBase()->isSelected());
    // Moving the selection by code clears the old item's selected state and remembers its index as
    // the previous selection.
    selecting->setSelectedItem(2);
    EXPECT_EQ(selecting->getPreSelectedItem(), 1);
    EXPECT_FALSE(selecting->getItem(1)->getContentBase()->isSelected());
    // The index is stored as given, without clamping: getSelectedItem then returns 9 although
    // there are three items. Callers must check the range before using it to fetch an item.
    selecting->setSelectedItem(9);  // out of range: only forgets the old one
    EXPECT_EQ(selecting->getSelectedItem(), 9);
    EXPECT_FALSE(selecting->getItem(2)->getContentBase()->isSelected());
}

TEST_F(ScrollItemsTest, ItemsAreAskedBeforeTheListWithoutSwallowing) {
    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (int i = 0; i < 4; ++i) items.emplace_back(HZScrollItem::create(HZSprite::create("item.png", true), 100, 80));
    HZHScrollLayer* list = HZHScrollLayer::create();
    // The priority is set before the items are handed over; each content then gets a value one
    // lower, so -5 for the list gives -6 for its items. Contents must not swallow touches, or a
    // drag that starts on an item would not reach the list.
    list->setTouchPriority(-5);
    list->initWithItems(items, engine::Rect(0, 400, 300, 100));
    for (const auto& item : list->getItems()) {
        EXPECT_EQ(item->getContentBase()->getTouchPriority(), -6);
        EXPECT_FALSE(item->getContentBase()->isTouchSwallowsTouches());
    }
}

TEST_F(ScrollItemsTest, RemovingItemTwoOfFive) {
    HZHScrollLayer* list = horizontalList(5);
    // The reference keeps the node alive after the list drops it, so its parent can be read and
    // its pointer passed to removeItem again below.
    engine::RefPtr<engine::Node> third(list->getItem(2)->getContentNode());  // outlives its removal
    engine::Node* fourth = list->getItem(3)->getContentNode();
    int done = 0;
    list->removeItem(2, 0.3f, true, [&done](engine::Node*) { ++done; });
    // The count, the parent link and the tags change at once; only the closing of the gap and the
    // callback wait for the 0.3 seconds.
    EXPECT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(third->getParent(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->getItem(i)->getContentNode()->getTag(), i);
    // Time is now 0.25, short of 0.3; the next run takes it to 0.35, past the end. The further
    // half second shows that the callback does not fire again.
    harness().run(0.25);
    EXPECT_EQ(done, 0);
    harness().run(0.1);
    EXPECT_EQ(done, 1);
    harness().run(0.5);
    EXPECT_EQ(done, 1);
    // The fourth item was centred at 350 and moves one width of 100 to the left, into the removed
    // item's place.
    EXPECT_FLOAT_EQ(fourth->getPositionX(), 250.0f);
    EXPECT_FLOAT_EQ(list->getContentLengthX(), 400.0f);
    // An index beyond the end and a node that has already left are both ignored, so the count
    // stays at 4.
    list->removeItem(7, 0.3f, true);
    list->removeItem(third.get(), 0.3f, true);  // not in the list any more
    EXPECT_EQ(list->getItemCount(), 4);
}

TEST_F(ScrollItemsTest, InsertionSlotsAndReturnPoint) {
    struct Case {
        int index;
        float expectedX;
    };
    // Base x = scroll rectangle x (0); items 100 wide; the new one is 100 wide with a scaled
    // size of 50 (scale 0.5): first slot → 25, last → Σw + 100 - 25, middle → Σw + 50.
    const Case cases[] = {{0, 25}, {-4, 25}, {3, 375}, {99, 375}, {1, 150}};
    for (const Case& c : cases) {
        HZHScrollLayer* list = horizontalList(3);
        HZSprite* sprite = HZSprite::create("item.png", true);
        sprite->setScale(0.5f);
        sprite->setPosition(Vec2(0, 123));
        auto* item = HZScrollItem::create(sprite, 100, 80);
        int done = 0;
        // The point is returned at once, before the animation ends, and is where the content comes
        // to rest: x from the slot, y from the sprite's own 123.
        const Vec2 point = list->insertItem(
            c.index, item, 0.2f, [&done](engine::Node*) { ++done; }, 0.1f);
        EXPECT_FLOAT_EQ(point.x, c.expectedX) << c.index;
        EXPECT_FLOAT_EQ(point.y, 123.0f) << c.index;
        EXPECT_EQ(list->getItemCount(), 4);
        // The two times passed in add up: at 0.25 seconds the insertion is still running, and by
        // 0.35 it has passed 0.2 + 0.1 and reported once.
        harness().run(0.25);
        EXPECT_EQ(done, 0);
        harness().run(0.1);
        EXPECT_EQ(done, 1) << c.index;
        EXPECT_EQ(sprite->getParent(), list);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), c.expectedX);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->getItem(i)->getContentNode()->getTag(), i) << c.index;
        EXPECT_FLOAT_EQ(list->getContentLengthX(), 400.0f);
        // Each case builds its own list at the same place, so the old one has to leave the scene
        // first.
        list->removeFromParent();
    }
}

TEST_F(ScrollItemsTest, VerticalListsGrowDownwards) {
    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (int i = 0; i < 6; ++i) {
        HZSprite* sprite = HZSprite::create("tall.png", true);
        // For a vertical list the sprite supplies x, and the list sets y.
        sprite->setPosition(Vec2(150, 0));
        items.emplace_back(HZScrollItem::create(sprite, 100, 50));
    }
    HZVScrollLayer* list = HZVScrollLayer::create();
    list->initWithItems(items, engine::Rect(0, 400, 300, 100), nullptr, false, 255, engine::Color3B::white(), true,
                        false, true, 10.0f);
    scene->addChild(list);
    harness().step();
    // The top of the rectangle is 400 + 100 = 500. Items hang from their top edge (anchor y = 1),
    // so the next one starts at 500 - 50 - 10 = 440.
    EXPECT_FLOAT_EQ(list->getItem(0)->getContentNode()->getPositionY(), 500.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getContentNode()->getPositionY(), 440.0f);
    EXPECT_FLOAT_EQ(list->getItem(0)->getContentNode()->getAnchorPoint().y, 1.0f);
    // Spacing is counted after every item, the last included: 6 × (50 + 10) = 360. With a viewport
    // of 100 the list can move up by 360 - 100 = 260, so its range runs from 0 upwards, where a
    // horizontal one runs from 0 downwards.
    EXPECT_FLOAT_EQ(list->getContentLengthY(), 360.0f);
    EXPECT_FLOAT_EQ(list->getMinPosition(), 0.0f);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 260.0f);
    int first = -1, last = -1;
    float offset = 0;
    ASSERT_TRUE(list->getPageItems(1, &first, &last, &offset));
    EXPECT_EQ(first, 2);  // 120..170 is the first item more than half on page 1 (100..199)
    // Item 3 covers 180 to 230 and still counts, as it begins on the page; item 4 begins at 240.
    // The offset returned is the start of the first item, 2 × 60 = 120.
    EXPECT_EQ(last, 3);
    EXPECT_FLOAT_EQ(offset, 120.0f);
    harness().drag(Vec2(150, 420), Vec2(150, 480), 4);
    harness().run(0.5);
    EXPECT_GT(list->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
}

TEST_F(ScrollItemsTest, LazyLoadingShowsThePageAndItsNeighbours) {
    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (int i = 0; i < 12; ++i) {
        // The picture is not loaded yet, so the item's size has to come from the arguments of
        // HZScrollItem::create.
        HZSprite* sprite = HZSprite::spriteWithoutLoad("item.png");
        ASSERT_NE(sprite, nullptr);
        items.emplace_back(HZScrollItem::create(sprite, 100, 80));
    }
    HZHScrollLayer* list = HZHScrollLayer::create();
    list->initWithItems(items, engine::Rect(0, 400, 300, 100), nullptr, true);
    scene->addChild(list);  // shows page 0 once
    harness().step();
    auto shown = [list] {
        std::vector<int> indices;
        for (int i = 0; i < list->getItemCount(); ++i) {
            if (list->getItem(i)->getContentNode()->isVisible()) indices.push_back(i);
        }
        return indices;
    };
    // Twelve items make four pages. Page 0 has a neighbour on one side only, so pages 0 and 1 are
    // shown, items 0 to 5, and item 6 stays unloaded.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(static_cast<HZSprite*>(list->getItem(5)->getContentNode())->isSpriteLoaded());
    EXPECT_FALSE(static_cast<HZSprite*>(list->getItem(6)->getContentNode())->isSpriteLoaded());
    list->showPage(2, false, false);
    // Page 2 brings in pages 1 and 3, items 3 to 11, while items 0 to 2 are hidden again.
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Unlike showPage, this leaves the neighbours hidden, so just the three items of page 1
    // remain.
    list->showPageAndHideOther(1);
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5}));
}

TEST_F(ScrollItemsTest, LayoutChildrenBecomeItemsInScreenOrder) {
    // A vertical list whose children a layout placed: sorted top first, extents from the
    // midpoints of the gaps, the first from the layer's top, the last to its own bottom.
    HZVScrollLayer* list = HZVScrollLayer::create();
    list->setContentSize(engine::Size(200, 300));
    list->setPosition(Vec2(0, 300));
    // The heights are out of order on purpose: tags must follow the sorted order, not the order of
    // adding.
    const float ys[] = {100, 250, 180};
    for (float y : ys) {
        HZSprite* sprite = HZSprite::create("tall.png", true);  // 100 × 50, centred
        sprite->setPosition(Vec2(100, y));
        list->addChild(sprite);
    }
    list->addChild(engine::Node::create());  // not interactive: no item
    scene->addChild(list);
    ASSERT_TRUE(list->initWithSubNodes(false));
    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_FLOAT_EQ(list->getItem(0)->getContentNode()->getPositionY(), 250.0f);
    EXPECT_FLOAT_EQ(list->getItem(2)->getContentNode()->getPositionY(), 100.0f);
    EXPECT_EQ(list->getItem(2)->getContentNode()->getTag(), 2);
    // Tops and bottoms: 275/225, 205/155, 125/75. Gap midpoints 215 and 140.
    EXPECT_FLOAT_EQ(list->getItem(0)->getHeight(), 300.0f - 215.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getHeight(), 215.0f - 140.0f);
    EXPECT_FLOAT_EQ(list->getItem(2)->getHeight(), 140.0f - 75.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getWidth(), 200.0f);
    // The length ends at the last item's bottom, 75, not at the layer's, so it is 225 although the
    // layer is 300 high.
    EXPECT_FLOAT_EQ(list->getContentLengthY(), 300.0f - 75.0f);
    EXPECT_EQ(list->getFirstPagePosition(), Vec2(0, 300));
    EXPECT_EQ(list->getScrollRect(), engine::Rect(0, 300, 200, 300));

    HZHScrollLayer* row = HZHScrollLayer::create();
    row->setContentSize(engine::Size(300, 100));
    for (float x : {260.0f, 60.0f}) {
        HZSprite* sprite = HZSprite::create("item.png", true);  // 100 wide, centred
        sprite->setPosition(Vec2(x, 50));
        row->addChild(sprite);
    }
    scene->addChild(row);
    ASSERT_TRUE(row->initWithSubNodes(true));
    EXPECT_FLOAT_EQ(row->getItem(0)->getContentNode()->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(row->getItem(0)->getWidth(), 160.0f);  // 0 .. (110 + 210) / 2
    EXPECT_FLOAT_EQ(row->getItem(1)->getWidth(), 310.0f - 160.0f);
    EXPECT_FLOAT_EQ(row->getContentLengthX(), 310.0f);
}

TEST_F(ScrollItemsTest, TheTrackBarFollowsThePages) {
    HZHScrollLayer* list = horizontalList(9);
    HZTrackBar* bar = HZTrackBar::create();
    bar->setSpriteFile("dot.png", "dot_on.png", 1.0f, 4.0f);
    scene->addChild(bar);
    list->setPageChangedTrackbar(bar);
    // Nine items of 100 make three pages, hence three dots. Attaching the bar also sets its
    // selection to the list's current page, 0, where setCount by itself would pick the second dot.
    EXPECT_EQ(bar->getCount(), 3);
    EXPECT_EQ(bar->getSelectedIndex(), 0);
    EXPECT_TRUE(bar->isVisible());
    list->showPage(2, false, false);
    EXPECT_EQ(bar->getSelectedIndex(), 2);

    HZHScrollLayer* short_ = horizontalList(2);
    HZTrackBar* hidden = HZTrackBar::create();
    hidden->setSpriteFile("dot.png", "dot_on.png");
    short_->setPageChangedTrackbar(hidden);
    // Two items fit into one page, and with nothing to page through the bar is hidden.
    EXPECT_FALSE(hidden->isVisible());
}

}  // namespace
}  // namespace widgettest
