// HZSpriteImageView: the nine-slice child, keep content size, cap insets, gray, loading, cloning.
#include <string>

#include "framework/node/HZSpriteImageView.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Rect;
using engine::Scale9Sprite;
using engine::Size;
using engine::Vec2;

namespace {

// Checks an image view whose picture is drawn by a nine-slice child under its protected node,
// which is why the view's own texture stays null. The tests change the view through its setters
// and texture loads, then read the outcome on that child, because size, gray state, blend function
// and draw order have to be passed on to it. The fixture writes the pictures before each test, and
// the file names lead back to them through the texture cache. Only the first test draws a frame
// and reads pixels. The others inspect state straight after each call.
class ImageViewTest : public spritetest::SceneTest {};

TEST_F(ImageViewTest, ThePictureLivesInANineSliceChildOfTheProtectedNode) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    Scale9Sprite* child = view->getScale9Sprite();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), view->getProtectedNode());
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(view->getTexture(), nullptr);
    EXPECT_EQ(shown(child->getTexture()), "pic.png");
    EXPECT_EQ(child->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(child->isCascadeOpacityEnabled());
    EXPECT_EQ(view->getContentSize(), Size(40, 30));
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(view->getSpriteFileName(), "pic.png");
    EXPECT_EQ(view->getImageFileName(), "pic.png");
    EXPECT_EQ(HZSpriteImageView::create("missing.png"), nullptr);

    // Drawn where the view is, stretched over its content.
    view->setAnchorPoint(Vec2(0, 0));
    // With the anchor at the lower-left corner the box spans 100..220 by 100..160. (219, 159) is
    // therefore just inside the far corner and (221, 159) just past the right edge, where the
    // black clear colour shows.
    view->setPosition(Vec2(100, 100));
    view->setContentSize(Size(120, 60));
    scene->addChild(view);
    harness().step();
    EXPECT_EQ(harness().readPixelAt(Vec2(101, 101)), spritetest::kRed);
    EXPECT_EQ(harness().readPixelAt(Vec2(219, 159)), spritetest::kRed);
    EXPECT_EQ(harness().readPixelAt(Vec2(221, 159)), engine::Color4B(0, 0, 0, 255));
}

TEST_F(ImageViewTest, TheChildIsStretchedWithNineSliceAndScaledWithout) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    // Without nine-slice the child keeps the picture's 40 × 30 and is scaled to fit: 80 / 40 = 2
    // across and 90 / 30 = 3 up.
    view->setContentSize(Size(80, 90));
    Scale9Sprite* child = view->getScale9Sprite();
    EXPECT_FALSE(view->isScale9Enabled());
    EXPECT_EQ(child->getContentSize(), Size(40, 30));
    EXPECT_FLOAT_EQ(child->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(child->getScaleY(), 3.0f);

    // Switching after the size was set has to redo the layout. The stretch moves from the scale
    // into the child's content size, and a scale left at 2 would draw the picture 160 points wide.
    view->setScale9Enabled(true);
    EXPECT_TRUE(child->isScale9Enabled());
    EXPECT_EQ(child->getContentSize(), Size(80, 90));
    EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(child->getScaleY(), 1.0f);

    // The rectangle is the stretchable middle of the 40 × 30 picture, leaving a border of 5 points
    // on each side: 5 + 30 + 5 = 40 and 5 + 20 + 5 = 30.
    view->setCapInsets(Rect(5, 5, 30, 20));
    EXPECT_EQ(view->getCapInsets(), Rect(5, 5, 30, 20));
    EXPECT_EQ(child->getCapInsets(), Rect(5, 5, 30, 20));
}

struct KeepCase {
    bool keep;
    Size afterPicture;  // after other.png (50 × 20) replaced pic.png (40 × 30)
    Size afterSet;      // after setContentSize(10, 10)
};

TEST_F(ImageViewTest, KeepContentSizeKeepsTheFirstSize) {
    const KeepCase cases[] = {
        {false, Size(50, 20), Size(10, 10)},
        {true, Size(40, 30), Size(40, 30)},
    };
    // Both rows go through the same steps. With keep on, neither the new picture nor the explicit
    // resize may move the box away from 40 × 30.
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.keep);
        HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
        ASSERT_NE(view, nullptr);
        view->keepContentSize(c.keep);
        view->loadSpriteTexture("other.png", false, true);
        EXPECT_EQ(shown(view->getScale9Sprite()->getTexture()), "other.png");
        EXPECT_EQ(view->getContentSize(), c.afterPicture);
        view->setContentSize(Size(10, 10));
        EXPECT_EQ(view->getContentSize(), c.afterSet);
        // The picture always fills the box.
        const Scale9Sprite* child = view->getScale9Sprite();
        // Content size times scale is the drawn size, however the two share the stretch. For
        // other.png, keep off gives 50 × 0.2 = 10, and keep on gives 50 × 0.8 = 40.
        EXPECT_FLOAT_EQ(child->getContentSize().width * child->getScaleX(), c.afterSet.width);
        EXPECT_FLOAT_EQ(child->getContentSize().height * child->getScaleY(), c.afterSet.height);
    }

    // An empty view keeps the first non-zero size it is given.
    HZSpriteImageView* empty = HZSpriteImageView::create();
    ASSERT_NE(empty, nullptr);
    // Keep is switched on before there is any size, so it must not freeze the box at zero. big.png
    // sets 80 × 60, and from then on the smaller pic.png cannot change it.
    empty->keepContentSize(true);
    empty->loadSpriteTexture("big.png", false, true);
    EXPECT_EQ(empty->getContentSize(), Size(80, 60));
    empty->loadSpriteTexture("pic.png", false, true);
    EXPECT_EQ(empty->getContentSize(), Size(80, 60));
}

TEST_F(ImageViewTest, UnloadShowsThePlaceholderWithoutForgettingTheSize) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    view->keepContentSize(true);
    // The anchor belongs to the view alone. The child has to stay at (0, 0) through the swap to
    // the placeholder, or the picture would shift against its box.
    view->setAnchorPoint(Vec2(1, 1));
    view->unloadSpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(shown(view->getScale9Sprite()->getTexture()), "base/none.png");
    // The placeholder is only 2 × 2, so this fails if its size reaches a view that keeps its own.
    EXPECT_EQ(view->getContentSize(), Size(40, 30));
    EXPECT_EQ(view->getScale9Sprite()->getAnchorPoint(), Vec2(0, 0));
    view->loadSpriteTexture(true);  // always synchronous
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(shown(view->getScale9Sprite()->getTexture()), "pic.png");
    EXPECT_EQ(view->getAnchorPoint(), Vec2(1, 1));

    // Without keep, the placeholder's size shows while unloaded; the picture's comes back.
    HZSpriteImageView* plainView = HZSpriteImageView::create("pic.png");
    ASSERT_NE(plainView, nullptr);
    plainView->unloadSpriteTexture();
    EXPECT_EQ(plainView->getContentSize(), Size(2, 2));
    plainView->loadSpriteTexture(false);
    EXPECT_EQ(plainView->getContentSize(), Size(40, 30));

    // A missing picture leaves the one on screen.
    plainView->loadSpriteTexture("missing.png", false, true);
    EXPECT_EQ(shown(plainView->getScale9Sprite()->getTexture()), "pic.png");
    EXPECT_EQ(plainView->getContentSize(), Size(40, 30));
}

TEST_F(ImageViewTest, SelectedLookKeepsTheBox) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    view->keepContentSize(true);
    // Twice the size of pic.png, so a selection that resized the view would show up as 80 × 60.
    // The file has to exist before the selection asks for it.
    ASSERT_TRUE(pictures.addPicture("pic_b.png", 80, 60, spritetest::kBlue));
    // The suffix goes between name and extension, turning pic.png into pic_b.png. It only takes
    // effect once the view is selected.
    view->setSelectedSpriteSuffix("_b", "", false);
    view->setIsSelected(true);
    EXPECT_EQ(shown(view->getScale9Sprite()->getTexture()), "pic_b.png");
    EXPECT_EQ(view->getContentSize(), Size(40, 30));
    view->setIsSelected(false);
    EXPECT_EQ(shown(view->getScale9Sprite()->getTexture()), "pic.png");
}

TEST_F(ImageViewTest, GrayGoesToTheChildAndSurvivesAReload) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    view->setGrayEnabled(true, false);
    EXPECT_TRUE(view->isGrayEnabled());
    EXPECT_EQ(view->getScale9Sprite()->getState(), Scale9Sprite::State::Gray);
    // Gray is a state of the child and not of the texture, so replacing the picture must leave it
    // in place.
    view->loadSpriteTexture("other.png", false, true);
    EXPECT_EQ(view->getScale9Sprite()->getState(), Scale9Sprite::State::Gray);
    view->setGrayEnabled(false, false);
    EXPECT_EQ(view->getScale9Sprite()->getState(), Scale9Sprite::State::Normal);
}

TEST_F(ImageViewTest, BlendFunctionAndGlobalZOrderReachThePicture) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    // The child is a node of its own that does the drawing. Values held by the view alone would
    // not change how or when the picture is drawn, so both must reach the child and outlast a
    // texture change.
    view->setBlendFunc(engine::BlendFunc::additive());
    view->setGlobalZOrder(5.0f);
    EXPECT_EQ(view->getScale9Sprite()->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(view->getScale9Sprite()->getGlobalZOrder(), 5.0f);
    view->loadSpriteTexture("other.png", false, true);
    EXPECT_EQ(view->getScale9Sprite()->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(view->getScale9Sprite()->getGlobalZOrder(), 5.0f);
}

TEST_F(ImageViewTest, CloneMakesItsOwnPicture) {
    HZSpriteImageView* view = HZSpriteImageView::create("pic.png");
    ASSERT_NE(view, nullptr);
    view->setScale9Enabled(true);
    view->setCapInsets(Rect(2, 2, 4, 4));
    // The size is set before keep is switched on, since a view that keeps its size ignores later
    // calls.
    view->setContentSize(Size(70, 35));
    view->keepContentSize(true);
    view->setOpacity(77);
    // A second protected child beside the nine-slice one. The clone must copy this one yet build
    // its own picture, giving two children. Copying both and adding a new picture would give
    // three.
    view->getProtectedNode()->addChild(HZSpriteImageView::create("a.png"), 0, 12);

    auto* copy = dynamic_cast<HZSpriteImageView*>(view->clone(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpriteFileName(), "pic.png");
    EXPECT_TRUE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getContentSize(), Size(70, 35));
    EXPECT_TRUE(copy->isKeepContentSize());
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getCapInsets(), Rect(2, 2, 4, 4));
    EXPECT_EQ(copy->getOpacity(), 77);
    // Its own nine-slice child and the copied one, not a second copy of the picture.
    EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 2u);
    EXPECT_NE(copy->getProtectedNode()->getChildByTag(12), nullptr);
    EXPECT_EQ(copy->getScale9Sprite()->getContentSize(), Size(70, 35));

    HZSpriteImageView* empty = HZSpriteImageView::create();
    // No picture can supply this size, so the clone has to copy it from the view itself.
    empty->setContentSize(Size(9, 9));
    auto* emptyCopy = dynamic_cast<HZSpriteImageView*>(empty->clone(false, false));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->getContentSize(), Size(9, 9));
    EXPECT_EQ(emptyCopy->getSpriteFileName(), "");

    HZSpriteImageView* lazy = HZSpriteImageView::create("a.png");
    // Cloned while unloaded, the copy must stay unloaded but remember the file name, so that a
    // later load without a name still finds a.png.
    lazy->unloadSpriteTexture();
    auto* lazyCopy = dynamic_cast<HZSpriteImageView*>(lazy->clone(false, false));
    ASSERT_NE(lazyCopy, nullptr);
    EXPECT_FALSE(lazyCopy->isSpriteLoaded());
    lazyCopy->loadSpriteTexture(false);
    EXPECT_EQ(shown(lazyCopy->getScale9Sprite()->getTexture()), "a.png");
}

}  // namespace
