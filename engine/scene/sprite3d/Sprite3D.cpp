/*
 * Holds a loaded model as a scene node, keeps its current pose and submits one draw command for
 * each visible mesh. Loading takes over the nodes, meshes and animations from loadModelData and
 * sets the rest pose. Pose changes write only _pose and raise _poseDirty; the model-space matrices
 * are rebuilt when drawing or a box query next asks for one. The program state and the mesh
 * buffers are made on the first draw, after which the vertex and index arrays are freed. Boxes
 * come from load time and so outlive those arrays.
 */
#include "engine/scene/sprite3d/Sprite3D.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "Sprite3D";

// The normal is transformed with w = 0, which leaves translation out, and a zero-length one
// becomes +z to avoid dividing by zero. Light runs from 0.45 for a surface turned away to 0.45 +
// 0.55 = 1.0 for one facing the light.
const char* const kMeshVert = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
uniform mat4 u_MVMatrix;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_light;
void main() {
    gl_Position = u_MVPMatrix * vec4(a_position, 1.0);
    vec3 n = (u_MVMatrix * vec4(a_normal, 0.0)).xyz;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 0.0, 1.0);
    v_light = 0.45 + 0.55 * max(dot(n, normalize(vec3(-0.35, 0.45, 0.82))), 0.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// The vertex colour is multiplied by its alpha to match the default premultiplied blending: (1, 0,
// 0, 0.5) becomes (0.5, 0, 0, 0.5). Light scales only the colour, so shading never changes how
// transparent a mesh is. Without a texture, white stands in for the sample.
const char* const kMeshFrag = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_light;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_textured;
void main() {
    vec4 t = u_textured > 0.5 ? texture2D(u_texture, v_texCoord) : vec4(1.0);
    vec4 c = t * vec4(v_color.rgb * v_color.a, v_color.a);
    gl_FragColor = vec4(c.rgb * v_light, c.a) * u_color;
}
)";

}  // namespace

Sprite3D::Sprite3D() = default;

Sprite3D::~Sprite3D() {
    for (const auto& mesh : _meshes) {
        // A mesh that was never drawn still has zero here and owns no buffers.
        if (mesh->geometry.vertexBuffer) GLStateCache::deleteBuffer(mesh->geometry.vertexBuffer);
        if (mesh->geometry.indexBuffer) GLStateCache::deleteBuffer(mesh->geometry.indexBuffer);
    }
}

Sprite3D* Sprite3D::create(const std::string& modelFile) {
    auto* sprite = new Sprite3D();
    if (!sprite->initWithFile(modelFile)) {
        // Gives up the reference that new created, which destroys the half-made sprite.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite3D::initWithFile(const std::string& modelFile) {
    if (!Node::init()) return false;
    ModelData model;
    // Loading goes into a local model first, so a failure leaves the nodes, meshes and animations
    // as they were.
    if (!loadModelData(modelFile, &model)) return false;
    _modelFile = modelFile;
    _nodes = std::move(model.nodes);
    _animations = std::move(model.animations);
    _meshes.clear();
    for (MeshData& data : model.meshes) {
        // Each mesh has its own allocation because draw hands the renderer the address of the
        // command inside it, and that address must not move when the vector grows.
        auto mesh = std::make_unique<Mesh>();
        mesh->name = data.name;
        mesh->node = data.node;
        mesh->box = data.box;
        mesh->vertices = std::move(data.vertices);
        mesh->indices = std::move(data.indices);
        // A texture that cannot be loaded leaves this null and does not fail the model; the mesh
        // then draws with its vertex colours.
        if (!data.textureFile.empty()) mesh->texture = TextureCache::getInstance()->addImage(data.textureFile);
        _meshes.push_back(std::move(mesh));
    }
    // Has to follow the assignment of _nodes: it sizes _pose to match, and the pose code indexes
    // both with the same number.
    resetPose();
    return true;
}

void Sprite3D::setTexture(Texture2D* texture) {
    _texture = texture;
}

bool Sprite3D::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

std::string Sprite3D::getMeshName(size_t index) const {
    return index < _meshes.size() ? _meshes[index]->name : std::string();
}

// Names may repeat, for instance when two nodes place the same mesh, so the loop goes on after a
// match and changes them all.
bool Sprite3D::setMeshVisible(const std::string& name, bool visible) {
    bool found = false;
    for (const auto& mesh : _meshes) {
        if (mesh->name != name) continue;
        mesh->visible = visible;
        found = true;
    }
    return found;
}

// The first match speaks for every mesh of that name, since setMeshVisible changes them together.
// An unknown name counts as not visible.
bool Sprite3D::isMeshVisible(const std::string& name) const {
    for (const auto& mesh : _meshes)
        if (mesh->name == name) return mesh->visible;
    return false;
}

void Sprite3D::resetPose() {
    _pose.assign(_nodes.size(), Pose());
    for (size_t i = 0; i < _nodes.size(); ++i) {
        _pose[i].translation = _nodes[i].translation;
        _pose[i].rotation = _nodes[i].rotation;
        _pose[i].scale = _nodes[i].scale;
    }
    _poseDirty = true;
}

// With repeated names the first node wins, so animation channels never reach the later ones.
int Sprite3D::findModelNode(const std::string& name) const {
    for (size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Channels naming a node this model lacks are skipped. Nodes without a channel keep the pose they
// had, not the rest pose, so resetPose must come first when an earlier animation should leave no
// trace.
void Sprite3D::applyAnimation(const Animation3D& animation, float time) {
    for (const AnimationChannel& channel : animation.getData().channels) {
        const int node = findModelNode(channel.node);
        if (node < 0) continue;
        Pose& pose = _pose[static_cast<size_t>(node)];
        Animation3D::sample(channel, time, &pose.translation, &pose.rotation, &pose.scale);
    }
    _poseDirty = true;
}

// Const because it only refreshes a cache. One forward pass is enough: with a root moved by 10 and
// its child by 5 along x, the child's matrix is the finished root matrix times its own, which puts
// it at 15.
void Sprite3D::updateWorldPose() const {
    if (!_poseDirty) return;
    _nodeModel.resize(_nodes.size());
    for (size_t i = 0; i < _nodes.size(); ++i) {
        const Mat4 local = composeTransform(_pose[i].translation, _pose[i].rotation, _pose[i].scale);
        // A parent index that is not smaller than the node's own is treated as no parent, so an
        // unfinished matrix is never read.
        const int parent = _nodes[i].parent;
        // Parents come first, so theirs is ready.
        _nodeModel[i] = parent >= 0 && static_cast<size_t>(parent) < i ? _nodeModel[static_cast<size_t>(parent)] * local
                                                                       : local;
    }
    _poseDirty = false;
}

Mat4 Sprite3D::getModelNodeTransform(int node) const {
    updateWorldPose();
    if (node < 0 || static_cast<size_t>(node) >= _nodeModel.size()) return Mat4();
    return _nodeModel[static_cast<size_t>(node)];
}

AABB Sprite3D::getAABBRelative() const {
    AABB box;
    for (const auto& mesh : _meshes) {
        if (!mesh->visible) continue;
        box.merge(mesh->box.transformed(getModelNodeTransform(mesh->node)));
    }
    return box;
}

Rect Sprite3D::getBoundingBox() const {
    const AABB box = getAABBRelative().transformed(getNodeToParentTransform());
    if (box.empty) return Rect();
    return Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

// The program is shared by name between all sprites, while each sprite keeps its own state. A
// failure is not remembered, so the next draw tries again.
GLProgramState* Sprite3D::programState() {
    if (_programState) return _programState.get();
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram(kProgramName);
    if (!program) program = cache->addGLProgram(kProgramName, kMeshVert, kMeshFrag);
    if (!program) return nullptr;
    _programState = GLProgramState::create(program);
    return _programState.get();
}

bool Sprite3D::upload(Mesh& mesh) {
    // A nonzero vertex buffer is the mark of a finished upload. This test must precede the one for
    // empty indices, because the upload empties them.
    if (mesh.geometry.vertexBuffer) return true;
    if (mesh.indices.empty()) return false;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    if (!buffers[0] || !buffers[1]) {
        ENGINE_LOGE(kTag, "no GL buffers for mesh %s", mesh.name.c_str());
        return false;
    }
    // Binding goes through the state cache so that its record of the bound buffers stays true.
    GLStateCache::bindArrayBuffer(buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    GLStateCache::bindElementBuffer(buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    mesh.geometry.vertexBuffer = buffers[0];
    mesh.geometry.indexBuffer = buffers[1];
    mesh.geometry.indexCount = static_cast<int>(mesh.indices.size());
    // The counts are taken before the arrays are emptied: 120 floats make 10 vertices.
    mesh.geometry.vertexCount = static_cast<int>(mesh.vertices.size() / kMeshVertexFloats);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap(mesh.vertices);
    std::vector<uint16_t>().swap(mesh.indices);
    return true;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    GLProgramState* state = programState();
    if (!state) return;
    const Color4F color(getDisplayedColor(), getDisplayedOpacity() / 255.0f);
    for (const auto& mesh : _meshes) {
        if (!mesh->visible || !upload(*mesh)) continue;
        // The sprite's own texture overrides the mesh's. With neither, the command gets the name
        // 0.
        Texture2D* texture = _texture ? _texture.get() : mesh->texture.get();
        // A vertex goes from mesh space through its model node and then through the sprite's
        // transform, hence this order of the product.
        mesh->command.init(_globalZOrder, renderer, state, texture ? texture->getName() : 0, mesh->geometry,
                           transform * getModelNodeTransform(mesh->node), color, _blend);
        renderer->addCommand(&mesh->command);
    }
}

}  // namespace engine
