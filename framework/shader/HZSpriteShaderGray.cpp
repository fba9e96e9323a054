#include "framework/shader/HZSpriteShaderGray.h"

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
