/*
 * Shows a picture through a nine-slice child in the protected node instead of through the view's
 * own texture. A load fills a child with loadInto(), then loadTextureAfter() records the names and
 * sets the content size, and refreshScale9Sprite() fits the child to that size. Settings such as
 * cap insets, blend function and the gray state are kept on the view as well as the child, because
 * loading a new picture replaces the child. _keptContentSize decides whether a new picture may
 * change the view's size.
 */
#include "framework/node/HZSpriteImageView.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteFrame.h"

using engine::Node;
using engine::Rect;
using engine::Scale9Sprite;
using engine::Size;

namespace {

bool isZero(const Size& size) {
    // Both sides must be zero: 0 × 50 counts as a size that was set.
    return size.width == 0.0f && size.height == 0.0f;
}

}  // namespace

HZSpriteImageView* HZSpriteImageView::create() {
    auto* view = new HZSpriteImageView();
    if (!view->init()) {
        // Gives back the reference from `new`; on success autorelease() takes that reference over
        // instead.
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

HZSpriteImageView* HZSpriteImageView::create(const std::string& name, bool premultipliedAlpha) {
    auto* view = new HZSpriteImageView();
    if (!view->initWithFile(name, premultipliedAlpha)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool HZSpriteImageView::init() {
    if (!HZSprite::init()) return false;
    // Comes before the cascade setters, which pass their value on to the protected node that is
    // created here.
    initScale9Sprite();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool HZSpriteImageView::initWithFile(const std::string& name, bool premultipliedAlpha) {
    // Builds the child that loadInto() fills; if no child could be made, loadInto() gets null and
    // returns false.
    if (!init()) return false;
    if (!loadInto(_scale9Sprite.get(), name, nullptr, premultipliedAlpha)) return false;
    loadTextureAfter(name);
    return true;
}

bool HZSpriteImageView::initWithFile(const std::string& name, const Rect& rect, bool premultipliedAlpha) {
    if (!init()) return false;
    if (!loadInto(_scale9Sprite.get(), name, &rect, premultipliedAlpha)) return false;
    loadTextureAfter(name);
    return true;
}

// --- the nine-slice child ------------------------------------------------------------------------

Scale9Sprite* HZSpriteImageView::makeScale9Sprite() const {
    Scale9Sprite* child = Scale9Sprite::create();
    if (!child) return nullptr;
    child->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // The settings come from the view's fields, so a child made after a setter was called behaves
    // like the one it replaces.
    child->setScale9Enabled(_scale9Enabled);
    child->setCapInsets(_capInsets);
    child->setCascadeColorEnabled(true);
    child->setCascadeOpacityEnabled(true);
    // What the view was told stays true for the children it is remade into.
    child->setState(isGrayEnabled() ? Scale9Sprite::State::Gray : Scale9Sprite::State::Normal);
    if (_childBlendFuncSet) child->setBlendFunc(_childBlendFunc);
    child->setGlobalZOrder(getGlobalZOrder());
    return child;
}

void HZSpriteImageView::initScale9Sprite() {
    Scale9Sprite* child = makeScale9Sprite();
    // Checked before the old child is removed, so a failure leaves the view as it was.
    if (!child) return;
    Node* holder = getProtectedNode();
    if (_scale9Sprite) holder->removeChild(_scale9Sprite.get(), true);
    _scale9Sprite = child;
    holder->addChild(child);
}

bool HZSpriteImageView::loadInto(Scale9Sprite* target, const std::string& name, const Rect* rect,
                                 bool premultipliedAlpha) const {
    // Covers a child that could not be made, so callers can pass the result of makeScale9Sprite()
    // on unchecked.
    if (!target || name.empty()) return false;
    const engine::AlphaMode alpha = premultipliedAlpha ? engine::AlphaMode::Premultiplied : engine::AlphaMode::Straight;
    bool loaded;
    if (rect) {
        // The whole file is loaded into the cache, and the frame then picks `rect` out of it.
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name, alpha);
        loaded =
            texture && target->initWithSpriteFrame(engine::SpriteFrame::createWithTexture(texture, *rect), _capInsets);
    } else {
        loaded = target->initWithFile(name, _capInsets, alpha);
    }
    // Initialising puts the anchor back in the centre.
    target->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return loaded;
}

void HZSpriteImageView::loadTextureAfter(const std::string& name) {
    _loaded = true;
    _spriteFileName = name;
    _imageFileName = name;
    if (!_scale9Sprite) return;
    // With keeping on and 100 × 40 kept, a 64 × 64 picture leaves the view at 100 × 40; with
    // keeping off the view becomes 64 × 64. The call is needed even when the size stays, because
    // it also fits the new child to the view.
    setContentSize(_keepContentSize && !isZero(_keptContentSize) ? _keptContentSize : _scale9Sprite->getContentSize());
    // The child itself stays neutral, so tint and opacity come from the view by cascading and are
    // not applied twice.
    _scale9Sprite->setColor(engine::Color3B::white());
    _scale9Sprite->setOpacity(255);
}

void HZSpriteImageView::refreshScale9Sprite() {
    // setContentSize() can be called before there is a child.
    if (!_scale9Sprite) return;
    const Size& size = getContentSize();
    if (_scale9Enabled) {
        // Clears the scale that the other mode may have left behind; otherwise the child would be
        // stretched and scaled at once.
        _scale9Sprite->setScale(1.0f);
        _scale9Sprite->setContentSize(size);
        return;
    }
    const Size picture = _scale9Sprite->getOriginalSize();
    // Undoes an earlier nine-slice stretch, so that the scale is worked out from the picture's
    // true size.
    _scale9Sprite->setContentSize(picture);
    if (picture.width != 0.0f && picture.height != 0.0f) {
        // A 50 × 20 picture in a 100 × 60 view gets the scale (2, 3). An empty picture is skipped,
        // as it would mean dividing by zero.
        _scale9Sprite->setScale(size.width / picture.width, size.height / picture.height);
    }
}

std::vector<Node*> HZSpriteImageView::ownProtectedParts() const {
    // The copy builds this child itself; if it were not listed here, cloneChildrenInto() would add
    // a second one. The entry is null when the view has no child.
    return {_scale9Sprite.get()};
}

// --- loading -----------------------------------------------------------------------------------------

void HZSpriteImageView::loadSpriteTexture(bool /*async*/) {
    if (_loaded) return;
    // A new child, put in place only once the picture is in it.
    engine::RefPtr<Scale9Sprite> child(makeScale9Sprite());
    // On failure the new child is dropped and _loaded stays false, so a later call tries again.
    // The alpha mode comes from _loadAlpha, which the overload with a name sets around this call.
    if (!loadInto(child.get(), _spriteFileName, nullptr, _loadAlpha == engine::AlphaMode::Premultiplied)) return;
    Node* holder = getProtectedNode();
    // The old child is taken out while _scale9Sprite still points to it.
    if (_scale9Sprite) holder->removeChild(_scale9Sprite.get(), true);
    _scale9Sprite = child;
    holder->addChild(child.get());
    loadTextureAfter(_spriteFileName);
}

void HZSpriteImageView::loadLazySpriteTexture() {
    // Cleared first, so the view counts as not loaded even when the placeholder cannot be shown.
    _loaded = false;
    if (!_scale9Sprite || !loadInto(_scale9Sprite.get(), kPlaceholderFileName, nullptr, true)) return;
    // The placeholder's size is shown, but never kept: the real picture decides that.
    if (!(_keepContentSize && !isZero(_keptContentSize))) {
        // Goes past the override, which would store the placeholder's size in _keptContentSize;
        // that is why the child has to be fitted separately below.
        engine::Sprite::setContentSize(_scale9Sprite->getContentSize());
    }
    refreshScale9Sprite();
}

// The inherited version would put the texture on the view itself, beside the child that already
// draws the picture.
void HZSpriteImageView::asyncLoadCallback(engine::Texture2D* /*texture*/) {}

// --- properties --------------------------------------------------------------------------------------

void HZSpriteImageView::setContentSize(const Size& size) {
    // With keeping on and nothing kept, 100 × 40 is taken and a following 200 × 80 is ignored.
    // With keeping off each size is recorded, so switching it on later holds the latest one.
    if (!_keepContentSize || isZero(_keptContentSize)) {
        _keptContentSize = size;
        engine::Sprite::setContentSize(size);
    }
    refreshScale9Sprite();
}

void HZSpriteImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    if (_scale9Sprite) _scale9Sprite->setScale9Enabled(enabled);
    // The two modes fit the child differently, so a switch needs a new fit at the same size.
    refreshScale9Sprite();
}

void HZSpriteImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_scale9Sprite) _scale9Sprite->setCapInsets(capInsets);
}

void HZSpriteImageView::setBlendFunc(const engine::BlendFunc& blendFunc) {
    _childBlendFunc = blendFunc;
    // Tells makeScale9Sprite() and clone() that a blend function was chosen; until then a child
    // keeps its own.
    _childBlendFuncSet = true;
    if (_scale9Sprite) _scale9Sprite->setBlendFunc(blendFunc);
}

const engine::BlendFunc& HZSpriteImageView::getBlendFunc() const {
    return _scale9Sprite ? _scale9Sprite->getBlendFunc() : _childBlendFunc;
}

void HZSpriteImageView::setGrayEnabled(bool gray, bool recursive) {
    // Changes just the current child; children made later take their state from isGrayEnabled() in
    // makeScale9Sprite().
    if (_scale9Sprite) _scale9Sprite->setState(gray ? Scale9Sprite::State::Gray : Scale9Sprite::State::Normal);
    HZSprite::setGrayEnabled(gray, recursive);
}

void HZSpriteImageView::setGlobalZOrder(float globalZOrder) {
    HZSprite::setGlobalZOrder(globalZOrder);
    if (_scale9Sprite) _scale9Sprite->setGlobalZOrder(globalZOrder);
}

// --- cloning -----------------------------------------------------------------------------------------

Node* HZSpriteImageView::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZSpriteImageView* copy = nullptr;
    if (_spriteFileName.empty()) {
        copy = create();
    } else if (_loaded) {
        // Loads the file anew by name, so the result is null when it can no longer be loaded.
        copy = create(_spriteFileName, true);
    } else {
        copy = create();
        if (copy) {
            copy->_spriteFileName = _spriteFileName;
            copy->_imageFileName = _imageFileName;
            // create() leaves _loaded true; this call clears it and shows the placeholder, so the
            // copy can load the remembered file later.
            copy->loadLazySpriteTexture();
        }
    }
    if (!copy) return nullptr;
    // Must come before keepContentSize(): a loaded copy already keeps its picture's size, say 64 ×
    // 64, and with keeping on a 100 × 40 set here would be ignored. A zero size is passed on only
    // for a view without a file, so it cannot collapse a picture.
    if (!isZero(_keptContentSize) || _spriteFileName.empty()) copy->setContentSize(_keptContentSize);
    if (_childBlendFuncSet) copy->setBlendFunc(_childBlendFunc);
    copy->keepContentSize(_keepContentSize);
    copy->setCapInsets(_capInsets);
    copy->setScale9Enabled(_scale9Enabled);
    copyProperties(this, copy, copyBehaviour);
    // After copyProperties: taking over the selected state shows a look, which sets both.
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneChildrenInto(copy, copyBehaviour, clonePlainChildren);
    return copy;
}
