#include "Grooming.h"

#include <cstdio>
#include <map>

namespace assetgen {

const char* toolName(int id) {
    static const char* names[kToolCount] = {
        "ball",        "bottle",   "brush",         "clipper",      "dryer",        "nailClipper",
        "nozzle",      "pencil",   "pipe",          "razor",        "scissors_all", "vail_nose",
        "woodenBrush", "vail_all", "scissors_body", "clipper_face", "scissors_ear", "vail_beardBubble",
    };
    return (id >= 0 && id < kToolCount) ? names[id] : "";
}

const std::vector<int>& toolSequence(int pet) {
    // Soap before the nozzle before the dryer; the bottle's mist before the scissors and clippers
    // that cut it away; foam before the beard bubble and the razor. The nail clipper (5) never
    // finishes, so no pet gets it.
    static const std::vector<int> sequences[6] = {
        {0, 6, 4, 10, 16},     // bath, then a trim of the long coat and the ears
        {1, 14, 15, 11, 7},    // mist, body and face trim, nose wipe, eye shadow
        {2, 12, 17, 9, 8},     // brush the spots, lather, bubble, shave, clean the ears
        {1, 14, 3, 16, 2},     // mist, body trim, clip the face, ears, brush
        {0, 6, 4, 1, 14, 16},  // bath, mist, body trim, ears
        {2, 13, 11, 0, 6, 4},  // the muddy one: brush, towel, nose, then a bath
    };
    return sequences[(pet < 1 || pet > 6) ? 0 : pet - 1];
}

std::string toolSequenceFile() {
    std::string out;
    for (int pet = 1; pet <= 6; ++pet) {
        const std::vector<int>& seq = toolSequence(pet);
        for (size_t i = 0; i < seq.size(); ++i) {
            if (i) out += ' ';
            out += std::to_string(seq[i]);
        }
        out += '\n';
    }
    return out;
}

std::string LayerImage::fileName(int pet) const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%s.png", pet, image.c_str());
    return buf;
}

std::string LayerImage::path(int pet) const {
    return "game/skeleton/dog/longhair/" + fileName(pet);
}

const std::vector<LayerImage>& petLayerImages(int pet) {
    using K = LayerKind;
    static const std::vector<LayerImage> lists[6] = {
        // 1: scissors_all (01-04) and scissors_ear (07-10).
        {{"01", "clean01", K::FaceHair},
         {"02", "clean03", K::LongHair},
         {"03", "clean05", K::LongHair},
         {"04", "clean07", K::LongHair},
         {"07", "clean12", K::EarHair},
         {"08", "clean11", K::EarHair},
         {"09", "clean13", K::EarHair},
         {"10", "clean14", K::EarHair}},
        // 2: mist, body hair (18 is a mesh), face hair, nose, eye shadow. No tail hair (06).
        {{"20", "clean02", K::Mist},
         {"21", "clean06", K::Mist},
         {"22", "clean04", K::Mist},
         {"23", "clean08", K::Mist},
         {"24", "clean25", K::Mist},
         {"27", "clean27", K::Mist, true, true},
         {"01", "clean01", K::FaceHair},
         {"02", "clean03", K::LongHair},
         {"03", "clean19", K::LongHair},
         {"04", "clean07", K::LongHair},
         {"05", "clean10", K::LongHair},
         {"17", "clean17", K::LongHair},
         {"18", "clean18", K::LongHair, true, false},
         {"12", "clean20", K::NoseDirt},
         {"41", "clean41", K::EyeShadow}},
        // 3: foam, beard bubble, face hair for the razor.
        {{"15", "clean22", K::Foam}, {"14", "clean21", K::BeardBubble}, {"01", "clean01", K::FaceHair}},
        // 4: mist (28 a mesh), body hair (17 a mesh), face hair, ear hair (09, 10 meshes).
        // No body or hind-leg mist (22, 23, 24): pet 4 stands on the welcome screen, which does
        // not hide those slots. No tail hair (06).
        {{"20", "clean02", K::Mist},
         {"21", "clean06", K::Mist},
         {"28", "clean28", K::Mist, true, true},
         {"02", "clean03", K::LongHair},
         {"03", "clean19", K::LongHair},
         {"04", "clean07", K::LongHair},
         {"05", "clean10", K::LongHair},
         {"17", "clean17", K::LongHair, true, false},
         {"18", "clean18", K::LongHair},
         {"01", "clean01", K::FaceHair},
         {"07", "clean12", K::EarHair},
         {"08", "clean11", K::EarHair},
         {"09", "clean13", K::EarHair, true, false},
         {"10", "clean14", K::EarHair, true, false}},
        // 5: mist (26 a mesh; no 20: no clipper cuts it; no 22, 23: see pet 4), body hair,
        // ear hair on 16 and 15 (meshes).
        {{"21", "clean06", K::Mist},
         {"24", "clean25", K::Mist},
         {"26", "clean26", K::Mist, true, true},
         {"02", "clean03", K::LongHair},
         {"03", "clean19", K::LongHair},
         {"04", "clean07", K::LongHair},
         {"05", "clean10", K::LongHair},
         {"06", "clean09", K::LongHair},
         {"17", "clean17", K::LongHair},
         {"07", "clean12", K::EarHair},
         {"08", "clean11", K::EarHair},
         {"09", "clean16", K::EarHair, true, false},
         {"10", "clean15", K::EarHair, true, false}},
        // 6: mud for the towel (01, 03, 04) and the nose.
        {{"01", "clean01", K::Mud},
         {"03", "clean05", K::Mud},
         {"04", "clean07", K::Mud},
         {"12", "clean20", K::NoseDirt}},
    };
    return lists[(pet < 1 || pet > 6) ? 0 : pet - 1];
}

Box layerBox(int pet, const std::string& slot) {
    static const std::map<std::string, Box> fixed = {
        {"clean01", {0, 362, 340, 200}},   {"clean02", {0, 470, 420, 320}},   {"clean03", {0, 196, 360, 320}},
        {"clean04", {0, 196, 330, 300}},   {"clean05", {0, 104, 270, 236}},   {"clean19", {0, 104, 270, 236}},
        {"clean06", {0, 104, 256, 226}},   {"clean07", {0, 96, 440, 204}},    {"clean08", {0, 96, 430, 196}},
        {"clean09", {168, 300, 190, 220}}, {"clean27", {168, 300, 180, 210}}, {"clean10", {0, 296, 300, 130}},
        {"clean17", {0, 136, 240, 170}},   {"clean18", {0, 602, 250, 130}},   {"clean20", {0, 404, 150, 110}},
        {"clean21", {0, 318, 230, 130}},   {"clean22", {0, 356, 340, 180}},   {"clean28", {0, 596, 340, 170}},
        {"clean41", {0, 490, 290, 96}},
    };
    auto it = fixed.find(slot);
    if (it != fixed.end()) return it->second;
    // Ear slots follow the pet's ear shape: 12, 13, 16, 25 on the viewer's left ear.
    int side = (slot == "clean12" || slot == "clean13" || slot == "clean16" || slot == "clean25") ? -1 : 1;
    Box ear = earBox(petLook(pet).ears, side);
    ear.w += 60;
    ear.h += 60;
    return ear;
}

const std::vector<std::string>& clothSlots() {
    static const std::vector<std::string> slots = {"dress02", "dress03", "dress04", "dress05", "dress10", "dress11",
                                                   "dress12", "dress13", "dress14", "dress15", "dress16", "dress17"};
    return slots;
}

const std::vector<std::string>& shoeSlots() {
    static const std::vector<std::string> slots = {"dress06", "dress07", "dress08", "dress09"};
    return slots;
}

Box dressBox(const std::string& slot) {
    static const std::map<std::string, Box> boxes = {
        {"dress01", {0, 580, 440, 250}},   {"dress02", {0, 190, 340, 320}},  {"dress03", {0, 290, 280, 120}},
        {"dress04", {-62, 140, 130, 170}}, {"dress05", {62, 140, 130, 170}}, {"dress06", {-62, 24, 136, 84}},
        {"dress07", {62, 24, 136, 84}},    {"dress08", {-160, 22, 144, 84}}, {"dress09", {160, 22, 144, 84}},
        {"dress10", {-140, 96, 160, 200}}, {"dress11", {140, 96, 160, 200}}, {"dress12", {0, 104, 400, 170}},
        {"dress13", {0, 236, 460, 380}},   {"dress14", {0, 262, 170, 120}},  {"dress15", {172, 300, 160, 180}},
        {"dress16", {0, 120, 330, 80}},    {"dress17", {0, 270, 320, 200}},
    };
    auto it = boxes.find(slot);
    return it == boxes.end() ? Box{0, 0, 16, 16} : it->second;
}

}  // namespace assetgen
