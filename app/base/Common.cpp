/*
 * Owns the process-wide sound controller, estimates by sampling how much of an image is
 * transparent, and converts between scene numbers and names. Both conversions read the same map
 * and fall back to the letter-and-digits form for entries it lacks.
 */
#include "app/base/Common.h"

#include <cctype>
#include <map>

#include "app/config/ConfigDataTemplate.h"
#include "engine/renderer/Image.h"
#include "framework/platform/HZUtils.h"

namespace Common {

KSAudioControllerT<SoundTemplate> sound;

void loadCommonEffect() {
    // A copy: preloading asks the table again, which reuses its result buffer.
    std::vector<SoundTemplate*> rows = ConfigDataTemplate<SoundTemplate>::Lis("Common");
    for (const SoundTemplate* row : rows) sound.preloadOne(row->key);
}

float getImgBlankspace(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return 0.0f;
    int blank = 0;
    for (int y = 0; y < height; y += 5) {
        // Widened before multiplying, so the byte offset of a row in a large image does not
        // overflow int.
        const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; x += 5) {
            if (row[static_cast<size_t>(x) * 4 + 3] < 11) ++blank;
        }
    }
    // For a 12 x 12 image the samples lie at 0, 5 and 10 each way, 9 pixels, and the divisor is 3
    // x 3 = 9. The added 1 also keeps the divisor above zero for images under 5 pixels.
    return static_cast<float>(blank) / static_cast<float>((width / 5 + 1) * (height / 5 + 1));
}

float getImgBlankspace(const engine::Image* image) {
    // Without an alpha channel no pixel is transparent.
    if (!image || !image->hasAlpha()) return 0.0f;
    return getImgBlankspace(image->getData(), image->getWidth(), image->getHeight());
}

namespace {

const std::map<int, std::string>& gameNames() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static const std::map<int, std::string> names = {
        {kGameWelcome, "P001Welcome"},
        {kGameSelectPet, "P002SelectPet"},
        {kGameGrooming, "P003Game"},
        {kGameStory, "P004Story"},
    };
    return names;
}

}  // namespace

std::string getGameName(int number) {
    auto found = gameNames().find(number);
    if (found != gameNames().end()) return found->second;
    return HZUtils::stringAddInt("P", number, 3);
}

int getGameNumber(const std::string& name) {
    for (const auto& [number, known] : gameNames()) {
        if (known == name) return number;
    }
    int value = 0;
    // Reading stops at the first non-digit: "P012x" gives 0, 1, then 12. The cast is needed
    // because isdigit is undefined for negative char values.
    for (size_t i = 1; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        // Tested before the multiplication, so the largest result is 1000000009, which still fits
        // a 32-bit int.
        if (value > 100000000) break;  // more digits than any scene number has
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

}  // namespace Common
