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

// Board icons: "game/p003_game/icon/<category>NN.png".
void writeBoardIcon(Pack& pack, const std::string& path, const std::function<void(cairo_t*)>& draw);

}  // namespace assetgen
