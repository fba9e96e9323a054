/*
 * Builds a scene of interactive nodes from pictures drawn in code: buttons, a clipped layer, a
 * draggable star, a picture that toggles to gray and a sprite that loads late. The pictures go
 * into the texture cache first, since the nodes are then created by those names. Handlers report
 * what happened through one status label, and the three buttons share one click counter. The
 * autoplay script asks the scene where its nodes stand and plays taps and one drag at fixed
 * frames, never with two presses overlapping.
 */
#include "platform/desktop/DemoFrameworkScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/platform/HZUtils.h"
#include "platform/desktop/DemoDrawing.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// The key the buttons refer to; `init` ties it to the sound file below.
constexpr const char* kClickSound = "demo:click";
constexpr const char* kClickSoundFile = "sound/Common_click.mp3";

// --- pictures ------------------------------------------------------------------------------------

// A picture whose `shade` gives each pixel's colour and, through `alpha`, how much of the pixel
// the shape covers (1 unless it says otherwise).
bool addPicture(const std::string& key, int width, int height,
                const std::function<Color4B(float x, float y, float* alpha)>& shade) {
    return addDemoPicture(key, width, height, [&shade](int x, int y) {
               // Here `shade` gets the pixel's corner, not its centre, because `demoCoverage` adds
               // its own offsets within the pixel. Full colour with coverage 0.5 ends up with
               // alpha 127.5, rounded to 128, which gives smooth edges.
               float alpha = 1.0f;
               Color4B c = shade(static_cast<float>(x), static_cast<float>(y), &alpha);
               c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0f, 1.0f)));
               return c;
           }) != nullptr;
}

Color4B mix(const Color4B& a, const Color4B& b, float t) {
    // t = 0 gives a and t = 1 gives b. Nothing is clamped, so t has to stay within [0, 1] or the
    // cast to a byte could wrap. The subtraction is done in int, so a falling channel works too:
    // 255 to 70 at 0.5 is 162.5, rounded to 163.
    auto lerp = [t](uint8_t u, uint8_t v) { return static_cast<uint8_t>(std::lround(u + (v - u) * t)); };
    return Color4B(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a));
}

// A rounded button face: `fill` shaded lighter towards the top, a `border` ring.
bool addButtonPicture(const std::string& key, const Color4B& fill, const Color4B& border) {
    const int w = 220, h = 96;
    const float r = 30.0f, ring = 5.0f;
    return addPicture(key, w, h, [&](float x, float y, float* alpha) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        *alpha = demoCoverage(px, py, [&](float sx, float sy) { return insideRoundedBox(sx, sy, w, h, r); });
        // The inner box is inset by the ring on each side and its radius shrinks by the same
        // amount, from 30 to 25, which keeps the ring equally wide round the corners.
        const float inner = demoCoverage(px, py, [&](float sx, float sy) {
            return insideRoundedBox(sx - ring, sy - ring, w - 2 * ring, h - 2 * ring, r - ring);
        });
        // Rows run from the top: lighter there.
        const Color4B face = mix(mix(fill, Color4B(255, 255, 255, 255), 0.35f), fill, y / h);
        // `inner` is a fraction on the pixels where ring and face meet, so they blend without a
        // jagged line. As a worked value for the face, the blue button's red channel of 70 is 135
        // in the top row and comes close to 70 at the bottom.
        return mix(border, face, inner);
    });
}

bool addStarPicture(const std::string& key) {
    const int size = 120;
    const float c = size / 2.0f, outer = 56.0f, inner = 24.0f;
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart, starting at −90°, which points up because rows run downwards.
        // Even corners lie on the outer radius and odd ones on the inner: the first is (60, 4),
        // the second about (74, 41).
        const float angle = -1.5707963f + i * 3.14159265f / 5.0f;
        const float radius = i % 2 ? inner : outer;
        points.emplace_back(c + radius * std::cos(angle), c + radius * std::sin(angle));
    }
    auto insideStar = [&points](float x, float y) {
        bool in = false;
        // j trails i by one and starts at the last corner, so the edge that closes the outline is
        // tested as well.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2& a = points[i];
            const Vec2& b = points[j];
            // Counts the edges crossed by a ray to the right of the point; an odd number means
            // inside. The first test takes only edges with one end on each side of y, which counts
            // a shared corner consistently and rules out a division by zero for level edges.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    return addPicture(key, size, size, [&](float x, float y, float* alpha) {
        *alpha = demoCoverage(static_cast<int>(x), static_cast<int>(y), insideStar);
        const float d = std::hypot(x - c, y - c) / outer;
        // The cap matters outside the star: a corner of the picture is about 1.5 outer radii from
        // the centre, which would take `mix` out of range.
        return mix(Color4B(255, 236, 120, 255), Color4B(250, 150, 40, 255), std::min(d, 1.0f));
    });
}

// A little landscape: sky, sun, hills. Colourful, so its gray look is plain to see.
bool addPhotoPicture(const std::string& key) {
    const int size = 180;
    return addPicture(key, size, size, [&](float x, float y, float* alpha) {
        *alpha = demoCoverage(static_cast<int>(x), static_cast<int>(y),
                          [&](float sx, float sy) { return insideRoundedBox(sx, sy, size, size, 24.0f); });
        const float up = 1.0f - y / size;  // 0 at the bottom row, 1 at the top
        // The sun's lowest point is 99 above the bottom edge and the highest hill reaches 92, so
        // the two do not meet.
        if (std::hypot(x - 125.0f, y - 55.0f) < 26.0f) return Color4B(255, 210, 60, 255);
        const float hill = 70.0f + 22.0f * std::sin(x / 26.0f);
        // `up * size` is the height above the bottom edge, compared with a hill line that swings
        // between 48 and 92. The green darkens downwards; the sky after it pales towards the
        // horizon.
        if (up * size < hill) return mix(Color4B(60, 170, 80, 255), Color4B(30, 110, 50, 255), 1.0f - up);
        return mix(Color4B(120, 190, 250, 255), Color4B(200, 230, 255, 255), 1.0f - up);
    });
}

bool addStripPicture(const std::string& key) {
    const Color4B colors[] = {
        {240, 90, 90, 255}, {250, 180, 70, 255}, {110, 200, 110, 255}, {80, 160, 230, 255}, {170, 110, 220, 255}};
    return addPicture(key, 1200, 120, [&](float x, float y, float* alpha) {
        *alpha = 1.0f;
        // Bands 60 wide that lean: each two rows down count as one column, so a band's edge shifts
        // by 60 over the full height. Pixel (30, 60) gives 60 / 60 = 1, the second colour. The
        // five colours repeat every 300 columns.
        const int band = static_cast<int>((x + y * 0.5f) / 60.0f);
        return colors[band % 5];
    });
}

bool addDotPicture(const std::string& key) {
    return addPicture(key, 40, 40, [](float x, float y, float* alpha) {
        *alpha = demoCoverage(static_cast<int>(x), static_cast<int>(y),
                          [](float sx, float sy) { return std::hypot(sx - 20.0f, sy - 20.0f) < 18.0f; });
        return Color4B(255, 255, 255, 255);
    });
}

bool addPictures() {
    // The chain stops at the first picture that fails. The _s picture is the pressed look of the
    // blue button, found through the suffix set in `init`.
    bool ok = addButtonPicture("demo/button_blue.png", Color4B(70, 130, 220, 255), Color4B(30, 60, 140, 255)) &&
              addButtonPicture("demo/button_blue_s.png", Color4B(30, 80, 160, 255), Color4B(20, 40, 100, 255)) &&
              addButtonPicture("demo/button_green.png", Color4B(70, 180, 100, 255), Color4B(30, 110, 60, 255)) &&
              addButtonPicture("demo/button_orange.png", Color4B(240, 140, 60, 255), Color4B(170, 80, 30, 255)) &&
              addButtonPicture("demo/lazy.png", Color4B(160, 100, 210, 255), Color4B(90, 50, 140, 255)) &&
              addStarPicture("demo/star.png") && addPhotoPicture("demo/photo.png") &&
              addStripPicture("demo/strip.png") && addDotPicture("demo/dot.png");
    // Lazy sprites show the game's placeholder; without the game's assets, a stand-in.
    if (ok && !FileUtils::getInstance()->isFileExist(HZSprite::kPlaceholderFileName)) {
        // Stored under the placeholder's own name, so lazy sprites need no special case. Alpha 0.4
        // makes it a faint gray, 102 of 255.
        ok = addPicture(HZSprite::kPlaceholderFileName, 4, 4, [](float, float, float* alpha) {
            *alpha = 0.4f;
            return Color4B(220, 220, 220, 255);
        });
    }
    return ok;
}

HZButton* makeButton(const std::string& picture, const std::string& title, ClickAniType clickType) {
    HZButton* button = HZButton::create(picture);
    // A failed button is passed on as null; `init` checks all three together.
    if (!button) return nullptr;
    button->setTitleSystemFont(title, "", 34, Color3B::white());
    button->setClickAniType(clickType);
    button->setClickSoundName(kClickSound);
    return button;
}

}  // namespace

// --- scene -----------------------------------------------------------------------------------------

DemoFrameworkScene* DemoFrameworkScene::create() {
    auto* scene = new DemoFrameworkScene();
    if (!scene->init()) {
        // On failure the reference from `new` is given up here; on success the autorelease pool
        // holds it until the scene finds an owner.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Vec2 DemoFrameworkScene::plainButtonPoint() const {
    // The point getters use their nodes without a null check. That holds because `create` hands
    // out only scenes whose `init` succeeded, and by then each of these nodes is set. They are
    // direct children of the scene, so their positions serve as design points for the script.
    return _plain->getPosition();
}
Vec2 DemoFrameworkScene::pulseButtonPoint() const {
    return _pulse->getPosition();
}
Vec2 DemoFrameworkScene::squashButtonPoint() const {
    return _squash->getPosition();
}
Vec2 DemoFrameworkScene::dragSpritePoint() const {
    // This changes while the star is dragged, so the script reads it once, at the press.
    return _drag->getPosition();
}
Vec2 DemoFrameworkScene::grayPicturePoint() const {
    return _gray->getPosition();
}

void DemoFrameworkScene::setStatus(const std::string& text) {
    if (_status) _status->setString(text);
}

bool DemoFrameworkScene::init() {
    if (!Scene::init()) return false;
    // Must come first: the nodes below are created by picture name.
    if (!addPictures()) return false;
    // The game's click sound when its assets are there; the buttons are silent otherwise.
    if (HZUtils::getEffectIndexByKey(kClickSound) < 0 && FileUtils::getInstance()->isFileExist(kClickSoundFile)) {
        // A negative index means that the key is not registered yet, so building the scene a
        // second time does not add the sound again.
        HZUtils::addEffect(kClickSound, kClickSoundFile);
    }

    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0.1f, 0.12f, 0.18f, 1.0f));
    auto* background = LayerGradient::create(Color4B(255, 236, 210, 255), Color4B(190, 220, 245, 255));
    if (!background) return false;
    addChild(background, -10);

    const float cx = kDemoDesignWidth / 2.0f;
    Label* title = makeDemoLabel("Tamvo node framework", 46, Vec2(cx, 1270), Color3B(60, 60, 90));
    _status = makeDemoLabel("Tap a button, drag the star", 30, Vec2(cx, 1195), Color3B(200, 70, 60));
    if (!title || !_status) return false;
    addChild(title);
    addChild(_status);

    // --- three buttons, one per click animation -----------------------------------------------
    _plain = makeButton("demo/button_blue.png", "Plain", ClickAniType::None);
    _pulse = makeButton("demo/button_green.png", "Pulse", ClickAniType::Pulse);
    _squash = makeButton("demo/button_orange.png", "Squash", ClickAniType::Squash);
    // Checked before the first use of any button, since the set-up below calls them directly.
    if (!_plain || !_pulse || !_squash) return false;
    // The plain one shows its pressed picture instead of a tint.
    _plain->noClickMoveEffect();
    // The suffix turns demo/button_blue.png into demo/button_blue_s.png, which `addPictures` has
    // drawn.
    _plain->setSelectedSpriteSuffix("_s", "", false);
    _pulse->setNormalAniType(NormalAniType::Sway);
    const float buttonsY = 1060.0f;
    HZButton* buttons[] = {_plain, _pulse, _squash};
    const char* notes[] = {"type 0: pressed picture", "type 1: pulse", "type 2: squash"};
    for (int i = 0; i < 3; ++i) {
        // Centres at 144, 384 and 624, symmetric in the 768 design width. The pictures are 220
        // wide, so 20 is left between neighbours.
        buttons[i]->setPosition(Vec2(144.0f + 240.0f * i, buttonsY));
        addChild(buttons[i]);
        if (Label* note = makeDemoLabel(notes[i], 22, Vec2(144.0f + 240.0f * i, buttonsY - 72), Color3B(80, 80, 100))) {
            addChild(note);
        }
    }
    // The counter is shared: a click on Plain and then one on Pulse show (1) and (2).
    _plain->setOnClick(
        [this](Node*, HZTouchEvent*) { setStatus("Plain clicked (" + std::to_string(++_clicks) + ")"); });
    _pulse->setOnClick(
        [this](Node*, HZTouchEvent*) { setStatus("Pulse clicked (" + std::to_string(++_clicks) + ")"); });
    _squash->setOnClick(
        [this](Node*, HZTouchEvent*) { setStatus("Squash clicked (" + std::to_string(++_clicks) + ")"); });
    // Runs when the touch begins, so its text stands until the click message replaces it. It
    // returns true in every case and so never turns a touch down.
    _squash->setOnTouchAble([this](Node*, HZTouchEvent*) {
        setStatus("Squash pressed");
        return true;
    });

    // --- a clipped layer with a moving strip and twinkling dots ----------------------------------
    const Rect clipBox(84, 640, 600, 250);
    // Twelve larger than the clip box and moved by six, which leaves an even rim of six on each
    // side. It is a child of the scene, not of the clipped layer, or the rim would be cut off.
    auto* frame = LayerColor::create(Color4B(40, 50, 70, 255), clipBox.size.width + 12, clipBox.size.height + 12);
    if (!frame) return false;
    frame->setPosition(clipBox.origin - Vec2(6, 6));
    addChild(frame);
    _clip = HZLayer::create();
    if (!_clip) return false;
    // Only what is added to `_clip` is cut to this box, which is why the strip and the dots go
    // there while the caption goes into the scene.
    _clip->setClipArea(clipBox, false);
    addChild(_clip);
    if (Label* note =
            makeDemoLabel("HZLayer clipped to the box", 22, Vec2(cx, clipBox.getMaxY() + 26), Color3B(80, 80, 100))) {
        addChild(note);
    }
    HZSprite* strip = HZSprite::create("demo/strip.png", true);
    if (!strip) return false;
    strip->setPosition(Vec2(cx, clipBox.getMidY()));
    strip->setRotation(-8.0f);
    // The two moves cancel out, so the strip is back at its starting place after six seconds and
    // does not drift over many rounds.
    strip->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(3.0f, Vec2(-300, 0)), MoveBy::create(3.0f, Vec2(300, 0)))));
    _clip->addChild(strip);
    for (int i = 0; i < 7; ++i) {
        HZSprite* dot = HZSprite::create("demo/dot.png", true);
        if (!dot) return false;
        // Some dots reach past the box: the clip cuts them.
        dot->setPosition(Vec2(60.0f + 110.0f * i, clipBox.getMidY() + (i % 2 ? 112.0f : -112.0f)));
        // Scales cycle through 0.8, 0.9 and 1.0.
        dot->setScale(0.8f + 0.1f * (i % 3));
        _clip->addChild(dot);
        // Each dot has its own random waits, so they blink out of step. The round ends with the
        // show action, so the next one begins with the dot visible.
        dot->runAction(RepeatForever::create(
            Sequence::create(HZActionDelayTimeRandom::create(0.3f, 1.2f), HZActionHide::create(dot),
                             HZActionDelayTimeRandom::create(0.1f, 0.4f), HZActionShow::create(dot))));
    }

    // --- a star dragged inside a box ----------------------------------------------------------------
    const Rect dragBox(40, 220, 340, 340);
    auto* area = LayerColor::create(Color4B(255, 255, 255, 110), dragBox.size.width, dragBox.size.height);
    if (!area) return false;
    area->setPosition(dragBox.origin);
    addChild(area);
    _drag = HZSprite::create("demo/star.png", true);
    if (!_drag) return false;
    // The allowed rectangle for the centre below works out as x from 100 to 320 and y from 280 to
    // 500; the star starts in its middle, at (210, 390).
    _drag->setPosition(Vec2(dragBox.getMidX(), dragBox.getMidY()));
    // The centre stays far enough inside the box for the whole star to.
    _drag->setMoveAbleRect(Rect(dragBox.origin + Vec2(60, 60), dragBox.size - Size(120, 120)));
    _drag->setOnMoving([this](Node* node, HZTouchEvent*) {
        char text[64];
        std::snprintf(text, sizeof(text), "Star at (%.0f, %.0f)", node->getPositionX(), node->getPositionY());
        setStatus(text);
    });
    _drag->setOnMoveEnded([this](Node*, HZTouchEvent*) { setStatus("Star dropped"); });
    addChild(_drag);
    if (Label* note =
            makeDemoLabel("HZSprite: drag me", 22, Vec2(dragBox.getMidX(), dragBox.getMinY() - 26), Color3B(80, 80, 100))) {
        addChild(note);
    }

    // --- a picture that turns gray when tapped ---------------------------------------------------
    _gray = HZSpriteImageView::create("demo/photo.png");
    if (!_gray) return false;
    _gray->setPosition(Vec2(570, 360));
    _gray->setOnClick([this](Node*, HZTouchEvent*) {
        // The status is read back after the change, so the text tells the state the view itself
        // reports.
        _gray->setGrayEnabled(!_gray->isGrayEnabled(), true);
        setStatus(_gray->isGrayEnabled() ? "Picture gray" : "Picture in colour");
    });
    addChild(_gray);
    if (Label* note = makeDemoLabel("tap: gray / colour", 22, Vec2(570, 246), Color3B(80, 80, 100))) addChild(note);

    // --- a sprite that loads its picture a moment after the scene starts -------------------------
    HZSprite* lazy = HZSprite::spriteWithoutLoad("demo/lazy.png");
    Label* loadedNote = makeDemoLabel("loaded lazily", 22, Vec2(570, 510), Color3B(80, 80, 100));
    if (!lazy || !loadedNote) return false;
    lazy->setPosition(Vec2(570, 570));
    lazy->setScale(0.7f);
    addChild(lazy);
    // Hidden until the sequence below shows it, so the note does not appear ahead of the picture.
    loadedNote->setVisible(false);
    addChild(loadedNote);
    // The order carries the meaning: a wait of about a second with the placeholder on view, then
    // the load, then the note. The sequence runs on the lazy sprite itself, the node that its
    // callback uses.
    lazy->runAction(Sequence::create(HZActionDelayTimeRandom::create(0.8f, 1.2f),
                                     CallFunc::create([lazy] { lazy->loadSpriteTexture(false); }),
                                     HZActionShow::create(loadedNote)));
    return true;
}

// --- application --------------------------------------------------------------------------------------

Scene* DemoFrameworkApp::createFirstScene() {
    _scene = DemoFrameworkScene::create();
    return _scene;
}

void DemoFrameworkApp::autoplayStep(int f) {
    // The scene belongs to the director, so it is touched only while it is the running one. Frames
    // that pass in the meantime are not made up for.
    if (!_scene || Director::getInstance()->getRunningScene() != _scene) return;
    struct Tap {
        int down;
        int up;
        Vec2 point;
    };
    // Rebuilt on every step, so each press and lift uses the node's current position. All the
    // touches share one finger, so the spans must not overlap each other or the drag, which fills
    // frames 110 to 141.
    const Tap taps[] = {
        {30, 33, _scene->pulseButtonPoint()},    {60, 72, _scene->squashButtonPoint()},
        {90, 94, _scene->plainButtonPoint()},    {160, 163, _scene->grayPicturePoint()},
        {185, 260, _scene->squashButtonPoint()},  // held: the last frames show it pressed
    };
    for (const Tap& tap : taps) {
        if (f == tap.down) pushDemoFinger(SDL_FINGERDOWN, tap.point);
        if (f == tap.up) pushDemoFinger(SDL_FINGERUP, tap.point);
    }
    // The drag: down on the star, 30 frames of moving up and to the right, then up.
    constexpr int kDragDown = 110, kDragFrames = 30;
    if (f == kDragDown) {
        // Remembered because the star follows the finger: adding the offset to its current
        // position each frame would make the drag run away.
        _dragStart = _scene->dragSpritePoint();
        pushDemoFinger(SDL_FINGERDOWN, _dragStart);
    } else if (f > kDragDown && f <= kDragDown + kDragFrames) {
        // t goes from 1/30 to 1 in even steps; at frame 125 it is 0.5 and the finger is (50, 40)
        // from the start.
        const float t = static_cast<float>(f - kDragDown) / kDragFrames;
        pushDemoFinger(SDL_FINGERMOTION, _dragStart + Vec2(100, 80) * t);
    } else if (f == kDragDown + kDragFrames + 1) {
        // Lifted where the last motion ended. From the starting place that is (310, 470), still
        // inside the rectangle the star may move in.
        pushDemoFinger(SDL_FINGERUP, _dragStart + Vec2(100, 80));
    }
}

}  // namespace tamvo::desktop
