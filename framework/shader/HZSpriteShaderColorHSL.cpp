/*
 * Feeds the recolouring program its colour and two scales. The uniform locations are looked up
 * once the program is set, then serve at each draw as a test of whether a uniform exists.
 */
#include "framework/shader/HZSpriteShaderColorHSL.h"

#include "engine/base/Vec3.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/shader/HZSpriteShaderSources.h"

const char* const HZSpriteShaderColorHSL::kName = "colorhsl";

std::string HZSpriteShaderColorHSL::getShaderFrag() const {
    return hzshader::kColorHSLFrag;
}

void HZSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
    // Dividing by a float keeps the fraction: 51 becomes 0.2 and 255 becomes 1.
    _maskColor[0] = color.r / 255.0f;
    _maskColor[1] = color.g / 255.0f;
    _maskColor[2] = color.b / 255.0f;
}

void HZSpriteShaderColorHSL::onInitShaderEnded() {
    engine::GLProgram* program = getGLProgramState() ? getGLProgramState()->getGLProgram() : nullptr;
    // Without a program the locations keep their earlier values, -1 at first, which makes the
    // binding below skip them.
    if (!program) return;
    _maskColorUniform = program->getUniformLocation("c_mask");
    _saturationUniform = program->getUniformLocation("s_scale");
    _luminosityUniform = program->getUniformLocation("l_scale");
}

void HZSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
    if (_saturationUniform != -1) state->setUniformFloat("s_scale", _saturationScale);
    if (_luminosityUniform != -1) state->setUniformFloat("l_scale", _luminosityScale);
    if (_maskColorUniform != -1)
        state->setUniformVec3("c_mask", engine::Vec3(_maskColor[0], _maskColor[1], _maskColor[2]));
}
