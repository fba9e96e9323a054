#pragma once

#include "engine/base/Color.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"

namespace tamvo::desktop {

// A rectangle filled with a colour per corner: the one drawing node of the engine test scene
// that needs nothing but the renderer. Colours are multiplied by the displayed colour and
// opacity, so cascading and fades show.
class ColorQuad : public engine::Node {
public:
    // Autoreleased.
    static ColorQuad* create(const engine::Size& size, const engine::Color4B& color);
    static ColorQuad* create(const engine::Size& size, const engine::Color4B& bottom,
                             const engine::Color4B& top);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    ColorQuad() = default;

private:
    engine::Color4B _bottom;
    engine::Color4B _top;
    engine::V3F_C4B_T2F_Quad _quad;
    engine::QuadCommand _command;
};

}  // namespace tamvo::desktop
