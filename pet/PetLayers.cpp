/*
 * Supplies the tables that tie a pet's layer pictures to skeleton slots, and measures how blank a
 * picture is. A list and a pet number give picture and slot pairs, and the pet number also
 * completes the file path. The two blank counts, one for a picture file and one for a render
 * target, share the same row sampler, so their fractions can be compared directly: the first
 * serves as the baseline and the second as the current state. Counts come back with zero samples
 * when nothing could be read.
 */
#include "pet/PetLayers.h"

#include <cstdio>

#include "engine/renderer/Image.h"
#include "engine/scene/nodes/RenderTexture.h"

const char* toolIdName(int toolId) {
    static const char* const names[kToolCount] = {
        "ball",        "bottle",   "brush",         "clipper",      "dryer",        "nailClipper",
        "nozzle",      "pencil",   "pipe",          "razor",        "scissors_all", "vail_nose",
        "woodenBrush", "vail_all", "scissors_body", "clipper_face", "scissors_ear", "vail_beardBubble",
    };
    return (toolId >= 0 && toolId < kToolCount) ? names[toolId] : "";
}

std::vector<LayerPair> layerPairs(LayerList list, int petIndex) {
    switch (list) {
        case LayerList::Mist:
            return {{"20.png", "clean02"}, {"21.png", "clean06"}, {"22.png", "clean04"}, {"23.png", "clean08"},
                    {"24.png", "clean25"}, {"26.png", "clean26"}, {"27.png", "clean27"}, {"28.png", "clean28"}};
        case LayerList::FaceHair:
            return {{"01.png", "clean01"}};
        case LayerList::AllHair:
            return {{"01.png", "clean01"}, {"02.png", "clean03"}, {"03.png", "clean05"}, {"04.png", "clean07"}};
        case LayerList::BodyHair: {
            // The chest picture moves to another slot by pet: pets 1 and 3 show 03.png in clean05,
            // the others in clean19. The picture name stays the same, so a baseline stored under
            // it serves either way.
            const char* s = (petIndex == 1 || petIndex == 3) ? "clean05" : "clean19";
            return {{"02.png", "clean03"}, {"03.png", s},         {"04.png", "clean07"}, {"05.png", "clean10"},
                    {"06.png", "clean09"}, {"17.png", "clean17"}, {"18.png", "clean18"}};
        }
        case LayerList::EarHair: {
            // Pet 5 uses slots clean16 and clean15 where the other pets use clean13 and clean14;
            // the pictures do not change.
            const bool five = petIndex == 5;
            return {{"07.png", "clean12"},
                    {"08.png", "clean11"},
                    {"09.png", five ? "clean16" : "clean13"},
                    {"10.png", five ? "clean15" : "clean14"}};
        }
        case LayerList::Wipe:
            return {{"01.png", "clean01"}, {"03.png", "clean05"}, {"04.png", "clean07"}};
        case LayerList::Nose:
            return {{"12.png", "clean20"}};
        case LayerList::Foam:
            return {{"15.png", "clean22"}};
        case LayerList::BeardBubble:
            return {{"14.png", "clean21"}};
        case LayerList::EyeShadow:
            return {{"41.png", "clean41"}};
    }
    // Reached for a value outside the enum; an empty list makes the callers' loops do nothing.
    return {};
}

std::string layerImagePath(int petIndex, const std::string& image) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", petIndex);
    return std::string(kLayerImageDir) + number + image;
}

std::vector<MeshImage> meshImages(int petIndex) {
    switch (petIndex) {
        case 2:
            return {{"0218.png", false}, {"0227.png", true}};
        case 4:
            return {{"0409.png", false}, {"0410.png", false}, {"0417.png", false}, {"0428.png", true}};
        case 5:
            return {{"0509.png", false}, {"0510.png", false}, {"0526.png", true}};
        default:
            return {};
    }
}

namespace {

// Samples one row of RGBA pixels (`width` of them) at x = 0, step, 2·step, …
void countRow(const uint8_t* row, int width, BlankCount* count) {
    for (int x = 0; x < width; x += kBlankSampleStep) {
        ++count->samples;
        // Alpha is the fourth byte of a pixel. A row 12 pixels wide gives three samples, at x = 0,
        // 5 and 10.
        if (row[static_cast<size_t>(x) * 4 + 3] <= kBlankAlphaLimit) ++count->blank;
    }
}

}  // namespace

BlankCount countBlankSamples(const engine::Image* image) {
    BlankCount count;
    if (!image || !image->hasAlpha() || image->getWidth() <= 0 || image->getHeight() <= 0) return count;
    const int w = image->getWidth(), h = image->getHeight();
    // The data must hold four bytes for each pixel, since the loop below indexes rows on that
    // assumption. A shorter buffer yields zero samples instead of a partial count.
    if (image->getDataLen() < static_cast<size_t>(w) * h * 4) return count;
    for (int y = 0; y < h; y += kBlankSampleStep) {
        countRow(image->getData() + static_cast<size_t>(y) * w * 4, w, &count);
    }
    return count;
}

BlankCount countBlankSamples(engine::RenderTexture* target) {
    BlankCount count;
    if (!target) return count;
    std::vector<uint8_t> rows;
    if (!target->readRows(kBlankSampleStep, &rows)) return count;
    const int w = target->getPixelsWide();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // The rows arrive already thinned to one in kBlankSampleStep and packed together, so the loop
    // advances by one row, not by five. A trailing incomplete row is ignored.
    for (size_t offset = 0; offset + rowBytes <= rows.size(); offset += rowBytes) {
        countRow(rows.data() + offset, w, &count);
    }
    return count;
}
