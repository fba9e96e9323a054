#pragma once

#include <string>

#include "engine/scene/sprite3d/Sprite3D.h"
#include "framework/node/HZBase.h"

namespace engine {
class Action;
}

// A 3D model with the interactive-node mixin: it can be clicked, dragged and animated like the
// 2D nodes. Its touch test casts the ray of the touched pixel into the scene and intersects the
// oriented box of its visible meshes (the box, not the triangles).
//
// Texture loading and suffix looks do nothing for a model. The content size is the size of the
// model's box at creation; the content rectangles follow the box as the pose changes.
class HZSprite3D : public engine::Sprite3D, public HZBase {
public:
    // Autoreleased; nullptr when the model cannot be loaded.
    static HZSprite3D* create(const std::string& modelFile);
    // The same, drawn with `textureFile`; nullptr when the texture cannot be loaded either.
    static HZSprite3D* create(const std::string& modelFile, const std::string& textureFile);

    const std::string& getModelFileName() const { return _modelFileName; }
    const std::string& getModelTextureFileName() const { return _modelTextureFileName; }

    // Plays [from, from + duration] seconds of the animation `animationName` (the first when
    // empty) of `animationFile` (the model's own file when empty): forever when `repeat` < 1,
    // else `repeat` times; with `stopOthers` the running actions stop first. The running action,
    // or nullptr (nothing stopped) when there is no such animation.
    engine::Action* playAnimation(const std::string& animationFile, const std::string& animationName, float from,
                                  float duration, int repeat, bool stopOthers);
    engine::Action* playAnimation(float from, float duration, int repeat, bool stopOthers);

    // --- engine node ----------------------------------------------------------------------------------
    bool initWithFile(const std::string& modelFile) override;
    void onEnter() override;
    void onExit() override;

    // --- HZBase ---------------------------------------------------------------------------------------
    void loadSpriteTexture(bool /*async*/) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const std::string& /*suffix*/, const std::string& /*extra*/,
                                    bool /*async*/) override {}
    void loadSpriteTextureRemoveSuffix(const std::string& /*suffix*/, bool /*async*/) override {}
    // The size of the bounding box (in the parent's space).
    engine::Size getContentScaleSize() override;
    // The bounding box through the parent's node-to-world transform.
    engine::Rect getContentRectInWorld() override;
    // getContentRectInWorld() back through the world-to-node transform.
    engine::Rect getContentRectInNode() override;
    // The same model (and texture) with the node's properties and children.
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;
    // The ray through the touched pixel against the oriented box of the visible meshes.
    bool containsTouchLocation(engine::Touch* touch) override;

protected:
    HZSprite3D() = default;
    int hzInstanceType() const override { return kHZInstanceSprite3D; }

    std::string _modelFileName;
    std::string _modelTextureFileName;
};
