/*
 * Draws a set of small pictures into the texture cache, then lays out one scene that uses them: a
 * grid of shader effects, three blend equations, tiled and animated sprites, and a 3D model. The
 * pictures must be stored first, because the nodes ask for them by the same names. A failure in
 * any 2D section makes `init` and so `create` fail, while the model is optional. Taps on the model
 * are counted by the scene, and the autoplay script aims at the model through `modelPoint` and
 * logs that count.
 */
#include "platform/desktop/DemoEffectsScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/shader/HZSpriteBlendEquation.h"
#include "framework/shader/HZSpriteShaderBlend.h"
#include "framework/shader/HZSpriteShaderBlur.h"
#include "framework/shader/HZSpriteShaderColorHSL.h"
#include "framework/shader/HZSpriteShaderGray.h"
#include "framework/widgets/HZLayerTile.h"
#include "framework/widgets/HZSprite3D.h"
#include "framework/widgets/HZSpriteAni.h"
#include "framework/widgets/HZSpriteTile.h"
#include "platform/desktop/DemoDrawing.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

constexpr const char* kTag = "DemoEffects";
// These names are texture cache keys rather than files to ship: `addPictures` stores a picture
// under each, and the scene's nodes are then created by the same name. A key changed in one place
// only would no longer find its picture.
constexpr const char* kPicture = "demo/fx/pet.png";
constexpr const char* kMask = "demo/fx/mask.png";
constexpr const char* kDrop = "demo/fx/drop.png";
constexpr const char* kTile = "demo/fx/tile.png";
constexpr const char* kWave = "demo/fx/wave.png";
constexpr const char* kFramePrefix = "demo/fx/ball_";
// Used for drawing the frames, for spacing them round the circle and for `initAni`, so the three
// agree on the count.
constexpr int kFrames = 8;
constexpr const char* kModel = "game/model/toy.gltf";

// --- pictures ------------------------------------------------------------------------------------

// A picture whose `shade` gives each pixel's colour at the pixel's centre.
bool addPicture(const std::string& key, int width, int height, const std::function<Color4B(float x, float y)>& shade) {
    // The half-pixel shift makes shapes symmetric about whole-number centres. The inner lambda may
    // hold `shade` by reference because `addDemoPicture` calls it before it returns.
    return addDemoPicture(key, width, height, [&shade](int x, int y) { return shade(x + 0.5f, y + 0.5f); }) != nullptr;
}

uint8_t byte(float v) {
    // Clamping first keeps a value slightly out of range from wrapping round in the cast; 0.5
    // becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Saturated colour of hue h in [0, 1).
Color4B rainbow(float h, uint8_t alpha) {
    auto channel = [h](float offset) {
        // Each channel is the same trapezoid curve read at a different offset round the six-part
        // colour wheel. For h = 0 the offsets 5, 3 and 1 give k = 5, 3 and 1, hence channels 1, 0
        // and 0: pure red. For h = 1/3, k is 1, 5 and 3, which is pure green.
        const float k = std::fmod(h * 6.0f + offset, 6.0f);
        return 1.0f - std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    return Color4B(byte(channel(5.0f)), byte(channel(3.0f)), byte(channel(1.0f)), alpha);
}

bool addPictures() {
    // A round pet face: warm fur, lighter muzzle, dark eyes and nose, on transparency.
    bool ok = addPicture(kPicture, 128, 128, [](float x, float y) {
        const float dx = x - 64, dy = y - 66;
        const float r = std::sqrt(dx * dx + dy * dy);
        // A diamond round (ex, 22), stretched a little in height; the head circle hides its lower
        // part.
        auto ear = [&](float ex) { return std::fabs(x - ex) + std::fabs(y - 22) * 0.8f < 22; };
        if (r > 52 && !ear(28) && !ear(100)) return Color4B(0, 0, 0, 0);
        // Light falls from the top: the factor goes from about 1 in the top row to about 0.75 in
        // the bottom one, and is 0.875 halfway down.
        const float shade = 0.75f + 0.25f * (1.0f - y / 128.0f);
        Color4B fur(byte(0.93f * shade), byte(0.62f * shade), byte(0.30f * shade), 255);
        const float mx = x - 64, my = y - 84;
        // From here each feature paints over the one before, so the order matters: the nose lies
        // inside the muzzle's ellipse and would vanish if the muzzle came after it.
        if (mx * mx / 900 + my * my / 400 < 1) fur = Color4B(250, 232, 205, 255);
        for (float ex : {44.0f, 84.0f}) {
            if ((x - ex) * (x - ex) + (y - 56) * (y - 56) < 60) fur = Color4B(40, 30, 35, 255);
        }
        if ((x - 64) * (x - 64) / 60 + (y - 76) * (y - 76) / 25 < 1) fur = Color4B(60, 35, 40, 255);
        return fur;
    });
    // The mask: rainbow columns, with a fully transparent band across the middle (the HSL
    // mixes keep the picture there).
    ok = ok && addPicture(kMask, 128, 128, [](float x, float y) {
        // With pixel centres at .5, this takes rows 56 to 71, sixteen rows.
        if (y > 56 && y < 72) return Color4B(0, 0, 0, 0);
        Color4B c = rainbow(x / 128.0f, 255);
        // Brightness rises from about 0.55 at the top to 1 at the bottom, so each hue reaches the
        // effects at many brightness levels.
        const float light = 0.55f + 0.45f * (y / 128.0f);
        return Color4B(byte(c.r / 255.0f * light), byte(c.g / 255.0f * light), byte(c.b / 255.0f * light), 255);
    });
    ok = ok && addPicture(kDrop, 96, 96, [](float x, float y) {
        const float r = std::hypot(x - 48, y - 48);
        if (r > 44) return Color4B(0, 0, 0, 0);
        return Color4B(110, 70, 30, 255);
    });
    ok = ok && addPicture(kTile, 48, 48, [](float x, float y) {
        const bool dot = std::hypot(x - 24, y - 24) < 9;
        if (dot) return Color4B(255, 250, 235, 255);
        // Four squares of 24, equal along the diagonals. Two squares fit each way, so the checker
        // runs on unbroken from one tile to the next.
        return ((static_cast<int>(x) / 24 + static_cast<int>(y) / 24) % 2) ? Color4B(140, 200, 190, 255)
                                                                          : Color4B(110, 170, 210, 255);
    });
    // 32 × 32 so the repeat wrap works under every OpenGL ES 2 driver.
    ok = ok && addPicture(kWave, 32, 32, [](float x, float y) {
        // Exactly one sine period across the 32 columns, so the right edge meets the left edge of
        // the next repeat. The crest line swings between 9 and 23 rows from the top.
        const float crest = 16 + 7 * std::sin(x / 32.0f * 6.2831853f);
        return y < crest ? Color4B(250, 245, 230, 255) : Color4B(70, 130, 200, 255);
    });
    // A ball going round: frame i puts it at angle i · 45°.
    for (int i = 1; i <= kFrames && ok; ++i) {
        // Picture 1 has the ball at angle 0, centred on (76, 48); picture 3 has it at 90°, centred
        // on (48, 76), which is below the middle because rows run downwards.
        const float angle = static_cast<float>(i - 1) * 6.2831853f / kFrames;
        const float bx = 48 + 28 * std::cos(angle), by = 48 + 28 * std::sin(angle);
        char name[64];
        // Names are numbered from one with two digits, such as demo/fx/ball_01.png; `initAni` gets
        // the same prefix and count to find them.
        std::snprintf(name, sizeof name, "%s%02d.png", kFramePrefix, i);
        ok = addPicture(name, 96, 96, [&](float x, float y) {
            // The ball is tested before the ring so that it covers the ring where they meet. Its
            // hue moves on by an eighth with each frame.
            if (std::hypot(x - bx, y - by) < 14) return rainbow(static_cast<float>(i - 1) / kFrames, 255);
            if (std::fabs(std::hypot(x - 48, y - 48) - 28) < 1.5f) return Color4B(120, 120, 140, 255);
            return Color4B(0, 0, 0, 0);
        });
    }
    // Its resting frame.
    ok = ok && addPicture("demo/fx/ball_rest.png", 96, 96, [](float x, float y) {
        if (std::fabs(std::hypot(x - 48, y - 48) - 28) < 1.5f) return Color4B(120, 120, 140, 255);
        return Color4B(0, 0, 0, 0);
    });
    return ok;
}

}  // namespace

DemoEffectsScene* DemoEffectsScene::create() {
    auto* scene = new DemoEffectsScene();
    if (!scene->init()) {
        // A scene whose `init` failed still holds the reference from `new`, so it is released
        // here. A good one is autoreleased, and the caller has to pass it on to an owner soon.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool DemoEffectsScene::init() {
    if (!Scene::init()) return false;
    // This has to come before anything that creates a sprite, since the sprites look their
    // pictures up by name.
    if (!addPictures()) return false;
    Director::getInstance()->setClearColor(Color4F(0.12f, 0.13f, 0.2f, 1.0f));
    auto* background = LayerColor::create(Color4B(238, 234, 226, 255));
    if (!background) return false;
    addChild(background, -10);
    Label* title = makeDemoLabel("Effects, blend modes, tiles, flip-book, 3D", 34, Vec2(kDemoDesignWidth / 2, 1320),
                             Color3B(60, 60, 90));
    _status = makeDemoLabel("Tap the 3D toy", 28, Vec2(kDemoDesignWidth / 2, 1282), Color3B(200, 70, 60));
    if (!title || !_status) return false;
    addChild(title);
    addChild(_status);
    if (!addEffectGrid() || !addBlendModes() || !addTilesAndAnimation()) return false;
    // The result of the model step is not checked: the scene is complete without the toy.
    // `_status` is set by now, which the model's click handler relies on.
    addModel();
    return true;
}

bool DemoEffectsScene::addEffectGrid() {
    Texture2D* picture = TextureCache::getInstance()->addImage(kPicture);
    Texture2D* mask = TextureCache::getInstance()->addImage(kMask);
    if (!picture || !mask) return false;
    struct Cell {
        const char* name;
        std::function<Sprite*()> make;
    };
    // Passes a null node through untouched, so that the loop below can report which cell failed.
    auto withMask = [mask](HZSpriteShader* node) -> Sprite* {
        if (node) node->setMaskTexture(mask);
        return node;
    };
    // Each cell holds a function rather than a node, so a node is made just when its turn comes
    // and a failure can be logged by name. The lambdas refer to locals, so the table must not
    // outlive this call.
    const Cell cells[] = {
        {"picture", [&] { return HZSprite::createWithTexture(picture); }},
        {"mask", [&] { return HZSprite::createWithTexture(mask); }},
        {"hue", [&] { return withMask(HZSpriteShaderHue::create(kPicture)); }},
        {"saturation", [&] { return withMask(HZSpriteShaderSaturation::create(kPicture)); }},
        {"luminosity", [&] { return withMask(HZSpriteShaderLuminosity::create(kPicture)); }},
        {"color", [&] { return withMask(HZSpriteShaderColor::create(kPicture)); }},
        {"screen", [&] { return withMask(HZSpriteShaderScreen::create(kPicture)); }},
        {"multiply", [&] { return withMask(HZSpriteShaderMultiply::create(kPicture)); }},
        {"overlay", [&] { return withMask(HZSpriteShaderOverlay::create(kPicture)); }},
        {"colorhsl", [&]() -> Sprite* {
             HZSpriteShaderColorHSL* node = HZSpriteShaderColorHSL::create(kPicture);
             if (node) {
                 node->setMaskColor(Color3B(80, 140, 255));
                 node->setLuminosityScale(1.6f);
             }
             return node;
         }},
        {"blur", [&]() -> Sprite* {
             HZSpriteShaderBlur* node = HZSpriteShaderBlur::create(kPicture);
             if (node) node->setBlurRadius(8.0f);
             return node;
         }},
        {"blurQuick", [&] { return HZSpriteShaderBlurQuick::create(kPicture); }},
        {"gray", [&] { return HZSpriteShaderGray::create(kPicture); }},
    };
    const int columns = 5;
    const float cell = 146.0f, top = 1180.0f;
    int i = 0;
    for (const Cell& c : cells) {
        Sprite* node = c.make();
        if (!node) {
            ENGINE_LOGW(kTag, "the %s cell cannot be made", c.name);
            return false;
        }
        // Fills rows of five from the top left. Cell 7 is column 2 of row 1: x = 92 + 2 · 146 =
        // 384, the middle of the design width, and y = 1180 − 170 = 1010. The thirteen cells make
        // rows of 5, 5 and 3.
        const float x = 92.0f + static_cast<float>(i % columns) * cell;
        const float y = top - static_cast<float>(i / columns) * 170.0f;
        node->setPosition(Vec2(x, y));
        addChild(node);
        // A missing caption is tolerated here, unlike a missing effect node.
        if (Label* label = makeDemoLabel(c.name, 22, Vec2(x, y - 78), Color3B(70, 70, 90))) addChild(label);
        ++i;
    }
    return true;
}

bool DemoEffectsScene::addBlendModes() {
    // A band of warm and cool stripes behind the three equations.
    const float y = 640.0f;
    // Eight stripes of 96 span the design width of 768. They sit at depth −5, above the background
    // at −10 and below the drops at the default depth, so that the drops have something to blend
    // with.
    for (int s = 0; s < 8; ++s) {
        auto* stripe = LayerColor::create(s % 2 ? Color4B(255, 255, 255, 255) : Color4B(250, 200, 90, 255), 96, 150);
        if (!stripe) return false;
        stripe->setPosition(Vec2(s * 96.0f, y - 75));
        addChild(stripe, -5);
    }
    struct Mode {
        const char* name;
        int mode;
    };
    const Mode modes[] = {{"add", 0}, {"subtract", 1}, {"reverse subtract", 2}};
    for (int i = 0; i < 3; ++i) {
        HZSpriteBlendEquation* drop = HZSpriteBlendEquation::create(kDrop);
        if (!drop) return false;
        // Mode 0 changes nothing and shows the node as `create` sets it up.
        if (modes[i].mode == 1) drop->setBlendGlFuncSubtract();
        if (modes[i].mode == 2) drop->setBlendGlFuncReverseSutract();
        // A child drawn with the same equation.
        HZSprite* child = HZSprite::create(kDrop, true);
        if (!child) return false;
        // For the drop's (110, 70, 30) over the orange stripe's (250, 200, 90), reverse subtract
        // leaves (140, 130, 60). Subtract would go below zero in each channel, which clamps to
        // black. The child gets the blend factors too, because each sprite carries its own.
        if (modes[i].mode != 0) {
            // Source and background both whole: subtract is source − background, reverse
            // subtract background − source (the stripes darkened by the drop's colour).
            drop->setBlendFunc(BlendFunc{1, 1});
            child->setBlendFunc(BlendFunc{1, 1});
        }
        child->setScale(0.45f);
        // In the drop's own coordinates, so the small child sits near the corner of its 96 × 96
        // parent and overlaps both the parent and the stripes.
        child->setPosition(Vec2(90, 90));
        drop->addChild(child);
        const float x = 150.0f + i * 234.0f;
        drop->setPosition(Vec2(x, y));
        addChild(drop);
        if (Label* label = makeDemoLabel(modes[i].name, 24, Vec2(x, y - 95), Color3B(70, 70, 90))) addChild(label);
    }
    return true;
}

bool DemoEffectsScene::addTilesAndAnimation() {
    // A 4 × 3 tiled layer of the checker picture.
    HZLayerTile* tiles = HZLayerTile::create(kTile, 1.25f, 4, 3);
    if (!tiles) return false;
    tiles->setPosition(Vec2(40, 330));
    addChild(tiles);
    // The caption and the wave below take their x from the width the layer reports, so they follow
    // when the tile scale or column count changes.
    if (Label* label = makeDemoLabel("tiled layer 4 × 3", 24, Vec2(40 + tiles->getTileWidth() / 2, 305),
                                 Color3B(70, 70, 90)))
        addChild(label);
    // A repeating sprite: a 32-point wave shown over 160 × 48.
    HZSpriteTile* wave = HZSpriteTile::create(kWave, Rect(0, 0, 160, 48));
    if (!wave) return false;
    // At 32 points a repeat, 160 across holds five whole waves, and 48 in height holds one and a
    // half pictures.
    wave->setPosition(Vec2(40 + tiles->getTileWidth() / 2, 250));
    addChild(wave);
    // The flip-book, forever.
    HZSpriteAni* ball = HZSpriteAni::create("demo/fx/ball_rest.png");
    // `initAni` runs only on a node that exists; its failure fails the whole scene.
    if (!ball || !ball->initAni(kFramePrefix, kFrames, 0.08f, 1, true, 1, 2)) return false;
    ball->setScale(1.4f);
    ball->setPosition(Vec2(150, 120));
    addChild(ball);
    ball->playAni(true, false, false);
    if (Label* label = makeDemoLabel("flip-book", 24, Vec2(150, 35), Color3B(70, 70, 90))) addChild(label);
    return true;
}

void DemoEffectsScene::addModel() {
    const Vec2 at(560, 260);
    // Checked before creation so that a missing asset gives a visible note instead of an error.
    // `_model` then stays null, which `modelPoint` allows for.
    if (!FileUtils::getInstance()->isFileExist(kModel)) {
        if (Label* note = makeDemoLabel("3D toy missing (no asset pack)", 24, at, Color3B(150, 60, 60))) addChild(note);
        return;
    }
    _model = HZSprite3D::create(kModel);
    // A file that exists but cannot be made into a model leaves the spot empty, and the rest of
    // the scene still runs.
    if (!_model) return;
    _model->setScale(1.3f);
    _model->setPosition(at);
    addChild(_model);
    _model->playAnimation(0.0f, 0.0f, 0, true);  // the whole animation, forever
    // The count goes up first, so odd taps tint the model pink and even taps put it back to white.
    _model->setOnClick([this](Node*, HZTouchEvent*) {
        ++_modelTaps;
        _status->setString("3D toy tapped (" + std::to_string(_modelTaps) + ")");
        _model->setColor(_modelTaps % 2 ? Color3B(255, 200, 200) : Color3B(255, 255, 255));
    });
    if (Label* label = makeDemoLabel("3D toy (glTF)", 24, Vec2(at.x, 35), Color3B(70, 70, 90))) addChild(label);
}

Vec2 DemoEffectsScene::modelPoint() const {
    // Without a model this returns the spot where it would have stood, so the script can call it
    // in either case.
    if (!_model) return Vec2(560, 260);
    const Rect box = _model->getContentRectInWorld();
    return Vec2(box.getMidX(), box.getMidY());
}

Scene* DemoEffectsApp::createFirstScene() {
    _scene = DemoEffectsScene::create();
    return _scene;
}

void DemoEffectsApp::autoplayStep(int f) {
    // The director owns the scene, so the pointer is compared with the running scene before it is
    // used. The frame count goes on meanwhile, so steps that fall in such a gap are skipped, not
    // delayed.
    if (!_scene || Director::getInstance()->getRunningScene() != _scene) return;
    // Two taps on the model: the second one leaves it tinted back to white, the first shows the
    // tap in the status line; the last tap is at frame 100.
    if (f == 40 || f == 100) pushDemoFinger(SDL_FINGERDOWN, _scene->modelPoint());
    // Each press lasts three frames. The point is worked out again for the lift, since the box
    // round the animated model can change in between.
    if (f == 43 || f == 103) pushDemoFinger(SDL_FINGERUP, _scene->modelPoint());
    // Logged 27 frames after the last lift, which leaves time for the queued touch to be handled.
    if (f == 130) ENGINE_LOGI(kTag, "autoplay: the model was tapped %d times", _scene->getModelTaps());
}

}  // namespace tamvo::desktop
