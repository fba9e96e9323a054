// The grooming scene as a dressing room: the category buttons of the bar, the board with one
// item scroll per category, taps and drag-outs of items, and the cancel button.
//
// An item is torn off the board by a drag out to the left. The item itself (hidden) follows
// the finger; a clone in the scene follows the item and is what the player sees and what the
// pet is offered at the touch end; a faint copy marks the item's place in the list meanwhile.
// Whether the pet takes it or not, the item flies back to its place (at once when taken).
#include <cstdio>
#include <string>

#include "app/base/Common.h"
#include "components/toolbar/KSPopupMenu.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/widgets/HZScrollItem.h"
#include "framework/widgets/HZScrollLayer.h"
#include "scenes/P003Game.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "P003Game";
// The four category tables share one order, so an index picks matching entries in each. The word
// also forms an item's user string: the second hat becomes "Hat2".
const char* const kWords[P003Game::kCategoryCount] = {"Tattoo", "Ornament", "Hair", "Hat", "Cloth", "Shoes"};
const char* const kScrollNames[P003Game::kCategoryCount] = {"layer_tattooScroll", "layer_ornamentScroll",
                                                            "layer_hairScroll",   "layer_hatScroll",
                                                            "layer_clothScroll",  "layer_shoesScroll"};
// The picture a dragged item shows, by category index; "" keeps the list icon (scaled up).
const char* const kDragImageFolders[P003Game::kCategoryCount] = {
    "game/p003_game/tattoo/", "game/p003_game/ornament/", "", "game/p003_game/hat/", "", ""};

// Values of _dressState while a category is open, one above its table index: hat is index 3 and
// state 4. The state is -1 while the board moves or is closed, and then none of the switches below
// match.
constexpr int kTattoo = 1, kOrnament = 2, kHair = 3, kHat = 4, kCloth = 5, kShoes = 6;

HZBase* hzOf(Node* node) {
    return HZBase::convertToHZBase(node);
}

}  // namespace

// An index outside the table gives an empty string, not nullptr, so the result can be used as text
// without a test.
const char* P003Game::categoryWord(int index) {
    return index >= 0 && index < kCategoryCount ? kWords[index] : "";
}

// Returns nullptr both for an index outside the table and for a category whose scroll the layout
// lacks. visiableRightScroll relies on the first case, because it passes -1 when no category was
// open.
HZScrollLayer* P003Game::getRightScroll(int index) const {
    return index >= 0 && index < kCategoryCount ? _rightScrolls[static_cast<size_t>(index)] : nullptr;
}

// The board's saved position is the open one, and visiableRightScroll compares against it to tell
// whether the board is out. Without a board this is the origin.
Vec2 P003Game::boardOpenPosition() const {
    return _board ? _board->getSavedPosition() : Vec2();
}

// Hides the category scrolls and prepares their items: each gets its number, a saved place to
// return to, and the touch handlers below.
void P003Game::initRightScrollItems() {
    _openCategory = -1;
    for (int index = 0; index < kCategoryCount; ++index) {
        HZScrollLayer* scroll = _sceneJson->getSubScrollLayer(kScrollNames[index]);
        _rightScrolls[static_cast<size_t>(index)] = scroll;
        // The slot stays null, so this category can still be opened but shows an empty board.
        if (!scroll) {
            ENGINE_LOGW(kTag, "the layout has no scroll \"%s\": %s cannot be worn", kScrollNames[index], kWords[index]);
            continue;
        }
        scroll->setScrollFirstLastSpace(0.0f, 50.0f);
        scroll->setVisible(false);
        int position = 0;
        // Entries without content take no number. With content, nothing, content, the two items
        // are numbered 1 and 2.
        for (const auto& item : scroll->getItems()) {
            HZBase* content = item ? item->getContentBase() : nullptr;
            if (!content) continue;
            ++position;
            // The number starts at 1 and is read back with a cast to int. It names the dragged
            // picture's file and tells the pet which cloth, shoes or hair was chosen.
            content->setUserTag(static_cast<float>(position));
            content->noClickMoveEffect();
            // onRightScrollTouchEnd flies the item back to this saved position and scale, so it
            // has to be saved while the item lies in its place.
            content->saveCurrentProperties();
            content->setOnTouchAble(
                [this](Node* node, HZTouchEvent* event) { return onRightScrollTouchBegin(node, event); });
            content->setOnWillMoveTo(
                [this](Node* node, HZTouchEvent* event) { return onRightScrollTouchMove(node, event); });
            content->setOnTouchEnded([this](Node* node, HZTouchEvent* event) { onRightScrollTouchEnd(node, event); });
            content->setOnClick([this](Node* node, HZTouchEvent* event) { onRightScrollClick(node, event); });
            content->setUserString(std::string(kWords[index]) + std::to_string(position));
        }
    }
    if (HZBase* cancel = _sceneJson->getSubBase("normal")) {
        cancel->setOnClick([this](Node*, HZTouchEvent*) { onCancelClick(); });
    }
}

// Takes off what belongs to the open category only. While the board moves, the state is -1 and the
// pet keeps everything, though the sound still plays.
void P003Game::onCancelClick() {
    playSound("P003:cancel");
    if (_pet) {
        switch (_dressState) {
            case kTattoo:
                _pet->restorTatoo();
                break;
            case kOrnament:
                _pet->restorOrnamene();
                break;
            case kHair:
                _pet->restorHair();
                break;
            case kHat:
                _pet->restorHat();
                break;
            case kCloth:
                _pet->restorCloth();
                break;
            case kShoes:
                _pet->restorShoes();
                break;
            default:
                break;
        }
    }
    // Taking something off may leave the pet with nothing that justifies a photo, in which case
    // the next button has to go.
    showCanGoCamera();
}

// --- the bar's buttons and the board ------------------------------------------------------------------

void P003Game::onBottomScrollClick(Node* button, HZTouchEvent* /*event*/) {
    HZBase* base = hzOf(button);
    // visiableRightScroll pauses the bar while the board slides, so presses are dropped until
    // onBoardArrived or a finished closing resumes it. This keeps two board transitions from
    // overlapping.
    if (!base || !_bottomScroll || _bottomScroll->isScrollPaused()) return;
    playSound("P003:clickButoon");
    // The "first" mark is read before it is erased, so the introductory glide through the list
    // runs only on a button's first accepted press.
    const bool firstTime = base->getUserString() == "first";
    base->setUserString("");
    visiableRightScroll(static_cast<int>(base->getUserTag()), firstTime);
    bottomScrollItemTouchAction(button);
}

// The bounce scales from the saved scale, not the current one, so pressing again in mid-bounce
// cannot make the button grow step by step. With a saved scale of 0.8 the first step goes to 0.96,
// and the last one returns to 0.8 after 0.54 seconds in total.
void P003Game::bottomScrollItemTouchAction(Node* button) {
    HZBase* base = hzOf(button);
    if (!base) return;
    const float sx = base->getSavedScaleX(), sy = base->getSavedScaleY();
    auto scaleTo = [sx, sy](float duration, float factor) {
        return engine::ScaleTo::create(duration, sx * factor, sy * factor);
    };
    button->stopAllActions();
    button->runAction(engine::Sequence::create(scaleTo(0.07f, 1.2f), scaleTo(0.1f, 1.0f), scaleTo(0.08f, 1.1f),
                                               scaleTo(0.1f, 1.0f), scaleTo(0.09f, 1.05f), scaleTo(0.1f, 1.0f)));
}

// Runs when the board has slid in. Only now does the state name the category, so taps and drags
// during the slide match nothing; index 4 becomes state 5, cloth.
void P003Game::onBoardArrived() {
    _dressState = _openCategory + 1;
    if (_bottomScroll) _bottomScroll->resumeScroll();
}

// Opens, swaps or closes the board. If the board is not out, it slides in with the category. If it
// is out with another category, it slides out, changes lists and slides in again. If the same
// category is asked for, it slides out and stays closed. An index outside the table closes it at
// once, without a slide.
void P003Game::visiableRightScroll(int index, bool firstTime) {
    if (!_board) return;
    _board->setVisible(true);
    if (index < 0 || index >= kCategoryCount) {
        _board->stopAllActions();
        _board->setPositionX(boardClosedX());
        for (HZScrollLayer* scroll : _rightScrolls) {
            if (scroll) scroll->setVisible(false);
        }
        _openCategory = -1;
        _dressState = -1;
        // Stopping the board's actions may have dropped the callback that would have resumed the
        // bar, so the bar is resumed here.
        if (_bottomScroll) _bottomScroll->resumeScroll();
        return;
    }
    _board->stopAllActions();
    if (_bottomScroll) _bottomScroll->pauseScroll();
    // Nothing is settled while the board moves.
    _dressState = -1;

    // The lambda captures by value because the swap case runs it from an action callback, long
    // after this function has returned.
    auto openWith = [this, index, firstTime] {
        playSound("P003:move_in");
        // Must be set before the slide ends, because onBoardArrived derives the state from it.
        _openCategory = index;
        if (HZScrollLayer* scroll = getRightScroll(index)) {
            scroll->setVisible(true);
            if (firstTime) runFirstMoveAction(scroll);
        }
        _board->runAction(engine::Sequence::create(engine::MoveTo::create(kBoardMoveDuration, boardOpenPosition()),
                                                   engine::CallFunc::create([this] { onBoardArrived(); })));
    };

    // Any position other than the open one counts as closed, so a board stopped halfway slides in
    // from where it stands.
    if (_board->getPosition() != boardOpenPosition()) {
        openWith();
        return;
    }
    playSound("P003:move_out");
    // Copied now because openWith overwrites _openCategory. Going from hat to cloth, previous is 3
    // and index is 4: list 3 is hidden once the board is out of the way, then list 4 slides in.
    const int previous = _openCategory;
    _board->runAction(engine::Sequence::create(
        engine::MoveTo::create(kBoardMoveDuration, Vec2(boardClosedX(), boardOpenPosition().y)),
        engine::CallFunc::create([this, previous, index, openWith] {
            if (HZScrollLayer* shown = getRightScroll(previous)) shown->setVisible(false);
            // The open category's own button was pressed, so the board stays closed and the bar,
            // paused since the press, is released here since onBoardArrived will not run.
            if (index == previous) {
                _openCategory = -1;
                _dressState = -1;
                _board->stopAllActions();
                if (_bottomScroll) _bottomScroll->resumeScroll();
                return;
            }
            openWith();
        })));
}

// Shows a newcomer that the list goes on: it starts at its last page and glides to the first. The
// delay equals the board's slide, so the glide starts as the board arrives, and the scroll is
// disabled until the glide is over.
void P003Game::runFirstMoveAction(HZScrollLayer* scroll) {
    if (!scroll) return;
    scroll->stopAllActions();
    scroll->setPosition(scroll->getLastPagePosition());
    scroll->setEnabled(false, true);
    scroll->runAction(engine::Sequence::create(engine::DelayTime::create(kBoardMoveDuration),
                                               engine::MoveTo::create(0.5f, scroll->getFirstPagePosition()),
                                               HZActionSetEnabled::create(true, true)));
}

// --- items ------------------------------------------------------------------------------------------------

namespace {

// The scroll an item content sits in (its parent), or nullptr.
HZScrollLayer* scrollOf(Node* item) {
    // An item without a parent also gives nullptr, since dynamic_cast passes a null pointer
    // through.
    return item ? dynamic_cast<HZScrollLayer*>(item->getParent()) : nullptr;
}

}  // namespace

// Decides whether the item may take the touch. A paused scroll means that an item is torn off or
// still flying back, so no second one can be picked up, and the touch itself must lie inside the
// scroll.
bool P003Game::onRightScrollTouchBegin(Node* item, HZTouchEvent* event) {
    if (_popupMenu) _popupMenu->closeMenu(false, false);
    HZScrollLayer* scroll = scrollOf(item);
    if (!scroll || scroll->isScrollPaused() || !event || !event->touch) return false;
    return scroll->containsTouchLocation(event->touch);
}

// Every path returns false; the work lies in the side effects. The first drag-out tears the item
// off, and later moves only keep it under the finger.
bool P003Game::onRightScrollTouchMove(Node* item, HZTouchEvent* event) {
    HZBase* base = hzOf(item);
    HZScrollLayer* scroll = scrollOf(item);
    if (!base || !scroll || !event) return false;
    // Once torn off, the (hidden) item stays under the finger and the clone follows the item.
    // It is placed at the finger rather than moved by the drag's steps, which the glide to the
    // finger would otherwise swallow.
    if (item->getUserObject()) {
        if (event->touch && item->getParent()) {
            // Ends the short glide started at the tear-off, which would otherwise keep pulling the
            // item towards an old finger position.
            item->stopAllActions();
            item->setPosition(item->getParent()->convertToNodeSpace(event->touch->getLocation()));
        }
        return false;
    }
    if (scroll->isScrollPaused() || !event->isDragOutLeft(20.0f, 50.0f, 10.0f)) return false;

    // Stays paused until the flight home in onRightScrollTouchEnd is over, which also bars the
    // other items of this list.
    scroll->pauseScroll();
    base->setIsClick(false);
    switch (_dressState) {
        case kOrnament:
            playSound("P003:moveGlasses");
            break;
        case kHat:
            playSound("P003:moveHat");
            break;
        case kTattoo:
            playSound("P003:moveTattoo");
            break;
        default:
            playSound("Common:sfx_02");
            break;
    }
    item->stopAllActions();
    if (event->touch && item->getParent()) {
        item->runAction(
            engine::MoveTo::create(0.1f, item->getParent()->convertToNodeSpace(event->touch->getLocation())));
    }

    Node* clone = base->cloneToNode(this, kDraggedCloneZ, false, true);
    if (HZBase* cloneBase = hzOf(clone)) cloneBase->followNode(item, Vec2(), true, true);
    // The user object doubles as the torn-off mark: moves test it, the touch end offers it to the
    // pet, and the end of the flight clears it.
    item->setUserObject(clone);
    Node* faint = base->cloneToNode(scroll, kFaintCopyZ, false, true);
    if (faint) faint->setOpacity(kFaintCopyOpacity);
    base->setUserRef(faint);
    item->setVisible(false);

    // Back from state to table index. A state of -1 gives -2, which the range test below rejects.
    const int index = _dressState - 1;
    const float sx = base->getSavedScaleX(), sy = base->getSavedScaleY();
    if (index >= 0 && index < kCategoryCount && *kDragImageFolders[index]) {
        char number[8];
        // The number is padded to two digits, so hat 3 loads game/p003_game/hat/03.png.
        std::snprintf(number, sizeof number, "%02d", static_cast<int>(base->getUserTag()));
        auto* sprite = dynamic_cast<HZSprite*>(clone);
        const std::string file = std::string(kDragImageFolders[index]) + number + ".png";
        if (sprite && !sprite->initWithFile(file, true)) ENGINE_LOGW(kTag, "no dragged picture %s", file.c_str());
        // The clone copies the item's scale, so a tattoo is enlarged through the hidden item; hats
        // and ornaments keep the saved scale.
        if (_dressState == kTattoo) item->setScale(sx * 1.2f, sy * 1.2f);
    } else if (_dressState == kHair || _dressState == kCloth || _dressState == kShoes) {
        // The clone takes the item's scale every frame, so the item carries the enlargement.
        item->setScale(sx * 1.5f, sy * 1.5f);
    }
    return false;
}

// Offers the clone to the pet by category, then sends the item home and cleans up. Taps pass
// through here too, with no clone and a flight of zero length.
void P003Game::onRightScrollTouchEnd(Node* item, HZTouchEvent* event) {
    HZBase* base = hzOf(item);
    if (!base) return;
    engine::RefPtr<Node> clone(dynamic_cast<Node*>(item->getUserObject()));
    bool accepted = false;
    // A plain tap ends here without a clone: the click has dressed the pet already.
    if (clone && _pet) {
        const int number = static_cast<int>(base->getUserTag());
        switch (_dressState) {
            case kTattoo:
                accepted = _pet->addTattoo(clone.get());
                if (accepted) playSound("P003:putDownTattoo");
                break;
            case kOrnament:
                accepted = _pet->addOrnament(clone.get(), event);
                if (accepted) playSound("P003:putDownGlasses");
                break;
            case kHair:
                accepted = _pet->changeHair(clone.get());
                break;
            case kHat:
                accepted = _pet->addHat(clone.get(), event);
                if (accepted) playSound("P003:putDownHat");
                break;
            case kCloth:
                accepted = _pet->changeCloth(clone.get(), number);
                break;
            case kShoes:
                accepted = _pet->changeShoes(clone.get(), number);
                break;
            default:
                break;
        }
    }
    // Only a refused item is seen flying back. After a tap or an accepted drop the duration is 0
    // and the item is in place at once.
    const float back = clone && !accepted ? kFlyBackDuration : 0.0f;
    item->stopAllActions();
    base->restoreSavedScale(back);
    // The item stays disabled until the sequence's last step, so it cannot be grabbed while its
    // clone and faint copy are still being cleared away.
    base->setEnabled(false, true);
    const float sx = base->getSavedScaleX(), sy = base->getSavedScaleY();
    // The callback holds its own reference, so the item is still alive when it runs.
    engine::RefPtr<Node> keep(item);
    item->runAction(engine::Sequence::create(
        engine::MoveTo::create(back, base->getSavedPosition()), engine::CallFunc::create([this, keep] {
            HZBase* itemBase = hzOf(keep.get());
            // After a tap both the clone and the faint copy are null, and the callback only shows
            // the item and resumes the scroll.
            if (auto* dragged = dynamic_cast<Node*>(keep->getUserObject())) {
                if (HZBase* draggedBase = hzOf(dragged)) draggedBase->followNode(nullptr);
                dragged->removeFromParent();
            }
            if (auto* faint = dynamic_cast<Node*>(itemBase->getUserRef())) faint->removeFromParent();
            keep->setUserObject(nullptr);
            itemBase->setUserRef(nullptr);
            keep->setVisible(true);
            // Resumed only after the item is back and visible, since the touch handlers take a
            // paused scroll to mean that a drag is still in progress.
            if (HZScrollLayer* scroll = scrollOf(keep.get())) scroll->resumeScroll();
            purgeTextures();
        }),
        engine::ScaleTo::create(0.1f, sx * 1.1f, sy * 1.1f), engine::ScaleTo::create(0.1f, sx, sy),
        HZActionSetEnabled::create(true, true)));
    showCanGoCamera();
}

// Only cloth, shoes and hair can be put on by a tap. Tattoos, ornaments and hats have to be
// dragged onto the pet, so a tap on them leaves it unchanged.
void P003Game::onRightScrollClick(Node* item, HZTouchEvent* /*event*/) {
    HZBase* base = hzOf(item);
    if (!base || !_pet) return;
    const int number = static_cast<int>(base->getUserTag());
    switch (_dressState) {
        case kCloth:
            _pet->changeCloth(number);
            break;
        case kShoes:
            _pet->changeShoes(number);
            break;
        case kHair:
            _pet->changeHair(number);
            break;
        default:
            return;
    }
    showCanGoCamera();
}
