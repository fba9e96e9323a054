#pragma once

#include <string>

#include "framework/shader/HZSpriteShaderKind.h"

// The colour blend modes against the mask texture (setMaskTexture). Without a mask the
// program samples an unbound unit; give these kinds a mask before they are drawn.
//
// Hue, Saturation, Luminosity and Color leave a texel as it is (times the vertex colour)
// wherever the mask or the texel is fully transparent; the other three have no such shortcut.

#define HZ_SPRITE_SHADER_BLEND_KIND(Class)                                        \
    class Class : public HZSpriteShaderKind<Class> {                              \
    public:                                                                       \
        static const char* const kName;                                           \
        std::string getShaderFrag() const override;                               \
        std::string getShaderName() const override { return kName; }              \
                                                                                  \
    protected:                                                                    \
        Class() = default;                                                        \
        friend class HZSpriteShaderKind<Class>;                                   \
    }

HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderHue);         // "hue"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderSaturation);  // "saturation"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderLuminosity);  // "luminosity"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderColor);       // "color"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderScreen);      // "screen"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderMultiply);    // "multiply"
HZ_SPRITE_SHADER_BLEND_KIND(HZSpriteShaderOverlay);     // "overlay"

#undef HZ_SPRITE_SHADER_BLEND_KIND
