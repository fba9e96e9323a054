/*
 * Routes button clicks and the back and menu keys into one owner callback, with the music switch
 * handled on the way. Buttons made by addButton and the back key both end in the virtual
 * onMenuButtonClick, so a subclass can step in at that one point. The key listener is registered
 * in init and lives until the destructor removes it. The times of the last accepted keys are
 * static, so all toolbars share them.
 */
#include "components/toolbar/KSToolbar.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "framework/node/HZButton.h"
#include "framework/platform/HZUtils.h"

bool KSToolbar::s_backKeyEnabled = true;
int64_t KSToolbar::s_keyBackClickedTime = 0;
int64_t KSToolbar::s_keyMenuClickedTime = 0;

KSToolbar* KSToolbar::create(TouchCallback onClick) {
    auto* toolbar = new KSToolbar();
    if (!toolbar->init(std::move(onClick))) {
        toolbar->release();
        return nullptr;
    }
    toolbar->autorelease();
    return toolbar;
}

KSToolbar* KSToolbar::createBackKey(std::function<void()> onBackKey) {
    KSToolbar* toolbar = create(nullptr);
    if (toolbar) toolbar->setOnBackKey(std::move(onBackKey));
    return toolbar;
}

KSToolbar::~KSToolbar() {
    // The listener's lambda holds a bare this pointer, so it must not outlive the toolbar. The
    // check covers a toolbar whose init failed before the listener was made.
    if (_keyListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_keyListener.get());
}

bool KSToolbar::init(TouchCallback onClick) {
    if (!HZLayer::init()) return false;
    _onMenuClick = std::move(onClick);
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener.get(),
                                                                                                  this);
    return true;
}

void KSToolbar::onEnter() {
    HZLayer::onEnter();
    musicButtonStatus();
}

HZButton* KSToolbar::addButton(const std::string& file, float x, float y, int tag, float scale,
                               const std::string& selectedSuffix, const std::string& selectedExtra, int zOrder,
                               int touchPriority) {
    HZButton* button = HZButton::create(file);
    if (!button) return nullptr;
    button->setPosition(engine::Vec2(x, y));
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedExtra, false);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    // The call is virtual, so in a KSPopupMenu a click reaches its override first.
    button->setOnClick([this](engine::Node* node, HZTouchEvent* event) { onMenuButtonClick(node, event); });
    addChild(button, zOrder);
    return button;
}

// Gives nullptr both when no child has the tag and when that child is not an HZButton.
HZButton* KSToolbar::getButtonByTag(int tag) const {
    return dynamic_cast<HZButton*>(getChildByTag(tag));
}

void KSToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    _musicOnFile = onFile;
    _musicOffFile = offFile;
}

void KSToolbar::musicButtonStatus() {
    HZButton* button = getButtonByTag(kTagMusic);
    if (!button) return;
    std::string file;
    if (HZUtils::getIsBGMusicMute()) {
        file = _musicOffFile.empty() ? kDefaultMusicOff : _musicOffFile;
    } else {
        file = _musicOnFile.empty() ? kDefaultMusicOn : _musicOnFile;
    }
    button->loadSpriteTexture(file, false, true);
}

void KSToolbar::onMenuButtonClick(engine::Node* node, HZTouchEvent* event) {
    if (node && node->getTag() == kTagMusic) {
        HZUtils::setIsBGMusicMute(!HZUtils::getIsBGMusicMute());
        // Effects copy the new music state instead of flipping their own, so the two agree after
        // one click even if they differed before.
        HZUtils::setIsEffectMute(HZUtils::getIsBGMusicMute());
        musicButtonStatus();
    }
    if (_onMenuClick) {
        // Calling the copy keeps the running function alive when the callback itself calls
        // setOnClick.
        TouchCallback callback = _onMenuClick;  // the owner may replace it
        callback(node, event);
    }
}

void KSToolbar::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (!HZUtils::isVisibleInParent(this)) return;
    engine::RefPtr<KSToolbar> keepAlive(this);  // a handler may remove the toolbar
    if (key == engine::KeyCode::Back) {
        HZButton* target = getButtonByTag(kTagBack);
        if (!target) target = getButtonByTag(kTagHome);
        if (!target) target = getButtonByTag(kTagClose);
        // Leaves before the time is stored, so a toolbar with nothing to do does not use up the
        // key press for another one.
        if (!s_backKeyEnabled || (!target && !_onBackKey)) return;
        int64_t now = HZUtils::millisecond();
        // After a press accepted at 5000, one at 5800 is dropped and one at 5801 is taken. Dropped
        // presses do not move the stored time, so they do not prolong the wait.
        if (now - s_keyBackClickedTime <= kKeyDebounceMs) return;
        s_keyBackClickedTime = now;
        // A disabled button, or a hidden one without _invisibleBackKey, is passed over, but
        // _onBackKey below still runs.
        if (target && target->isEnabled() && (_invisibleBackKey || HZUtils::isVisibleInParent(target))) {
            onMenuButtonClick(target, nullptr);
        }
        if (_onBackKey) {
            std::function<void()> callback = _onBackKey;
            callback();
        }
    } else if (key == engine::KeyCode::Menu) {
        int64_t now = HZUtils::millisecond();
        // The menu key has its own time, so a recent back key does not block it.
        if (now - s_keyMenuClickedTime <= kKeyDebounceMs) return;
        s_keyMenuClickedTime = now;
        HZUtils::callaction_void(HZBridgeCode::kKeyPressed, "");
    }
}
