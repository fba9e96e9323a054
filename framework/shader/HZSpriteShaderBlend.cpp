/*
 * Defines the name and fragment source of each mask blend kind through one macro; the drawing
 * itself is inherited.
 */
#include "framework/shader/HZSpriteShaderBlend.h"

#include "framework/shader/HZSpriteShaderSources.h"

// The name is also the program cache key, so it must differ from that of every other effect;
// source names a constant inside hzshader.
#define HZ_SPRITE_SHADER_BLEND_DEFINE(Class, name, source)                 \
    const char* const Class::kName = name;                                 \
    std::string Class::getShaderFrag() const { return hzshader::source; }

HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderHue, "hue", kHueFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderSaturation, "saturation", kSaturationFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderLuminosity, "luminosity", kLuminosityFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderColor, "color", kColorFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderScreen, "screen", kScreenFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderMultiply, "multiply", kMultiplyFrag)
HZ_SPRITE_SHADER_BLEND_DEFINE(HZSpriteShaderOverlay, "overlay", kOverlayFrag)
