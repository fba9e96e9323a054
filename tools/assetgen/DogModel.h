#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Draw.h"

namespace assetgen {

// The dog skeleton shared by all six pets. World coordinates are the skeleton's setup pose:
// y up, the root between the feet, about 520 wide and 660 tall.

// A picture's place in the world: centre and size. Attachments sit at the centre.
struct Box {
    double cx = 0, cy = 0, w = 0, h = 0;
    double left() const { return cx - w / 2; }
    double top() const { return cy + h / 2; }
};

enum class EarStyle { Floppy, Pointy, Long, Round, Folded, Tall };

// How one pet looks: fur, markings, ears, the colour of its long hair.
struct PetLook {
    int number = 1;
    const char* name = "";
    Rgb fur, light, dark, ear, earInner, hair, blush;
    EarStyle ears = EarStyle::Floppy;
};
const PetLook& petLook(int pet);  // 1 to 6

struct BoneDef {
    const char* name;
    const char* parent;  // nullptr for the root
    double x, y;         // world position in the setup pose
};
const std::vector<BoneDef>& dogBones();
const BoneDef* findDogBone(const std::string& name);

// Slots in draw order, back to front.
struct SlotDef {
    std::string name;
    std::string bone;
};
const std::vector<SlotDef>& dogSlots();

// Parts of the body, for clipping clothes and fur to them. `side` is -1 (pet's right, the
// viewer's left) or +1.
void headPath(cairo_t* cr);
void bodyPath(cairo_t* cr);
void frontLegPath(cairo_t* cr, int side);
void backLegPath(cairo_t* cr, int side);
void tailPath(cairo_t* cr);
void earPath(cairo_t* cr, EarStyle style, int side);
Box earBox(EarStyle style, int side);
// The box around whatever `path` draws, grown by `margin` and rounded out to whole pixels.
Box boxAround(void (*path)(cairo_t*, const void*), const void* arg, double margin);
// Ears that stand up are drawn behind the head, hanging ones in front of it.
bool earsInFront(EarStyle style);

// A closed outline around a centre line whose width varies along it.
void tubePath(cairo_t* cr, const std::vector<Pt>& centre, const std::vector<double>& widths);

// The body parts of a pet, drawn in world coordinates.
void drawHead(cairo_t* cr, const PetLook& pet);  // the face picture: head without eyes, nose, mouth
void drawBody(cairo_t* cr, const PetLook& pet);
void drawFrontLeg(cairo_t* cr, const PetLook& pet, int side);
void drawBackLeg(cairo_t* cr, const PetLook& pet, int side);
void drawTail(cairo_t* cr, const PetLook& pet);
void drawEar(cairo_t* cr, const PetLook& pet, int side);

enum class EyeLook { Open, Closed, Happy, Sad };
enum class MouthLook { Smile, Open, Tongue, Sad };
void drawEye(cairo_t* cr, EyeLook look, int side);
void drawNose(cairo_t* cr);
void drawMouth(cairo_t* cr, MouthLook look);

// Boxes of the standard parts: the part's outline with room for the ink line.
Box headBox();
Box bodyBox();
Box tailBox();
Box noseBox();
Box mouthBox();
Box frontLegBox(int side);
Box backLegBox(int side);
Box eyeBox(int side);

// Where a picture of `box` is drawn: a new picture with the world view set.
struct PartPic {
    explicit PartPic(const Box& box);
    Pic pic;
};

// The whole dog in its setup pose at (x, y) with the given scale, for previews. `other` is
// called, in draw order, for every slot that is not a body part (dress and layer slots), in
// world coordinates.
void drawDogPreview(cairo_t* cr, const PetLook& pet, double x, double y, double scale,
                    const std::function<void(cairo_t*, const std::string& slot)>& other = {});

}  // namespace assetgen
