/*
 * Creates the sprite over the given rectangle first and changes the texture's filter and wrap
 * parameters second, so a failed load returns before any texture is touched.
 */
#include "framework/widgets/HZSpriteTile.h"

#include "engine/base/Autorelease.h"
#include "engine/renderer/Texture2D.h"

namespace {

constexpr uint32_t kLinear = 0x2601;
constexpr uint32_t kRepeat = 0x2901;

}  // namespace

HZSpriteTile* HZSpriteTile::create(const std::string& file, const engine::Rect& rect) {
    return engine::autoreleaseIfInitialised(new HZSpriteTile(), [&](HZSpriteTile* s) {
        if (!s->initWithFile(file, rect, true)) return false;
        // Having no texture skips the parameter change but does not fail the creation.
        if (engine::Texture2D* texture = s->getTexture())
            texture->setTexParameters(engine::Texture2D::TexParams{kLinear, kLinear, kRepeat, kRepeat});
        return true;
    });
}
