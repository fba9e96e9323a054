#pragma once

#include <string>

#include "app/config/SoundTemplate.h"
#include "components/audio/KSAudioControllerT.h"

namespace engine {
class Image;
}

// The scene identities.
enum GameNumber : int {
    kGameWelcome = 1,
    kGameSelectPet = 2,
    kGameGrooming = 3,
    kGameStory = 4,
};

// Helpers shared by the scenes, the pet and the shell.
namespace Common {

// The one audio controller of the process, over the sound table.
extern KSAudioControllerT<SoundTemplate> sound;

// Preloads every sound of the table's "Common" group, in key order.
void loadCommonEffect();

// The share of sampled pixels (every 5th column and row) of an RGBA image whose alpha is
// below 11, divided by (width / 5 + 1) × (height / 5 + 1). 0 for a null or empty image.
float getImgBlankspace(const engine::Image* image);
// The same over raw RGBA bytes, rows of `width` pixels one after another.
float getImgBlankspace(const unsigned char* rgba, int width, int height);

// "P001Welcome" … "P004Story" for 1 … 4; "P" + the number with at least three digits for any
// other number (7 gives "P007").
std::string getGameName(int number);
// The number of a name of the table; otherwise the decimal digits after the name's first
// character (0 when there are none).
int getGameNumber(const std::string& name);

}  // namespace Common
