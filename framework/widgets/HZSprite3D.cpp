/*
 * Backs a clickable 3D model: loading it, playing its animations, measuring it, copying it and
 * testing touches against it. Loading records the model and texture file names, and both playback
 * and cloning depend on them later, the first to recognise the model's own animations, the second
 * to build an equal model. The content rectangles are derived from the current bounding box at
 * each call, while the content size is set once at load.
 */
#include "framework/widgets/HZSprite3D.h"

#include "engine/actions/Repeat.h"
#include "engine/base/Autorelease.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/actions/Animate3D.h"
#include "engine/scene/sprite3d/Geometry3D.h"

HZSprite3D* HZSprite3D::create(const std::string& modelFile) {
    return engine::autoreleaseIfInitialised(new HZSprite3D(), [&](HZSprite3D* s) { return s->initWithFile(modelFile); });
}

HZSprite3D* HZSprite3D::create(const std::string& modelFile, const std::string& textureFile) {
    return engine::autoreleaseIfInitialised(new HZSprite3D(), [&](HZSprite3D* s) {
        // The texture name is stored only after both loads succeed, so a non-empty name tells
        // clone() to take this overload again.
        if (!s->initWithFile(modelFile) || !s->setTexture(textureFile)) return false;
        s->_modelTextureFileName = textureFile;
        return true;
    });
}

bool HZSprite3D::initWithFile(const std::string& modelFile) {
    if (!engine::Sprite3D::initWithFile(modelFile)) return false;
    _modelFileName = modelFile;
    // Only the width and height of the box go into the content size; its depth has no place in a
    // 2D size.
    const engine::Vec3 size = getAABBRelative().size();
    setContentSize(engine::Size(size.x, size.y));
    return true;
}

void HZSprite3D::onEnter() {
    doOnEnter();
    engine::Sprite3D::onEnter();
}

void HZSprite3D::onExit() {
    doOnExit();
    engine::Sprite3D::onExit();
}

// The new action is built completely before anything is stopped, so each failure returns nullptr
// with the running actions untouched. The model's own file is searched by name in its loaded data,
// where an empty name matches the first entry. A repeat of 0 or -1 loops forever, 3 plays three
// times.
engine::Action* HZSprite3D::playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float from, float duration, int repeat, bool stopOthers) {
    engine::RefPtr<engine::Animation3D> animation;
    if (animationFile.empty() || animationFile == _modelFileName) {
        // The model's own animations are loaded already.
        for (const engine::AnimationData& data : getAnimations()) {
            if (animationName.empty() || data.name == animationName) {
                animation = engine::Animation3D::createWithData(data);
                break;
            }
        }
    } else {
        animation = engine::Animation3D::create(animationFile, animationName);
    }
    if (!animation) return nullptr;
    engine::Animate3D* animate = engine::Animate3D::create(animation.get(), from, duration);
    if (!animate) return nullptr;
    engine::Action* action = repeat < 1 ? static_cast<engine::Action*>(engine::RepeatForever::create(animate))
                                        : engine::Repeat::create(animate, static_cast<unsigned>(repeat));
    if (!action) return nullptr;
    if (stopOthers) stopAllActions();
    runAction(action);
    return action;
}

engine::Action* HZSprite3D::playAnimation(float from, float duration, int repeat, bool stopOthers) {
    return playAnimation(std::string(), std::string(), from, duration, repeat, stopOthers);
}

engine::Size HZSprite3D::getContentScaleSize() {
    return getBoundingBox().size;
}

// The bounding box is already in the parent's space, so the parent's transform, not this node's
// own, takes it to the world. Without a parent the box is returned as it is.
engine::Rect HZSprite3D::getContentRectInWorld() {
    const engine::Rect box = getBoundingBox();
    if (!getParent()) return box;
    return getParent()->getNodeToWorldTransform().toAffine().apply(box);
}

engine::Rect HZSprite3D::getContentRectInNode() {
    return getWorldToNodeTransform().toAffine().apply(getContentRectInWorld());
}

engine::Node* HZSprite3D::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZSprite3D* copy = _modelTextureFileName.empty() ? create(_modelFileName)
                                                     : create(_modelFileName, _modelTextureFileName);
    if (!copy) return nullptr;
    // Mesh visibility is carried over by mesh name, since a freshly loaded copy knows nothing of
    // meshes hidden or shown here after loading.
    for (size_t i = 0; i < getMeshCount(); ++i) copy->setMeshVisible(getMeshName(i), isMeshVisible(getMeshName(i)));
    copyProperties(this, copy, copyBehaviour);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
    return copy;
}

// The box is taken in the node's own space and then turned by its world transform, so it stays
// fitted to a rotated model.
bool HZSprite3D::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    if (win.width <= 0 || win.height <= 0) return false;
    // The touch in view coordinates (y downwards), in the design space the projection covers.
    const engine::Vec2 location = touch->getLocation();
    const float x = location.x, y = win.height - location.y;
    const engine::Mat4 inverse = director->getProjection().inverse();  // the director's model-view is identity
    auto unproject = [&](float depth) {
        // Maps the touch to the -1 to 1 range, undoing the flip of y: in a 960 by 640 window a
        // touch at (480, 160) has y = 480 and gives (0, -0.5).
        const engine::Vec3 ndc(2.0f * x / win.width - 1.0f, 2.0f * (win.height - y) / win.height - 1.0f,
                               2.0f * depth - 1.0f);
        return engine::transformPoint(inverse, ndc);
    };
    const engine::Vec3 nearPoint = unproject(-1.0f);
    const engine::Vec3 farPoint = unproject(1.0f);
    const engine::Ray ray{nearPoint, (farPoint - nearPoint).normalized()};

    const engine::AABB box = getAABBRelative();
    if (box.empty) return false;
    engine::OBB oriented(box);
    oriented.transform(getNodeToWorldTransform());
    return ray.intersects(oriented);
}
