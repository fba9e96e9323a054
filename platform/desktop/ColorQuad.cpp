/*
 * Draws a rectangle with one colour along its bottom edge and another along its top. The size and
 * colours are set on creation; draw rebuilds the four vertices from the current size, tint and
 * opacity on each call and queues them as one quad command, so later changes to those show without
 * further calls.
 */
#include "platform/desktop/ColorQuad.h"

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

namespace tamvo::desktop {

using namespace engine;

ColorQuad* ColorQuad::create(const Size& size, const Color4B& color) {
    return create(size, color, color);
}

ColorQuad* ColorQuad::create(const Size& size, const Color4B& bottom, const Color4B& top) {
    auto* quad = new ColorQuad();
    if (!quad->init()) {
        // A failed init gives the caller nullptr instead of a half-made node.
        quad->release();
        return nullptr;
    }
    quad->_bottom = bottom;
    quad->_top = top;
    quad->setContentSize(size);
    quad->setAnchorPoint(Vec2(0.5f, 0.5f));
    quad->autorelease();
    return quad;
}

namespace {

Color4B shade(const Color4B& c, const Color3B& tint, uint8_t opacity) {
    // Premultiplied output: colour × tint × alpha.
    float a = (c.a / 255.0f) * (opacity / 255.0f);
    // Adding 0.5 rounds to nearest: value 200 with full tint and a = 0.2 gives 40.5, stored as 40.
    auto channel = [&](uint8_t value, uint8_t t) {
        return static_cast<uint8_t>(value * (t / 255.0f) * a + 0.5f);
    };
    return Color4B(channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b),
                   static_cast<uint8_t>(a * 255.0f + 0.5f));
}

}  // namespace

void ColorQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionColorWorld);
    if (!state) return;
    const Size& size = getContentSize();
    Color4B bottom = shade(_bottom, getDisplayedColor(), getDisplayedOpacity());
    Color4B top = shade(_top, getDisplayedColor(), getDisplayedOpacity());
    _quad.bl = {Vec3(0, 0, 0), bottom, Tex2F(0, 0)};
    _quad.br = {Vec3(size.width, 0, 0), bottom, Tex2F(1, 0)};
    _quad.tl = {Vec3(0, size.height, 0), top, Tex2F(0, 1)};
    _quad.tr = {Vec3(size.width, size.height, 0), top, Tex2F(1, 1)};
    // The blend function has to match shade's premultiplied colours, or alpha would be applied
    // twice. _quad and _command are members, so their addresses outlive this call.
    _command.init(getGlobalZOrder(), 0, state, BlendFunc::alphaPremultiplied(), &_quad, 1, transform);
    renderer->addCommand(&_command);
}

}  // namespace tamvo::desktop
