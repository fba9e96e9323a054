#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZBase.h"
#include "framework/node/HZProtectedNode.h"

namespace engine {
class Renderer;
class SpriteFrame;
class Texture2D;
}  // namespace engine

// An engine sprite with the interactive-node mixin (HZBase): the touch model, a remembered
// file name, lazy and background texture loading, suffix looks (selected / disabled pictures
// named after the normal one) and a protected node.
//
// Loaded or not: a sprite is "loaded" once a texture other than the placeholder
// kPlaceholderFileName has been asked for. unloadSpriteTexture() shows the placeholder again
// and loadSpriteTexture() brings the picture back; both keep the anchor point (and flips), so
// scenes can free the textures of hidden content.
//
// Background loads: only the latest request counts. A texture that arrives after the sprite
// was unloaded or asked for another picture is not shown.
//
// Factories return autoreleased sprites, or nullptr when the engine sprite cannot be
// initialised (a missing file: the texture cache writes the log line).
class HZSprite : public engine::Sprite, public HZBase {
public:
    // The small picture a not-loaded sprite shows; the game's resources contain it.
    static constexpr const char* kPlaceholderFileName = "base/none.png";

    // An empty sprite (no texture, draws nothing).
    static HZSprite* create();
    // Loaded from `name` now. With `premultipliedAlpha` false the texture keeps straight alpha
    // (the texture cache keeps straight and premultiplied textures of a file apart).
    static HZSprite* create(const std::string& name, bool premultipliedAlpha);
    // create(name, true).
    static HZSprite* spriteWithFile(const std::string& name);
    // Shows the placeholder, not loaded; `name` is loaded by a later loadSpriteTexture().
    static HZSprite* spriteWithoutLoad(const std::string& name);
    // nullptr for a null frame.
    static HZSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // A frame of the sprite-frame cache; `name` is remembered as a frame name.
    static HZSprite* createWithSpriteFrameName(const std::string& name);
    // An empty sprite whose remembered name will be read as a sprite-frame name.
    static HZSprite* createWithSpriteFrame();
    // On an existing texture (whole); `name` is remembered when not empty.
    static HZSprite* createWithTexture(engine::Texture2D* texture, const std::string& name = std::string());

    // --- operations added to the engine sprite (slot order) -------------------------------------
    // Shows `texture` (null: nothing changes), keeping anchor point, opacity, colour and flips.
    virtual void asyncLoadCallback(engine::Texture2D* texture);
    // Shows the placeholder and marks the sprite not loaded.
    virtual void loadLazySpriteTexture();
    virtual bool initWithFile(const std::string& name, bool premultipliedAlpha);
    virtual bool initWithFile(const std::string& name, const engine::Rect& rect, bool premultipliedAlpha);
    // Remembers `name` (as a frame name) and shows that frame of the sprite-frame cache.
    bool initWithSpriteFrameName(const std::string& name) override;
    // Nothing when loaded. A frame sprite shows its frame again; otherwise the remembered file
    // is loaded through the texture cache, in the background when `async`.
    void loadSpriteTexture(bool async) override;
    // Remembers `name`, marks the sprite not loaded, then loadSpriteTexture(async).
    virtual void loadSpriteTexture(const std::string& name, bool async, bool premultipliedAlpha);
    // "pic.png" with the suffix "_s" shows "pic_s.png" (never "pic_s_s.png"); the suffix "|"
    // shows `extra` itself. Nothing for a sprite without file name.
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) override;
    // Back to the name without `suffix`; with "|" the normal file name.
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
    // When loaded: the placeholder, keeping the anchor point and flips.
    void unloadSpriteTexture() override;
    // Content size × scale.
    engine::Size getContentScaleSize() override;
    // The content rectangle through the node-to-world transform (its bounding box).
    engine::Rect getContentRectInWorld() override;
    // (0, 0, content size).
    engine::Rect getContentRectInNode() override;
    // HZBase::setEnabled, then the disabled look (when a disabled suffix is set).
    void setEnabled(bool enabled, bool recursive) override;
    // A new HZSprite on the same picture with the same file name and flags, opacity, colour,
    // blend function and flips, then copyProperties and the children (autoreleased).
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;

    // --- engine sprite ------------------------------------------------------------------------------
    // Both read as premultiplied-alpha loads of a file.
    bool initWithFile(const std::string& filename) override;
    bool initWithFile(const std::string& filename, const engine::Rect& rect) override;
    // Marks the sprite loaded and made from a frame.
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setCascadeColorEnabled(bool enabled) override;
    void setCascadeOpacityEnabled(bool enabled) override;

    // --- state ----------------------------------------------------------------------------------------
    const std::string& getSpriteFileName() const { return _spriteFileName; }
    void setSpriteFileName(const std::string& name) { _spriteFileName = name; }
    bool isSpriteLoaded() const { return _loaded; }
    bool isMadeFromFrame() const { return _madeFromFrame; }
    bool hasProtectedNode() const { return _protectedNode != nullptr; }
    // Made on first use (retained by this sprite).
    engine::Node* getProtectedNode();

protected:
    HZSprite();
    ~HZSprite() override;

    int hzInstanceType() const override { return kHZInstanceSprite; }
    // The parts of this node kind inside the protected node that its clone makes itself.
    virtual std::vector<engine::Node*> ownProtectedParts() const { return {}; }
    // Copies the children and the protected node's children into `copy`.
    void cloneChildrenInto(HZSprite* copy, bool copyBehaviour, bool clonePlainChildren);
    // Shows the placeholder picture; false (nothing changed) when it cannot be loaded.
    bool showPlaceholder();

    // The alpha mode of the synchronous load being made: straight only while
    // loadSpriteTexture(name, false, false) runs loadSpriteTexture(false).
    engine::AlphaMode _loadAlpha = engine::AlphaMode::Premultiplied;

    std::string _spriteFileName;
    bool _loaded = true;
    bool _madeFromFrame = false;
    engine::RefPtr<HZProtectedNode> _protectedNode;
    // Counts load requests and unloads; a background load applies only while it is the latest.
    uint32_t _loadRequest = 0;
};
