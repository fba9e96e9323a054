#include "framework/shader/HZSpriteShaderGray.h"

#include "engine/base/Autorelease.h"
#include "framework/shader/HZSpriteShader.h"

const char* const HZSpriteShaderGray::kFragmentSource = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 p = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float g = dot(p.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, p.a);
}
)";

engine::GLProgram* HZSpriteShaderGray::getShader() {
    return HZSpriteShader::addShader(kName, kFragmentSource);
}

HZSpriteShaderGray* HZSpriteShaderGray::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZSpriteShaderGray(),
                                            [&](HZSpriteShaderGray* s) { return s->initWithFile(file, true); });
}

bool HZSpriteShaderGray::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!HZSprite::initWithTexture(texture, rect, rotated)) return false;
    setGrayEnabled(true, true);
    return true;
}
