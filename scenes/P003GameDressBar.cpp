// The grooming scene: the dressing bar's set-up and its coming in after the last tool, the
// board's parking place, and the photo set kept out of sight while grooming.
#include <string>

#include "components/toolbar/KSPopupMenu.h"
#include "engine/actions/Actions.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollItem.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/widgets/HZTrackBar.h"
#include "scenes/P003Game.h"

using engine::Node;
using engine::Vec2;

namespace {

// Prepares the dressing bar and keeps it, the item board and the photo layers out of sight while
// grooming runs. The bar is a scroll of two pages with three category buttons each, lying over the
// layout's "desk" and followed by a track bar of dots. visableBottomScroll(false) ends its set-up;
// visableBottomScroll(true) later raises desk and bar together. Resting places are saved before
// anything is moved away, because the entrances return to them.
constexpr float kBarHeight = 128.0f;
// Row and column give the category index, so the order must match the scene's categories:
// "button_hat" is on page 2 at column 0 and gets 3 × 1 + 0 = 3.
const char* const kPageButtons[2][3] = {{"button_tattoo", "button_ornament", "button_hair"},
                                        {"button_hat", "button_cloth", "button_shoes"}};

}  // namespace

void P003Game::initBottomScroll() {
    _bottomScroll = HZHScrollLayer::create();
    if (!_bottomScroll) return;
    _bottomScroll->setPageMode(true);
    _bottomScroll->setSelectOnClick(true);

    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (int page = 1; page <= 2; ++page) {
        HZLayerJson* layout = HZLayerJson::create("game/json/Layer_page" + std::to_string(page) + ".json");
        // A page that does not load is skipped; the other page keeps its category indices, as they
        // come from the page number and not from the items collected.
        if (!layout) continue;
        if (Node* desk = layout->getSubNode("desk")) desk->setVisible(false);
        layout->setPosition(_visibleOrigin);
        for (int i = 0; i < 3; ++i) {
            HZBase* button = layout->getSubBase(kPageButtons[page - 1][i]);
            if (!button) continue;
            button->setUserString("first");
            button->setUserTag(static_cast<float>(3 * (page - 1) + i));
            // Lets the touch through to the scroll as well, so a drag that begins on a button can
            // still turn the page.
            button->setTouchSwallowsTouches(false);
            button->noClickMoveEffect();
            button->setOnClick([this](Node* node, HZTouchEvent* event) { onBottomScrollClick(node, event); });
        }
        if (HZScrollItem* item = HZScrollItem::create(layout, _visibleSize.width, kBarHeight)) items.emplace_back(item);
    }
    _bottomScroll->initWithItems(items,
                                 engine::Rect(_visibleOrigin.x, _visibleOrigin.y, _visibleSize.width, kBarHeight),
                                 nullptr, false, 255, engine::Color3B::white(), true, false, false, 0.0f);
    Node* desk = _sceneJson->getSubNode("desk");
    // The bar joins the desk's parent at the desk's z order, with the track bar one above; without
    // a desk both go into the layout itself.
    const int z = desk ? desk->getLocalZOrder() : 0;
    Node* parent = desk && desk->getParent() ? desk->getParent() : layoutLayer();
    parent->addChild(_bottomScroll.get(), z);
    _bottomScroll->setOnPageChange([this](Node*, int, int) {
        playSound("P003:scrollMove");
        // -1 stands for no category: turning the page leaves none chosen.
        visiableRightScroll(-1, false);
    });
    _bottomScroll->setOnTouchAble([this](Node*, HZTouchEvent*) {
        if (_popupMenu) _popupMenu->closeMenu(false, false);
        return true;
    });

    _bottomTrackBar = HZTrackBar::create();
    if (_bottomTrackBar) {
        _bottomTrackBar->setSpriteFile("dotGray.png", "dotWhite.png", 0.6f, 10.0f);
        _bottomTrackBar->setPosition(Vec2(_visibleSize.width * 0.5f, _visibleOrigin.y + 10.0f));
        parent->addChild(_bottomTrackBar.get(), z + 1);
        _bottomScroll->setPageChangedTrackbar(_bottomTrackBar.get());
    }
    visableBottomScroll(false);
}

void P003Game::initRightScroll() {
    _board = _sceneJson->getSubLayer("layer_board");
    if (_board) {
        // Saves the open place first, then parks the board 250 beyond the visible width, the same
        // x as boardClosedX: at a width of 960 that is 1210.
        _board->saveCurrentPosition();
        _board->setPositionX(_visibleSize.width + 250.0f);
        _board->setVisible(false);
    }
    initRightScrollItems();
    if (HZLayer* background = _sceneJson->getSubLayer("layer_bg")) background->saveCurrentPosition();
}

void P003Game::initSnapshotLayer() {
    if (Node* curtain = _sceneJson->getSubNode("Panel_balck")) curtain->setVisible(false);
    // The photo layers are made transparent together with their children instead of being set
    // invisible. The top layer is pinned to the upper left corner of the visible area and the
    // buttons to the lower right.
    if (HZLayer* photo = _sceneJson->getSubLayer("layer_bg_snapshot")) photo->setOpacityAndChildren(0);
    if (HZLayer* top = _sceneJson->getSubLayer("layer_top_snapshot")) {
        top->setPositionWorld(Vec2(_visibleRect.getMinX(), _visibleRect.getMaxY()));
        top->setOpacityAndChildren(0);
    }
    if (HZLayer* buttons = _sceneJson->getSubLayer("layerButton_snapshot")) {
        buttons->setPositionWorld(Vec2(_visibleRect.getMaxX(), _visibleRect.getMinY()));
        buttons->setOpacityAndChildren(0);
    }
    initPhotoControls();
}

void P003Game::visableBottomScroll(bool show) {
    if (!_bottomScroll) return;
    if (show) playSound("P003:UI_move");
    _bottomScroll->setVisible(show);
    if (_bottomTrackBar) _bottomTrackBar->setVisible(show);
    HZSprite* desk = _sceneJson->getSubSprite("desk");
    if (desk && desk->getParent()) {
        const Vec2 world = desk->getPositionWorld();
        // Sets the desk 45 below the visible edge and saves that as its resting place, from which
        // the entrance below is measured.
        desk->setPositionWorld(Vec2(world.x, _visibleOrigin.y - 45.0f));
        desk->setVisible(show);
        desk->saveCurrentPosition();
    }
    // The bar is put on its last page and saved there, so the entrance can finish by sliding to
    // the first page and show that there is more than one.
    _bottomScroll->setPositionX(_bottomScroll->getLastPagePosition().x);
    _bottomScroll->saveCurrentPosition();
    // Scrolling stays paused while the bar is hidden and during its entrance; a drag would
    // otherwise disturb the moves.
    _bottomScroll->pauseScroll();
    if (!show) return;

    if (desk) {
        desk->stopAllActions();
        // Starts one bar height, 128, below the resting place; the bar does the same, so both rise
        // side by side in 0.5 s.
        desk->setPositionY(desk->getSavedPosition().y - kBarHeight);
        desk->runAction(engine::MoveTo::create(0.5f, desk->getSavedPosition()));
    }
    HZHScrollLayer* bar = _bottomScroll.get();
    bar->stopAllActions();
    bar->setPositionY(bar->getSavedPosition().y - kBarHeight);
    // Rises for 0.5 s, rests for 0.5 s, then slides to the first page in 0.2 s; the player can
    // scroll after 1.2 s. The action runs on the bar itself, so the plain pointer is valid in the
    // last step.
    bar->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, bar->getSavedPosition()),
                                            engine::DelayTime::create(0.5f),
                                            engine::CallFunc::create([this] { playSound("P003:scrollMove"); }),
                                            engine::MoveTo::create(0.2f, bar->getFirstPagePosition()),
                                            engine::CallFunc::create([bar] { bar->resumeScroll(); })));
}
