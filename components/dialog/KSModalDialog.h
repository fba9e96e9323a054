#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/RefPtr.h"
#include "framework/node/HZLayer.h"

namespace engine {
class LayerColor;
}
class KSToolbar;

enum KSModalDialogAnimationType : int {
    KSModalDialogAnimationPop = 1,       // overshoot and settle
    KSModalDialogAnimationEaseBack = 2,  // ease back out
};

// Wraps an interactive node into a modal dialog: a dimming mask over the window, a pop-in of
// the content, touches outside the content kept from the scene behind, and closing by the
// content's own close button, the platform back key or (when enabled) a tap outside.
//
// Hidden → show → shown (onDialogShown) → close → hidden after 0.6 s → removed from its
// parent after 0.7 s when created with removeOnClose. The content is disabled while the
// dialog is hidden or closing, so a second close (a double tap, a back key during the close)
// does nothing.
class KSModalDialog : public HZLayer {
public:
    using DialogCallback = std::function<void(KSModalDialog*)>;
    // The back and close buttons the back key looks for in the content.
    static constexpr int kTagBack = 3103;
    static constexpr int kTagClose = 3104;

    // Autoreleased; nullptr without content or when initialisation fails.
    static KSModalDialog* create(HZBase* content, bool removeOnClose);

    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    virtual void onDialogShown();
    virtual bool init(HZBase* content, bool removeOnClose);
    // Outside the content, the dialog takes the touch as its own (a click there reaches the
    // click-outside handler) and swallows it; inside, the content has it.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    virtual void show(KSModalDialogAnimationType type) { show(static_cast<int>(type)); }
    virtual void show(int type);
    // -1: the type of the last show.
    virtual void close(int type = -1);

    bool isShowing() const { return isVisible(); }
    bool isShown() const { return isVisible() && _shown; }
    engine::Node* getContentNode() const { return _contentNode.get(); }
    HZBase* getContent() const { return _content; }
    engine::LayerColor* getMask() const { return _mask.get(); }
    KSToolbar* getBackKeyToolbar() const { return _backKeyToolbar.get(); }
    int getAnimationType() const { return _animationType; }
    void setMaskOpacity(uint8_t opacity) { _maskOpacity = opacity; }
    void setMaskDuration(float seconds) { _maskDuration = seconds; }
    void setClickOutsideClose(bool on);
    void setOnClickOutside(TouchCallback callback);
    void setKeyEscapeClose(bool on);
    void setOnDialogShown(DialogCallback callback) { _onDialogShown = std::move(callback); }
    void setOnDialogClose(DialogCallback callback) { _onDialogClose = std::move(callback); }

    // The back key and a tap outside: the content's back (else close) button does the
    // closing with its own handler when it is enabled and visible; without such a button (or
    // handler) the dialog closes itself.
    void invokeOrClose();

protected:
    KSModalDialog() = default;

    HZBase* _content = nullptr;
    engine::RefPtr<engine::Node> _contentNode;
    uint8_t _maskOpacity = 150;
    float _maskDuration = 0.5f;
    bool _removeOnClose = false;
    bool _shown = false;
    engine::RefPtr<KSToolbar> _backKeyToolbar;
    engine::RefPtr<engine::LayerColor> _mask;
    int _animationType = 0;
    DialogCallback _onDialogClose;
    DialogCallback _onDialogShown;
};
