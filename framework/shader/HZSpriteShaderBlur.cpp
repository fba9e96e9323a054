/*
 * Supplies the program and uniforms of the two blur kinds. Both upload the texel size at each
 * draw, taken from the current texture, so a changed picture needs no extra call. The adjustable
 * kind also uploads its radius and the step derived from it, while the quick one has no further
 * parameters.
 */
#include "framework/shader/HZSpriteShaderBlur.h"

#include "engine/base/Vec2.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "framework/shader/HZSpriteShaderSources.h"

namespace {

// One texel in texture coordinates.
engine::Vec2 texelSize(const engine::Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return engine::Vec2();
    return engine::Vec2(1.0f / static_cast<float>(texture->getPixelsWide()),
                        1.0f / static_cast<float>(texture->getPixelsHigh()));
}

}  // namespace

const char* const HZSpriteShaderBlur::kName = "blur";
const char* const HZSpriteShaderBlurQuick::kName = "blurQuick";

// Uses the same name and source as the instance path, so calling it early builds the very program
// that later sprites find in the cache.
engine::GLProgram* HZSpriteShaderBlur::getShader() {
    return HZSpriteShader::addShader(kName, hzshader::kBlurFrag);
}

std::string HZSpriteShaderBlur::getShaderFrag() const {
    return hzshader::kBlurFrag;
}

void HZSpriteShaderBlur::setBlurRadius(float r) {
    // Zero, negative and NaN values fail the test and leave the previous radius in place.
    if (r > 0.0f) _blurRadius = r;
}

void HZSpriteShaderBlur::setBlurSampleNum(float n) {
    if (n > 1.0f) _blurSampleNum = n;
}

void HZSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
    // Receives 1/width and 1/height, not the pixel counts: a 256 x 128 texture gives (0.00390625,
    // 0.0078125).
    state->setUniformVec2("resolution", texelSize(_texture.get()));
    state->setUniformFloat("blurRadius", _blurRadius);
    // The tent walks by the step alone; a compiler may drop the unused count.
    if (state->getGLProgram()->getUniformLocation("sampleNum") != -1) state->setUniformFloat("sampleNum", _blurSampleNum);
    state->setUniformFloat("sampleStep", _blurRadius / _blurSampleNum);
}

engine::GLProgram* HZSpriteShaderBlurQuick::getShader() {
    return HZSpriteShader::addShader(kName, hzshader::kBlurQuickFrag);
}

std::string HZSpriteShaderBlurQuick::getShaderFrag() const {
    return hzshader::kBlurQuickFrag;
}

void HZSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformVec2("resolution", texelSize(_texture.get()));
}
