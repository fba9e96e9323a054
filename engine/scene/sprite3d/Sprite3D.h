#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/MeshCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprite3d/Animation3D.h"
#include "engine/scene/sprite3d/ModelData.h"

namespace engine {

// A 3D model in the scene: the meshes of a glTF 2.0 file placed by its node hierarchy, drawn
// depth-tested (MeshCommand) at the node's global z order, lit by one fixed light from the
// viewer's side. Model units are node units: the node's position, scale and rotation carry
// the model like any child. +z points at the viewer (the director's projection is
// orthographic), so a model drawn among 2D nodes covers what was drawn before it and is
// covered by what comes after.
//
// The pose of the hierarchy starts at the rest pose of the file; node animations (Animate3D)
// change it. Meshes can be hidden one by one; hidden meshes neither draw nor count in the box.
class Sprite3D : public Node {
public:
    static constexpr const char* kProgramName = "engine.mesh3d";

    // Autoreleased; nullptr (one log line) when the model cannot be loaded.
    static Sprite3D* create(const std::string& modelFile);

    virtual bool initWithFile(const std::string& modelFile);
    const std::string& getModelFile() const { return _modelFile; }

    // Every mesh draws with this texture (null: the meshes' own, or their vertex colours).
    void setTexture(Texture2D* texture);
    // Through the texture cache; false (nothing changes) when it cannot be loaded.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }

    size_t getMeshCount() const { return _meshes.size(); }
    std::string getMeshName(size_t index) const;
    // False when there is no mesh of that name.
    bool setMeshVisible(const std::string& name, bool visible);
    bool isMeshVisible(const std::string& name) const;

    // The union of the boxes of the visible meshes in the current pose, in model (node) space;
    // empty when every mesh is hidden.
    AABB getAABBRelative() const;

    // The animations the model file carries.
    const std::vector<AnimationData>& getAnimations() const { return _animations; }
    // Poses the nodes the animation has channels for as at `time` seconds.
    void applyAnimation(const Animation3D& animation, float time);
    // Back to the rest pose of the file.
    void resetPose();
    // The node's pose in model space (rest or animated); identity for a bad index.
    Mat4 getModelNodeTransform(int node) const;
    int findModelNode(const std::string& name) const;

    // The x–y extent of getAABBRelative() through the node-to-parent transform.
    Rect getBoundingBox() const override;

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite3D();
    ~Sprite3D() override;

    struct Mesh {
        std::string name;
        int node = -1;
        AABB box;
        std::vector<float> vertices;  // until uploaded
        std::vector<uint16_t> indices;
        MeshCommand::Geometry geometry;
        RefPtr<Texture2D> texture;
        bool visible = true;
        MeshCommand command;
    };
    struct Pose {
        Vec3 translation;
        Quaternion rotation;
        Vec3 scale{1, 1, 1};
    };

    bool upload(Mesh& mesh);
    void updateWorldPose() const;
    GLProgramState* programState();

    std::string _modelFile;
    std::vector<ModelNodeData> _nodes;
    std::vector<Pose> _pose;
    mutable std::vector<Mat4> _nodeModel;  // node → model space, from _pose
    mutable bool _poseDirty = true;
    std::vector<std::unique_ptr<Mesh>> _meshes;
    std::vector<AnimationData> _animations;
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _programState;
    BlendFunc _blend = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
