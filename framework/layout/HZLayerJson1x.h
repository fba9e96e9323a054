#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "framework/layout/HZJsonAnimation.h"
#include "framework/layout/HZLayerJson.h"

namespace engine {
class Action;
class FiniteTimeAction;
}  // namespace engine

// The first-generation layout reader: a widget tree under "widgetTree" whose kinds are named
// by "classname" and whose properties sit in lower-case "options"; positions are relative to
// the parent's anchor point; pictures may come from sprite-frame atlases listed at the root
// (atlas mode); animations are key-frame lists turned into engine action sequences.
//
// Looping of an animation comes from the file: the `loop` and `target` of the play operations
// are not used, and playAnimationOnly / playAnimationRelative are the base's (nothing).
class HZLayerJson1x : public HZLayerJson {
public:
    static HZLayerJson1x* create(const std::string& file);

    // --- HZLayerJson ------------------------------------------------------------------------------
    void playAllAnimation(bool stopOthers, bool loop, engine::Node* target) override;
    void playAnimation(const std::string& name, bool stopOthers, bool loop, engine::Node* target) override;
    void stopAllAnimation() override;
    float getAnimationDuration(const std::string& name) override;
    bool initFromJson(const engine::JsonItem* json, const std::string& file) override;

    // --- added (slot order) -------------------------------------------------------------------------
    virtual void stopAnimation(const std::string& name);
    virtual bool isAnimationLoop(const std::string& name);
    virtual bool isAnimationPlaying(const std::string& name);
    virtual bool initFromJsonFile(const std::string& file);

    // --- reading --------------------------------------------------------------------------------------
    static int getJsonNodeType(const engine::JsonItem* json);
    // The "path" of the object under `key`; "" when there is none.
    static std::string getJsonOptionsPath(const engine::JsonItem* json, const char* key);
    engine::Node* createAndReadJsonNode(const engine::JsonItem* json);
    engine::Node* readJsonNode(const engine::JsonItem* json, engine::Node* node);
    engine::Node* readJsonNodeOptions(const engine::JsonItem* options, engine::Node* node, int kind);
    void readAllJsonAnimation(const engine::JsonItem* json);
    void readJsonAnimation(const engine::JsonItem* json);
    engine::Action* readJsonNodeAnimation(engine::Node* node, const engine::JsonItem* json, bool loop, float unitTime,
                                          float* duration);
    engine::FiniteTimeAction* readJsonNodeAnimationFrame(engine::Node* node, const engine::JsonItem* json,
                                                         float seconds);
    // The easing of a "tweenType" around `action` (the action itself for linear).
    static engine::FiniteTimeAction* easeByTweenType(int tweenType, engine::FiniteTimeAction* action);

    bool isAtlasMode() const { return _atlasMode; }
    // nullptr when there is no animation of that name.
    HZJsonAnimation* getJsonAnimation(const std::string& name) const;
    const std::map<std::string, engine::RefPtr<HZJsonAnimation>>& getJsonAnimations() const { return _animations; }

protected:
    friend class HZLayerJson;
    HZLayerJson1x() = default;

    // A sprite (or image view, or button) showing `name`: a sprite frame in atlas mode,
    // otherwise the file.
    bool showPicture(HZSprite* sprite, const std::string& name);

    bool _atlasMode = false;
    std::map<std::string, engine::RefPtr<HZJsonAnimation>> _animations;
};
