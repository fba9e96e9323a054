// The dressing room: the category bar and the board, taps and drag-outs of items, the cancel
// button and the "next" button.
#include <functional>

#include "tests/game/dressup/DressUpTestSupport.h"

namespace dressup_test {
namespace {

using DressingRoom = DressUpTest;

TEST_F(DressingRoom, OpensClosesAndSwitchesCategories) {
    ASSERT_TRUE(startDressing());
    EXPECT_EQ(game->getDressState(), -1);
    EXPECT_EQ(game->getOpenCategory(), -1);
    HZLayer* board = game->getBoard();
    ASSERT_TRUE(board);
    EXPECT_FLOAT_EQ(board->getPositionX(), game->boardClosedX());

    showBarPageOf(kHat);
    harness().tap(world(categoryButton(kHat)));
    // On its way in nothing is settled, and the first opening runs the list from its end.
    harness().run(0.1);
    // The open category changes with the tap, the dress state only when the board has arrived.
    // During the slide they therefore disagree: kHat against -1.
    EXPECT_EQ(game->getDressState(), -1);
    EXPECT_EQ(game->getOpenCategory(), kHat);
    HZScrollLayer* hats = game->getRightScroll(kHat);
    EXPECT_NE(hats->getPosition(), hats->getFirstPagePosition());
    // A second button while the board moves is ignored (the bar is paused).
    harness().tap(world(categoryButton(kCloth)));
    harness().run(1.0);
    // The dress state is one higher than the category here: kHat is 3 and gives 4, kCloth is 4 and
    // gives 5. A 4 thus means the hats, not the clothes.
    EXPECT_EQ(game->getDressState(), 4);
    EXPECT_EQ(game->getOpenCategory(), kHat);
    EXPECT_EQ(board->getPosition(), game->boardOpenPosition());
    EXPECT_EQ(hats->getPosition(), hats->getFirstPagePosition());
    EXPECT_TRUE(hats->isVisible());

    // Hats to clothes: out and in again, with only the clothes on the board.
    harness().tap(world(categoryButton(kCloth)));
    harness().run(0.3);
    EXPECT_EQ(game->getDressState(), -1);
    harness().run(0.5);
    EXPECT_EQ(game->getDressState(), 5);
    EXPECT_EQ(board->getPosition(), game->boardOpenPosition());
    for (int category = 0; category < P003Game::kCategoryCount; ++category) {
        EXPECT_EQ(game->getRightScroll(category)->isVisible(), category == kCloth) << category;
    }

    // The open category's button again closes the board.
    harness().tap(world(categoryButton(kCloth)));
    harness().run(0.6);
    EXPECT_EQ(game->getDressState(), -1);
    EXPECT_EQ(game->getOpenCategory(), -1);
    EXPECT_FLOAT_EQ(board->getPositionX(), game->boardClosedX());

    // A later opening does not run through the list again.
    harness().tap(world(categoryButton(kHat)));
    // Two frames only: once the slide is over, a list that had run through would stand on its
    // first page as well, and the check would tell nothing.
    harness().step();
    harness().step();
    EXPECT_EQ(hats->getPosition(), hats->getFirstPagePosition());
    harness().run(0.6);
    EXPECT_EQ(game->getDressState(), 4);

    // Changing the bar's page closes the board.
    showBarPageOf(kTattoo);
    // The hat button left the bar on page 1 and kTattoo, being below 3, lies on page 0, so the
    // helper really swipes. The second it then waits is also the time the board has to close.
    EXPECT_EQ(game->getOpenCategory(), -1);
    EXPECT_EQ(game->getDressState(), -1);
    EXPECT_FLOAT_EQ(board->getPositionX(), game->boardClosedX());
    EXPECT_FALSE(hats->isVisible());
}

TEST_F(DressingRoom, HatDraggedOntoTheHeadIsWornAndOntoEmptySpaceFliesBack) {
    ASSERT_TRUE(startDressing());
    openCategory(kHat);
    HZSprite* hat = item(kHat, 2);
    ASSERT_TRUE(hat);
    const Vec2 home = hat->getPosition();

    // Empty space: the dragged clone flies back with the item for 0.3 s.
    dragItem(hat, Vec2(120, 300));
    // dragItem runs one frame after letting go, so the flight has barely begun: the item is
    // hidden, its user object is the clone on the scene and its user ref the faint copy in the
    // list.
    EXPECT_EQ(game->getPet()->getHatCount(), 0);
    auto* clone = dynamic_cast<engine::Node*>(hat->getUserObject());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getParent(), game.get());
    EXPECT_EQ(clone->getLocalZOrder(), P003Game::kDraggedCloneZ);
    auto* faint = dynamic_cast<engine::Node*>(hat->getUserRef());
    ASSERT_TRUE(faint);
    EXPECT_EQ(faint->getParent(), game->getRightScroll(kHat));
    EXPECT_EQ(faint->getOpacity(), P003Game::kFaintCopyOpacity);
    EXPECT_FALSE(hat->isVisible());
    harness().run(0.15);
    EXPECT_TRUE(hat->getUserObject());
    EXPECT_GT(hat->getPosition().distance(home), 1.0f);
    // 0.15 s and 0.2 s make 0.35 s, just past the 0.3 s flight, so both helpers must be gone and
    // the item shown at home.
    harness().run(0.2);
    EXPECT_FALSE(hat->getUserObject());
    EXPECT_FALSE(hat->getUserRef());
    EXPECT_TRUE(hat->isVisible());
    EXPECT_EQ(hat->getPosition(), home);
    EXPECT_FALSE(game->getNextButton()->isVisible());
    harness().run(0.5);
    EXPECT_FALSE(game->getRightScroll(kHat)->isScrollPaused());

    // The head: worn at once, the item back in its place in the same frame's actions.
    dragItem(hat, hatPlace());
    EXPECT_EQ(game->getPet()->getHatCount(), 1);
    EXPECT_EQ(game->getPet()->getHatLayer()->getChildrenCount(), 1u);
    harness().step();
    EXPECT_FALSE(hat->getUserObject());
    EXPECT_EQ(hat->getPosition(), home);
    harness().run(0.5);
    EXPECT_TRUE(game->getNextButton()->isVisible());
}

TEST_F(DressingRoom, TapsDressOnlyWithGarments) {
    ASSERT_TRUE(startDressing());
    struct Case {
        int category;
        int position;
    };
    // A tap reaches the touch end without a clone: nothing is offered to the pet there.
    for (const Case& c : {Case{kHat, 3}, Case{kTattoo, 1}, Case{kCloth, 3}, Case{kShoes, 2}, Case{kHair, 2}}) {
        // The order makes the bar swipe both ways: hats on page 1, tattoos on page 0, clothes on
        // page 1, hair on page 0 again. Clothes to shoes stays on page 1 and switches the open
        // board directly.
        openCategory(c.category);
        HZSprite* content = item(c.category, c.position);
        ASSERT_TRUE(content) << c.category;
        harness().tap(world(content));
        harness().run(0.4);
        EXPECT_TRUE(content->isVisible());
        EXPECT_FALSE(content->getUserObject());
    }
    Pet* pet = game->getPet();
    EXPECT_EQ(pet->getHatCount(), 0);
    EXPECT_EQ(pet->getTattooCount(), 0);
    // A garment's index equals the position tapped, counted from 1: clothes 3 gives 3. Read after
    // the last tap, the values also show that later garments left the earlier ones on.
    EXPECT_EQ(pet->getClothIndex(), 3);
    EXPECT_EQ(pet->getShoesIndex(), 2);
    EXPECT_EQ(pet->getHairIndex(), 2);
}

TEST_F(DressingRoom, CancelWithTheHatBoardOpenTakesOffOnlyTheHat) {
    ASSERT_TRUE(startDressing());
    openCategory(kCloth);
    harness().tap(world(item(kCloth, 1)));
    harness().run(0.4);
    openCategory(kHat);
    dragItem(item(kHat, 1), hatPlace());
    harness().run(0.4);
    Pet* pet = game->getPet();
    // Both must be on before the button is tapped, or the hat count of 0 below would hold without
    // it.
    ASSERT_EQ(pet->getHatCount(), 1);
    ASSERT_EQ(pet->getClothIndex(), 1);

    harness().tap(world(sub("normal")));
    harness().run(0.4);
    EXPECT_EQ(pet->getHatCount(), 0);
    EXPECT_EQ(pet->getClothIndex(), 1);
    EXPECT_TRUE(game->getNextButton()->isVisible());
}

TEST_F(DressingRoom, NextButtonComesWithTheFirstItemAndGoesWithTheLast) {
    ASSERT_TRUE(startDressing());
    HZButton* next = game->getNextButton();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isVisible());
    openCategory(kShoes);
    harness().tap(world(item(kShoes, 1)));
    // 0.1 s after the tap the button is visible but still growing, and it is not enabled until it
    // has its full scale, by 0.4 s.
    harness().run(0.1);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(next->isEnabled());  // popping up
    harness().run(0.3);
    EXPECT_FLOAT_EQ(next->getScale(), 1.0f);
    EXPECT_TRUE(next->isEnabled());

    harness().tap(world(sub("normal")));
    harness().run(0.1);
    EXPECT_TRUE(next->isVisible());  // shrinking
    harness().run(0.3);
    EXPECT_FALSE(next->isVisible());
}

}  // namespace
}  // namespace dressup_test

namespace dressup_test {
namespace {

TEST_F(DressingRoom, EveryCategoryCanBeDraggedOntoThePet) {
    ASSERT_TRUE(startDressing());
    Pet* pet = game->getPet();
    // A drop point 150 points above the sprite's own position, used for hair, clothes and shoes;
    // tattoos and ornaments go to the centre of the hat layer.
    const Vec2 body = world(pet->getSprite()) + Vec2(0, 150);
    struct Case {
        int category;
        int position;
        bool toHead;
        std::function<bool()> worn;
    };
    // Each check asks about its own category, because earlier rows are not undone. Ornaments are
    // counted in two places, so the sum must be 1 whichever kind the second one is.
    const Case cases[] = {
        {kTattoo, 1, true, [pet] { return pet->getTattooCount() == 1; }},
        {kOrnament, 2, true, [pet] { return pet->getOrnamentCount() + pet->getLargeOrnamentCount() == 1; }},
        {kHair, 3, false, [pet] { return pet->getHairIndex() == 3; }},
        {kCloth, 2, false, [pet] { return pet->getClothIndex() == 2; }},
        {kShoes, 4, false, [pet] { return pet->getShoesIndex() == 4; }},
    };
    for (const Case& c : cases) {
        openCategory(c.category);
        HZSprite* content = item(c.category, c.position);
        ASSERT_TRUE(content) << c.category;
        const float saved = content->getSavedScaleX();
        dragItem(content, c.toHead ? hatPlace() : body);
        EXPECT_TRUE(c.worn()) << "category " << c.category;
        harness().run(0.5);
        EXPECT_FLOAT_EQ(content->getScaleX(), saved) << c.category;
        EXPECT_TRUE(content->isVisible());
        // The faint copy is a child of the same scroll as the items, so one left behind would make
        // the children one more than the items.
        EXPECT_EQ(game->getRightScroll(c.category)->getChildrenCount(),
                  static_cast<size_t>(game->getRightScroll(c.category)->getItemCount()))
            << "the faint copy is gone";
    }
}

}  // namespace
}  // namespace dressup_test
