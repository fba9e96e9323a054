/*
 * Keeps a row and a column of buttons as lists of tags and animates those buttons between a folded
 * place at the main button and an unfolded place some steps away. A click arrives in
 * onMenuButtonClick, which toggles the state and then hands the click to KSToolbar for the owner's
 * callback. Opening and folding both start from the main button's current position and the signed
 * steps of unfoldSteps, so no earlier places are remembered. _opened is switched before
 * refreshMainItem runs, because that method picks the picture from it. Without a main button
 * nothing moves.
 */
#include "components/toolbar/KSPopupMenu.h"

#include <algorithm>

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "framework/node/HZButton.h"

namespace {

constexpr float kMoveDuration = 0.2f;
// Longer than kMoveDuration, so a button removed from an open menu finishes its 0.2 s fold before
// it goes away.
constexpr float kRemoveDelay = 0.5f;

}  // namespace

KSPopupMenu::KSPopupMenu() {
    // Folded buttons are hidden, and the key handler in KSToolbar clicks a hidden button only with
    // this flag set, so the back key still works on a folded menu.
    _invisibleBackKey = true;
}

KSPopupMenu* KSPopupMenu::create(TouchCallback onClick) {
    auto* menu = new KSPopupMenu();
    if (!menu->init(std::move(onClick))) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool KSPopupMenu::init(TouchCallback onClick) {
    if (!KSToolbar::init(std::move(onClick))) return false;
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    // Hears every touch start anywhere and lets it go on to whatever is under it.
    setOnTouchAble([this](engine::Node*, HZTouchEvent*) {
        // closeMenu returns early while the menu is folded, so such taps do not notify the owner.
        if (_autoCloseMenu) closeMenu(true, false);
        return false;
    });
    return true;
}

HZButton* KSPopupMenu::setMainButton(const std::string& file, float x, float y, int tag, float scale,
                                     const std::string& selectedSuffix, const std::string& selectedExtra, int zOrder,
                                     int touchPriority) {
    HZButton* button = addButton(file, x, y, tag, scale, selectedSuffix, selectedExtra, zOrder, touchPriority);
    if (!button) return nullptr;
    _mainButtonTag = tag;
    // The scaled size becomes part of the distance between unfolded buttons. A picture that fails
    // to load leaves the previous tag and size in force.
    _mainButtonSize = button->getContentScaleSize();
    return button;
}

// The tag is recorded even when the button cannot be created; the open and fold loops skip tags
// without a button. A new button waits at (0, 0) until the next fold or unfold places it, such as
// the one in onEnter. A fixed tag goes into both lists: the full list gives its unfolded place,
// the fixed list its folded one.
HZButton* KSPopupMenu::addListButton(std::vector<int>& list, std::vector<int>* fixedList, const std::string& file,
                                     int tag, float scale, const std::string& selectedSuffix,
                                     const std::string& selectedExtra, int touchPriority) {
    if (fixedList) fixedList->push_back(tag);
    list.push_back(tag);
    return addButton(file, 0, 0, tag, scale, selectedSuffix, selectedExtra, 0, touchPriority);
}

HZButton* KSPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale,
                                           const std::string& selectedSuffix, const std::string& selectedExtra,
                                           int touchPriority) {
    return addListButton(_horizontalTags, nullptr, file, tag, scale, selectedSuffix, selectedExtra, touchPriority);
}

HZButton* KSPopupMenu::addVerticalButton(const std::string& file, int tag, float scale,
                                         const std::string& selectedSuffix, const std::string& selectedExtra,
                                         int touchPriority) {
    return addListButton(_verticalTags, nullptr, file, tag, scale, selectedSuffix, selectedExtra, touchPriority);
}

HZButton* KSPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                                const std::string& selectedSuffix, const std::string& selectedExtra,
                                                int touchPriority) {
    return addListButton(_horizontalTags, &_fixedHorizontalTags, file, tag, scale, selectedSuffix, selectedExtra,
                         touchPriority);
}

HZButton* KSPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale,
                                              const std::string& selectedSuffix, const std::string& selectedExtra,
                                              int touchPriority) {
    return addListButton(_verticalTags, &_fixedVerticalTags, file, tag, scale, selectedSuffix, selectedExtra,
                         touchPriority);
}

HZButton* KSPopupMenu::setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                                 const std::string& selectedSuffix, const std::string& selectedExtra,
                                                 int /*ignored*/, int touchPriority) {
    return addFixedVerticalButton(file, tag, scale, selectedSuffix, selectedExtra, touchPriority);
}

// Each step is the main button's scaled size plus the gap, negated when the button lies past the
// middle of that axis. With a gap of 10, a width of 80 and a window 960 wide, a main button at
// world x 900 gives -90 and one at 480 or less gives 90. The test uses the world position because
// getPosition is relative to the parent.
engine::Vec2 KSPopupMenu::unfoldSteps() const {
    HZButton* main = getButtonByTag(_mainButtonTag);
    const float stepX = static_cast<float>(_buttonSpace) + _mainButtonSize.width;
    const float stepY = static_cast<float>(_buttonSpace) + _mainButtonSize.height;
    if (!main) return engine::Vec2(stepX, stepY);
    engine::Vec2 world = main->getParent() ? main->getParent()->convertToWorldSpace(main->getPosition())
                                           : main->getPosition();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(world.x > win.width * 0.5f ? -stepX : stepX, world.y > win.height * 0.5f ? -stepY : stepY);
}

void KSPopupMenu::moveButton(HZButton* button, const engine::Vec2& to, bool hideAfter) {
    // An earlier move may still be running after a quick second tap; two moves at once would both
    // set the position.
    button->stopActionByTag(kTagMoveAction);
    engine::Action* action = nullptr;
    if (hideAfter) {
        // Hide comes last so that the button stays visible while it slides, and Show comes first
        // in the other branch for the same reason. EaseBackOut overshoots the target slightly
        // before settling.
        action = engine::Sequence::create(engine::MoveTo::create(kMoveDuration, to), engine::Hide::create());
    } else {
        action = engine::Sequence::create(engine::Show::create(),
                                          engine::EaseBackOut::create(engine::MoveTo::create(kMoveDuration, to)));
    }
    // The tag goes on the outer sequence, since that is the action the node runs and
    // stopActionByTag looks for.
    action->setTag(kTagMoveAction);
    button->runAction(action);
}

void KSPopupMenu::openMenu(bool notify) {
    if (_opened) return;
    HZButton* main = getButtonByTag(_mainButtonTag);
    if (!main) return;
    _opened = true;
    const engine::Vec2 step = unfoldSteps();
    const engine::Vec2 origin = main->getPosition();
    int place = 1;
    for (int tag : _horizontalTags) {
        // place advances only for buttons that exist, so a missing tag leaves no gap: with a step
        // of 90 and the second of three buttons missing, the others go to 90 and 180.
        if (HZButton* button = getButtonByTag(tag)) moveButton(button, origin + engine::Vec2(step.x * place++, 0), false);
    }
    place = 1;
    for (int tag : _verticalTags) {
        if (HZButton* button = getButtonByTag(tag)) moveButton(button, origin + engine::Vec2(0, step.y * place++), false);
    }
    refreshMainItem();
    // The qualified call skips this class's override, which would see the main button's tag and
    // toggle the menu again.
    if (notify) KSToolbar::onMenuButtonClick(main, nullptr);
}

void KSPopupMenu::foldList(const std::vector<int>& list, const std::vector<int>& fixedList, bool horizontal,
                           bool immediately) {
    HZButton* main = getButtonByTag(_mainButtonTag);
    if (!main) return;
    const engine::Vec2 step = unfoldSteps();
    const engine::Vec2 origin = main->getPosition();
    for (size_t i = 0; i < list.size(); ++i) {
        HZButton* button = getButtonByTag(list[i]);
        if (!button) continue;
        // The index in the fixed list, not in the full list, sets the folded place. With
        // horizontal tags {5, 7} and fixed tags {7}, button 7 rests one step from the main button
        // while folded and moves to two steps when open. An index of -1 means the button folds
        // onto the main button and hides.
        const int k = getTagIndex(fixedList, list[i]);
        engine::Vec2 target = origin;
        if (k >= 0) {
            const float along = static_cast<float>(k + 1);
            target += horizontal ? engine::Vec2(step.x * along, 0) : engine::Vec2(0, step.y * along);
        }
        if (immediately) {
            // A move left running would carry the button away from the position set below.
            button->stopActionByTag(kTagMoveAction);
            if (k < 0) button->setVisible(false);
            button->setPosition(target);
            // Later buttons lie deeper: under a main button at z-order 100 the first gets 99 and
            // the second 98.
            button->setLocalZOrder(main->getLocalZOrder() - 1 - static_cast<int>(i));
        } else if (k < 0) {
            moveButton(button, target, true);
        } else {
            // A fixed button stays in view while folded, so it gets a plain move without Show or
            // Hide.
            button->stopActionByTag(kTagMoveAction);
            engine::Action* move = engine::MoveTo::create(kMoveDuration, target);
            move->setTag(kTagMoveAction);
            button->runAction(move);
        }
    }
}

void KSPopupMenu::closeMenu(bool notify, bool immediately) {
    // An immediate close goes on even when already folded, because the tag setters rely on it to
    // place the buttons anew.
    if (!_opened && !immediately) return;
    _opened = false;
    foldList(_horizontalTags, _fixedHorizontalTags, true, immediately);
    foldList(_verticalTags, _fixedVerticalTags, false, immediately);
    refreshMainItem();
    if (notify) {
        if (HZButton* main = getButtonByTag(_mainButtonTag)) KSToolbar::onMenuButtonClick(main, nullptr);
    }
}

// The inner calls pass false so that one toggle gives at most one notification, sent after the
// state has changed.
void KSPopupMenu::toggleMenu(bool notify) {
    if (_opened) {
        closeMenu(false, false);
    } else {
        openMenu(false);
    }
    if (notify) {
        if (HZButton* main = getButtonByTag(_mainButtonTag)) KSToolbar::onMenuButtonClick(main, nullptr);
    }
}

void KSPopupMenu::onMenuButtonClick(engine::Node* node, HZTouchEvent* event) {
    // The owner's callback may release the menu, so this reference holds it until the click is
    // finished.
    engine::RefPtr<KSPopupMenu> keepAlive(this);
    if (node && node->getTag() == _mainButtonTag) toggleMenu(false);
    KSToolbar::onMenuButtonClick(node, event);
}

void KSPopupMenu::onEnter() {
    KSToolbar::onEnter();
    // Snaps the buttons into their folded places without animation or callback before the menu is
    // first used.
    foldList(_horizontalTags, _fixedHorizontalTags, true, true);
    foldList(_verticalTags, _fixedVerticalTags, false, true);
}

void KSPopupMenu::setMainButtonTag(int tag) {
    _mainButtonTag = tag;
    closeMenu(false, true);
}

// Replaces the tags only: the buttons must already be children, and the fixed list keeps its own
// tags.
void KSPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
    _horizontalTags = tags;
    closeMenu(false, true);
}

void KSPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
    _verticalTags = tags;
    closeMenu(false, true);
}

void KSPopupMenu::removeItem(int tag) {
    if (HZButton* button = getButtonByTag(tag)) {
        if (_opened) {
            // Closing comes before the tags are erased below, so the doomed button is still in its
            // list and folds along with the others.
            closeMenu(true, false);
            button->runActionDelayRemoveSelf(kRemoveDelay);
        } else {
            button->removeFromParent();
        }
    }
    // Runs even when no button has the tag, and drops duplicates too.
    for (std::vector<int>* list : {&_horizontalTags, &_verticalTags, &_fixedHorizontalTags, &_fixedVerticalTags}) {
        list->erase(std::remove(list->begin(), list->end(), tag), list->end());
    }
}

// Gives the first match, counted from 0, or -1 when the tag is absent.
int KSPopupMenu::getTagIndex(const std::vector<int>& list, int tag) {
    auto found = std::find(list.begin(), list.end(), tag);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void KSPopupMenu::refreshMainItem() {
    HZButton* main = getButtonByTag(_mainButtonTag);
    if (!main) return;
    if (_opened) {
        main->loadSpriteTextureAddSuffix("_", "opened", false);
    } else {
        main->loadSpriteTextureRemoveSuffix("_", false);
    }
}
