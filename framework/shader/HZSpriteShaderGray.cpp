#include "framework/shader/HZSpriteShaderGray.h"

#include "engine/renderer/Shaders.h"
#include "framework/shader/HZSpriteShader.h"

engine::GLProgram* HZSpriteShaderGray::getShader() {
    return HZSpriteShader::addShader(kName, engine::shaders::kPositionTextureColorGrayFrag);
}
