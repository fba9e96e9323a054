#pragma once

#include <string>
#include <vector>

namespace engine {
class Image;
class RenderTexture;
}  // namespace engine

// The grooming tools by number; the name of each is the layout name of its sprite.
enum ToolId {
    kToolBall = 0,
    kToolBottle = 1,
    kToolBrush = 2,
    kToolClipper = 3,
    kToolDryer = 4,
    kToolNailClipper = 5,
    kToolNozzle = 6,
    kToolPencil = 7,
    kToolPipe = 8,
    kToolRazor = 9,
    kToolScissorsAll = 10,
    kToolVailNose = 11,
    kToolWoodenBrush = 12,
    kToolVailAll = 13,
    kToolScissorsBody = 14,
    kToolClipperFace = 15,
    kToolScissorsEar = 16,
    kToolVailBeardBubble = 17,
    kToolCount = 18
};
// "ball" … "vail_beardBubble"; "" outside 0 … 17.
const char* toolIdName(int toolId);

// One layer image of a pet and the skeleton slot it is shown in. `image` is the bare name
// ("01.png"); the file is kLayerImageDir + the pet as two digits + image.
struct LayerPair {
    std::string image;
    std::string slot;
};

enum class LayerList { Mist, FaceHair, AllHair, BodyHair, EarHair, Wipe, Nose, Foam, BeardBubble, EyeShadow };

inline constexpr const char* kLayerImageDir = "game/skeleton/dog/longhair/";

// The pairs of a list for a pet, in order (the body and ear lists depend on the pet).
std::vector<LayerPair> layerPairs(LayerList list, int petIndex);
// kLayerImageDir + petIndex as two digits + image ("game/skeleton/dog/longhair/0301.png").
std::string layerImagePath(int petIndex, const std::string& image);

// Mesh-attachment images of a pet: render textures stand in for them, registered under their
// full path before the skeleton is loaded. Names include the pet number ("0218.png").
struct MeshImage {
    std::string name;
    bool startsEmpty = false;
};
// Full images first, in order, then the one that starts empty.
std::vector<MeshImage> meshImages(int petIndex);

// --- blank fraction ---------------------------------------------------------------------------------
// Samples are the pixels at x = 0, 5, 10, … below the width and y = 0, 5, 10, … below the
// height; a sample is blank when its alpha is 10 or less. The fraction divides the blank samples
// by the samples taken, so a fully transparent picture of any size measures 1.
inline constexpr int kBlankSampleStep = 5;
inline constexpr int kBlankAlphaLimit = 10;

struct BlankCount {
    int blank = 0;
    int samples = 0;
    double fraction() const { return samples > 0 ? static_cast<double>(blank) / samples : 0.0; }
};
// Of an RGBA picture (rows from the top). Nothing for a picture without an alpha channel.
BlankCount countBlankSamples(const engine::Image* image);
// Of a render target whose content is stored upside down (as the pet's layer targets are, so that
// they can serve as textures): the picture's row y is the target's row y counted from the bottom.
// Only the sampled rows are read back. Nothing when the pixels cannot be read.
BlankCount countBlankSamples(engine::RenderTexture* target);
