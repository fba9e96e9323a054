// game/skeleton/dog: the one skeleton of all six pets, its atlas, the pets' face pictures and
// layer images.
#include <cstdio>

#include "Atlas.h"
#include "DogModel.h"
#include "Grooming.h"
#include "LayerImages.h"
#include "Spine.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Ends in a slash because file names are simply appended to it.
const char* kDir = "game/skeleton/dog/";

// Three digits, so pet 1 is "001". The name also begins the atlas paths of that pet's body parts,
// as in "001/tail".
std::string skinName(int pet) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", pet);
    return buf;
}

// Must give the same names as dogSlots: pet 1 on side -1 is "01erL". A name that differs would put
// the ear into a slot that does not exist.
std::string earSlot(int pet, int side) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02der%c", pet, side < 0 ? 'L' : 'R');
    return buf;
}

template <class Draw>
cairo_surface_t* drawPart(const Box& box, Draw draw) {
    PartPic part(box);
    draw(part.pic.cr);
    cairo_surface_flush(part.pic.surface);
    // The caller gets a reference of its own, so the picture outlives the local PartPic. Each
    // result has to be released once, either by addRegion or with cairo_surface_destroy.
    return cairo_surface_reference(part.pic.surface);
}

// Adds a region picture to the atlas and a region attachment to the skin.
void addRegion(AtlasBuilder& atlas, SpineSkeleton& sk, const std::string& skin, const std::string& slot,
               const std::string& attachment, const std::string& path, const Box& box, cairo_surface_t* pic) {
    atlas.add(path, pic);
    // Gives up the reference the caller passed in, so the picture belongs to this function and
    // must not be used after the call. Anything else to be done with it, such as writing a PNG,
    // has to come first.
    cairo_surface_destroy(pic);
    sk.region(skin, slot, attachment, path, box.cx, box.cy, box.w, box.h);
}

// Keys start with the time in seconds, followed by the values. Bones, slots and attachments are
// addressed by name, so these strings have to match dogBones, dogSlots and the attachments that
// writeDog adds.
void animations(SpineSkeleton& sk) {
    using K1 = SpineSkeleton::Key1;
    // Both eye slots get the same keys, which works because writeDog uses the same attachment
    // names for the left and the right eye.
    auto eyes = [&](const std::string& anim, const std::vector<std::pair<double, std::string>>& keys) {
        sk.attachment(anim, "eyeL", keys);
        sk.attachment(anim, "eyeR", keys);
    };
    auto wag = [&](const std::string& anim, double length, double period, double amount) {
        std::vector<K1> keys;
        // Each period swings to `amount` at one quarter and back past the middle to -0.6 of it at
        // three quarters. For aniIdle, with length 2, period 1 and amount 14, this gives 0, 14 at
        // 0.25, -8.4 at 0.75, 0 at 1, and so on. The small tolerance keeps rounding in the summed
        // `t` from starting one more swing at the very end.
        for (double t = 0; t < length - 1e-6; t += period) {
            keys.push_back({t, 0});
            keys.push_back({t + period * 0.25, amount});
            keys.push_back({t + period * 0.75, -amount * 0.6});
        }
        keys.push_back({length, 0});
        sk.rotate(anim, "tail", keys);
    };

    // Resting: breathing, a slow head sway, a lazy tail and one blink.
    sk.scale("aniIdle", "bone9", {{0, 1, 1}, {1.0, 1.015, 1.03}, {2.0, 1, 1}});
    // First and last keys are equal in all tracks of this animation, so it can repeat without a
    // jump. The ears turn by opposite angles, 3 and -3, which makes their movement
    // mirror-symmetric.
    sk.rotate("aniIdle", "face02", {{0, 0}, {0.5, 2}, {1.0, 0}, {1.5, -2}, {2.0, 0}});
    sk.translate("aniIdle", "face02", {{0, 0, 0}, {1.0, 0, 4}, {2.0, 0, 0}});
    sk.rotate("aniIdle", "earL", {{0, 0}, {1.0, 3}, {2.0, 0}});
    sk.rotate("aniIdle", "earR", {{0, 0}, {1.0, -3}, {2.0, 0}});
    wag("aniIdle", 2.0, 1.0, 14);
    eyes("aniIdle", {{0, "eye_open"}, {1.55, "eye_closed"}, {1.7, "eye_open"}});
    sk.attachment("aniIdle", "mouth", {{0, "mouth_smile"}});

    // Tongue out with a tilted head.
    sk.rotate("aniIdle01", "face02", {{0, 0}, {0.3, 8}, {1.2, 6}, {1.8, 0}});
    sk.translate("aniIdle01", "face02", {{0, 0, 0}, {0.3, 0, 6}, {1.2, 0, 6}, {1.8, 0, 0}});
    // The tongue appears at 0.15, while the head is still on its way to the full tilt at 0.3, and
    // is gone at 1.6, before the head is level again at 1.8.
    sk.attachment("aniIdle01", "mouth", {{0, "mouth_smile"}, {0.15, "mouth_tongue"}, {1.6, "mouth_smile"}});
    eyes("aniIdle01", {{0, "eye_open"}, {0.15, "eye_happy"}, {1.6, "eye_open"}});
    wag("aniIdle01", 1.8, 0.45, 18);

    // A big friendly woof.
    sk.translate("aniRoar", "face02", {{0, 0, 0}, {0.25, 0, 18}, {1.1, 0, 18}, {1.5, 0, 0}});
    // face02 is a descendant of bone9, so the head's 1.06 comes on top of the body's 1.04 in the
    // next line.
    sk.scale("aniRoar", "face02", {{0, 1, 1}, {0.25, 1.06, 1.06}, {1.1, 1.06, 1.06}, {1.5, 1, 1}});
    sk.scale("aniRoar", "bone9", {{0, 1, 1}, {0.25, 1.04, 1.04}, {1.1, 1.04, 1.04}, {1.5, 1, 1}});
    sk.rotate("aniRoar", "earL", {{0, 0}, {0.25, 15}, {1.1, 12}, {1.5, 0}});
    sk.rotate("aniRoar", "earR", {{0, 0}, {0.25, -15}, {1.1, -12}, {1.5, 0}});
    sk.attachment("aniRoar", "mouth", {{0, "mouth_smile"}, {0.2, "mouth_open"}, {1.2, "mouth_smile"}});
    eyes("aniRoar", {{0, "eye_open"}, {0.2, "eye_closed"}, {1.2, "eye_open"}});

    // Head down, a little shake, drooping ears and tail.
    sk.translate("aniUnhappy", "face02", {{0, 0, 0}, {0.4, 0, -18}, {1.4, 0, -18}, {1.8, 0, 0}});
    // The shake of 5 degrees to either side runs while the translation above holds the head 18
    // lower, from 0.4 to 1.4.
    sk.rotate("aniUnhappy", "face02", {{0, 0}, {0.4, -5}, {0.9, 5}, {1.3, -5}, {1.8, 0}});
    sk.rotate("aniUnhappy", "earL", {{0, 0}, {0.4, -18}, {1.4, -18}, {1.8, 0}});
    sk.rotate("aniUnhappy", "earR", {{0, 0}, {0.4, 18}, {1.4, 18}, {1.8, 0}});
    sk.rotate("aniUnhappy", "tail", {{0, 0}, {0.4, -30}, {1.4, -30}, {1.8, 0}});
    sk.attachment("aniUnhappy", "mouth", {{0, "mouth_smile"}, {0.2, "mouth_sad"}, {1.6, "mouth_smile"}});
    eyes("aniUnhappy", {{0, "eye_open"}, {0.2, "eye_sad"}, {1.6, "eye_open"}});

    // Two happy hops.
    sk.translate("aniHappy", "root", {{0, 0, 0}, {0.25, 0, 60}, {0.5, 0, 0}, {0.75, 0, 40}, {1.0, 0, 0}, {1.6, 0, 0}});
    // The body is widest and flattest at 0.5 and 1.0, the moments when the root is back on the
    // ground, and recovers 0.1 later. The legs hang from the root and not from bone9, so they hop
    // along but are not squashed.
    sk.scale("aniHappy", "bone9",
             {{0, 1, 1}, {0.5, 1.06, 0.94}, {0.6, 1, 1}, {1.0, 1.05, 0.95}, {1.1, 1, 1}, {1.6, 1, 1}});
    sk.rotate("aniHappy", "earL", {{0, 0}, {0.25, 14}, {0.5, -6}, {0.75, 10}, {1.0, 0}});
    sk.rotate("aniHappy", "earR", {{0, 0}, {0.25, -14}, {0.5, 6}, {0.75, -10}, {1.0, 0}});
    sk.attachment("aniHappy", "mouth", {{0, "mouth_smile"}, {0.05, "mouth_open"}, {1.5, "mouth_smile"}});
    eyes("aniHappy", {{0, "eye_open"}, {0.05, "eye_happy"}, {1.5, "eye_open"}});
    wag("aniHappy", 1.6, 0.3, 26);

    // Looking left and right.
    sk.translate("aniLook", "face02",
                 {{0, 0, 0}, {0.4, -14, 0}, {0.8, -14, 0}, {1.2, 14, 0}, {1.6, 14, 0}, {2.0, 0, 0}});
    sk.rotate("aniLook", "face02", {{0, 0}, {0.4, 4}, {0.8, 4}, {1.2, -4}, {1.6, -4}, {2.0, 0}});
    for (const char* eye : {"eyeL", "eyeR"}) {
        // The eyes hang from face02, so their shift adds to the head's: 14 + 8 = 22 to each side,
        // with the same key times.
        sk.translate("aniLook", eye, {{0, 0, 0}, {0.4, -8, 0}, {0.8, -8, 0}, {1.2, 8, 0}, {1.6, 8, 0}, {2.0, 0, 0}});
    }

    // Eyes shut under the shower: closing, kept closed (looped), opening. Only eye keys, so
    // they play on a track of their own over the body's animation.
    eyes("aniCloseeye01", {{0, "eye_open"}, {0.15, "eye_closed"}, {0.3, "eye_closed"}});
    // The two equal keys only give the loop its length of one second. The first part ends closed
    // and the third starts closed, so the three can follow each other without the eyes flashing
    // open.
    eyes("aniCloseeye02", {{0, "eye_closed"}, {1.0, "eye_closed"}});
    eyes("aniCloseeye03", {{0, "eye_closed"}, {0.2, "eye_open"}, {0.3, "eye_open"}});
}

// Bones come first, then the slots that name them, then pictures and attachments, then the
// animations that refer to all of these. The atlas and the JSON are written last, when nothing
// more is added.
void writeDog(Pack& pack) {
    SpineSkeleton sk("dog", 560, 780);
    // The root's parent is a null pointer, from which no std::string may be made, so it is passed
    // as an empty name.
    for (const BoneDef& b : dogBones()) sk.bone(b.name, b.parent ? b.parent : "", b.x, b.y);

    // Gives the attachment a slot shows in the setup pose. Usually it has the slot's own name, so
    // skins must add attachments under that name. The face slot is shared by all pets and uses
    // "face", which each skin fills with its own picture.
    auto setupAttachment = [](const std::string& slot) -> std::string {
        if (slot == "01face") return "face";
        if (slot == "eyeL" || slot == "eyeR") return "eye_open";
        if (slot == "mouth") return "mouth_smile";
        if (slot == "clean23" || slot == "clean24") return "";
        return slot;
    };
    for (const SlotDef& s : dogSlots()) sk.slot(s.name, s.bone, setupAttachment(s.name));

    AtlasBuilder atlas("dog");
    const std::string def = "default";

    // Shared by every pet: eyes, nose, mouth, the invisible geometry of the dress slots, the
    // soap outline.
    struct EyeAtt {
        const char* name;
        EyeLook look;
    };
    for (const EyeAtt& e : {EyeAtt{"eye_open", EyeLook::Open}, EyeAtt{"eye_closed", EyeLook::Closed},
                            EyeAtt{"eye_happy", EyeLook::Happy}, EyeAtt{"eye_sad", EyeLook::Sad}}) {
        for (int side : {-1, 1}) {
            Box box = eyeBox(side);
            // Adding 4 skips "eye_", so "eye_closed" on side -1 becomes "eye/closed_L". The
            // attachment name stays the same for both sides; only the pictures differ.
            std::string path = std::string("eye/") + (e.name + 4) + (side < 0 ? "_L" : "_R");
            addRegion(atlas, sk, def, side < 0 ? "eyeL" : "eyeR", e.name, path, box,
                      drawPart(box, [&](cairo_t* cr) { drawEye(cr, e.look, side); }));
        }
    }
    addRegion(atlas, sk, def, "nose", "nose", "nose", noseBox(), drawPart(noseBox(), drawNose));
    struct MouthAtt {
        const char* name;
        MouthLook look;
    };
    for (const MouthAtt& m : {MouthAtt{"mouth_smile", MouthLook::Smile}, MouthAtt{"mouth_open", MouthLook::Open},
                              MouthAtt{"mouth_tongue", MouthLook::Tongue}, MouthAtt{"mouth_sad", MouthLook::Sad}}) {
        // Adding 6 skips "mouth_", so "mouth_tongue" is stored as "mouth/tongue". All looks share
        // one box, so the mouth stays in place when they are swapped.
        addRegion(atlas, sk, def, "mouth", m.name, std::string("mouth/") + (m.name + 6), mouthBox(),
                  drawPart(mouthBox(), [&](cairo_t* cr) { drawMouth(cr, m.look); }));
    }
    {
        // Dress slots show nothing until a garment is put on, but their attachment gives
        // the garment its place and size.
        Pic blank(4, 4);
        // Added directly and not through addRegion, which would release a surface that belongs to
        // `blank`. One small picture serves all dress slots; only the boxes differ.
        atlas.add("blank", blank.surface);
        std::vector<std::string> dress = clothSlots();
        // The range is valid only if both calls return the same vector, so shoeSlots has to hand
        // out a reference to one list.
        dress.insert(dress.end(), shoeSlots().begin(), shoeSlots().end());
        dress.push_back("dress01");
        for (const std::string& slot : dress) {
            Box b = dressBox(slot);
            sk.region(def, slot, slot, "blank", b.cx, b.cy, b.w, b.h);
        }
    }
    // Pairs of x and y in world coordinates: fifteen points, symmetric about x = 0, from 8 above
    // the ground to 616 at the top of the head. It is the same for every pet, and standing ears
    // reach beyond it, the tall ones up to 762.
    sk.boundingBox(def, "box", "box", {-150, 604, -206, 500, -208, 380, -168, 300, -160, 200, -214, 120, -218, 8, 218,
                                       8,    214, 120,  160, 200,  168, 300,  208, 380,  206, 500,  150, 604,  0, 616});

    // Each pet gets a skin with its own pictures under the same attachment names. Switching the
    // skin therefore changes the whole dog, while bones, slots and animations stay as they are.
    for (int pet = 1; pet <= 6; ++pet) {
        const PetLook& look = petLook(pet);
        std::string skin = skinName(pet), pre = skin + "/";
        addRegion(atlas, sk, skin, "tail", "tail", pre + "tail", tailBox(),
                  drawPart(tailBox(), [&](cairo_t* cr) { drawTail(cr, look); }));
        addRegion(atlas, sk, skin, "body", "body", pre + "body", bodyBox(),
                  drawPart(bodyBox(), [&](cairo_t* cr) { drawBody(cr, look); }));
        for (int side : {-1, 1}) {
            const char* s = side < 0 ? "L" : "R";
            addRegion(atlas, sk, skin, std::string("legF") + s, std::string("legF") + s, pre + "legF" + s,
                      frontLegBox(side),
                      drawPart(frontLegBox(side), [&](cairo_t* cr) { drawFrontLeg(cr, look, side); }));
            addRegion(atlas, sk, skin, std::string("legB") + s, std::string("legB") + s, pre + "legB" + s,
                      backLegBox(side), drawPart(backLegBox(side), [&](cairo_t* cr) { drawBackLeg(cr, look, side); }));
            // Depends on the pet's ear style, unlike the leg boxes. Only this pet's skin fills its
            // ear slots; the ear slots of the other five get nothing in this skin.
            Box ear = earBox(look.ears, side);
            addRegion(atlas, sk, skin, earSlot(pet, side), earSlot(pet, side), pre + "ear" + s, ear,
                      drawPart(ear, [&](cairo_t* cr) { drawEar(cr, look, side); }));
        }
        // The face picture doubles as the base the tattoos are painted on.
        cairo_surface_t* face = drawPart(headBox(), [&](cairo_t* cr) { drawHead(cr, look); });
        char facePath[64];
        std::snprintf(facePath, sizeof facePath, "game/p003_game/face/%02dface.png", pet);
        // Has to come before addRegion, which releases `face`.
        pack.writePng(facePath, face);
        addRegion(atlas, sk, skin, "01face", "face", pre + "face", headBox(), face);

        for (const LayerImage& img : petLayerImages(pet)) {
            cairo_surface_t* pic = drawLayerImage(pet, img);
            pack.writePng(img.path(pet), pic);
            Box box = layerBox(pet, img.slot);
            // Only the first four characters of the file name go into the region name, so images
            // that agree in these would end up with the same region.
            std::string region = "longhair/" + img.fileName(pet).substr(0, 4);
            if (img.mesh) {
                // A mesh image is registered by file name and size only, without its pixels; the
                // PNG written above is the picture itself. Since addRegion is not called on this
                // path, `pic` is released here.
                atlas.addOwnPage("longhair/" + img.fileName(pet), region, int(box.w), int(box.h));
                sk.mesh(skin, img.slot, img.slot, region, box.cx, box.cy, box.w, box.h);
                cairo_surface_destroy(pic);
            } else {
                addRegion(atlas, sk, skin, img.slot, img.slot, region, box, pic);
            }
        }
    }
    animations(sk);
    atlas.write(pack, kDir, "dog.atlas");
    pack.writeText(std::string(kDir) + "dog.json", sk.dump());
}

}  // namespace

void addDogTasks(Tasks& tasks) {
    // Only adds entries to the list; the drawing happens when an entry's function is called with a
    // Pack.
    tasks.push_back({"dog skeleton", 6.0, true, writeDog});
    tasks.push_back({"tool sequences", 0.1, false,
                     [](Pack& pack) { pack.writeText("game/PetClearTool.txt", toolSequenceFile()); }});
}

}  // namespace assetgen
