#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "framework/node/HZLayer.h"

namespace engine {
class Texture2D;
}
class HZButton;
class HZSprite;

// The photo view: captures a node into the last screenshot, shows the picture inside a frame
// that follows its aspect ratio, with a camera flash, a close button (tag 3104) and a row of
// share buttons spread evenly under the photo. Modal while visible; what a share button does
// is the owner's callback (which also hears the close click).
//
// Hidden (invisible, disabled) → show → flashing (0.25 s fade + 0.3 s, controls hidden) →
// shown → close button or back key → hidden.
class KSSnapshotLayer : public HZLayer {
public:
    static constexpr int kTagClose = 3104;
    static constexpr const char* kFrameFile = "snapshotBg.png";
    static constexpr const char* kFlashFile = "snapshotEffect.png";

    static KSSnapshotLayer* create(TouchCallback onButtonClick);
    virtual bool init(TouchCallback onButtonClick);
    void setOnButtonClick(TouchCallback callback) { _onButtonClick = std::move(callback); }

    // x = y = 0: show() places the button.
    HZButton* addButton(const std::string& file, int tag, float scale = 1.0f, float x = 0.0f, float y = 0.0f,
                        const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                        int touchPriority = 0);

    // Captures `node` within `rect` (empty: the visible area; `frameSize`: at device pixels)
    // as the last screenshot, then shows it. False when nothing could be captured.
    bool snapShow(engine::Node* node, const engine::Rect& rect, bool playEffect, bool frameSize);
    bool snapShow(engine::Node* node, bool playEffect, bool frameSize);
    bool snapShow(const std::string& file, bool playEffect);

    void show(engine::Texture2D* texture, bool playEffect);
    // Hidden and disabled; with `notify` the owner hears a click of the close button.
    void hide(bool notify);
    void playCameraEffect();
    void setControlVisibleEnabled(bool enabled);

    void setScaleToWidth(float value) { _scaleToWidth = value; }
    void setScaleToHeight(float value) { _scaleToHeight = value; }
    float getScaleToWidth() const { return _scaleToWidth; }
    float getScaleToHeight() const { return _scaleToHeight; }
    HZSprite* getSnapshotSprite() const { return _photoSprite.get(); }
    HZSprite* getFrameSprite() const { return _frameSprite.get(); }
    HZSprite* getFlashSprite() const { return _flashSprite.get(); }
    HZButton* getCloseButton() const { return _closeButton.get(); }
    const std::vector<engine::RefPtr<HZButton>>& getShareButtons() const { return _shareButtons; }

    void onEnter() override;

protected:
    KSSnapshotLayer() = default;
    void onButton(engine::Node* node, HZTouchEvent* event);

    float _scaleToWidth = 1.0f;
    float _scaleToHeight = 1.0f;
    bool _firstEnter = true;
    engine::RefPtr<HZSprite> _photoSprite;
    engine::RefPtr<HZSprite> _flashSprite;
    engine::RefPtr<HZSprite> _frameSprite;
    engine::RefPtr<HZButton> _closeButton;
    std::vector<engine::RefPtr<HZButton>> _shareButtons;
    TouchCallback _onButtonClick;
};
