/*
 * Shows a panel of numbered items inside a modal dialog and reports the chosen number to a
 * callback. show() builds the popup, wraps it in a dialog on the running scene and starts the
 * animation. A click on an item runs the callback and then close(true); a click on the layout
 * itself leads to close(false) without a callback.
 */
#include "app/popup/Popup.h"

#include "app/base/Common.h"
#include "components/dialog/KSModalDialog.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/platform/HZUtils.h"

void Popup::show(int tag, std::function<void(int)> onItemClick) {
    Common::sound.play("P003:openBook");
    Popup* popup = create();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!popup || !running) return;
    popup->setItemClickSelector(std::move(onItemClick));
    popup->setPopupTag(tag);
    KSModalDialog* dialog = KSModalDialog::create(popup, true);
    if (!dialog) return;
    running->addChild(dialog);
    dialog->show(KSModalDialogAnimationEaseBack);
}

Popup* Popup::create() {
    auto* popup = new Popup();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool Popup::init() {
    if (!HZLayer::init()) return false;
    _layout = HZLayerJson::create(kLayoutFile);
    if (!_layout) return false;
    _layout->noClickMoveEffect();
    engine::Director* director = engine::Director::getInstance();
    // Widens the layout's touch area to the whole visible screen, so a tap beside the picture
    // dismisses the popup too.
    _layout->setCustomizeTouchRect(engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()), false);
    _layout->setOnClick([this](engine::Node*, HZTouchEvent*) { close(false); });
    for (int i = 1; i <= kItemCount; ++i) {
        HZBase* item = _layout->getSubBase(HZUtils::stringAddInt("book", i, 2));
        // A missing item is skipped without renumbering: if the second is absent, the third still
        // reports 3.
        if (!item) continue;
        item->setUserTag(static_cast<float>(i));
        item->setOnClick([this](engine::Node* node, HZTouchEvent*) {
            engine::RefPtr<Popup> keepAlive(this);
            HZBase* chosen = HZBase::convertToHZBase(node);
            if (_onItemClick && chosen) {
                // A copy runs, so the function stays intact even if the callback replaces the
                // stored one.
                std::function<void(int)> callback = _onItemClick;
                callback(static_cast<int>(chosen->getUserTag()));
            }
            close(true);
        });
    }
    addChild(_layout.get());
    return true;
}

void Popup::close(bool chosen) {
    engine::RefPtr<Popup> keepAlive(this);
    Common::sound.play(chosen ? "P003:click" : "P003:closeBook");
    // Without a dialog as parent nothing is closed, but the sound and the texture clean-up still
    // happen.
    if (auto* dialog = dynamic_cast<KSModalDialog*>(getParent())) dialog->close(-1);
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
