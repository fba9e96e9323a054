#pragma once

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour: its colour and opacity (with cascading from its parent)
// colour its content rectangle. Drawn as one quad without texture through the world-space
// position-colour program. With a blend function whose source factor is ONE the vertex
// colours are premultiplied; otherwise they are straight.
class LayerColor : public Layer {
public:
    // Autoreleased. Without a size the layer covers the design size.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setGLProgramState(GLProgramState* state) { _programState = state; }
    GLProgramState* getGLProgramState() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;

    void updateColor() override;
    // Fills the four corner colours (bl, br, tl, tr) from straight RGBA in 0..1.
    void setCornerColors(const Color4F corners[4]);
    void updateVertices();

    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    mutable RefPtr<GLProgramState> _programState;
    V3F_C4B_T2F_Quad _quad;
};

// A layer with a linear gradient from the start colour (and opacity) to the end colour along
// `vector` (default (0, -1): start at the top, end at the bottom). With compressed
// interpolation (the default) a diagonal vector still reaches the full start and end colours
// in the corners.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    using LayerColor::initWithColor;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient() = default;
    void updateColor() override;

    Color3B _startColor = Color3B::black();
    Color3B _endColor = Color3B::black();
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0, -1);
    bool _compressedInterpolation = true;
};

}  // namespace engine
