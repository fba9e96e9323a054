#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "Pack.h"

namespace assetgen {

// How many items each dress-up category has. Ornaments above 8 are the large group.
constexpr int kHatCount = 10;
constexpr int kOrnamentCount = 12;
constexpr int kTattooCount = 10;
constexpr int kClothCount = 10;
constexpr int kShoeCount = 10;
constexpr int kHairCount = 10;
constexpr int kIconSize = 140;

// Draws what the garments of the given numbers (0 for none) show in a dress slot, in the
// skeleton's world coordinates.
void drawGarment(cairo_t* cr, int cloth, int shoes, int hair, const std::string& slot);

// Board icons: "game/p003_game/icon/<category>NN.png".
void writeBoardIcon(Pack& pack, const std::string& path, const std::function<void(cairo_t*)>& draw);

}  // namespace assetgen
