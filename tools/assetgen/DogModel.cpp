/*
 * Holds the measurements that the drawing and export code share: the looks of the pets, the bones,
 * the slots in draw order, the outlines of the body parts and the boxes around them. The outline
 * functions only add a path to a cairo context, so the same shape can be filled, used as a clip,
 * inked or measured. boxAround does the measuring: it runs an outline on a throwaway context, and
 * the box functions for head, body, tail, legs and ears go through it, so they follow a changed
 * outline by themselves. The boxes of eyes, nose and mouth are fixed numbers and must be kept in
 * step by hand. The tables are static, built on first use, and handed out by reference.
 */
#include "DogModel.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace assetgen {

const PetLook& petLook(int pet) {
    static const PetLook looks[6] = {
        {1, "Biscuit", rgb(0xf6c36e), rgb(0xfff1d8), rgb(0xd98f45), rgb(0xc9793b), rgb(0xf7b9a4), rgb(0xe9a650),
         rgb(0xff9d9d), EarStyle::Floppy},
        {2, "Snowy", rgb(0xf7f6f3), rgb(0xffffff), rgb(0xc3cad6), rgb(0xcfd5df), rgb(0xf9c3cf), rgb(0xe6e9f0),
         rgb(0xffa8b8), EarStyle::Pointy},
        {3, "Cocoa", rgb(0xb07452), rgb(0xf0c79a), rgb(0x7f4b33), rgb(0x7a4631), rgb(0xd69c7c), rgb(0x94603f),
         rgb(0xff9a8a), EarStyle::Long},
        {4, "Peppa", rgb(0xf9c2d3), rgb(0xfff7fa), rgb(0xe68fae), rgb(0xee9bb8), rgb(0xfff0f4), rgb(0xf3a7c0),
         rgb(0xff7fa6), EarStyle::Round},
        {5, "Dotty", rgb(0xfdfdfb), rgb(0xffffff), rgb(0x403a42), rgb(0x4a434c), rgb(0xf6c0c8), rgb(0xf2f1ee),
         rgb(0xffa3ad), EarStyle::Folded},
        {6, "Ash", rgb(0xaab8cc), rgb(0xf0f3f8), rgb(0x7b8aa3), rgb(0x76849c), rgb(0xe9c4cf), rgb(0x98a6bb),
         rgb(0xff9fb2), EarStyle::Tall},
    };
    // A number outside 1 to 6 falls back to the first look instead of reading past the array; pet
    // 6 reads looks[5].
    return looks[(pet < 1 || pet > 6) ? 0 : pet - 1];
}

// Parents stand before their children, because writeDog hands the bones to the skeleton in this
// order. Positions are not relative to the parent: eyeL at (-78, 470) is 78 to the left of face02
// and 30 above it. eyeBox and drawEye repeat the same 78 and 470, so an eye has to be moved in all
// three places.
const std::vector<BoneDef>& dogBones() {
    static const std::vector<BoneDef> bones = {
        {"root", nullptr, 0, 0},
        {"bone9", "root", 0, 190},
        {"clean03", "bone9", 0, 200},
        {"tail", "bone9", 112, 222},
        {"bone10", "bone9", 0, 260},
        {"face02", "bone10", 0, 440},
        {"face01", "face02", 0, 608},
        {"earL", "face02", -160, 540},
        {"earR", "face02", 160, 540},
        {"eyeL", "face02", -78, 470},
        {"eyeR", "face02", 78, 470},
        {"clean15", "face02", 0, 405},
        {"clean01", "face02", 0, 370},
        {"mouth", "face02", 0, 345},
        {"legFL", "root", -62, 0},
        {"legFR", "root", 62, 0},
        {"legBL", "root", -136, 0},
        {"legBR", "root", 136, 0},
        // Where the leg layers are reported: the middle of the legs, not the feet.
        {"legs", "root", 0, 100},
        // Anchors for the spots the tools clean: spread over head, body, legs and tail.
        {"point01", "face02", -110, 545},
        {"point02", "face02", 110, 545},
        {"point03", "face02", -45, 592},
        {"point04", "face02", 50, 588},
        {"point05", "face02", -158, 440},
        {"point06", "face02", 158, 440},
        {"point07", "face02", -128, 340},
        {"point08", "face02", 128, 340},
        {"point09", "bone9", -95, 235},
        {"point10", "bone9", 95, 240},
        {"point11", "bone9", -45, 150},
        {"point12", "bone9", 50, 140},
        {"point13", "bone9", -118, 110},
        {"point14", "bone9", 118, 105},
        {"point15", "bone9", 0, 95},
        {"point16", "bone9", 0, 178},
        {"point17", "legFL", -62, 80},
        {"point18", "legFR", 62, 80},
        {"point19", "legBL", -150, 60},
        {"point20", "legBR", 150, 60},
        {"point21", "tail", 196, 330},
        {"point22", "bone9", 0, 58},
    };
    return bones;
}

// A linear search by exact name. The pointer leads into the static table, so it stays valid and
// must not be freed; an unknown name gives nullptr.
const BoneDef* findDogBone(const std::string& name) {
    for (const BoneDef& b : dogBones()) {
        if (name == b.name) return &b;
    }
    return nullptr;
}

// The list is put together once, by the lambda. Ear slots exist for all six pets because the
// skeleton is shared, and the face slot goes between the two ear groups, so each pet's ears land
// behind or in front of the head.
const std::vector<SlotDef>& dogSlots() {
    static const std::vector<SlotDef> slots = [] {
        std::vector<SlotDef> s = {
            {"dress13", "bone9"}, {"tail", "tail"},     {"clean09", "tail"},    {"clean27", "tail"},
            {"dress15", "tail"},  {"legBL", "legBL"},   {"legBR", "legBR"},     {"clean07", "legs"},
            {"clean08", "legs"},  {"dress10", "legBL"}, {"dress11", "legBR"},   {"dress08", "legBL"},
            {"dress09", "legBR"}, {"body", "bone9"},    {"clean03", "clean03"}, {"clean17", "bone9"},
            {"clean04", "bone9"}, {"dress02", "bone9"}, {"dress12", "bone9"},   {"dress16", "bone9"},
            {"dress14", "bone9"}, {"legFL", "legFL"},   {"legFR", "legFR"},     {"clean05", "legs"},
            {"clean19", "legs"},  {"clean06", "legs"},  {"dress04", "legFL"},   {"dress05", "legFR"},
            {"dress06", "legFL"}, {"dress07", "legFR"}, {"clean10", "bone9"},   {"dress03", "bone9"},
            {"dress17", "bone9"},
        };
        // First pass, ears behind the face: pets 2, 4, 5 and 6 add eight slots here. The names
        // follow the pattern "02erL", which earSlot and drawDogPreview build again and have to
        // match.
        for (int pet = 1; pet <= 6; ++pet) {
            if (earsInFront(petLook(pet).ears)) continue;
            char l[8], r[8];
            std::snprintf(l, sizeof l, "%02derL", pet);
            std::snprintf(r, sizeof r, "%02derR", pet);
            s.push_back({l, "earL"});
            s.push_back({r, "earR"});
        }
        s.push_back({"01face", "face02"});
        // Second pass, ears in front of the face: pets 1 and 3 add the remaining four slots.
        for (int pet = 1; pet <= 6; ++pet) {
            if (!earsInFront(petLook(pet).ears)) continue;
            char l[8], r[8];
            std::snprintf(l, sizeof l, "%02derL", pet);
            std::snprintf(r, sizeof r, "%02derR", pet);
            s.push_back({l, "earL"});
            s.push_back({r, "earR"});
        }
        // These come after both ear groups, so eyes, nose and mouth are drawn over the face and
        // over hanging ears.
        std::vector<SlotDef> front = {
            {"clean12", "earL"},    {"clean11", "earR"},   {"clean13", "earL"},   {"clean14", "earR"},
            {"clean16", "earL"},    {"clean15", "earR"},   {"clean25", "earL"},   {"clean26", "earR"},
            {"clean18", "face02"},  {"clean28", "face02"}, {"clean41", "face02"}, {"eyeL", "eyeL"},
            {"eyeR", "eyeR"},       {"nose", "clean15"},   {"mouth", "mouth"},    {"clean01", "clean01"},
            {"clean20", "clean15"}, {"clean22", "mouth"},  {"clean21", "mouth"},  {"clean02", "face02"},
            {"dress01", "face02"},  {"clean23", "root"},   {"clean24", "root"},   {"box", "root"},
        };
        s.insert(s.end(), front.begin(), front.end());
        return s;
    }();
    return slots;
}

static std::vector<Pt> mirrored(const std::vector<Pt>& rightHalfTopToBottom) {
    // A symmetric outline from its right half (top to bottom, both ends on the axis).
    std::vector<Pt> pts = rightHalfTopToBottom;
    // Walks back up the other side and leaves out both end points, which lie on the axis and would
    // otherwise appear twice. The nine points of headPath get seven mirrored ones, for i from 7
    // down to 1, which makes 16.
    for (size_t i = rightHalfTopToBottom.size() - 1; i-- > 1;) {
        pts.push_back({-rightHalfTopToBottom[i].x, rightHalfTopToBottom[i].y});
    }
    return pts;
}

// Only the sign of `side` counts here: a negative one flips x, so 112 becomes -112, and y stays.
// The flip also reverses the direction in which the outline runs.
static std::vector<Pt> sided(const std::vector<Pt>& rightSide, int side) {
    std::vector<Pt> pts = rightSide;
    if (side < 0) {
        for (Pt& p : pts) p.x = -p.x;
    }
    return pts;
}

void headPath(cairo_t* cr) {
    smoothClosed(
        cr,
        mirrored(
            {{0, 608}, {95, 600}, {165, 566}, {198, 502}, {203, 430}, {190, 362}, {152, 306}, {86, 276}, {0, 268}}));
}

// The top at 338 lies well above the chin at 268. The face slot comes later in dogSlots, so the
// head covers the overlap and no gap shows at the neck.
void bodyPath(cairo_t* cr) {
    smoothClosed(cr, mirrored({{0, 338}, {72, 330}, {120, 298}, {148, 225}, {152, 140}, {132, 72}, {75, 42}, {0, 36}}));
}

void frontLegPath(cairo_t* cr, int side) {
    smoothClosed(cr, sided({{26, 215},
                            {98, 215},
                            {101, 120},
                            {104, 56},
                            {112, 26},
                            {98, 4},
                            {62, -1},
                            {26, 4},
                            {13, 24},
                            {21, 56},
                            {24, 120}},
                           side));
}

// The back leg slots come before the body in dogSlots, so the body hides the inner upper part of
// this outline.
void backLegPath(cairo_t* cr, int side) {
    smoothClosed(cr, sided({{96, 178},
                            {148, 184},
                            {190, 152},
                            {204, 96},
                            {198, 48},
                            {212, 22},
                            {192, 2},
                            {140, 0},
                            {102, 4},
                            {84, 30},
                            {76, 90},
                            {80, 140}},
                           side));
}

// At each centre point the direction is taken from its two neighbours, and half the width is set
// off at a right angle to both sides. The outline runs up the left side, round the tip and back
// down the right side: five centre points give 5 + 1 + 5 = 11 outline points. With fewer than two
// centre points there is no direction, and nothing is added.
void tubePath(cairo_t* cr, const std::vector<Pt>& c, const std::vector<double>& w) {
    size_t n = c.size();
    if (n < 2) return;
    std::vector<Pt> left, right;
    for (size_t i = 0; i < n; ++i) {
        // The first and last points have one neighbour only, so they stand in for the missing one.
        Pt a = c[i == 0 ? 0 : i - 1], b = c[i + 1 < n ? i + 1 : n - 1];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // When both neighbours fall on the same spot, this avoids a division by zero; the normal
        // is then zero and both sides meet on the centre point.
        if (len == 0) len = 1;
        // If there are fewer widths than centre points, the last width serves for the rest.
        double nx = -dy / len, ny = dx / len, hw = w[std::min(i, w.size() - 1)] / 2;
        left.push_back({c[i].x + nx * hw, c[i].y + ny * hw});
        right.push_back({c[i].x - nx * hw, c[i].y - ny * hw});
    }
    // Round the far end with a cap point beyond the last centre point.
    Pt last = c[n - 1], prev = c[n - 2];
    double dx = last.x - prev.x, dy = last.y - prev.y, len = std::hypot(dx, dy);
    double hw = w.back() / 2;
    // Goes on past the end by half the last width. For the tail the last step is (-8, 44) and the
    // half width 14, so the tip lands near (189.5, 383.8).
    Pt tip{last.x + dx / len * hw, last.y + dy / len * hw};
    std::vector<Pt> pts = left;
    pts.push_back(tip);
    for (size_t i = n; i-- > 0;) pts.push_back(right[i]);
    smoothClosed(cr, pts);
}

// The first centre point lies inside the body outline. The tail slot is drawn before the body,
// which therefore hides the open-looking root.
void tailPath(cairo_t* cr) {
    tubePath(cr, {{100, 212}, {148, 232}, {184, 272}, {200, 326}, {192, 370}}, {48, 46, 42, 36, 28});
}

// Decides the ear's place in dogSlots and also its inner markings in drawEar, so changing a style
// here changes both.
bool earsInFront(EarStyle style) {
    return style == EarStyle::Floppy || style == EarStyle::Long;
}

void earPath(cairo_t* cr, EarStyle style, int side) {
    // Shapes for the pet's right ear on the viewer's right (x > 0), mirrored for the other side.
    std::vector<Pt> pts;
    switch (style) {
        case EarStyle::Floppy:
            pts = {{150, 590}, {196, 576}, {240, 522}, {252, 442}, {236, 380},
                   {202, 360}, {176, 390}, {166, 470}, {152, 540}};
            break;
        case EarStyle::Pointy:
            pts = {{108, 572}, {150, 660}, {184, 706}, {202, 662}, {208, 582}, {192, 520}};
            break;
        case EarStyle::Long:
            pts = {{150, 588}, {206, 586}, {252, 520}, {266, 400}, {256, 300},
                   {216, 254}, {180, 270}, {170, 360}, {168, 470}, {156, 550}};
            break;
        case EarStyle::Round:
            pts = ellipsePoints(150, 598, 64, 60, 10);
            break;
        case EarStyle::Folded:
            // The step in from (220, 670) to (200, 640) and out again to (206, 588) makes the
            // notch of the folded tip.
            pts = {{112, 580}, {138, 652}, {176, 684}, {220, 670}, {200, 640}, {206, 588}, {190, 528}};
            break;
        case EarStyle::Tall:
            pts = {{104, 592}, {130, 700}, {160, 762}, {196, 722}, {212, 622}, {196, 528}};
            break;
    }
    smoothClosed(cr, sided(pts, side));
}

Box boxAround(void (*path)(cairo_t*, const void*), const void* arg, double margin) {
    // The surface is there only because a cairo context needs one. cairo_path_extents ignores
    // surface size and clipping, so one pixel is enough.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    path(cr, arg);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    x1 = std::floor(x1 - margin);
    y1 = std::floor(y1 - margin);
    x2 = std::ceil(x2 + margin);
    y2 = std::ceil(y2 + margin);
    // Even sizes keep the centre on whole pixels.
    if (int(x2 - x1) % 2) x2 += 1;
    // For example, extents of 10.2 to 20.5 with a margin of 3 become 7 to 24. That is 17, an odd
    // width, so the right edge moves to 25, giving width 18 and centre 16. Without this step the
    // centre would be 15.5.
    if (int(y2 - y1) % 2) y2 += 1;
    return Box{(x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1};
}

namespace {
// The ink line is centred on the outline, so half of its width lies outside; the extra 3 leaves
// some room around it.
constexpr double kMargin = kLine / 2 + 3;
template <void (*F)(cairo_t*)>
void plain(cairo_t* cr, const void*) {
    // Turns a path function without arguments into the signature boxAround expects; the function
    // is a template parameter because a plain function pointer cannot carry it along.
    F(cr);
}
}  // namespace

Box headBox() {
    return boxAround(plain<headPath>, nullptr, kMargin);
}
Box bodyBox() {
    return boxAround(plain<bodyPath>, nullptr, kMargin);
}
Box tailBox() {
    return boxAround(plain<tailPath>, nullptr, kMargin);
}
Box frontLegBox(int side) {
    // The lambda captures nothing, so that it converts to a function pointer; `side` travels
    // through the void pointer instead. The address of the local is good because boxAround is done
    // with it before it returns.
    return boxAround([](cairo_t* cr, const void* s) { frontLegPath(cr, *static_cast<const int*>(s)); }, &side, kMargin);
}
Box backLegBox(int side) {
    return boxAround([](cairo_t* cr, const void* s) { backLegPath(cr, *static_cast<const int*>(s)); }, &side, kMargin);
}
Box earBox(EarStyle style, int side) {
    // Style and side are packed into one pair because boxAround passes on a single pointer.
    std::pair<EarStyle, int> arg{style, side};
    return boxAround(
        [](cairo_t* cr, const void* a) {
            auto* p = static_cast<const std::pair<EarStyle, int>*>(a);
            earPath(cr, p->first, p->second);
        },
        &arg, kMargin);
}
// Here `side` is multiplied, not just tested for its sign, so it must be exactly -1 or 1. The same
// box serves all four eye looks, which keeps the eye in place when they are swapped.
Box eyeBox(int side) {
    return Box{78.0 * side, 470, 76, 86};
}
Box noseBox() {
    return Box{0, 405, 96, 72};
}
// Has to hold the largest mouth as well: the open one goes down to 306, and the line to the nose
// starts at 384, within the box's 286 to 398.
Box mouthBox() {
    return Box{0, 342, 150, 112};
}

// One world unit becomes one pixel. The view starts at the box's upper left corner, so drawing
// code can go on using world coordinates.
PartPic::PartPic(const Box& box) : pic(int(std::lround(box.w)), int(std::lround(box.h))) {
    pic.worldView(box.left(), box.top());
}

}  // namespace assetgen
