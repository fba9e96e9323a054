/*
 * Keeps one row of children in step with the stored images, count, scale and gap. Changes to the
 * images or the count go through rebuild(), which discards the whole row and lays it out again
 * with the highlight hidden. A call to setSelectIndex() must follow to bring the highlight up, as
 * setCount() and clone() do.
 */
#include "framework/widgets/HZTrackBar.h"

#include "engine/base/Autorelease.h"
#include "framework/node/HZSprite.h"

using engine::Node;

HZTrackBar* HZTrackBar::create() {
    return engine::autoreleaseIfInitialised(new HZTrackBar(), [](HZTrackBar* bar) {
        if (!bar->init()) return false;
        bar->setIgnoreAnchorPointForPosition(false);
        bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        return true;
    });
}

void HZTrackBar::setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale,
                               float spacing) {
    _normalFile = normalFile;
    _selectedFile = selectedFile;
    _spriteScale = scale;
    _spacing = spacing;
    rebuild();
}

void HZTrackBar::setCount(int n) {
    if (n <= 0) return;
    _count = n;
    rebuild();
    setSelectIndex(1);
}

void HZTrackBar::setSelectIndex(int i) {
    if (i < 0 || i >= _count) return;
    // Before the images are set there are no dots and no highlight to move.
    if (_selectedIndex >= 0) {
        if (Node* previous = getChildByTag(_selectedIndex); previous && previous != _selectedSprite) {
            previous->setVisible(true);
        }
    }
    Node* dot = getChildByTag(i);
    // Both sprites use a bottom-left anchor, so copying the position lines the highlight up with
    // the dot it replaces.
    if (_selectedSprite && dot && dot != _selectedSprite) {
        _selectedSprite->setPosition(dot->getPosition());
        _selectedSprite->setVisible(true);
        dot->setVisible(false);
    }
    // The index is stored even when no dot was found, so it can be set before the images are.
    _selectedIndex = i;
}

void HZTrackBar::rebuild() {
    removeAllChildrenWithCleanup(true);
    // The pointer does not own the highlight, so it must not outlive the removal of the children.
    _selectedSprite = nullptr;
    if (_count <= 0 || _normalFile.empty()) return;
    HZSprite* highlight = HZSprite::create(_selectedFile, true);
    if (!highlight) return;
    highlight->setScale(_spriteScale);
    highlight->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    highlight->setVisible(false);
    // Tag -1 keeps the highlight apart from the dots, whose tags start at 0.
    addChild(highlight, 1, -1);
    _selectedSprite = highlight;
    const engine::Size box = highlight->getBoundingBox().size;
    // Gaps lie only between dots: with 3 dots, a scaled highlight width of 10 and spacing 4, the
    // width is 38 and the dots start at 0, 14 and 28. The step comes from the highlight's width,
    // not the dot's own.
    setContentSize(engine::Size(box.width * _count + (_count - 1) * _spacing, box.height));
    float x = 0.0f;
    for (int i = 0; i < _count; ++i) {
        HZSprite* dot = HZSprite::create(_normalFile, true);
        if (!dot) break;
        dot->setScale(_spriteScale);
        dot->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        dot->setPosition(engine::Vec2(x, 0.0f));
        addChild(dot, 0, i);
        x += box.width + _spacing;
    }
}

Node* HZTrackBar::clone(bool copyBehaviour, bool /*clonePlainChildren*/) {
    HZTrackBar* copy = create();
    if (!copy) return nullptr;
    copyProperties(this, copy, copyBehaviour);
    copy->_normalFile = _normalFile;
    copy->_selectedFile = _selectedFile;
    copy->_spriteScale = _spriteScale;
    copy->_spacing = _spacing;
    // Assigned directly because setCount() would rebuild and select dot 1; here a single rebuild
    // follows once all fields are in place.
    copy->_count = _count;
    copy->rebuild();
    copy->setSelectIndex(_selectedIndex);
    return copy;
}
