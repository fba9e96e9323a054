/*
 * Runs a painting screen and a script that plays it. Brushes and button faces are drawn into the
 * texture cache first, because the sprites, buttons and pens are then created from those keys. A
 * tap on a pen button builds a new pen and hands it to the canvas; the canvas reports finished
 * strokes and undo changes through callbacks, which update the status line and the undo button.
 * The application replays the same controls by pushing finger events at fixed frame numbers,
 * asking the scene where its buttons and paper are.
 */
#include "platform/desktop/DemoPaintScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZButton.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "framework/paint/HZPenDouble.h"
#include "platform/desktop/DemoDrawing.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// In design points the paper covers x from 24 to 744 and y from 300 to 1180. That leaves room for
// two button rows below and the status line above, and the scripted strokes are laid out for this
// size.
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 880;
const Vec2 kCanvasOrigin(24.0f, 300.0f);
// The script draws eight strokes, which stays below this limit.
constexpr int kUndoLimit = 10;

constexpr const char* kRoundBrush = "demo/paint_round.png";
constexpr const char* kSoftBrush = "demo/paint_soft.png";
constexpr const char* kStarBrush = "demo/paint_star.png";
constexpr const char* kMarker = "demo/paint_marker.png";

struct PenInfo {
    const char* name;
    Color4B face;
};
// Indexed by pen kind for the button title, the face colour and the status text, so the order here
// must follow the values of the kinds.
const PenInfo kPens[DemoPaintScene::kPenKinds] = {
    {"Paint", Color4B(60, 110, 210, 255)},   {"Erase", Color4B(130, 135, 145, 255)},
    {"Double", Color4B(130, 70, 170, 255)},  {"Bezier", Color4B(235, 130, 50, 255)},
    {"Palette", Color4B(225, 80, 140, 255)}, {"Smooth", Color4B(60, 170, 110, 255)},
};

// --- pictures ------------------------------------------------------------------------------------

// Puts a straight-alpha white-or-coloured picture into the texture cache under `key`; `shade`
// gives each pixel's colour and coverage from 4 × 4 samples.
bool addPicture(const std::string& key, int width, int height, const std::function<Color4B(float x, float y)>& shade,
                const std::function<float(float x, float y)>& cover) {
    // Only alpha is scaled by the coverage; red, green and blue stay as they are, which keeps the
    // picture straight-alpha. A pixel half covered goes from alpha 255 to 128.
    return addDemoPicture(key, width, height, [&](int x, int y) {
               Color4B c = shade(static_cast<float>(x), static_cast<float>(y));
               c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(demoCoverage(x, y, cover), 0.0f, 1.0f)));
               return c;
           }) != nullptr;
}

// The brushes carry only a shape; the colours are set on the pens in makePen().
Color4B white(float, float) {
    return Color4B(255, 255, 255, 255);
}

// Used both when a face is drawn and when its button is created, so the two can't drift apart.
std::string faceKey(int kind) {
    return std::string("demo/paint_button_") + std::to_string(kind) + ".png";
}

// Blends each channel towards 255 by 35% at y = 0, falling to nothing at the other edge, so a
// channel of 60 starts at 128. The blend can't overflow a byte. The rounded box then cuts the
// corners through the coverage.
bool addButtonFace(const std::string& key, const Color4B& fill) {
    const float w = 170, h = 76, r = 22;
    auto lighter = [&](float y) {
        const float t = 0.35f * (1.0f - y / h);
        auto up = [t](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * t); };
        return Color4B(up(fill.r), up(fill.g), up(fill.b), 255);
    };
    return addPicture(
        key, static_cast<int>(w), static_cast<int>(h), [&](float, float y) { return lighter(y); },
        [&](float x, float y) { return insideRoundedBox(x, y, w, h, r) ? 1.0f : 0.0f; });
}

// Stops at the first picture that fails, since each step runs only while `ok` holds; init() then
// fails as a whole.
bool addPictures() {
    bool ok = addPicture(kRoundBrush, 24, 24, white,
                         [](float x, float y) { return std::hypot(x - 12.0f, y - 12.0f) < 11.0f ? 1.0f : 0.0f; });
    // Coverage falls with the square of the distance, so the brush stays dense in the middle:
    // halfway to the edge it is still 0.75.
    ok = ok && addPicture(kSoftBrush, 56, 56, white, [](float x, float y) {
             const float d = std::hypot(x - 28.0f, y - 28.0f) / 27.0f;
             return std::clamp(1.0f - d * d, 0.0f, 1.0f);
         });
    // The absolute cosine of 2.5 times the angle peaks every 72 degrees, which gives five points.
    // The radius runs from 7 between the points to 15 at the tips, just inside the 32-pixel
    // picture.
    ok = ok && addPicture(kStarBrush, 32, 32, white, [](float x, float y) {
             const float dx = x - 16.0f, dy = y - 16.0f;
             const float angle = std::atan2(dy, dx);
             const float radius = 7.0f + 8.0f * std::pow(std::fabs(std::cos(2.5f * angle)), 3.0f);
             return std::hypot(dx, dy) < radius ? 1.0f : 0.0f;
         });
    // Eight pixels larger than a button face on each side (186 × 92 against 170 × 76), so it shows
    // as a frame around the selected button, which is drawn above it.
    ok = ok && addPicture(
                   kMarker, 186, 92, [](float, float) { return Color4B(255, 214, 70, 255); },
                   [](float x, float y) { return insideRoundedBox(x, y, 186, 92, 28) ? 1.0f : 0.0f; });
    for (int kind = 0; ok && kind < DemoPaintScene::kPenKinds; ++kind)
        ok = addButtonFace(faceKey(kind), kPens[kind].face);
    return ok && addButtonFace("demo/paint_button_undo.png", Color4B(190, 60, 60, 255));
}

}  // namespace

// --- scene -----------------------------------------------------------------------------------------

DemoPaintScene* DemoPaintScene::create() {
    // `new` leaves one reference: a failed init() gives it up at once, a good one passes it to the
    // autorelease pool. A caller that keeps the scene has to retain it.
    auto* scene = new DemoPaintScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// Any failing step returns false and create() drops the half-built scene. The order matters:
// pictures come before the nodes that use them, and the first selectPen() comes last because it
// needs the canvas, the marker and the pen buttons.
bool DemoPaintScene::init() {
    if (!Scene::init()) return false;
    if (!addPictures()) return false;
    Director::getInstance()->setClearColor(Color4F(0.1f, 0.12f, 0.18f, 1.0f));
    // The table under the paper: what the eraser uncovers.
    auto* table = LayerColor::create(Color4B(178, 192, 210, 255), kDemoDesignWidth, kDemoDesignHeight);
    if (!table) return false;
    addChild(table, -10);

    const float cx = kDemoDesignWidth / 2.0f;
    Label* title = makeDemoLabel("Tamvo painting", 46, Vec2(cx, 1300), Color3B(40, 50, 80));
    _status = makeDemoLabel("Pick a pen and draw on the paper", 30, Vec2(cx, 1240), Color3B(170, 50, 60));
    if (!title || !_status) return false;
    addChild(title);
    addChild(_status);

    _canvas = HZCanvas::create(kCanvasWidth, kCanvasHeight);
    if (!_canvas) return false;
    _canvas->setPosition(kCanvasOrigin);
    _canvas->clear(1.0f, 0.99f, 0.96f, 1.0f);  // paper
    _canvas->setEnableUndo(true, kUndoLimit);
    // Installed before the undo button exists, which is why updateUndoButton() accepts a null
    // `_undo`.
    _canvas->setOnUndoChanged([this](HZCanvas*, CanvasUndoType) { updateUndoButton(); });
    _canvas->setOnTouchDrawEnd([this](HZCanvas*, Touch*) {
        // Counts strokes ever finished; the undo handler doesn't lower it. After three strokes and
        // one undo the next one is number 4, while the figure in brackets comes from the canvas.
        ++_strokes;
        char text[96];
        std::snprintf(text, sizeof text, "%s stroke %d (%d to undo)", kPens[_kind].name, _strokes,
                      _canvas->getUndoSize());
        setStatus(text);
    });
    addChild(_canvas);

    _marker = Sprite::create(kMarker);
    if (!_marker) return false;
    addChild(_marker, 1);
    for (int kind = 0; kind < kPenKinds; ++kind) {
        HZButton* button = HZButton::create(faceKey(kind));
        if (!button) return false;
        button->setTitleSystemFont(kPens[kind].name, "", 30, Color3B::white());
        button->setClickAniType(ClickAniType::Pulse);
        // Four buttons to a row at x = 109, 299, 489 and 679; kinds 4 and 5 start the second row.
        // The undo button at x = 584 is centred under the last two columns.
        button->setPosition(Vec2(109.0f + 190.0f * (kind % 4), kind < 4 ? 215.0f : 115.0f));
        // `kind` is captured by value because the loop variable is gone by the time of a tap.
        button->setOnClick([this, kind](Node*, HZTouchEvent*) { selectPen(kind); });
        addChild(button, 2);
        // Appended in order of kind, so the index equals the kind; selectPen() and
        // penButtonPoint() rely on that.
        _penButtons.push_back(button);
    }
    _undo = HZButton::create("demo/paint_button_undo.png");
    if (!_undo) return false;
    _undo->setTitleSystemFont("Undo", "", 30, Color3B::white());
    _undo->setClickAniType(ClickAniType::Pulse);
    _undo->setPosition(Vec2(584.0f, 115.0f));
    _undo->setOnClick([this](Node*, HZTouchEvent*) {
        // Undo runs before the size is read, so the text tells what is left. Both format strings
        // take exactly one integer.
        const bool undone = _canvas->undo();
        char text[96];
        std::snprintf(text, sizeof text, undone ? "Undone (%d more to undo)" : "Nothing to undo (%d)",
                      _canvas->getUndoSize());
        setStatus(text);
    });
    addChild(_undo, 2);
    updateUndoButton();
    selectPen(kPaint);
    return true;
}

// Makes a fresh pen on each call, so no settings carry over from an earlier choice. An unknown
// kind or a pen that can't be created gives nullptr, which selectPen() takes as "keep the current
// pen".
HZPen* DemoPaintScene::makePen(int kind) {
    switch (kind) {
        case kPaint: {
            HZPen* pen = HZPen::create(kRoundBrush);
            if (!pen) return nullptr;
            pen->setPenColor(Color3B(40, 90, 200));
            pen->setDrawStep(2);
            return pen;
        }
        case kErase: {
            HZPen* pen = HZPen::create(kSoftBrush);
            if (!pen) return nullptr;
            pen->setPenEraserMode(true);
            pen->setPenSize(1.3f);
            pen->setDrawStep(3);
            return pen;
        }
        case kDouble: {
            // A dark soft outline with a bright core on top: a glowing tube.
            HZPenDouble* pen = HZPenDouble::create(kSoftBrush, 255, kRoundBrush);
            if (!pen) return nullptr;
            pen->setDrawStep(3);
            // The HZPen:: qualifier calls the base class's version even if HZPenDouble has its
            // own; the core gets its separate size through getSecondPen() below.
            pen->HZPen::setPenSize(0.9f);
            pen->setPenColor(Color3B(110, 40, 160));
            pen->getSecondPen()->setPenSize(0.6f);
            pen->getSecondPen()->setPenColor(Color3B(255, 235, 255));
            return pen;
        }
        case kBezier: {
            HZPen* pen = HZPen::create(kRoundBrush);
            if (!pen) return nullptr;
            pen->setPenColor(Color3B(235, 110, 30));
            pen->setPenSize(1.1f);
            pen->setDrawStep(2);
            return pen;
        }
        case kPalette: {
            HZPen* pen = HZPen::create(kStarBrush);
            if (!pen) return nullptr;
            pen->setPenColorArray({Color3B(240, 70, 90), Color3B(255, 190, 40), Color3B(70, 190, 90),
                                   Color3B(60, 150, 240), Color3B(170, 90, 220)});
            // Colour, rotation and size are all randomised, so the star stamps look like scattered
            // confetti rather than a line.
            pen->setRandomPenColorEveryPoint(true);
            pen->setRandomPenRotate(true, 180);
            pen->setRandomPenSize(0.7f, 1.5f);
            pen->setDrawStep(16);
            return pen;
        }
        case kSmooth: {
            HZPen* pen = HZPen::create(kRoundBrush);
            if (!pen) return nullptr;
            pen->setPenColorArray({Color3B(230, 60, 60), Color3B(250, 170, 40), Color3B(240, 230, 60),
                                   Color3B(70, 190, 90), Color3B(60, 130, 230), Color3B(150, 80, 210)});
            pen->setSmoothPenColorEveryPoint(true, 12);
            pen->setSmoothPenColor(0, 1);
            pen->setPenSize(1.6f);
            pen->setDrawStep(3);
            return pen;
        }
        default:
            return nullptr;
    }
}

// The pen is made before any state changes, so on failure the old pen, marker position and status
// text still agree. The range check also covers the array lookups below.
void DemoPaintScene::selectPen(int kind) {
    if (kind < 0 || kind >= kPenKinds) return;
    HZPen* pen = makePen(kind);
    if (!pen) return;
    _kind = kind;
    _canvas->setPen(pen);
    // The Bézier pen's strokes are redrawn smoothed when the finger lifts.
    _canvas->setTouchDrawEnabled(true, false, kind == kBezier);
    _marker->setPosition(_penButtons[static_cast<size_t>(kind)]->getPosition());
    setStatus(std::string(kPens[kind].name) + " pen");
}

// A missing canvas counts as nothing to undo, so the button turns gray.
void DemoPaintScene::updateUndoButton() {
    if (!_undo) return;
    const bool able = _canvas && _canvas->isUndoAble();
    _undo->setGrayEnabled(!able, true);
}

void DemoPaintScene::setStatus(const std::string& text) {
    if (_status) _status->setString(text);
}

// Clamps instead of failing: -1 gives the first button and 9 the last. It needs a scene whose
// init() succeeded, as the list is empty before that.
Vec2 DemoPaintScene::penButtonPoint(int kind) const {
    return _penButtons[static_cast<size_t>(std::clamp(kind, 0, kPenKinds - 1))]->getPosition();
}

Vec2 DemoPaintScene::undoButtonPoint() const {
    return _undo->getPosition();
}

// Holds only while the canvas sits unscaled at kCanvasOrigin: canvas point (60, 760) becomes (84,
// 1060).
Vec2 DemoPaintScene::canvasToDesign(const Vec2& canvasPoint) const {
    return kCanvasOrigin + canvasPoint;
}

// --- application --------------------------------------------------------------------------------------

namespace {

constexpr float kTau = 6.2831853f;

// Piecewise-linear path through `corners`, at t in [0, 1].
Vec2 along(const std::vector<Vec2>& corners, float t) {
    // Needs at least two corners, or the unsigned size() - 2 wraps. With five corners, t = 0.6
    // gives f = 2.4: segment 2, 40% along. At t = 1 the index is held at the last segment and u
    // becomes 1, which lands exactly on the final corner.
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(corners.size() - 1);
    const size_t i = std::min(static_cast<size_t>(f), corners.size() - 2);
    const float u = f - static_cast<float>(i);
    return corners[i] + (corners[i + 1] - corners[i]) * u;
}

// The scripted strokes, in canvas points (720 × 880), at t in [0, 1].
Vec2 strokePoint(int stroke, float t) {
    // Each position depends on t alone, so the caller can sample a stroke at any frame. The loop
    // in case 1 turns 1.05 times, overlapping its start by 18 degrees to close the ring. The
    // default case serves strokes 6 and 7, which start at (40, 400) and (40, 460).
    switch (stroke) {
        case 0:  // paint: a wave along the top
            return Vec2(60.0f + 600.0f * t, 760.0f + 60.0f * std::sin(kTau * 1.5f * t));
        case 1:  // double: a loop on the left
            return Vec2(200.0f, 480.0f) + Vec2(std::cos(kTau * 1.05f * t), std::sin(kTau * 1.05f * t)) * 120.0f;
        case 2:  // Bézier: a zigzag, rounded when the finger lifts
            return along({Vec2(380, 640), Vec2(460, 520), Vec2(540, 640), Vec2(620, 520), Vec2(700, 640)}, t);
        case 3:  // palette: confetti along an arc
            return Vec2(80.0f + 560.0f * t, 250.0f + 70.0f * std::sin(kTau * 0.5f * t));
        case 4:  // smooth colours: a rainbow wave along the bottom
            return Vec2(60.0f + 600.0f * t, 110.0f + 40.0f * std::sin(kTau * 2.0f * t));
        case 5:  // erase: a cut across the top wave and the loop
            return along({Vec2(120, 860), Vec2(330, 560)}, t);
        default:  // scribbles, undone again
            return along({Vec2(40, 40 + 60 * stroke), Vec2(680, 840 - 60 * stroke), Vec2(40, 600), Vec2(680, 200)}, t);
    }
}

}  // namespace

Scene* DemoPaintApp::createFirstScene() {
    // May be nullptr when init() failed; autoplayStep() checks for that.
    _scene = DemoPaintScene::create();
    return _scene;
}

// Does nothing until the paint scene is the running one. Steps are tied to exact frame numbers, so
// a frame that is skipped loses its event for good.
void DemoPaintApp::autoplayStep(int f) {
    if (!_scene || Director::getInstance()->getRunningScene() != _scene) return;
    // Each part: tap a pen button, then a stroke of kMoves moves, one per frame.
    constexpr int kStart = 20, kPart = 50, kMoves = 36;
    // The position in this list is also the stroke number for strokePoint(), so the two must be
    // changed together. The eraser comes sixth because it needs earlier strokes to cut; the last
    // two entries are the scribbles.
    const int pens[] = {DemoPaintScene::kPaint,   DemoPaintScene::kDouble, DemoPaintScene::kBezier,
                        DemoPaintScene::kPalette, DemoPaintScene::kSmooth, DemoPaintScene::kErase,
                        DemoPaintScene::kPaint,   DemoPaintScene::kPaint};
    constexpr int kParts = static_cast<int>(sizeof pens / sizeof pens[0]);
    // Part 2 covers frames 120 to 169. Below frame 20 the division still rounds to part 0, so the
    // test of `f` against kStart is needed as well.
    const int part = (f - kStart) / kPart;
    const int at = (f - kStart) % kPart;
    if (f >= kStart && part < kParts) {
        const int stroke = part;
        if (at == 0) pushDemoFinger(SDL_FINGERDOWN, _scene->penButtonPoint(pens[part]));
        if (at == 2) pushDemoFinger(SDL_FINGERUP, _scene->penButtonPoint(pens[part]));
        // Four frames after the button is released, which lets the new pen be in place before the
        // stroke starts.
        if (at == 6) pushDemoFinger(SDL_FINGERDOWN, _scene->canvasToDesign(strokePoint(stroke, 0.0f)));
        if (at > 6 && at <= 6 + kMoves) {
            // Runs from 1/36 at step 7 to exactly 1 at step 42; the finger lifts at the same end
            // point on step 43, leaving six idle frames before the next part.
            const float t = static_cast<float>(at - 6) / kMoves;
            pushDemoFinger(SDL_FINGERMOTION, _scene->canvasToDesign(strokePoint(stroke, t)));
        }
        if (at == 7 + kMoves) pushDemoFinger(SDL_FINGERUP, _scene->canvasToDesign(strokePoint(stroke, 1.0f)));
        return;
    }
    // Then two undos take the scribbles away again.
    const int after = f - (kStart + kParts * kPart);
    // The eight parts end at frame 420, so the taps start at frames 420 and 465, each held for two
    // frames.
    for (int undo = 0; undo < 2; ++undo) {
        if (after == undo * 45) pushDemoFinger(SDL_FINGERDOWN, _scene->undoButtonPoint());
        if (after == undo * 45 + 2) pushDemoFinger(SDL_FINGERUP, _scene->undoButtonPoint());
    }
}

}  // namespace tamvo::desktop
