/*
 * Collects the quads of a whole sprite subtree into one array and hands it to the renderer as a
 * single command. Sprites are checked against the batch's texture when they are added and again
 * when quads are gathered. Each visible visit empties the array, walks the children depth first to
 * refill it in batch space, and submits it with the batch's own model-view transform, so the draw
 * methods of the children are not called here.
 */
#include "engine/scene/nodes/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/Sprite.h"

namespace engine {

namespace {
constexpr const char* kTag = "SpriteBatchNode";
}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, int capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithFile(filename, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpriteBatchNode::initWithFile(const std::string& filename, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;  // the cache logged why
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture) {
        ENGINE_LOGW(kTag, "initWithTexture: no texture");
        return false;
    }
    if (!Node::init()) return false;
    setTexture(texture);
    // Only a reservation: the array still grows past it. Zero and negative capacities reserve
    // nothing, since a negative int cast to size_t would become a huge request.
    _quads.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
    return true;
}

// Chooses the blend function anew on each call, so setBlendFunc has to come after it to last.
// Children are not checked again; appendQuads passes over sprites whose texture no longer matches.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    _texture = texture;
    _blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::alphaNonPremultiplied()
                                                              : BlendFunc::alphaPremultiplied();
}

GLProgramState* SpriteBatchNode::getGLProgramState() const {
    // Looked up on first use and then kept; setting a null state brings this default back at the
    // next call.
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    }
    return _programState.get();
}

bool SpriteBatchNode::accepts(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        ENGINE_LOGW(kTag, "addChild: only sprites can be batched");
        return false;
    }
    if (sprite->getTexture() != _texture.get()) {
        ENGINE_LOGW(kTag, "addChild: the sprite's texture is not the batch's texture");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (!child || !accepts(child)) return;
    Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || !accepts(child)) return;
    Node::addChild(child, localZOrder, name);
}

void SpriteBatchNode::appendQuads(Node* node, const Mat4& toBatch) {
    if (!node->isVisible()) return;
    const Mat4 m = toBatch * node->getNodeToParentTransform();
    // The loops below rely on this order: children with negative local z form a prefix drawn
    // before the node, and the rest are drawn over it. With z values -1, 0 and 2, the first child
    // precedes the node's own quad and the other two follow it.
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) appendQuads(children[i], m);
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && sprite->getTexture() == _texture.get() && !sprite->getTextureRect().size.isEmpty()) {
        _quads.emplace_back();
        transformQuads(&sprite->getQuad(), 1, m, &_quads.back());
    }
    for (; i < children.size(); ++i) appendQuads(children[i], m);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    _quads.clear();
    // Starts from identity because _modelViewTransform is passed to addQuads; including it here
    // would apply it twice.
    for (Node* child : _children) appendQuads(child, Mat4::identity());
    if (_quads.empty() || !_texture) return;
    renderer->addQuads(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads.data(),
                       static_cast<int>(_quads.size()), _modelViewTransform);
}

}  // namespace engine
