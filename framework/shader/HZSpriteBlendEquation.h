#pragma once

#include <string>

#include "engine/renderer/CustomCommand.h"
#include "framework/node/HZSprite.h"

// A sprite drawn, together with its whole subtree, with another GL blend equation: ordinary
// addition (mode 0), subtraction — source minus what lies behind (mode 1) — or reverse
// subtraction — what lies behind minus source, which darkens it (mode 2).
//
// Each frame the visit is bracketed by two commands at the node's global z order: the first
// sets the equation, the second puts addition back. Commands break quad batching, so the
// equation covers exactly the node's quad and its children's (those drawn at the same global
// z order) and nothing after it. In mode 0 neither command touches GL.
class HZSpriteBlendEquation : public HZSprite {
public:
    static constexpr int kModeAdd = 0;
    static constexpr int kModeSubtract = 1;
    static constexpr int kModeReverseSubtract = 2;

    // Autoreleased; from the image file through HZSprite::initWithFile(file, true); nullptr
    // when the picture cannot be loaded.
    static HZSpriteBlendEquation* create(const std::string& file);
    // On an existing texture (whole); nullptr for a null texture.
    static HZSpriteBlendEquation* createWithTexture(engine::Texture2D* texture);

    void setBlendGlFuncAdd() { _blendEquationMode = kModeAdd; }
    void setBlendGlFuncSubtract() { _blendEquationMode = kModeSubtract; }
    void setBlendGlFuncReverseSutract() { _blendEquationMode = kModeReverseSubtract; }
    int getBlendEquationMode() const { return _blendEquationMode; }

    // --- operations added (slot order) ----------------------------------------------------------
    // Mode 1: FUNC_SUBTRACT; mode 2: FUNC_REVERSE_SUBTRACT; mode 0: nothing.
    virtual void onBeforeVisitScissor();
    // Back to FUNC_ADD unless the mode is 0.
    virtual void onAfterVisitScissor();

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    HZSpriteBlendEquation();

    int _blendEquationMode = kModeAdd;
    engine::CustomCommand _beforeCommand;
    engine::CustomCommand _afterCommand;
};
