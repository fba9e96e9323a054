#pragma once

namespace engine {

// Numbered as layout files store them: 0 left/top, 1 centre, 2 right/bottom.
enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

}  // namespace engine
