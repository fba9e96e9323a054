#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/SpriteFrame.h"

namespace engine {

// A nine-slice picture: the cap insets cut the picture (a sprite frame) into a 3 × 3 grid;
// resizing the node keeps the four corners at their size, stretches the edges along one axis
// and the centre along both. When the content is smaller than two corners, the corners shrink
// proportionally. With nine-slicing off the whole picture is stretched over the content size.
//
// Cap insets are the rectangle of the stretchable centre in picture points measured from the
// picture's top-left corner; an empty rectangle means the middle third each way. The gray
// state draws through the engine's gray program (gray = 0.299 R + 0.587 G + 0.114 B).
// Factories return autoreleased nodes, nullptr (one log line) when the picture is missing.
class Scale9Sprite : public Node {
public:
    enum class State { Normal, Gray };

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    bool init() override;
    bool initWithFile(const std::string& filename, const Rect& capInsets = Rect(),
                      AlphaMode alpha = AlphaMode::Premultiplied);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    // Replaces the picture and keeps the content size unless it was still the old picture's.
    bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // The picture's own size (points).
    Size getOriginalSize() const { return _frame ? _frame->getOriginalSize() : Size(); }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The effective insets (after the empty-rectangle default).
    float getInsetLeft() const;
    float getInsetRight() const;
    float getInsetTop() const;
    float getInsetBottom() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }

    void setState(State state);
    State getState() const { return _state; }

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Replaces the program of the normal state.
    void setGLProgramState(GLProgramState* state) { _programState = state; }
    GLProgramState* getGLProgramState() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Quads of the current layout, in node space (for tests and batching).
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

protected:
    Scale9Sprite();

    void updateColor() override;
    Rect effectiveInsets() const;
    void rebuild();

    RefPtr<SpriteFrame> _frame;
    Rect _capInsets;
    bool _scale9Enabled = true;
    State _state = State::Normal;
    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    bool _blendFuncSet = false;
    bool _opacityModifyRGB = true;
    mutable RefPtr<GLProgramState> _programState;
    std::vector<V3F_C4B_T2F_Quad> _quads;
};

}  // namespace engine
