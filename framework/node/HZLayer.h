#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Layer.h"
#include "framework/node/HZBase.h"
#include "framework/node/HZProtectedNode.h"

namespace engine {
class Renderer;
}

// An engine layer with the interactive-node mixin (HZBase). Its touch area is the bounding
// box of its interactive children (its own content rectangle when it has none), so a layer
// made click- or move-able is hit wherever one of its pieces is. It can clip its drawing to a
// rectangle, and it has a protected node like HZSprite.
//
// Loading a layer's textures shows it and loads every interactive child; unloading hides it
// and unloads them; suffix looks are passed on to the interactive children.
//
// Clipping: while enabled, two commands at the layer's global z order bracket its drawing.
// The first clips to the clip rectangle (through the layer's node-to-world transform, or its
// parent's when the rectangle is in parent space) in window pixels and remembers that box;
// while a screen capture renders (HZUtils::s_isCaptureScreen) it applies the remembered box
// instead, in design points unless the capture is in frame pixels. The second restores the
// clip that was active before, so clipping layers nest.
class HZLayer : public engine::Layer, public HZBase {
public:
    // Autoreleased; nullptr when init fails. The content size is the design size.
    static HZLayer* create();

    // --- operations added to the engine layer (slot order) ---------------------------------------
    // Presets the running bounds of getContentRectInWorld() (which start at 99999, 99999 /
    // -99999, -99999); this kind leaves them alone.
    virtual void initContentRectInWorldEdge(float& minX, float& minY, float& maxX, float& maxY);
    // Shows the layer and loads every interactive child.
    void loadSpriteTexture(bool async) override;
    // Hides the layer and unloads every interactive child.
    void unloadSpriteTexture() override;
    // The size of getContentRectInNode().
    engine::Size getContentScaleSize() override;
    // The union of the interactive children's world rectangles; getSelfRectInWorld() when
    // there is none.
    engine::Rect getContentRectInWorld() override;
    // getContentRectInWorld() through the world-to-node transform (its bounding box).
    engine::Rect getContentRectInNode() override;
    // (0, 0, content size) through the node-to-world transform (its bounding box).
    virtual engine::Rect getSelfRectInWorld();
    // (0, 0, content size).
    virtual engine::Rect getSelfRectInNode();
    // A new HZLayer with the same content size and ignore-anchor flag, then copyProperties and
    // the children (autoreleased).
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;

    // --- clipping ---------------------------------------------------------------------------------------
    // Sets the rectangle (in the layer's space, or its parent's) and enables clipping.
    void setClipArea(const engine::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool enabled) { _clipEnabled = enabled; }
    bool isClipAreaEnabled() const { return _clipEnabled; }
    const engine::Rect& getClipArea() const { return _clipRect; }
    bool isClipAreaInParentSpace() const { return _clipInParentSpace; }
    // The box the last on-screen frame clipped to, in window pixels (lower-left origin).
    const engine::Rect& getLastScissorBox() const { return _lastScissorBox; }

    // --- protected node -----------------------------------------------------------------------------
    bool hasProtectedNode() const { return _protectedNode != nullptr; }
    // Made on first use (retained by this layer).
    engine::Node* getProtectedNode();

    // --- engine layer ----------------------------------------------------------------------------------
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

protected:
    HZLayer();
    ~HZLayer() override;

    int hzInstanceType() const override { return kHZInstanceLayer; }
    // Shows (hides) the layer and loads (unloads) every interactive child.
    void spriteTexture(bool load, bool async);
    // Executed by the two clipping commands.
    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    engine::RefPtr<HZProtectedNode> _protectedNode;
    bool _clipEnabled = false;
    engine::Rect _clipRect;
    bool _clipInParentSpace = false;
    engine::Rect _lastScissorBox;

private:
    engine::CustomCommand _beforeVisitCommand;
    engine::CustomCommand _afterVisitCommand;
    // Balances the clip of the first command with the second.
    bool _scissorPushed = false;
    // Queued this frame and not executed yet.
    bool _commandsQueued = false;
};
