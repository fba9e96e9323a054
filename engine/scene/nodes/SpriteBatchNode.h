#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// Draws all sprites below it with one texture in one quad command. Its children must be
// sprites on the batch's texture (others are refused with a log line); their own children are
// drawn with them (sprites on the same texture; other nodes only contribute their transform).
// Sprites are taken in tree order (local z order), their global z order is not used.
class SpriteBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 29;

    // Autoreleased; nullptr (one log line) when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& filename, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    bool initWithFile(const std::string& filename, int capacity);
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setGLProgramState(GLProgramState* state) { _programState = state; }
    GLProgramState* getGLProgramState() const;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Quads drawn by the last visit.
    size_t getQuadCount() const { return _quads.size(); }

protected:
    SpriteBatchNode() = default;

private:
    bool accepts(Node* child) const;
    void appendQuads(Node* node, const Mat4& toBatch);

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    mutable RefPtr<GLProgramState> _programState;
    std::vector<V3F_C4B_T2F_Quad> _quads;  // of the last visit, in batch space
};

}  // namespace engine
