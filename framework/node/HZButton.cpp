/*
 * Adds press, click and idle animations, a click sound and a centred title to an image view that
 * receives touch hooks. The scaling animations work from a saved scale, which is taken when the
 * enter transition finishes, before the idle animation starts. Tags let each hook find and stop
 * the animations that would compete with its own. For Squash, _pressed carries the state from the
 * touch start through the moves to the lift, after which the idle animation is brought back.
 * Leaving the scene stops the scaling animations and restores the saved scale.
 */
#include "framework/node/HZButton.h"

#include "engine/actions/Actions.h"
#include "engine/scene/label/Label.h"
#include "framework/platform/HZUtils.h"

using engine::FiniteTimeAction;
using engine::Label;
using engine::Node;
using engine::Vec2;

// These defaults are read in init(), so changing one affects buttons initialised afterwards, not
// existing ones.
ClickAniType HZButton::s_defaultClickAniType = ClickAniType::None;
NormalAniType HZButton::s_defaultNormalAniType = NormalAniType::None;
std::string HZButton::s_defaultClickSoundName;

namespace {

constexpr float kSquashX = 1.1f;
constexpr float kSquashY = 0.8f;

// Takes a null action and passes it on, so a factory call can be wrapped directly.
engine::Action* tagged(engine::Action* action, int tag) {
    if (action) action->setTag(tag);
    return action;
}

}  // namespace

// A failed init releases the only reference, which destroys the button. On success the reference
// goes to the autorelease pool, so a caller that wants to keep the button must retain it or add it
// to a parent.
HZButton* HZButton::create() {
    auto* button = new HZButton();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

HZButton* HZButton::create(const std::string& name) {
    auto* button = new HZButton();
    if (!button->initWithFile(name, true)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool HZButton::init() {
    if (!HZSpriteImageView::init()) return false;
    _keepContentSize = true;
    _clickAniType = s_defaultClickAniType;
    _normalAniType = s_defaultNormalAniType;
    _clickSoundName = s_defaultClickSoundName;
    return true;
}

// --- animations ------------------------------------------------------------------------------------

FiniteTimeAction* HZButton::scaleTo(float duration, float factorX, float factorY) const {
    // Factors apply to the saved scale and not to the current one, so repeated animations do not
    // add up: with a saved scale of 0.5, factor 1.2 leads to 0.6 and factor 1.0 back to 0.5,
    // wherever the button was interrupted.
    return engine::ScaleTo::create(duration, getSavedScaleX() * factorX, getSavedScaleY() * factorY);
}

FiniteTimeAction* HZButton::playClickAniScale() const {
    // Three shrinking beats of 0.2 seconds each, 0.6 in all, ending at the saved scale.
    return engine::Sequence::create(scaleTo(0.1f, 1.2f, 1.2f), scaleTo(0.1f, 1.0f, 1.0f), scaleTo(0.1f, 1.15f, 1.15f),
                                    scaleTo(0.1f, 1.0f, 1.0f), scaleTo(0.1f, 1.1f, 1.1f), scaleTo(0.1f, 1.0f, 1.0f));
}

void HZButton::setClickAniType(ClickAniType type) {
    _clickAniType = type;
    // Squash needs the button to be movable, because touchMoved() calls doEventWillMoveTo() only
    // for movable nodes and that hook notices the finger leaving or returning. Before the button
    // runs, only the type is stored; onEnterTransitionDidFinish() does the rest.
    if (type == ClickAniType::Squash && isRunning()) setMoveAble(true);
}

void HZButton::setNormalAniType(NormalAniType type) {
    _normalAniType = type;
    if (isRunning()) playNormalAni();
}

void HZButton::playNormalAni() {
    // Stopping first prevents two idle loops from running together, and it makes None end the
    // current one.
    stopActionByTag(kTagNormalAni);
    engine::ActionInterval* cycle = nullptr;
    switch (_normalAniType) {
        case NormalAniType::Pulse:
            // The cycle is 5 seconds of rest and 0.6 of pulse.
            cycle = engine::Sequence::create(engine::DelayTime::create(5.0f), playClickAniScale());
            break;
        case NormalAniType::Breathe:
            cycle = engine::Sequence::create(scaleTo(1.0f, 0.8f, 0.8f), scaleTo(1.0f, 1.0f, 1.0f));
            break;
        case NormalAniType::Sway:
            // The axes take turns: one narrows to 0.95 while the other returns to its saved size.
            cycle = engine::Sequence::create(scaleTo(1.0f, 0.95f, 1.0f), scaleTo(1.0f, 1.0f, 0.95f));
            break;
        case NormalAniType::None:
        default:
            return;
    }
    runAction(tagged(engine::RepeatForever::create(cycle), kTagNormalAni));
}

void HZButton::playJumpAni() {
    stopActionByTag(kTagNormalAni);
    // The four moves add up to zero (5 - 5 - 5 + 5), so the button ends each jump where it began.
    // Three jumps of 1.2 seconds and the pause make a cycle of 6.6 seconds.
    auto* jump = engine::Sequence::create(
        engine::MoveBy::create(0.3f, Vec2(0.0f, 5.0f)), engine::MoveBy::create(0.3f, Vec2(0.0f, -5.0f)),
        engine::MoveBy::create(0.3f, Vec2(0.0f, -5.0f)), engine::MoveBy::create(0.3f, Vec2(0.0f, 5.0f)));
    auto* cycle = engine::Sequence::create(engine::Repeat::create(jump, 3), engine::DelayTime::create(3.0f));
    runAction(tagged(engine::RepeatForever::create(cycle), kTagJumpAni));
}

void HZButton::runPressAni() {
    stopActionByTag(kTagPressAni);
    runAction(tagged(scaleTo(0.1f, kSquashX, kSquashY), kTagPressAni));
}

void HZButton::runLeaveAni() {
    // The squash may still be on its way; two scale actions at once would fight.
    stopActionByTag(kTagPressAni);
    auto* bounce =
        engine::Sequence::create(scaleTo(0.1f, 1.2f, 1.2f), scaleTo(0.1f, 1.0f, 1.0f), scaleTo(0.1f, 1.12f, 1.12f),
                                 scaleTo(0.1f, 1.0f, 1.0f), scaleTo(0.1f, 1.05f, 1.05f), scaleTo(0.1f, 1.0f, 1.0f));
    runAction(tagged(bounce, kTagReleaseAni));
}

// --- hooks ---------------------------------------------------------------------------------------------

bool HZButton::doEventTouchAble(Node* node, HZTouchEvent* event) {
    // The squash starts before the base class is asked, so a refusal has to undo it below. The
    // idle and release animations are stopped first, since they would scale the button at the same
    // time.
    if (_clickAniType == ClickAniType::Squash) {
        stopActionByTag(kTagNormalAni);
        stopActionByTag(kTagReleaseAni);
        _pressed = true;
        runPressAni();
    }
    const bool accepted = HZSpriteImageView::doEventTouchAble(node, event);
    if (!accepted && _clickAniType == ClickAniType::Squash) {
        // A refused touch never ends here: the squash would stay.
        _pressed = false;
        stopActionByTag(kTagPressAni);
        // Stopping the press leaves the scale wherever it had got to, so it is set back directly
        // before the idle animation restarts.
        setScale(getSavedScaleX(), getSavedScaleY());
        playNormalAni();
    }
    return accepted;
}

bool HZButton::doEventWillMoveTo(Node* node, HZTouchEvent* event) {
    if (_clickAniType != ClickAniType::Squash) return HZSpriteImageView::doEventWillMoveTo(node, event);
    const bool inside = containsTouchLocation(event ? event->touch : nullptr);
    // Comparing with _pressed makes the animations start only when the finger crosses the edge,
    // not on each move inside or outside.
    if (inside && !_pressed) {
        _pressed = true;
        stopActionByTag(kTagReleaseAni);
        runPressAni();
    } else if (!inside && _pressed) {
        _pressed = false;
        stopActionByTag(kTagReleaseAni);
        runLeaveAni();
    }
    // The base hook still runs, but its answer is not used. Returning false makes touchMoved()
    // record the finger and skip both setPosition() and doEventMoving().
    HZSpriteImageView::doEventWillMoveTo(node, event);
    // The button follows the finger only to know where it is; it stays where it is.
    return false;
}

void HZButton::doEventClick(Node* node, HZTouchEvent* event) {
    if (_clickAniType == ClickAniType::Pulse) {
        // While the last pulse is still playing, a click is dropped whole: no sound and no base
        // hook. Quick taps thus count at most once per 0.6 seconds.
        if (getActionByTag(kTagClickAni)) return;
        stopActionByTag(kTagNormalAni);
        stopActionByTag(kTagJumpAni);
        // The closing callback restarts the idle animation that was stopped above; the jump
        // animation is not resumed.
        auto* pulse =
            engine::Sequence::create(playClickAniScale(), engine::CallFunc::create([this] { playNormalAni(); }));
        runAction(tagged(pulse, kTagClickAni));
    }
    if (!_clickSoundName.empty()) HZUtils::playEffect(_clickSoundName, false, 1.0f);
    HZSpriteImageView::doEventClick(node, event);
}

void HZButton::doEventTouchEnded(Node* node, HZTouchEvent* event) {
    if (_clickAniType == ClickAniType::Squash) {
        // The finger was lifted while on the button. The bounce lasts 0.54 seconds, ends at the
        // saved scale and then hands over to the idle animation.
        if (_pressed) {
            _pressed = false;
            stopActionByTag(kTagReleaseAni);
            stopActionByTag(kTagPressAni);
            auto* release = engine::Sequence::create(scaleTo(0.07f, 1.2f, 1.2f), scaleTo(0.1f, 1.0f, 1.0f),
                                                     scaleTo(0.08f, 1.1f, 1.1f), scaleTo(0.1f, 1.0f, 1.0f),
                                                     scaleTo(0.09f, 1.05f, 1.05f), scaleTo(0.1f, 1.0f, 1.0f),
                                                     engine::CallFunc::create([this] { playNormalAni(); }));
            runAction(tagged(release, kTagReleaseAni));
        } else {
            // Lifted outside: the touch start stopped the normal animation and the bounce of
            // leaving does not bring it back; it comes back once that bounce is over.
            auto* bounce = dynamic_cast<engine::ActionInterval*>(getActionByTag(kTagReleaseAni));
            // If the finger left 0.2 seconds before the lift, 0.4 of the 0.6 second bounce remain
            // and the idle animation waits that long. With no bounce found the result is 0 and it
            // starts at once.
            const float left = bounce ? bounce->getDuration() - bounce->getElapsed() : 0.0f;
            if (left > 0.0f) {
                runAction(tagged(engine::Sequence::create(engine::DelayTime::create(left),
                                                          engine::CallFunc::create([this] { playNormalAni(); })),
                                 kTagReleaseAni));
            } else {
                playNormalAni();
            }
        }
    }
    HZSpriteImageView::doEventTouchEnded(node, event);
}

// --- lifecycle -------------------------------------------------------------------------------------------

void HZButton::onEnterTransitionDidFinish() {
    HZSpriteImageView::onEnterTransitionDidFinish();
    // The scale has to be saved before playNormalAni(), whose targets are computed from it.
    saveCurrentScale();
    playNormalAni();
    if (_clickAniType == ClickAniType::Squash) setMoveAble(true);
}

void HZButton::onExit() {
    _pressed = false;
    bool scaling = false;
    // These tags belong to animations that can leave the button at an intermediate scale. The
    // saved scale is restored only if one of them was found, so otherwise the current scale stays
    // untouched.
    for (int tag : {kTagClickAni, kTagNormalAni, kTagPressAni, kTagReleaseAni}) {
        if (getActionByTag(tag)) {
            stopActionByTag(tag);
            scaling = true;
        }
    }
    if (scaling) setScale(getSavedScaleX(), getSavedScaleY());
    HZSpriteImageView::onExit();
}

void HZButton::setGlobalZOrder(float globalZOrder) {
    HZSpriteImageView::setGlobalZOrder(globalZOrder);
    // The title lives in the protected node, so the order is passed on to it by hand.
    if (_titleLabel) _titleLabel->setGlobalZOrder(globalZOrder);
}

std::vector<Node*> HZButton::ownProtectedParts() const {
    std::vector<Node*> parts = HZSpriteImageView::ownProtectedParts();
    if (_titleLabel) parts.push_back(_titleLabel.get());
    return parts;
}

// --- title ---------------------------------------------------------------------------------------------

void HZButton::attachTitle(Label* label) {
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The centre is computed from the content size at the time of attaching: 200 by 80 puts the
    // label at (100, 40).
    label->setPosition(Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
    label->setGlobalZOrder(getGlobalZOrder());
    getProtectedNode()->addChild(label, 1);
    _titleLabel = label;
}

void HZButton::checkLabelControl() {
    // The label is created on first need and hidden, so font, size and colour can be set before
    // there is text to show.
    if (_titleLabel) return;
    Label* label = Label::create();
    if (!label) return;
    label->setVisible(false);
    attachTitle(label);
}

void HZButton::setTitle(const std::string& text) {
    checkLabelControl();
    if (!_titleLabel) return;
    _titleLabel->setString(text);
    // Empty text hides the label but keeps it, together with its font and colour.
    _titleLabel->setVisible(!text.empty());
}

void HZButton::setTitle(const std::string& text, const std::string& fontFile, float fontSize,
                        const engine::Color3B& color) {
    // Does nothing once a title exists, so text, font and colour of the existing label stay; the
    // one-argument setTitle() changes its text.
    if (_titleLabel) return;
    Label* label = Label::createWithTTF(text, fontFile, fontSize);
    if (!label) return;
    label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    label->setVisible(!text.empty());
    attachTitle(label);
}

void HZButton::setTitleSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                  const engine::Color3B& color) {
    // As in the TTF variant, an existing label is left as it is. The colour is made fully opaque.
    if (_titleLabel) return;
    Label* label = Label::createWithSystemFont(text, fontName, fontSize);
    if (!label) return;
    label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    label->setVisible(!text.empty());
    attachTitle(label);
}

void HZButton::setTitleFont(const std::string& fontFile) {
    checkLabelControl();
    if (!_titleLabel) return;
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    // A label without a TrueType font holds its size elsewhere, so that size is carried over: a
    // title set to system size 30 stays at 30 when it changes to the font file.
    if (_titleLabel->getKind() != Label::Kind::TrueType) config.fontSize = _titleLabel->getSystemFontSize();
    config.fontFilePath = fontFile;
    _titleLabel->setTTFConfig(config);
}

void HZButton::setTitleColor(const engine::Color3B& color) {
    checkLabelControl();
    if (_titleLabel) _titleLabel->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
}

void HZButton::setTitleFontSize(float fontSize) {
    checkLabelControl();
    if (!_titleLabel) return;
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    // The size goes through the TTF configuration only if a font file is set there. Otherwise it
    // becomes the system font size, which setTitleFont() picks up later, so the two setters work
    // in either order.
    if (_titleLabel->getKind() == Label::Kind::TrueType && !config.fontFilePath.empty()) {
        config.fontSize = fontSize;
        _titleLabel->setTTFConfig(config);
    } else {
        _titleLabel->setSystemFontSize(fontSize);
    }
}
