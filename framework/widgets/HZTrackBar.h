#pragma once

#include <string>

#include "framework/node/HZLayer.h"

class HZSprite;

// The row of page dots under a paged list: one dot per page (HZSprite children at z 0 tagged
// with their index), the current page's dot hidden and a highlight (z 1) shown in its place.
// Positioned by its centre (anchor (0.5, 0.5)).
class HZTrackBar : public HZLayer {
public:
    // Autoreleased; nullptr when init fails.
    static HZTrackBar* create();

    // Stores the images, the scale of every dot and the gap between dots, and rebuilds.
    void setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale = 1.0f,
                       float spacing = 0.0f);
    // Ignored unless n > 0; rebuilds, then highlights dot 1 (with a single dot, none).
    void setCount(int n);
    int getCount() const { return _count; }
    int getSelectedIndex() const { return _selectedIndex; }
    // Ignored unless 0 <= i < count: shows the previous dot again, puts the highlight over dot i
    // and hides that dot.
    void setSelectIndex(int i);
    HZSprite* getSelectedSprite() const { return _selectedSprite; }
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getSelectedFile() const { return _selectedFile; }
    float getSpriteScale() const { return _spriteScale; }
    float getSpacing() const { return _spacing; }

    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;

protected:
    HZTrackBar() = default;

private:
    void rebuild();

    int _selectedIndex = -1;
    int _count = 0;
    std::string _normalFile;
    std::string _selectedFile;
    float _spriteScale = 1.0f;
    float _spacing = 0.0f;
    HZSprite* _selectedSprite = nullptr;  // a child while set
};
