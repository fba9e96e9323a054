/*
 * Lays out a captured picture inside a scaled frame and switches the controls on and off around a
 * camera flash. The snapShow() forms obtain a texture and hand it to show(), which sizes the
 * frame, then the photo, then the button row, each step using the bounds of the one before.
 * Controls come on directly or at the end of the flash, in both cases through
 * setControlVisibleEnabled(). Button clicks pass through onButton() to the owner's callback, while
 * the back key reaches it through hide(). Buttons are expected before the layer first enters the
 * scene, when the share buttons' visibility is recorded.
 */
#include "components/snapshot/KSSnapshotLayer.h"

#include "components/toolbar/KSToolbar.h"
#include "engine/actions/ColorActions.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"

KSSnapshotLayer* KSSnapshotLayer::create(TouchCallback onButtonClick) {
    auto* layer = new KSSnapshotLayer();
    if (!layer->init(std::move(onButtonClick))) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool KSSnapshotLayer::init(TouchCallback onButtonClick) {
    if (!HZLayer::init()) return false;
    _onButtonClick = std::move(onButtonClick);
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    setVisible(false);
    setEnabled(false, true);

    _frameSprite = HZSprite::create(kFrameFile, true);
    // show() uses the frame without a check, so the layer cannot exist without it.
    if (!_frameSprite) return false;
    addChild(_frameSprite.get(), 0);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Size frame = _frameSprite->getContentSize();
    // Factors that stretch the frame to the full visible width or height: a 400 wide frame in an
    // 800 wide area gives 2. A side of zero length keeps the default of 1 and avoids the division.
    if (frame.width > 0) _scaleToWidth = visible.width / frame.width;
    if (frame.height > 0) _scaleToHeight = visible.height / frame.height;

    // Toolbars ignore keys while hidden in their parents: the back key closes the view only
    // while it is shown.
    if (KSToolbar* backKey = KSToolbar::createBackKey([this] { hide(true); })) addChild(backKey);
    return true;
}

HZButton* KSSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x, float y,
                                     const std::string& selectedSuffix, const std::string& selectedExtra,
                                     int touchPriority) {
    HZButton* button = HZButton::create(file);
    if (!button) return nullptr;
    button->setGlobalZOrder(getGlobalZOrder());
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedExtra, false);
    button->setTouchPriority(touchPriority);
    button->setTouchSwallowsTouches(true);
    button->setOnClick([this](engine::Node* node, HZTouchEvent* event) { onButton(node, event); });
    if (!selectedSuffix.empty() && !selectedExtra.empty()) button->noClickMoveEffect();
    // A new button starts disabled like the layer itself; setControlVisibleEnabled() turns it on
    // when the view is shown.
    button->setEnabled(false, true);
    // The close button is kept out of the share row because show() ties it to the frame's top
    // right corner.
    if (tag == kTagClose) {
        _closeButton = button;
    } else {
        _shareButtons.emplace_back(button);
    }
    if (x != 0.0f || y != 0.0f) button->setPosition(engine::Vec2(x, y));
    addChild(button, 2);
    return button;
}

// Records once which share buttons the owner wants visible. Saving again on a later enter could
// record buttons that hide() had switched off, and they would then stay hidden in later shows.
void KSSnapshotLayer::onEnter() {
    HZLayer::onEnter();
    if (!_firstEnter) return;
    _firstEnter = false;
    for (auto& button : _shareButtons) button->saveCurrentVisible();
}

bool KSSnapshotLayer::snapShow(engine::Node* node, const engine::Rect& rect, bool playEffect, bool frameSize) {
    engine::Texture2D* texture = HZUtils::captureScreen(node, rect, frameSize);
    if (!texture) return false;
    show(texture, playEffect);
    return true;
}

bool KSSnapshotLayer::snapShow(engine::Node* node, bool playEffect, bool frameSize) {
    return snapShow(node, engine::Rect(), playEffect, frameSize);
}

bool KSSnapshotLayer::snapShow(const std::string& file, bool playEffect) {
    engine::Texture2D* texture = HZUtils::captureScreenFromFile(file);
    if (!texture) return false;
    show(texture, playEffect);
    return true;
}

void KSSnapshotLayer::show(engine::Texture2D* texture, bool playEffect) {
    // The pixel sizes are divisors below, so an empty texture is refused before the previous photo
    // is removed.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    if (_photoSprite) _photoSprite->removeFromParent();
    _photoSprite = HZSprite::createWithTexture(texture);
    if (!_photoSprite) return;
    addChild(_photoSprite.get(), 1);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    const engine::Size visible = director->getVisibleSize();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const engine::Size frame = _frameSprite->getContentSize();
    // A square window counts as landscape.
    const bool portrait = win.height > win.width;

    float frameScaleX = 0.0f;
    float frameScaleY = 0.0f;
    // One side of the frame fills the visible area and the other follows the picture's aspect
    // ratio, less a fixed trim. In portrait, a 400 x 600 frame with factor 2 and a 400 x 600
    // picture becomes 800 wide and 800 * 600 / 400 - 15 = 1185 high, so the vertical scale is 1185
    // / 600 = 1.975.
    if (portrait) {
        frameScaleX = _scaleToWidth;
        frameScaleY = (frame.width * _scaleToWidth * th / tw - 15.0f) / frame.height;
    } else {
        frameScaleX = (frame.height * _scaleToHeight * tw / th - 20.0f) / frame.width;
        frameScaleY = _scaleToHeight;
    }
    _frameSprite->setScale(frameScaleX, frameScaleY);
    _frameSprite->setPosition(engine::Vec2(win.width * 0.5f, win.height * 0.5f));
    const engine::Rect f = _frameSprite->getBoundingBox();

    if (_closeButton) {
        if (portrait) {
            _closeButton->setAnchorPoint(engine::Vec2(1, 1));
            _closeButton->setPosition(engine::Vec2(f.getMaxX() - 5.0f, f.getMaxY()));
        } else {
            _closeButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            _closeButton->setPosition(
                engine::Vec2(f.getMaxX() - 66.0f * frameScaleX, f.getMaxY() - 42.0f * frameScaleY));
        }
    }

    // Portrait fits the photo by width and landscape by height. A 400 pixel wide picture in an 800
    // wide area gets 800 / 400 * 0.8 = 1.6.
    const float photoScale = portrait ? visible.width / tw * 0.8f : visible.height / th * 0.775f;
    _photoSprite->setScale(photoScale);
    _photoSprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    engine::Rect p = _photoSprite->getBoundingBox();
    // The anchor is the photo's top centre, so this is its top edge. In portrait the gap above is
    // about the gap at the sides: frame 800, photo 640 and scale 2 give (800 - 32 - 640) / 2 = 64.
    // In landscape 40% of the spare height lies above the photo.
    const float photoY = portrait ? f.getMaxY() - (f.size.width - 16.0f * frameScaleX - p.size.width) * 0.5f
                                  : f.getMaxY() - (f.size.height - p.size.height) * 0.4f;
    _photoSprite->setPosition(engine::Vec2(win.width * 0.5f, photoY));
    // The first box was good only for its size; the edges used below are right only after the
    // photo has been placed.
    p = _photoSprite->getBoundingBox();

    const float rowY = (p.getMinY() + f.getMinY() + 34.0f * frameScaleY) * 0.5f;
    if (_shareButtons.size() == 1) {
        HZButton* button = _shareButtons.front().get();
        button->setPosition(engine::Vec2(p.getMaxX() - button->getContentScaleSize().width * 0.5f - 20.0f, rowY));
    } else if (_shareButtons.size() > 1) {
        float total = 0.0f;
        for (auto& button : _shareButtons) total += button->getContentScaleSize().width;
        // Equal gaps, one more than there are buttons. Three buttons of width 100 under a 640 wide
        // photo leave (640 - 300) / 4 = 85, so the centres lie 135, 320 and 505 from the photo's
        // left edge. Buttons recorded as hidden still take up their place.
        const float gap = (p.size.width - total) / static_cast<float>(_shareButtons.size() + 1);
        float x0 = f.getMinX() + (f.size.width - p.size.width) * 0.5f;
        for (auto& button : _shareButtons) {
            const float width = button->getContentScaleSize().width;
            const float x = x0 + gap + width * 0.5f;
            button->setPosition(engine::Vec2(x, rowY));
            x0 = x + width * 0.5f;
        }
    }

    // A frame larger than the visible area is shrunk to fit it; a later show that fits
    // needs no shrinking, so the scale is worked out afresh each time.
    if (f.size.width > visible.width) {
        setScale(visible.width / f.size.width);
    } else if (f.size.height > visible.height) {
        setScale(visible.height / f.size.height);
    } else {
        setScale(1.0f);
    }

    setVisible(true);
    if (playEffect) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
}

// The flash sprite is created once and reused, drawn above the photo and buttons. The callback
// holds a reference, so the layer outlives the running sequence even if the owner lets go of it.
void KSSnapshotLayer::playCameraEffect() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!_flashSprite) {
        _flashSprite = HZSprite::create(kFlashFile, true);
        if (_flashSprite) {
            _flashSprite->setPosition(engine::Vec2(win.width * 0.5f, win.height * 0.5f - getPositionY()));
            _flashSprite->setScale(1000.0f);
            addChild(_flashSprite.get(), 10010);
        }
    }
    setControlVisibleEnabled(false);
    engine::RefPtr<KSSnapshotLayer> self(this);
    auto done = engine::CallFunc::create([self] { self->setControlVisibleEnabled(true); });
    if (!_flashSprite) {
        // Without the flash picture the controls still come back after the flash's time.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.55f), done));
        return;
    }
    // Stopping the earlier run drops its pending callback, which would bring the controls back in
    // the middle of the new flash. That run also left the sprite faded and hidden, so both are
    // reset.
    _flashSprite->stopAllActions();
    _flashSprite->setVisible(true);
    _flashSprite->setOpacity(255);
    _flashSprite->runAction(engine::Sequence::create(engine::FadeOut::create(0.25f), engine::Hide::create(),
                                                     engine::DelayTime::create(0.3f), done));
}

// Leaves the layer's own visibility alone, so during the flash the layer is visible while its
// frame, photo and buttons are not. A share button returns only if it was recorded as visible.
void KSSnapshotLayer::setControlVisibleEnabled(bool enabled) {
    setEnabled(enabled, true);
    if (_closeButton) {
        _closeButton->setEnabled(enabled, true);
        _closeButton->setVisible(enabled);
    }
    for (auto& button : _shareButtons) {
        button->setEnabled(enabled, true);
        button->setVisible(enabled && button->getSavedVisible());
    }
    _frameSprite->setVisible(enabled);
    if (_photoSprite) _photoSprite->setVisible(enabled);
}

void KSSnapshotLayer::hide(bool notify) {
    setVisible(false);
    setControlVisibleEnabled(false);
    // The owner is told through the close button, so without one nothing is reported. The event is
    // null because no touch took place.
    if (notify && _closeButton && _onButtonClick) {
        TouchCallback callback = _onButtonClick;
        callback(_closeButton.get(), nullptr);
    }
}

// hide(false) is used because the owner's callback is called just below; notifying there as well
// would report one click twice. The reference and the copied callback allow the owner to remove
// the layer or replace the handler during the call.
void KSSnapshotLayer::onButton(engine::Node* node, HZTouchEvent* event) {
    engine::RefPtr<KSSnapshotLayer> keepAlive(this);
    if (node && node->getTag() == kTagClose) hide(false);
    if (_onButtonClick) {
        TouchCallback callback = _onButtonClick;
        callback(node, event);
    }
}
