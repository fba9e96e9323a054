#pragma once

#include <string>

#include "engine/base/Autorelease.h"
#include "engine/renderer/Texture2D.h"
#include "framework/shader/HZSpriteShader.h"

// The factories every effect kind shares. `Self` befriends this template (its constructor is
// protected like every node's).
template <typename Self>
class HZSpriteShaderKind : public HZSpriteShader {
public:
    // Autoreleased; nullptr when the picture cannot be loaded or the program not built.
    static Self* create(const std::string& file) {
        return engine::autoreleaseIfInitialised(new Self(), [&](Self* s) { return s->initWithFile(file, true); });
    }
    // The whole texture; nullptr for a null texture or a program that cannot be built.
    static Self* createWithTexture(engine::Texture2D* texture) {
        return engine::autoreleaseIfInitialised(new Self(), [&](Self* s) { return s->initWithTexture(texture); });
    }

protected:
    HZSpriteShaderKind() = default;
};
