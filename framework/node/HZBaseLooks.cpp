// HZBase: the pressed, selected and disabled looks, colour and opacity through the children,
// enabling and the gray program.
#include <string>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "framework/node/HZBase.h"
#include "framework/shader/HZSpriteShaderGray.h"

using engine::Color3B;
using engine::Node;
using engine::RefPtr;

// --- looks -----------------------------------------------------------------------------------

void HZBase::setSelectedSpriteSuffix(const std::string& suffix, const std::string& extra, bool async) {
    // Only stores the values; the picture changes at the next setEffect.
    _selectedSuffix = suffix;
    _selectedExtra = extra;
    _selectedAsync = async;
}

void HZBase::setDisabledSpriteSuffix(const std::string& suffix, const std::string& extra) {
    _disabledSuffix = suffix;
    _disabledExtra = extra;
}

// The name travels as the extra and "|" fills the suffix. That makes _selectedSuffix non-empty,
// which is what setEffect and showsPressedLook test.
void HZBase::setSelectedFileName(const std::string& name) {
    setSelectedSpriteSuffix("|", name, false);
}

void HZBase::setDisabledFileName(const std::string& name) {
    setDisabledSpriteSuffix("|", name);
}

// The flag and the look are set before the event goes out. There is no test for an unchanged
// value, so a repeated call applies the look and raises the event again.
void HZBase::setIsSelected(bool selected) {
    _selected = selected;
    setEffect(selected);
    doEventSelected(nodeInstance(), selected);
}

// A selected picture counts only together with a capability: clickable with a suffix gives true
// even when _clickEffect is off, but a suffix alone gives false.
bool HZBase::showsPressedLook() const {
    const bool selectedLook = !_selectedSuffix.empty();
    return (_clickAble && (_clickEffect || selectedLook)) || (_moveAble && (_moveEffect || selectedLook));
}

void HZBase::setEffect(bool on) {
    if (!_selectedSuffix.empty()) {
        if (on) {
            loadSpriteTextureAddSuffix(_selectedSuffix, _selectedExtra, _selectedAsync);
        } else {
            // Removal uses the suffix stored now, so it must still be the one that was added.
            loadSpriteTextureRemoveSuffix(_selectedSuffix, _selectedAsync);
        }
    }
    // Switching off sets white here and 255 below, not the colour and opacity the node had before.
    if (_effectColorEnabled) setColorAndChildren(on ? _effectColor : Color3B::white());
    if (_effectOpacityEnabled) setOpacityAndChildren(on ? _effectOpacity : 255);
}

void HZBase::setOpacityAndChildren(uint8_t opacity) {
    Node* node = nodeInstance();
    if (!node) return;
    node->setOpacity(opacity);
    // A cascading node passes its opacity down by itself. Setting the children too would count it
    // twice: 128 on both would show at about 64.
    if (node->isCascadeOpacityEnabled()) return;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setOpacityAndChildren(opacity);
        } else {
            // A plain child gets the value itself, but its own children are not visited.
            child->setOpacity(opacity);
        }
    }
}

void HZBase::setColorAndChildren(const Color3B& color) {
    Node* node = nodeInstance();
    if (!node) return;
    node->setColor(color);
    if (node->isCascadeColorEnabled()) return;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setColorAndChildren(color);
        } else {
            child->setColor(color);
        }
    }
}

// --- enabling and gray -----------------------------------------------------------------------

void HZBase::setEnabled(bool enabled, bool recursive) {
    _enabled = enabled;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        // The walk continues only through HZBase children, so an HZBase below a plain node is not
        // reached.
        if (HZBase* base = convertToHZBase(child.get())) base->setEnabled(enabled, true);
    }
}

void HZBase::setGrayEnabled(bool gray, bool recursive) {
    engine::GLProgram* program =
        gray ? HZSpriteShaderGray::getShader()
             : engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::kPositionTextureColorWorld);
    // The flag guards this node alone. The children are still visited when it is unchanged,
    // because they may be in a different state.
    if (gray != _grayEnabled) {
        _grayEnabled = gray;
        applyGLProgram(program);
    }
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setGrayEnabled(gray, true);
        } else {
            // Plain children have no gray flag, so the program is set on them at every recursive
            // call.
            setNodeGLProgram(child.get(), program);
        }
    }
}

void HZBase::applyGLProgram(engine::GLProgram* program) {
    setNodeGLProgram(nodeInstance(), program);
}

// Works for the three kinds tested below; a node of another kind keeps its program, even though
// setGrayEnabled has already recorded the new flag.
void HZBase::setNodeGLProgram(Node* node, engine::GLProgram* program) {
    if (!node) return;
    // A null program hands the node back to its kind's default program.
    engine::GLProgramState* state = program ? engine::GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setGLProgramState(state);
    } else if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
        nine->setGLProgramState(state);
    } else if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(node)) {
        batch->setGLProgramState(state);
    }
}
