#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
}
class HZBase;

// One entry of a scroll list: an interactive node (retained) and its size along and across the
// list, in the list's unscaled units.
class HZScrollItem : public engine::Ref {
public:
    // Autoreleased; nullptr without a base.
    static HZScrollItem* create(HZBase* base, float width, float height);
    // For each file an HZSprite loaded with premultiplied alpha, tagged with its index, placed
    // at (x, y) and scaled by `scale`, as an item of its scaled size. Files that cannot be
    // loaded are left out (the indices of the others stay those of their files).
    static std::vector<engine::RefPtr<HZScrollItem>> create(const std::vector<std::string>& files, float x, float y,
                                                            float scale);

    HZBase* getContentBase() const { return _base; }
    engine::Node* getContentNode() const { return _node.get(); }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    void setWidth(float width) { _width = width; }
    void setHeight(float height) { _height = height; }

private:
    HZScrollItem() = default;

    engine::RefPtr<engine::Node> _node;
    HZBase* _base = nullptr;  // the mixin of _node
    float _width = 0.0f;
    float _height = 0.0f;
};
