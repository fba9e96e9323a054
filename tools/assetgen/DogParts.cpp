// The body parts of the pets, drawn in the skeleton's world coordinates (y up).
#include <array>
#include <cmath>
#include <cstdio>

#include "DogModel.h"

namespace assetgen {

namespace {

constexpr Rgb kEyeDark = rgb(0x2b1d1a);
constexpr Rgb kMouthDark = rgb(0x8c3b3f);
constexpr Rgb kTongue = rgb(0xff8ea3);

// Fill the path with `fill`, draw `markings` clipped to it, then ink its outline.
template <class PathFn, class MarkFn>
void part(cairo_t* cr, PathFn path, Rgb fill, MarkFn markings, double line = kLine) {
    // The path is built twice because cairo_clip uses it up. The first one must survive fillShaded
    // to serve as the clip; the second is for the ink, which comes last so that markings cannot
    // cover the inner half of the line.
    cairo_new_path(cr);
    path();
    fillShaded(cr, fill);
    cairo_save(cr);
    cairo_clip(cr);
    markings();
    cairo_restore(cr);
    // cairo_restore brings back the old clip but not the old path, so whatever the markings left
    // behind has to be cleared before the outline is added again.
    cairo_new_path(cr);
    path();
    outline(cr, line);
}

// Each entry is {x, y, size}. The second size is 0.85 of the first, so a spot of 19 is 16.15 in
// the other direction and looks slightly flat.
void spots(cairo_t* cr, Rgb c, const std::vector<std::array<double, 3>>& list) {
    for (const auto& s : list) {
        cairo_new_path(cr);
        smoothClosed(cr, ellipsePoints(s[0], s[1], s[2], s[2] * 0.85, 9, 0.12, uint64_t(s[0] * 7 + s[1])));
        fillFlat(cr, c);
        // Clears the path that fillFlat leaves current, so the last spot does not become part of
        // what the caller draws next.
        cairo_new_path(cr);
    }
}

// Drawn inside the head's clip and after the patches of the single pets, so it lies on top of
// them. It is the same light colour for body and muzzle, set apart by a thin, faint line.
void muzzle(cairo_t* cr, const PetLook& pet) {
    cairo_new_path(cr);
    std::vector<Pt> half = {{0, 428}, {58, 420}, {104, 392}, {114, 346}, {88, 306}, {42, 288}, {0, 284}};
    std::vector<Pt> pts = half;
    // Mirrors the half outline without its two end points on the axis: seven points get five more,
    // twelve in all.
    for (size_t i = half.size() - 1; i-- > 1;) pts.push_back({-half[i].x, half[i].y});
    smoothClosed(cr, pts);
    fillShaded(cr, pet.light);
    outline(cr, 3, kInk, 0.35);
}

// Each entry is {start x, start y, end x, end y}. The second control point sits straight above the
// end, so a hair arrives there vertically. For {-20, 604, -8, 588} the control points are (-16.4,
// 610) and (-8, 592).
void furStrokes(cairo_t* cr, const std::vector<std::array<double, 4>>& strokes) {
    for (const auto& s : strokes) {
        cairo_new_path(cr);
        cairo_move_to(cr, s[0], s[1]);
        cairo_curve_to(cr, s[0] + (s[2] - s[0]) * 0.3, s[1] + 6, s[2], s[3] + 4, s[2], s[3]);
        strokeRound(cr, 3, kInk, 0.45);
    }
}

// The centre comes from the ear's measured box, so the inner markings follow when earPath changes.
// The margin and the rounding to even sizes are included, so it can be a little off the middle of
// the bare outline.
Pt earCentre(EarStyle style, int side) {
    Box b = earBox(style, side);
    return {b.cx, b.cy};
}

}  // namespace

// The order inside the clip matters: patches of the single pets first, then the muzzle over them,
// then brows, cheeks, shine and hair strokes. Pets 1 and 3 have no patch and take the default
// case.
void drawHead(cairo_t* cr, const PetLook& pet) {
    part(
        cr, [&] { headPath(cr); }, pet.fur,
        [&] {
            switch (pet.number) {
                case 2:
                    cairo_new_path(cr);
                    smoothClosed(cr, ellipsePoints(84, 480, 66, 60, 10, 0.08, 21));
                    fillFlat(cr, mix(pet.dark, pet.fur, 0.35));
                    break;
                case 4:
                    cairo_new_path(cr);
                    smoothClosed(cr, ellipsePoints(-82, 484, 68, 62, 10, 0.1, 41));
                    fillFlat(cr, pet.light);
                    break;
                case 5:
                    spots(cr, pet.dark,
                          {{-132, 545, 19},
                           {122, 562, 15},
                           {58, 594, 11},
                           {-42, 590, 10},
                           {168, 452, 15},
                           {-172, 430, 12},
                           {158, 362, 10},
                           {-110, 318, 9}});
                    break;
                case 6:
                    cairo_new_path(cr);
                    // The centre at 660 is above the top of the head at 608, so the clip keeps
                    // only the lower part of the ellipse, as a cap over the forehead.
                    ellipse(cr, 0, 660, 230, 130);
                    fillFlat(cr, mix(pet.dark, pet.fur, 0.4));
                    break;
                default:
                    break;
            }
            muzzle(cr, pet);
            if (pet.number == 3 || pet.number == 6) {
                for (int s : {-1, 1}) {
                    cairo_save(cr);
                    // Moves the origin to the brow, so the ellipse can be drawn around (0, 0) and
                    // turned about its own centre. The angle changes sign with the side: both
                    // brows drop at their outer ends by 0.25 radians, about 14 degrees.
                    cairo_translate(cr, 64.0 * s, pet.number == 3 ? 530 : 524);
                    cairo_rotate(cr, -0.25 * s);
                    cairo_new_path(cr);
                    ellipse(cr, 0, 0, pet.number == 3 ? 20 : 40, pet.number == 3 ? 13 : 15);
                    fillFlat(cr, pet.light);
                    if (pet.number == 6) outline(cr, 3, kInk, 0.3);
                    cairo_new_path(cr);
                    cairo_restore(cr);
                }
            }
            // The cheeks come after the muzzle, so their inner parts tint it too where they
            // overlap.
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                ellipse(cr, 140.0 * s, 370, 30, 18);
                fillFlat(cr, pet.blush, 0.5);
                cairo_new_path(cr);
            }
            shine(cr, -84, 566, 52, 20, 18, 0.32);
            furStrokes(cr, {{-20, 604, -8, 588}, {4, 606, 10, 590}});
        });
}

void drawBody(cairo_t* cr, const PetLook& pet) {
    part(
        cr, [&] { bodyPath(cr); }, pet.fur,
        [&] {
            // Pet 5 gets spots in place of the belly patch. The others get the patch in their
            // light colour, except pet 2, whose patch is made from its own fur colour.
            if (pet.number == 5) {
                spots(cr, pet.dark,
                      {{-96, 236, 20},
                       {88, 210, 16},
                       {-30, 110, 13},
                       {110, 110, 18},
                       {-120, 120, 12},
                       {30, 290, 11},
                       {40, 70, 10}});
            } else {
                cairo_new_path(cr);
                smoothClosed(cr, ellipsePoints(0, 150, 86, 104, 12, 0.04, 7));
                fillShaded(cr, pet.number == 2 ? lighter(pet.fur, 0.5) : pet.light);
                cairo_new_path(cr);
            }
            // Painted after the belly, from centres near the body's edge at x = -150 and 150; the
            // clip cuts off what goes beyond the body.
            if (pet.number == 6) {
                for (int s : {-1, 1}) {
                    cairo_new_path(cr);
                    ellipse(cr, 150.0 * s, 250, 50, 90);
                    fillFlat(cr, mix(pet.dark, pet.fur, 0.4));
                }
                cairo_new_path(cr);
            }
            if (pet.number == 2) spots(cr, mix(pet.dark, pet.fur, 0.35), {{-110, 220, 26}});
            furStrokes(cr, {{-30, 262, -18, 246}, {0, 258, 6, 242}, {30, 262, 22, 246}});
        });
}

// Pets 2 and 5 are left out on purpose of the test: drawFrontLeg gives pet 2 a darker patch and
// pet 5 spots instead. The caller must have the leg's clip set, since the ellipse is not fitted to
// the foot.
static void paw(cairo_t* cr, const PetLook& pet, double cx) {
    if (pet.number == 1 || pet.number == 3 || pet.number == 4 || pet.number == 6) {
        cairo_new_path(cr);
        ellipse(cr, cx, 18, 54, 30);
        fillFlat(cr, pet.light);
        cairo_new_path(cr);
    }
}

// Called after part has dropped its clip and inked the outline, so the two lines lie over
// everything else on the leg. They stand 15 to either side of `cx`.
static void toes(cairo_t* cr, double cx) {
    for (double dx : {-15.0, 15.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + dx, 6);
        cairo_line_to(cr, cx + dx, 24);
        strokeRound(cr, 3.5, kInk, 0.8);
    }
}

void drawFrontLeg(cairo_t* cr, const PetLook& pet, int side) {
    double cx = 62.0 * side;
    part(
        cr, [&] { frontLegPath(cr, side); }, pet.fur,
        [&] {
            paw(cr, pet, cx);
            // The offsets are not multiplied by `side`, so the spots are not mirrored: they sit at
            // x = 48 and 80 on one leg and at -76 and -44 on the other.
            if (pet.number == 5) spots(cr, pet.dark, {{cx - 14, 150, 13}, {cx + 18, 96, 10}});
            if (pet.number == 2) {
                cairo_new_path(cr);
                ellipse(cr, cx, 30, 60, 34);
                fillFlat(cr, mix(pet.dark, pet.fur, 0.5));
                cairo_new_path(cr);
            }
        });
    // Shifts the toes 2 outwards: on the +1 side they stand at 62 + 2 - 15 = 49 and 79.
    toes(cr, cx + 2.0 * side);
}

void drawBackLeg(cairo_t* cr, const PetLook& pet, int side) {
    // This is the middle of the visible paw, not the bone, which is at 136. The front leg is drawn
    // later and reaches out to 112, so paw and toes are set further out; the toes stand at 153 and
    // 183.
    double cx = 168.0 * side;
    // A touch of the dark colour sets the back legs off from the front ones, which use the plain
    // fur.
    part(
        cr, [&] { backLegPath(cr, side); }, mix(pet.fur, pet.dark, 0.08),
        [&] {
            paw(cr, pet, cx);
            if (pet.number == 5) spots(cr, pet.dark, {{side * 130.0, 120, 16}});
            if (pet.number == 6) {
                cairo_new_path(cr);
                ellipse(cr, side * 130.0, 150, 70, 50);
                fillFlat(cr, mix(pet.dark, pet.fur, 0.4));
                cairo_new_path(cr);
            }
        });
    toes(cr, cx);
    // The thigh line is added after part, so it is neither clipped nor covered. Each x is
    // multiplied by `side` to mirror it.
    cairo_new_path(cr);
    cairo_move_to(cr, side * 96.0, 120);
    cairo_curve_to(cr, side * 110.0, 80, side * 140.0, 60, side * 150.0, 40);
    strokeRound(cr, 3, kInk, 0.35);
}

void drawTail(cairo_t* cr, const PetLook& pet) {
    part(
        cr, [&] { tailPath(cr); }, pet.fur,
        [&] {
            if (pet.number == 1 || pet.number == 3 || pet.number == 6) {
                cairo_new_path(cr);
                // Lies around the last centre point of tailPath, (192, 370), and must move with
                // it; the clip trims it to the tail's tip.
                ellipse(cr, 196, 366, 34, 30);
                fillFlat(cr, pet.light);
                cairo_new_path(cr);
            }
            if (pet.number == 5) spots(cr, pet.dark, {{176, 290, 10}});
        });
}

void drawEar(cairo_t* cr, const PetLook& pet, int side) {
    Pt c = earCentre(pet.ears, side);
    part(
        cr, [&] { earPath(cr, pet.ears, side); }, pet.ear,
        [&] {
            if (earsInFront(pet.ears)) {
                // Hanging ears: a darker tip and a soft fold line.
                cairo_new_path(cr);
                // Placed 120 below the ear's centre, so the clip leaves it only on the lower end
                // of the ear.
                ellipse(cr, c.x, c.y - 120, 120, 80);
                fillFlat(cr, darker(pet.ear, 0.12));
                cairo_new_path(cr);
            } else {
                cairo_save(cr);
                // Shrinks the ear's own outline about its centre and sets it 8 lower. A point 100
                // above the centre ends up 0.66 * 100 - 8 = 58 above it.
                cairo_translate(cr, c.x, c.y - 8);
                cairo_scale(cr, 0.6, 0.66);
                cairo_translate(cr, -c.x, -c.y);
                cairo_new_path(cr);
                earPath(cr, pet.ears, side);
                // cairo transforms points as they are added, so the small outline stays as it is.
                // Restoring before the fill lets the shading work in normal world units.
                cairo_restore(cr);
                fillShaded(cr, pet.earInner);
                cairo_new_path(cr);
            }
        });
}

void drawEye(cairo_t* cr, EyeLook look, int side) {
    double cx = 78.0 * side, cy = 470;
    cairo_new_path(cr);
    switch (look) {
        case EyeLook::Open:
            ellipse(cr, cx, cy, 25, 31);
            fillFlat(cr, kEyeDark);
            outline(cr, 3, kInk);
            // The highlights are offset from `cx` without `side`, so both eyes catch the light
            // from the same direction instead of mirroring each other.
            shine(cr, cx - 8, cy + 11, 9, 10, 0, 0.95);
            shine(cr, cx + 9, cy - 11, 4.5, 4.5, 0, 0.85);
            break;
        case EyeLook::Closed:
            // With y up, the middle point 14 below the ends makes a lid that sags; the happy eye
            // has its middle 21 above the ends and arches.
            smoothOpen(cr, {{cx - 24, cy + 2}, {cx, cy - 12}, {cx + 24, cy + 2}});
            strokeRound(cr, 7, kEyeDark);
            break;
        case EyeLook::Happy:
            smoothOpen(cr, {{cx - 23, cy - 8}, {cx, cy + 13}, {cx + 23, cy - 8}});
            strokeRound(cr, 7, kEyeDark);
            break;
        case EyeLook::Sad:
            ellipse(cr, cx, cy - 6, 21, 24);
            fillFlat(cr, kEyeDark);
            outline(cr, 3, kInk);
            shine(cr, cx - 7, cy + 2, 7, 8, 0, 0.95);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 24.0 * side, cy + 30);
            cairo_line_to(cr, cx + 20.0 * side, cy + 42);
            strokeRound(cr, 6, kInk);
            break;
    }
    cairo_new_path(cr);
}

void drawNose(cairo_t* cr) {
    cairo_new_path(cr);
    smoothClosed(cr, {{0, 382}, {30, 392}, {42, 414}, {28, 428}, {0, 431}, {-28, 428}, {-42, 414}, {-30, 392}});
    fillShaded(cr, rgb(0x3d2b2b));
    outline(cr, 4);
    shine(cr, -12, 420, 11, 6, 0, 0.7);
}

void drawMouth(cairo_t* cr, MouthLook look) {
    // A stem from the nose and two curves from its lower end, stroked as one path. The stem starts
    // at 384, just above the nose's lowest point at 382, so the two meet.
    auto smileLines = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 384);
        cairo_line_to(cr, 0, 366);
        smoothOpen(cr, {{0, 366}, {-16, 352}, {-34, 355}, {-48, 368}});
        // Drops the current point, so the right curve starts afresh and is not tied to the end of
        // the left one at (-48, 368).
        cairo_new_sub_path(cr);
        smoothOpen(cr, {{0, 366}, {16, 352}, {34, 355}, {48, 368}});
        strokeRound(cr, 6, kInk);
    };
    switch (look) {
        case MouthLook::Smile:
            smileLines();
            break;
        case MouthLook::Tongue:
            cairo_new_path(cr);
            tubePath(cr, {{2, 360}, {6, 336}, {8, 322}}, {38, 36, 32});
            fillShaded(cr, kTongue);
            outline(cr, 4);
            cairo_move_to(cr, 4, 352);
            cairo_line_to(cr, 7, 330);
            strokeRound(cr, 3, darker(kTongue, 0.25));
            // The smile comes after the tongue, so the lip line runs over the tongue's upper end
            // and the tongue seems to come out from under it.
            smileLines();
            break;
        case MouthLook::Open: {
            cairo_new_path(cr);
            smoothClosed(cr, {{-50, 372}, {-34, 330}, {0, 306}, {34, 330}, {50, 372}, {0, 362}});
            fillFlat(cr, kMouthDark);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            // cairo_clip_preserve keeps the mouth's path, so it must be cleared here, or the
            // tongue colour would fill the whole mouth.
            cairo_new_path(cr);
            ellipse(cr, 0, 318, 28, 18);
            fillFlat(cr, kTongue);
            cairo_new_path(cr);
            cairo_restore(cr);
            cairo_new_path(cr);
            // The same points as above, needed again because the tongue has replaced the path.
            // Change both lists together, or fill and line come apart.
            smoothClosed(cr, {{-50, 372}, {-34, 330}, {0, 306}, {34, 330}, {50, 372}, {0, 362}});
            outline(cr, 5);
            cairo_move_to(cr, 0, 384);
            cairo_line_to(cr, 0, 364);
            strokeRound(cr, 6, kInk);
            break;
        }
        case MouthLook::Sad:
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 384);
            cairo_line_to(cr, 0, 366);
            smoothOpen(cr, {{-40, 338}, {-20, 356}, {0, 362}, {20, 356}, {40, 338}});
            strokeRound(cr, 6, kInk);
            break;
    }
    cairo_new_path(cr);
}

void drawDogPreview(cairo_t* cr, const PetLook& pet, double x, double y, double scale,
                    const std::function<void(cairo_t*, const std::string&)>& other) {
    // The saved state is restored at the end, so the caller's transform is unchanged whatever was
    // drawn in between.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The negative y scale turns the y-up world over for cairo, whose y runs down; (x, y) becomes
    // the point between the feet. Everything after this, including `other`, works in world units.
    cairo_scale(cr, scale, -scale);
    softShadow(cr, 0, 4, 250, 34, 0.25);
    char earL[8], earR[8];
    std::snprintf(earL, sizeof earL, "%02derL", pet.number);
    std::snprintf(earR, sizeof earR, "%02derR", pet.number);
    // The names select the drawing function, and the list gives the order. Only the two ear slots
    // of this pet match earL and earR. The ear slots of other pets, such as "02erL", are
    // recognised by five letters ending in "erL" or "erR" and skipped. What remains goes to
    // `other`, if there is one, the "box" slot included.
    for (const SlotDef& slot : dogSlots()) {
        const std::string& s = slot.name;
        if (s == "tail")
            drawTail(cr, pet);
        else if (s == "legBL")
            drawBackLeg(cr, pet, -1);
        else if (s == "legBR")
            drawBackLeg(cr, pet, 1);
        else if (s == "body")
            drawBody(cr, pet);
        else if (s == "legFL")
            drawFrontLeg(cr, pet, -1);
        else if (s == "legFR")
            drawFrontLeg(cr, pet, 1);
        else if (s == earL)
            drawEar(cr, pet, -1);
        else if (s == earR)
            drawEar(cr, pet, 1);
        else if (s == "01face")
            drawHead(cr, pet);
        else if (s == "eyeL")
            drawEye(cr, EyeLook::Open, -1);
        else if (s == "eyeR")
            drawEye(cr, EyeLook::Open, 1);
        else if (s == "nose")
            drawNose(cr);
        else if (s == "mouth")
            drawMouth(cr, MouthLook::Smile);
        else if (other && s.size() != 5)
            other(cr, s);
        else if (other && s.size() == 5 && s.substr(2) != "erL" && s.substr(2) != "erR")
            other(cr, s);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
