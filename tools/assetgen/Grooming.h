#pragma once

#include <string>
#include <vector>

#include "DogModel.h"

namespace assetgen {

// The grooming tools, numbered as the game numbers them; the name is the tool sprite's name.
constexpr int kToolCount = 18;
const char* toolName(int toolId);

// The tools of each pet in playing order (the lines of game/PetClearTool.txt).
const std::vector<int>& toolSequence(int pet);
std::string toolSequenceFile();

// What a layer image shows; decides how it is drawn.
enum class LayerKind { FaceHair, LongHair, EarHair, Mud, NoseDirt, BeardBubble, Foam, Mist, EyeShadow };

// One layer image of a pet: game/skeleton/dog/longhair/<pet><image>.png shown in `slot`.
struct LayerImage {
    std::string image;  // the bare name, "03"
    std::string slot;
    LayerKind kind;
    bool mesh = false;                    // a mesh attachment on an atlas page of its own
    bool startsEmpty = false;             // the game registers an empty stand-in for it
    std::string fileName(int pet) const;  // "0203.png"
    std::string path(int pet) const;      // "game/skeleton/dog/longhair/0203.png"
};

// The layer images each pet has, in a fixed order. Images a pet's tools never touch are left
// out, and a few more on purpose (a missing image only drops its slot from the tool).
const std::vector<LayerImage>& petLayerImages(int pet);

// Where the picture of a layer slot sits on the given pet.
Box layerBox(int pet, const std::string& slot);

// Dress slots: hair, the twelve clothes slots, the four shoe slots, and their boxes.
const std::vector<std::string>& clothSlots();
const std::vector<std::string>& shoeSlots();
Box dressBox(const std::string& slot);

}  // namespace assetgen
