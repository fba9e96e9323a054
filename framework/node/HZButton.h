#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "framework/node/HZSpriteImageView.h"

namespace engine {
class FiniteTimeAction;
class Label;
}  // namespace engine

// What a button does when clicked.
enum class ClickAniType : int {
    None = 0,
    // A scale pulse on click; a click that comes while the pulse still runs is dropped (no
    // sound, no callback).
    Pulse = 1,
    // A squash while the finger is down on the button and a bounce on release. It makes the
    // button move-able, so it hears the finger leave and come back, but it never moves.
    Squash = 2,
};

// The idle animation of a button, repeated forever. A value outside the named ones (read from
// a layout, say) plays nothing.
enum class NormalAniType : int {
    None = 0,
    // Wait 5 s, then the six-step pulse.
    Pulse = 1,
    // Down to 0.8 × and back, 1 s each.
    Breathe = 2,
    // Squeeze x, then y, to 0.95 ×, 1 s each.
    Sway = 3,
};

// The framework's button: an HZSpriteImageView with an optional title, a click sound, a
// click animation and an idle ("normal") animation. Clicks and touches are the HZBase touch
// model; the button adds its work around the touch-able, will-move-to, click and touch-ended
// hooks.
//
// Every animation is relative to the saved scale (HZBase), which the button takes when it has
// entered the scene and the entering transition has finished; the normal animation starts
// then. Keep content size is on from construction, so a selected or disabled picture shows in
// the box of the first one.
//
// The title is an engine label inside the protected node at z order 1, centred on the
// content, so it draws above the picture and scales and fades with the button.
class HZButton : public HZSpriteImageView {
public:
    // Action tags.
    static constexpr int kTagClickAni = 6387;
    static constexpr int kTagNormalAni = 6388;
    static constexpr int kTagJumpAni = 6389;
    static constexpr int kTagPressAni = 6390;
    static constexpr int kTagReleaseAni = 6391;

    // Process-wide defaults copied into every new button.
    static ClickAniType s_defaultClickAniType;
    static NormalAniType s_defaultNormalAniType;
    static std::string s_defaultClickSoundName;
    static void setDefaultClickAniType(ClickAniType type) { s_defaultClickAniType = type; }
    static void setDefaultNormalAniType(NormalAniType type) { s_defaultNormalAniType = type; }
    static void setDefaultClickSoundName(const std::string& name) { s_defaultClickSoundName = name; }

    // Autoreleased: an empty button, or one showing `name` with premultiplied alpha (nullptr
    // when the picture cannot be loaded).
    static HZButton* create();
    static HZButton* create(const std::string& name);

    bool init() override;

    // --- animations -----------------------------------------------------------------------------------
    // Squash on a running button also makes it move-able.
    void setClickAniType(ClickAniType type);
    ClickAniType getClickAniType() const { return _clickAniType; }
    // Restarts the normal animation when the button is running.
    void setNormalAniType(NormalAniType type);
    NormalAniType getNormalAniType() const { return _normalAniType; }
    // Stops the running normal animation and starts the one of the current type.
    void playNormalAni();
    // Stops the normal animation and jumps, forever: three times up 5, down 5, down 5, up 5
    // (0.3 s each), then a 3 s rest.
    void playJumpAni();
    bool isPressed() const { return _pressed; }

    // The sound key played (not looped) on every click that is not dropped; "" for none.
    void setClickSoundName(const std::string& name) { _clickSoundName = name; }
    const std::string& getClickSoundName() const { return _clickSoundName; }

    // --- title ----------------------------------------------------------------------------------------
    // Sets the text (making a label when there is none); an empty text hides the label.
    void setTitle(const std::string& text);
    // Only when there is no label yet: a TrueType / system-font label with that text, font and
    // size, text colour `color` at full alpha. Nothing when the font cannot be loaded.
    void setTitle(const std::string& text, const std::string& fontFile, float fontSize, const engine::Color3B& color);
    void setTitleSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const engine::Color3B& color);
    // These make an empty, hidden label when there is none.
    // The TrueType settings of the label with another font file.
    void setTitleFont(const std::string& fontFile);
    void setTitleColor(const engine::Color3B& color);
    // The TrueType size when the label has a font file, else the system font size.
    void setTitleFontSize(float fontSize);
    engine::Label* getTitleControl() const { return _titleLabel.get(); }

    // --- hooks -------------------------------------------------------------------------------------------
    bool doEventTouchAble(engine::Node* node, HZTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, HZTouchEvent* event) override;
    void doEventClick(engine::Node* node, HZTouchEvent* event) override;
    void doEventTouchEnded(engine::Node* node, HZTouchEvent* event) override;

    // The engine's notification, then the saved scale, the normal animation, and move-able for
    // the squash click animation.
    void onEnterTransitionDidFinish() override;
    // A scale animation cut short by leaving is put back to the saved scale, so the next
    // entry saves the button's own scale and not a frame of its animation.
    void onExit() override;
    void setGlobalZOrder(float globalZOrder) override;

protected:
    HZButton() = default;

    std::vector<engine::Node*> ownProtectedParts() const override;
    // The six-step pulse: 1.2, 1, 1.15, 1, 1.1, 1 × the saved scale, 0.1 s each.
    engine::FiniteTimeAction* playClickAniScale() const;
    // Makes the empty, hidden title label when there is none.
    void checkLabelControl();
    // Centres `label` on the content and puts it into the protected node.
    void attachTitle(engine::Label* label);
    // Squash while pressed (tag kTagPressAni).
    void runPressAni();
    // Bounce when the finger leaves (tag kTagReleaseAni).
    void runLeaveAni();
    engine::FiniteTimeAction* scaleTo(float duration, float factorX, float factorY) const;

    engine::RefPtr<engine::Label> _titleLabel;
    std::string _clickSoundName;
    ClickAniType _clickAniType = ClickAniType::None;
    NormalAniType _normalAniType = NormalAniType::None;
    bool _pressed = false;
};
