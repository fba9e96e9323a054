#pragma once

#include <string>

#include "framework/node/HZSprite.h"

namespace engine {
class GLProgram;
}

// The gray look of interactive nodes (HZBase::setGrayEnabled): with v the vertex colour and t
// the texel, p = v · t and the output is (g, g, g, p.a) with g = 0.299 p.r + 0.587 p.g +
// 0.114 p.b. Cached under the name "gray" in HZSpriteShader; the fragment stage is the
// engine's own gray stage (engine::shaders::kPositionTextureColorGrayFrag).
//
// As a node it is a plain HZSprite that turns its gray state on when it is initialised.
class HZSpriteShaderGray : public HZSprite {
public:
    static constexpr const char* kName = "gray";

    // The shared gray program (built on first use); nullptr only when it cannot be compiled.
    static engine::GLProgram* getShader();

    // Autoreleased, gray from the start; nullptr when the picture cannot be loaded.
    static HZSpriteShaderGray* create(const std::string& file);

    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using HZSprite::initWithTexture;

protected:
    HZSpriteShaderGray() = default;
};
