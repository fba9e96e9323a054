#pragma once

#include <string>

#include "framework/shader/HZSpriteShaderKind.h"

namespace engine {
class GLProgram;
}

// A tent blur: for x and y from −R + S while below R in steps of S texels (R = blur radius,
// S = radius / sample count) the texel at that offset, weighted (R − |x|)(R − |y|), averaged.
// Defaults radius 5 and 3 samples (kept when the sprite reloads its picture): offsets −10/3, −5/3, 0, 5/3, 10/3 texels on each axis.
class HZSpriteShaderBlur : public HZSpriteShaderKind<HZSpriteShaderBlur> {
public:
    static const char* const kName;  // "blur"
    // The shared blur program (built on first use); nullptr when it cannot be built.
    static engine::GLProgram* getShader();

    // Ignored unless r > 0.
    void setBlurRadius(float r);
    float getBlurRadius() const { return _blurRadius; }
    // Ignored unless n > 1.
    void setBlurSampleNum(float n);
    float getBlurSampleNum() const { return _blurSampleNum; }

    std::string getShaderFrag() const override;
    std::string getShaderName() const override { return kName; }
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    HZSpriteShaderBlur() = default;
    friend class HZSpriteShaderKind<HZSpriteShaderBlur>;

    float _blurRadius = 5.0f;
    float _blurSampleNum = 3.0f;
};

// The default tent blur unrolled: 5 × 5 taps at −3.333333 … 3.333333 texels, weights
// 25 · u(x) · u(y) with u = 1/3, 2/3, 1, 2/3, 1/3, sum / 225.
class HZSpriteShaderBlurQuick : public HZSpriteShaderKind<HZSpriteShaderBlurQuick> {
public:
    static const char* const kName;  // "blurQuick"
    static engine::GLProgram* getShader();

    std::string getShaderFrag() const override;
    std::string getShaderName() const override { return kName; }
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    HZSpriteShaderBlurQuick() = default;
    friend class HZSpriteShaderKind<HZSpriteShaderBlurQuick>;
};
