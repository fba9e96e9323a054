/*
 * Moves a content node between hidden, shown and closing above a dimming mask. The parts are built
 * while the dialog is invisible; show() then restores the content's input and starts the pop-in,
 * whose last action calls onDialogShown(). The back key and, when enabled, a tap outside lead to
 * invokeOrClose(), which runs the handler of the content's own button or calls close(). Visibility
 * guards against a second show, and the content's enabled flag guards against a second close. The
 * animations work from the scale saved in init(), so the content needs its final scale before
 * create().
 */
#include "components/dialog/KSModalDialog.h"

#include "components/toolbar/KSToolbar.h"
#include "engine/actions/ColorActions.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/platform/HZUtils.h"

KSModalDialog* KSModalDialog::create(HZBase* content, bool removeOnClose) {
    if (!content || !content->nodeInstance()) return nullptr;
    auto* dialog = new KSModalDialog();
    if (!dialog->init(content, removeOnClose)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool KSModalDialog::init(HZBase* content, bool removeOnClose) {
    if (!HZLayer::init()) return false;
    _removeOnClose = removeOnClose;
    setVisible(false);

    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    // The dialog's own touches are the ones outside the content: anywhere in the window.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);

    _mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    if (!_mask) return false;
    addChild(_mask.get(), 1);

    // _contentNode holds a reference that keeps the node alive, while _content is a plain pointer
    // that owns nothing.
    _content = content;
    _contentNode = content->nodeInstance();
    content->saveCurrentScale();
    content->saveCurrentPosition();
    content->saveCurrentRotation();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchSwallowsTouches(true);
    // The enabled states must be saved before they are switched off: in the other order show()
    // would restore a disabled content, and close() would then return at once.
    content->saveCurrentEnabled(true);
    content->setEnabled(false, true);
    addChild(_contentNode.get(), 100);

    setKeyEscapeClose(true);
    return true;
}

// A hidden or disabled dialog must refuse touches here, because its touch rectangle covers the
// whole window.
bool KSModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isVisible() || !isEnabled() || !_content) return false;
    if (_content->containsTouchLocation(touch)) return false;
    return HZLayer::touchBegan(touch, event);
}

// Does nothing while the dialog is visible, which includes the 0.6 s after close() begins, so a
// dialog can be shown again only once it has really hidden.
void KSModalDialog::show(int type) {
    if (isVisible()) return;
    _animationType = type;
    _shown = false;
    _contentNode->setVisible(false);
    _content->restoreSavedEnabled(true);
    setVisible(true);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The mask is a child, so the window's corners are converted into the dialog's own space. With
    // the dialog's origin at (100, 50), unscaled, in an 800 x 600 window, low is (-100, -50), high
    // is (700, 550) and the mask is again 800 x 600.
    const engine::Vec2 low = convertToNodeSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = convertToNodeSpace(engine::Vec2(win.width, win.height));
    _mask->setPosition(low);
    _mask->setContentSize(engine::Size(high.x - low.x, high.y - low.y));
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, _maskOpacity));

    doShowAnimation(type);
}

// The content starts at half its saved scale and must end exactly on it. For a saved scale of 1,
// the pop goes 0.5, 1.2, 0.8, 1 in 0.4 s. Show comes first in the sequence because show() hid the
// node, and the callback comes last so that onDialogShown() runs on a settled content.
void KSModalDialog::doShowAnimation(int type) {
    const float sx = _content->getSavedScaleX();
    const float sy = _content->getSavedScaleY();
    _contentNode->stopAllActions();
    _contentNode->setScale(sx * 0.5f, sy * 0.5f);
    engine::RefPtr<KSModalDialog> self(this);
    auto shown = engine::CallFunc::create([self] { self->onDialogShown(); });
    if (type == KSModalDialogAnimationPop) {
        _content->runActionFadeInSavedOpacity(0.3f);
        _contentNode->runAction(engine::Sequence::create(
            engine::Show::create(), engine::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f),
            engine::ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f), engine::ScaleTo::create(0.1f, sx, sy), shown));
    } else if (type == KSModalDialogAnimationEaseBack) {
        _content->runActionFadeInSavedOpacity(0.3f);
        _contentNode->runAction(engine::Sequence::create(
            engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)), shown));
    }
}

void KSModalDialog::onDialogShown() {
    _shown = true;
    if (_onDialogShown) {
        DialogCallback callback = _onDialogShown;
        callback(this);
    }
}

// The reference keeps the dialog alive if the close callback removes it from its parent. Disabling
// the content before that callback makes a nested close() return at the first line.
// stopAllActions() must precede doCloseHide(), whose timers run on the dialog itself and would
// otherwise be cancelled.
void KSModalDialog::close(int type) {
    if (!_content || !_content->isEnabled()) return;
    engine::RefPtr<KSModalDialog> keepAlive(this);
    _content->setEnabled(false, true);
    stopAllActions();
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, 0));
    if (_onDialogClose) {
        DialogCallback callback = _onDialogClose;
        callback(this);
    }
    doCloseHide();
    doCloseAnimation(type == -1 ? _animationType : type);
}

// The 0.6 s wait outlasts the content animations (0.4 s and 0.5 s) and the default 0.5 s mask
// fade; a longer mask duration is cut off when the dialog hides. Removal follows at 0.7 s, after
// the hide.
void KSModalDialog::doCloseHide() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::Hide::create()));
    if (_removeOnClose) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::RemoveSelf::create(true)));
    }
}

void KSModalDialog::doCloseAnimation(int type) {
    const float sx = _content->getSavedScaleX();
    const float sy = _content->getSavedScaleY();
    // Also cancels a pop-in still running, together with its final callback, so a dialog closed
    // early does not report itself as shown.
    _contentNode->stopAllActions();
    if (type == KSModalDialogAnimationPop) {
        _content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
        _contentNode->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.3f, sy * 1.3f),
                                                         engine::ScaleTo::create(0.2f, sx * 0.1f, sy * 0.1f),
                                                         engine::Hide::create()));
    } else if (type == KSModalDialogAnimationEaseBack) {
        _content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
        _contentNode->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(0.5f),
                                  engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create()));
    }
}

// Shares one click handler with setOnClickOutside(), so the later call wins, and switching this
// off also drops a handler set there.
void KSModalDialog::setClickOutsideClose(bool on) {
    if (on) {
        setOnClick([this](engine::Node*, HZTouchEvent*) { invokeOrClose(); });
    } else {
        setOnClick(nullptr);
    }
    // Outside taps are swallowed either way.
    setClickAble(true);
}

void KSModalDialog::setOnClickOutside(TouchCallback callback) {
    setOnClick(std::move(callback));
    setClickAble(true);
}

void KSModalDialog::setKeyEscapeClose(bool on) {
    if (on) {
        // A second switch-on keeps the existing toolbar, so one key press is not handled twice.
        if (_backKeyToolbar) return;
        _backKeyToolbar = KSToolbar::createBackKey([this] { invokeOrClose(); });
        if (_backKeyToolbar) addChild(_backKeyToolbar.get(), -1);
    } else if (_backKeyToolbar) {
        _backKeyToolbar->removeFromParent();
        _backKeyToolbar = nullptr;
    }
}

// The back tag is looked up first and the close tag only if that finds nothing. A button that has
// a handler but is disabled or hidden blocks the request: neither the handler nor close() runs.
// The handler gets a null event, since no touch caused the call.
void KSModalDialog::invokeOrClose() {
    engine::RefPtr<KSModalDialog> keepAlive(this);
    engine::Node* found = HZUtils::findChildByTag(_contentNode.get(), kTagBack);
    if (!found) found = HZUtils::findChildByTag(_contentNode.get(), kTagClose);
    HZBase* button = HZBase::convertToHZBase(found);
    if (!button || !button->getOnClick()) {
        close(-1);
        return;
    }
    if (button->isEnabled() && HZUtils::isVisibleInParent(found)) {
        HZBase::TouchCallback callback = button->getOnClick();
        callback(found, nullptr);
    }
}
