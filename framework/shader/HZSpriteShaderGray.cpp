/*
 * Makes a sprite gray from its first frame and hands out the shared gray program; create goes
 * through a file, while initWithTexture is where the state is switched on.
 */
#include "framework/shader/HZSpriteShaderGray.h"

#include "engine/base/Autorelease.h"
#include "engine/renderer/Shaders.h"
#include "framework/shader/HZSpriteShader.h"

engine::GLProgram* HZSpriteShaderGray::getShader() {
    return HZSpriteShader::addShader(kName, engine::shaders::kPositionTextureColorGrayFrag);
}

HZSpriteShaderGray* HZSpriteShaderGray::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZSpriteShaderGray(),
                                            [&](HZSpriteShaderGray* s) { return s->initWithFile(file, true); });
}

bool HZSpriteShaderGray::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!HZSprite::initWithTexture(texture, rect, rotated)) return false;
    // Follows the base initialisation, so a failed one returns before gray is set.
    setGrayEnabled(true, true);
    return true;
}
