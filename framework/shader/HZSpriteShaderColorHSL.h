#pragma once

#include <string>

#include "engine/base/Color.h"
#include "framework/shader/HZSpriteShaderKind.h"

// Recolours the sprite in HSL space towards `maskColor`: hue of the colour, saturation of the
// colour × the texel's × saturationScale, lightness of the texel × the colour's ×
// luminosityScale (both clamped into [0, 1]); alpha of the texel. No mask texture.
class HZSpriteShaderColorHSL : public HZSpriteShaderKind<HZSpriteShaderColorHSL> {
public:
    static const char* const kName;  // "colorhsl"

    // Stored as components / 255.
    void setMaskColor(const engine::Color3B& color);
    const float* getMaskColor() const { return _maskColor; }
    void setSaturationScale(float scale) { _saturationScale = scale; }
    float getSaturationScale() const { return _saturationScale; }
    void setLuminosityScale(float scale) { _luminosityScale = scale; }
    float getLuminosityScale() const { return _luminosityScale; }

    std::string getShaderFrag() const override;
    std::string getShaderName() const override { return kName; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    HZSpriteShaderColorHSL() = default;
    friend class HZSpriteShaderKind<HZSpriteShaderColorHSL>;

    float _maskColor[3] = {1.0f, 1.0f, 1.0f};
    float _saturationScale = 1.0f;
    float _luminosityScale = 1.0f;
    int _maskColorUniform = -1;
    int _saturationUniform = -1;
    int _luminosityUniform = -1;
};
