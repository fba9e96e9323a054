#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "framework/node/HZSprite.h"

// A sprite whose picture repeats across a texture rectangle larger than the image: the
// texture is switched to linear filtering and repeat wrapping on both axes. (The texture is
// shared through the cache, so every sprite of that picture then repeats; OpenGL ES 2 repeats
// only power-of-two sizes unless the driver lifts that limit.)
class HZSpriteTile : public HZSprite {
public:
    // Autoreleased; nullptr when the picture cannot be loaded.
    static HZSpriteTile* create(const std::string& file, const engine::Rect& rect);

protected:
    HZSpriteTile() = default;
};
