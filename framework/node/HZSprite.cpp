/*
 * Implements a sprite that remembers the name of its picture, can give up the texture and load it
 * again, and carries a second, protected group of children. A look change works out a file name,
 * stores it in _spriteFileName, clears _loaded and asks the texture cache, whose answer for a file
 * picture ends in asyncLoadCallback(). The counter _loadRequest ties a background answer to the
 * request it belongs to. Lifecycle, colour and drawing calls are passed on to the protected node
 * once it exists, before or after the engine's own handling depending on the event.
 */
#include "framework/node/HZSprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Autorelease.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "framework/platform/HZUtils.h"

using engine::Node;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;

// --- creation ----------------------------------------------------------------------------------------

namespace {

// Keeps what re-initialising a sprite on another picture resets.
struct SpriteLook {
    // Reads the values at construction, so it has to be built before the sprite is initialised
    // again; restore() then runs after that succeeded.
    explicit SpriteLook(const engine::Sprite* sprite)
        : anchor(sprite->getAnchorPoint()),
          color(sprite->getColor()),
          opacity(sprite->getOpacity()),
          flippedX(sprite->isFlippedX()),
          flippedY(sprite->isFlippedY()) {}
    void restore(engine::Sprite* sprite) const {
        sprite->setAnchorPoint(anchor);
        sprite->setColor(color);
        sprite->setOpacity(opacity);
        sprite->setFlippedX(flippedX);
        sprite->setFlippedY(flippedY);
    }
    Vec2 anchor;
    engine::Color3B color;
    uint8_t opacity;
    bool flippedX;
    bool flippedY;
};

}  // namespace

// The sprites come from `new HZSprite` inside the class: the constructor is protected.
HZSprite* HZSprite::create() {
    return autoreleaseIfInitialised(new HZSprite(), [](HZSprite* s) { return s->init(); });
}

HZSprite* HZSprite::create(const std::string& name, bool premultipliedAlpha) {
    return autoreleaseIfInitialised(new HZSprite(),
                                    [&](HZSprite* s) { return s->initWithFile(name, premultipliedAlpha); });
}

HZSprite* HZSprite::spriteWithFile(const std::string& name) {
    return create(name, true);
}

HZSprite* HZSprite::spriteWithoutLoad(const std::string& name) {
    return autoreleaseIfInitialised(new HZSprite(), [&](HZSprite* s) {
        // A missing or broken placeholder (the cache logged which and why) is no reason to
        // lose the sprite: it shows nothing until its own picture loads.
        if (!s->showPlaceholder() && !s->init()) return false;
        // _loaded starts out true in the class, so without this line the later loadSpriteTexture()
        // would return at once and the placeholder would stay.
        s->_loaded = false;
        s->_spriteFileName = name;
        return true;
    });
}

HZSprite* HZSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return autoreleaseIfInitialised(new HZSprite(), [&](HZSprite* s) { return s->initWithSpriteFrame(frame); });
}

HZSprite* HZSprite::createWithSpriteFrameName(const std::string& name) {
    return autoreleaseIfInitialised(new HZSprite(), [&](HZSprite* s) { return s->initWithSpriteFrameName(name); });
}

HZSprite* HZSprite::createWithSpriteFrame() {
    return autoreleaseIfInitialised(new HZSprite(), [](HZSprite* s) {
        if (!s->init()) return false;
        // Sends a later loadSpriteTexture(name, ...) down the sprite-frame branch instead of the
        // file branch.
        s->_madeFromFrame = true;
        return true;
    });
}

HZSprite* HZSprite::createWithTexture(Texture2D* texture, const std::string& name) {
    return autoreleaseIfInitialised(new HZSprite(), [&](HZSprite* s) {
        if (!s->initWithTexture(texture)) return false;
        if (!name.empty()) s->_spriteFileName = name;
        return true;
    });
}

HZSprite::HZSprite() {
    // updateDisplayedColor() and updateDisplayedOpacity() below check these flags before they tell
    // the protected node, so with both on, tint and fade reach it from the start.
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
}

HZSprite::~HZSprite() {
    // The protected node is reference counted and may outlive this sprite if something else holds
    // it, so it is detached from its owner before the owner goes away.
    if (_protectedNode) _protectedNode->detachOwner();
}

namespace {

engine::AlphaMode alphaMode(bool premultipliedAlpha) {
    return premultipliedAlpha ? engine::AlphaMode::Premultiplied : engine::AlphaMode::Straight;
}

}  // namespace

// --- initialising ------------------------------------------------------------------------------------

bool HZSprite::initWithFile(const std::string& filename) {
    // Goes through the virtual overload with the alpha flag, so a subclass that overrides that one
    // also handles this call.
    return initWithFile(filename, true);
}

bool HZSprite::initWithFile(const std::string& filename, const engine::Rect& rect) {
    return initWithFile(filename, rect, true);
}

bool HZSprite::initWithFile(const std::string& name, bool premultipliedAlpha) {
    // Name and flag are set before the load and stay set when it fails; the caller learns of the
    // failure from the return value.
    _spriteFileName = name;
    _loaded = true;
    // The qualified call picks the engine's overload that takes an alpha mode and bypasses the
    // overrides in this class.
    return engine::Sprite::initWithFile(name, alphaMode(premultipliedAlpha));
}

bool HZSprite::initWithFile(const std::string& name, const engine::Rect& rect, bool premultipliedAlpha) {
    _spriteFileName = name;
    _loaded = true;
    return engine::Sprite::initWithFile(name, rect, alphaMode(premultipliedAlpha));
}

bool HZSprite::initWithSpriteFrameName(const std::string& name) {
    _spriteFileName = name;
    return engine::Sprite::initWithSpriteFrameName(name);
}

bool HZSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    _loaded = true;
    _madeFromFrame = true;
    return engine::Sprite::initWithSpriteFrame(frame);
}

// --- loading -----------------------------------------------------------------------------------------

bool HZSprite::showPlaceholder() {
    // Calls the engine's version directly, because HZSprite::initWithFile() would overwrite the
    // remembered file name with the placeholder's and mark the sprite loaded.
    return engine::Sprite::initWithFile(kPlaceholderFileName);
}

void HZSprite::loadLazySpriteTexture() {
    // Without the placeholder picture the texture is still let go; the geometry stays.
    if (!showPlaceholder()) setTexture(nullptr);
    _loaded = false;
}

// A file sprite raises the request number and then loads now or in the background; a frame sprite
// looks its frame up by name at once, whatever `async` says.
void HZSprite::loadSpriteTexture(bool async) {
    if (_loaded) return;
    if (_madeFromFrame) {
        // Taken before the frame is initialised, since that resets these values; they are put back
        // only if the frame was found.
        const SpriteLook look(this);
        if (engine::Sprite::initWithSpriteFrameName(_spriteFileName)) look.restore(this);
        return;
    }
    // Set when the load is asked for, not when it is done, so a second call while a background
    // load is running does not start another one.
    _loaded = true;
    // Example: "a.png" is asked for as request 1, then "b.png" as request 2. When "a.png" arrives
    // late, 1 no longer equals 2 and it is dropped. A synchronous load raises the number too, so
    // it also overrules a background load still on its way.
    const uint32_t request = ++_loadRequest;
    if (!async) {
        asyncLoadCallback(TextureCache::getInstance()->addImage(_spriteFileName, _loadAlpha));
        return;
    }
    // Held until the texture arrives; an answer to an older request is dropped.
    RefPtr<HZSprite> self(this);
    TextureCache::getInstance()->addImageAsync(
        _spriteFileName,
        [self, request](Texture2D* texture) {
            if (self->_loadRequest == request) self->asyncLoadCallback(texture);
        },
        [self, request](const std::string&) {
            // A failed load passes null, which asyncLoadCallback() ignores, so the sprite goes on
            // showing what it showed.
            if (self->_loadRequest == request) self->asyncLoadCallback(nullptr);
        });
}

void HZSprite::loadSpriteTexture(const std::string& name, bool async, bool premultipliedAlpha) {
    _spriteFileName = name;
    // Needed because loadSpriteTexture(bool) returns at once for a loaded sprite, even when the
    // name has changed.
    _loaded = false;
    // Background loads are premultiplied; a straight-alpha request applies to a load made now.
    if (!async && !premultipliedAlpha) {
        // The virtual loadSpriteTexture(bool) has no parameter for the alpha mode, so it travels
        // in this member, where overrides can read it too. It must be set back right after the
        // call, or later loads would also use straight alpha.
        _loadAlpha = engine::AlphaMode::Straight;
        loadSpriteTexture(false);
        _loadAlpha = engine::AlphaMode::Premultiplied;
        return;
    }
    loadSpriteTexture(async);
}

void HZSprite::asyncLoadCallback(Texture2D* texture) {
    if (!texture) return;
    // initWithTexture() resets anchor, colour, opacity and flips, so they are saved first and
    // restored once the new texture is in.
    const SpriteLook look(this);
    if (initWithTexture(texture)) look.restore(this);
}

void HZSprite::unloadSpriteTexture() {
    if (!_loaded) return;
    // Makes the number of a background load still on its way out of date, so its texture cannot
    // replace the placeholder afterwards.
    ++_loadRequest;
    const Vec2 anchor = getAnchorPoint();
    const bool flippedX = isFlippedX();
    const bool flippedY = isFlippedY();
    // Virtual, so a subclass can show the placeholder in its own way. The anchor and flips are
    // read before it and written after it, because showing the placeholder initialises the sprite
    // again.
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
    setFlippedX(flippedX);
    setFlippedY(flippedY);
}

// The changed name becomes the remembered one: "pic.png" with "_s" leaves _spriteFileName as
// "pic_s.png", and loadSpriteTextureRemoveSuffix() starts from there. Just the first character of
// `suffix` is tested for "|".
void HZSprite::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) {
    if (!suffix.empty() && suffix[0] == '|') {
        if (!extra.empty()) loadSpriteTexture(extra, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    const std::string name = HZUtils::addFileSuffix(_spriteFileName, suffix, extra);
    // An equal name means the look is already the wanted one, so the picture is not loaded a
    // second time.
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void HZSprite::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    if (!suffix.empty() && suffix[0] == '|') {
        // After "|" the current name is that of an unrelated picture, from which the normal name
        // cannot be worked out, so the separately kept one is used.
        const std::string& normal = getNormalFileName();
        if (!normal.empty()) loadSpriteTexture(normal, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    const std::string name = HZUtils::removeFileSuffix(_spriteFileName, suffix);
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void HZSprite::setEnabled(bool enabled, bool recursive) {
    HZBase::setEnabled(enabled, recursive);
    const std::string& suffix = getDisabledSpriteSuffix();
    if (suffix.empty()) return;
    if (enabled) {
        // Both looks are loaded synchronously, so the picture has been switched by the time
        // setEnabled() returns.
        loadSpriteTextureRemoveSuffix(suffix, false);
    } else {
        loadSpriteTextureAddSuffix(suffix, getDisabledSpriteExtra(), false);
    }
}

// --- geometry ----------------------------------------------------------------------------------------

engine::Size HZSprite::getContentScaleSize() {
    const engine::Size& size = getContentSize();
    // Rotation plays no part, and a negative scale gives a negative size: 100 × 40 at scale (2,
    // -0.5) becomes 200 × -20.
    return engine::Size(size.width * getScaleX(), size.height * getScaleY());
}

engine::Rect HZSprite::getContentRectInNode() {
    const engine::Size& size = getContentSize();
    return engine::Rect(0.0f, 0.0f, size.width, size.height);
}

engine::Rect HZSprite::getContentRectInWorld() {
    // A turned sprite gives a box larger than itself: a 10 × 10 square at 45 degrees takes about
    // 14.1 × 14.1.
    return getNodeToWorldAffineTransform().apply(getContentRectInNode());
}

// --- cloning -----------------------------------------------------------------------------------------

void HZSprite::cloneChildrenInto(HZSprite* copy, bool copyBehaviour, bool clonePlainChildren) {
    cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
    // getProtectedNode() creates the node on first use, so the copy gets one here only when there
    // is something to put into it.
    if (_protectedNode && !_protectedNode->getChildren().empty()) {
        _protectedNode->cloneChildrenInto(copy->getProtectedNode(), copyBehaviour, clonePlainChildren,
                                          ownProtectedParts());
    }
}

Node* HZSprite::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZSprite* copy = create();
    if (!copy) return nullptr;
    // The copy takes the picture over from the frame shown now, without going back to the file, so
    // it works for sprites made from a bare texture as well.
    if (getTexture()) {
        // The frame keeps rectangle, rotation and trimming: an atlas picture stays itself.
        if (engine::SpriteFrame* frame = getSpriteFrame()) copy->engine::Sprite::setSpriteFrame(frame);
    }
    copy->_spriteFileName = _spriteFileName;
    copy->_madeFromFrame = _madeFromFrame;
    copy->_loaded = _loaded;
    if (_blendFuncSet) copy->setBlendFunc(_blendFunc);
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    copyProperties(this, copy, copyBehaviour);
    // After copyProperties: taking over the selected state shows a look, which sets both.
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneChildrenInto(copy, copyBehaviour, clonePlainChildren);
    return copy;
}

// --- protected node and lifecycle ----------------------------------------------------------------------

Node* HZSprite::getProtectedNode() {
    // The sprite may already be in a running scene when the node is first asked for, so the new
    // node is told whether the enter transition has finished.
    if (!_protectedNode) _protectedNode = HZProtectedNode::createJoining(this, _transitionFinished);
    return _protectedNode.get();
}

// Without a protected node the engine's own visit is enough. With one, the sprite takes over these
// steps so that both groups of children and its own picture are drawn in one pass.
void HZSprite::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_protectedNode) {
        engine::Sprite::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!_visible) return;
    // Must come before drawing, which uses the _modelViewTransform brought up to date here.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    // A second reference keeps the node alive to the end of the pass, even if the sprite lets go
    // of it meanwhile.
    RefPtr<HZProtectedNode> protectedNode = _protectedNode;
    // The sprite's own drawing is handed over as a callback, so that it can be placed between the
    // children. The callback captures local variables by reference and must not be kept beyond
    // this call.
    protectedNode->visitProtectedNode(_children, renderer, _modelViewTransform, flags,
                                      [&] { draw(renderer, _modelViewTransform, flags); });
}

void HZSprite::onEnter() {
    doOnEnter();
    engine::Sprite::onEnter();
    // On entering, the protected node follows the engine's part; onExit() mirrors this and lets it
    // leave first, so it is active only while its owner is.
    if (_protectedNode) _protectedNode->afterOwnerEnter();
}

void HZSprite::onEnterTransitionDidFinish() {
    engine::Sprite::onEnterTransitionDidFinish();
    if (_protectedNode) _protectedNode->afterOwnerEnterTransitionDidFinish();
}

void HZSprite::onExitTransitionDidStart() {
    // Runs ahead of the engine's part, the reverse of onEnterTransitionDidFinish().
    if (_protectedNode) _protectedNode->beforeOwnerExitTransitionDidStart();
    engine::Sprite::onExitTransitionDidStart();
}

void HZSprite::onExit() {
    doOnExit();
    if (_protectedNode) _protectedNode->beforeOwnerExit();
    engine::Sprite::onExit();
}

void HZSprite::cleanup() {
    engine::Sprite::cleanup();
    if (_protectedNode) _protectedNode->afterOwnerCleanup();
}

void HZSprite::updateDisplayedColor(const engine::Color3B& parentColor) {
    engine::Sprite::updateDisplayedColor(parentColor);
    // The hook gets no colour passed in, so the engine must have computed the sprite's displayed
    // colour first. With cascading off, the protected node is left alone, as ordinary children
    // would be.
    if (_protectedNode && _cascadeColorEnabled) _protectedNode->afterOwnerDisplayedColor();
}

void HZSprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    engine::Sprite::updateDisplayedOpacity(parentOpacity);
    if (_protectedNode && _cascadeOpacityEnabled) _protectedNode->afterOwnerDisplayedOpacity();
}

void HZSprite::setCascadeColorEnabled(bool enabled) {
    engine::Sprite::setCascadeColorEnabled(enabled);
    // Passed on for both on and off, unlike the colour updates, so that the protected node can
    // also react to cascading being switched off.
    if (_protectedNode) _protectedNode->afterOwnerCascadeColorEnabled(enabled);
}

void HZSprite::setCascadeOpacityEnabled(bool enabled) {
    engine::Sprite::setCascadeOpacityEnabled(enabled);
    if (_protectedNode) _protectedNode->afterOwnerCascadeOpacityEnabled(enabled);
}
