#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "framework/node/HZSprite.h"

// An HZSprite that shows its picture through a nine-slice child kept in its protected node,
// so it can be stretched to any content size with cap insets (the button is built on it).
// The view itself has no texture; the child (anchor (0, 0)) spans its content rectangle.
//
// Keep content size: once on, the first non-zero size stays when the picture changes (a
// selected or disabled look shows in the same box), and setContentSize() no longer changes it.
//
// Loading is always synchronous. A picture that cannot be loaded leaves the view showing what
// it showed (the texture cache writes the log line).
class HZSpriteImageView : public HZSprite {
public:
    // Autoreleased: an empty view, or one showing `name` (nullptr when it cannot be loaded).
    static HZSpriteImageView* create();
    static HZSpriteImageView* create(const std::string& name, bool premultipliedAlpha = true);

    bool init() override;
    using HZSprite::initWithFile;
    bool initWithFile(const std::string& name, bool premultipliedAlpha) override;
    bool initWithFile(const std::string& name, const engine::Rect& rect, bool premultipliedAlpha) override;

    // --- operations added to HZSprite (slot order) ----------------------------------------------
    // After a picture went into the nine-slice child: loaded, `name` remembered, the content
    // size taken from the child (or the kept size), the child white and opaque.
    virtual void loadTextureAfter(const std::string& name);
    // The nine-slice child's gray state, then HZBase::setGrayEnabled.
    void setGrayEnabled(bool gray, bool recursive) override;

    // --- HZSprite ---------------------------------------------------------------------------------
    using HZSprite::loadSpriteTexture;
    void loadSpriteTexture(bool async) override;
    void loadLazySpriteTexture() override;
    // The view has no texture of its own: nothing to do.
    void asyncLoadCallback(engine::Texture2D* texture) override;
    // With keep content size on and a size kept, the size stays; the child follows either way.
    void setContentSize(const engine::Size& size) override;
    // A new view on the same file (or empty, or not loaded as this one), with the kept size,
    // opacity, colour, blend function, keep flag, cap insets and nine-slice switch, then
    // copyProperties and the children (autoreleased).
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;
    // Also the nine-slice child's, which draws the picture.
    void setGlobalZOrder(float globalZOrder) override;

    // --- nine-slice ---------------------------------------------------------------------------------
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const engine::Rect& capInsets);
    const engine::Rect& getCapInsets() const { return _capInsets; }
    void keepContentSize(bool keep) { _keepContentSize = keep; }
    bool isKeepContentSize() const { return _keepContentSize; }
    const engine::Size& getKeptContentSize() const { return _keptContentSize; }
    // Goes to the nine-slice child (and to the children it is remade into).
    void setBlendFunc(const engine::BlendFunc& blendFunc);
    const engine::BlendFunc& getBlendFunc() const;
    const std::string& getImageFileName() const { return _imageFileName; }
    engine::Scale9Sprite* getScale9Sprite() const { return _scale9Sprite.get(); }

protected:
    HZSpriteImageView() = default;

    std::vector<engine::Node*> ownProtectedParts() const override;
    // A fresh nine-slice child with the view's settings, in place of the current one.
    void initScale9Sprite();
    // A nine-slice child with the view's settings, not yet in the tree (autoreleased).
    engine::Scale9Sprite* makeScale9Sprite() const;
    // Loads `name` (a part of it when `rect` is given) into `target`; false when it cannot.
    bool loadInto(engine::Scale9Sprite* target, const std::string& name, const engine::Rect* rect,
                  bool premultipliedAlpha) const;
    // Stretches (nine-slice on) or scales (off) the child over the content size.
    void refreshScale9Sprite();

    std::string _imageFileName;
    engine::RefPtr<engine::Scale9Sprite> _scale9Sprite;
    bool _scale9Enabled = false;
    engine::Rect _capInsets;
    bool _keepContentSize = false;
    engine::Size _keptContentSize;
    engine::BlendFunc _childBlendFunc;
    bool _childBlendFuncSet = false;
};
