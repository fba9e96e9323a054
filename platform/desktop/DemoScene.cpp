/*
 * Draws its own pictures from small distance formulas, keeps them in the texture cache and
 * arranges them into one scene laid out as fractions of the visible area. The picture helpers go
 * through drawnTexture, so a picture is computed once per key and then reused.
 * createEngineDemoScene makes the textures first and gives up if one is missing, then adds the
 * nodes, paints the first wave and schedules two callbacks that keep the scene moving: the
 * bouncing row and the repeated painting. The caller's parts run last, with regions measured from
 * the same visible area.
 */
#include "platform/desktop/DemoScene.h"

#include <cmath>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Animation.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "platform/desktop/DemoDrawing.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

constexpr const char* kTag = "DemoScene";

// A picture drawn by a function of the pixel centre (x, y from the top-left), straight alpha.
template <typename F>
Texture2D* drawnTexture(const char* key, int w, int h, F colourAt) {
    // The key alone decides what comes back: a second call with the same key gets the first
    // picture, even with another size or colour function. A changed picture therefore needs its
    // own key.
    if (Texture2D* cached = TextureCache::getInstance()->getTextureForKey(key)) return cached;
    // Half a pixel is added so that shapes are measured from pixel centres; in a 64-pixel picture
    // the samples run from 0.5 to 63.5, evenly around the middle at 32.
    return addDemoPicture(key, w, h, [&colourAt](int x, int y) { return colourAt(x + 0.5f, y + 0.5f); });
}

// Limits before the cast, because converting a float outside 0 to 255 to a byte is undefined. The
// fraction is cut off, so 127.5 becomes 127.
uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, v)));
}

// Soft-edged disc with a highlight: the balls and the brush.
Texture2D* ballTexture() {
    return drawnTexture("engine.demo.ball", 64, 64, [](float x, float y) {
        const float dx = x - 32, dy = y - 32;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to 30 pixels from the middle, clear from 31 on; the one-pixel ramp between
        // them smooths the edge.
        const float a = std::fmin(1.0f, std::fmax(0.0f, 31.0f - d));
        // The highlight sits up and left of the middle, at (24, 22), and fades to nothing 40
        // pixels away. At the centre of the ball the distance is about 12.8, so light is about
        // 0.68 and red about 218.
        const float light = std::fmax(0.0f, 1.0f - std::sqrt((x - 24) * (x - 24) + (y - 22) * (y - 22)) / 40.0f);
        return Color4B(clampByte(255 * (0.55f + 0.45f * light)), clampByte(255 * (0.55f + 0.45f * light)),
                       clampByte(255 * (0.6f + 0.4f * light)), clampByte(255 * a));
    });
}

// A rounded panel with a border: 48 x 48, corners of radius 16.
Texture2D* panelTexture() {
    return drawnTexture("engine.demo.panel", 48, 48, [](float x, float y) {
        // Signed distance to the edge of a rounded square centred in the picture: negative inside,
        // zero on the edge, positive outside. qx and qy measure how far the point lies beyond the
        // square of corner centres.
        auto roundedDistance = [](float px, float py, float half, float radius) {
            const float qx = std::fabs(px - 24) - (half - radius);
            const float qy = std::fabs(py - 24) - (half - radius);
            const float ox = std::fmax(qx, 0.0f), oy = std::fmax(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - radius;
        };
        // Both shapes have half - radius = 8 and so share their corner centres, which keeps the
        // border 5 pixels wide around the corners too. At (0.5, 24) outer is -0.5 and inner is
        // 4.5: alpha 1 and fill 0, an opaque border pixel.
        const float outer = roundedDistance(x, y, 24, 16);
        const float inner = roundedDistance(x, y, 19, 11);
        const float a = std::fmin(1.0f, std::fmax(0.0f, 0.5f - outer));
        const float fill = std::fmin(1.0f, std::fmax(0.0f, 0.5f - inner));
        // Border orange, inside warm white.
        return Color4B(clampByte(255 * (1.0f * (1 - fill) + 1.0f * fill)),
                       clampByte(255 * (0.55f * (1 - fill) + 0.97f * fill)),
                       clampByte(255 * (0.15f * (1 - fill) + 0.9f * fill)), clampByte(255 * a));
    });
}

// A five-pointed star.
Texture2D* starTexture() {
    return drawnTexture("engine.demo.star", 64, 64, [](float x, float y) {
        // y counts downwards in the picture, so dy is flipped to make a point of the star face up.
        const float dx = x - 32, dy = 32 - y;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        // k is 1 at the top and at every 72 degrees from there, the five points, and -1 halfway
        // between them.
        const float k = std::cos(5.0f * (angle - 1.5707963f));
        // The radius runs from 14 in the notches to 28 at the tips. Squaring narrows the points:
        // at k = 0 it is 17.5 instead of 21.
        const float edge = 14.0f + 14.0f * (0.5f + 0.5f * k) * (0.5f + 0.5f * k);
        const float a = std::fmin(1.0f, std::fmax(0.0f, edge - r));
        return Color4B(255, 215, 40, clampByte(255 * a));
    });
}

// The tint is part of the key, so each colour gets its own cached texture. Returns nullptr when
// the picture cannot be made.
SpriteFrame* ballFrame(const Color3B& tint) {
    // Frames of the animation are whole pictures of their own colour.
    const std::string key =
        "engine.demo.ball." + std::to_string(tint.r) + "." + std::to_string(tint.g) + "." + std::to_string(tint.b);
    Texture2D* texture = drawnTexture(key.c_str(), 32, 32, [&](float x, float y) {
        const float d = std::sqrt((x - 16) * (x - 16) + (y - 16) * (y - 16));
        const float a = std::fmin(1.0f, std::fmax(0.0f, 15.5f - d));
        return Color4B(tint.r, tint.g, tint.b, clampByte(255 * a));
    });
    return texture ? SpriteFrame::createWithTexture(texture, Rect(0, 0, 32, 32)) : nullptr;
}

// Stamps the brush along a curve into the target (between begin and end of the caller).
void paintWave(RenderTexture* canvas, Sprite* brush, float phase, int stamps) {
    // Needs at least two stamps, because t divides by stamps - 1 to reach exactly 1 on the last
    // one. x keeps 20 units from both sides, and y swings 28% of the height around the middle. The
    // phase shifts the curve and the colours together.
    const Size size = canvas->getContentSize();
    for (int i = 0; i < stamps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stamps - 1);
        const float x = 20 + t * (size.width - 40);
        const float y = size.height * 0.5f + std::sin(t * 9.0f + phase) * size.height * 0.28f;
        brush->setPosition(x, y);
        brush->setColor(Color3B(clampByte(255 * (0.5f + 0.5f * std::sin(phase + t * 3))), 90,
                                clampByte(255 * (0.5f + 0.5f * std::cos(phase + t * 2)))));
        canvas->renderNode(brush);
    }
}

}  // namespace

Scene* createEngineDemoScene(const std::vector<DemoPart>& parts) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    // Checked before any layout, since every size and position below is a fraction of this area.
    if (visible.isEmpty()) {
        ENGINE_LOGW(kTag, "no visible area (is the view set?)");
        return nullptr;
    }
    const float w = visible.width, h = visible.height;
    DemoRegions regions;
    regions.visible = Rect(origin, visible);

    Texture2D* ball = ballTexture();
    Texture2D* panel = panelTexture();
    Texture2D* star = starTexture();
    if (!ball || !panel || !star) return nullptr;

    // Background.
    LayerGradient* sky = LayerGradient::create(Color4B(120, 190, 255, 255), Color4B(255, 236, 200, 255));
    sky->changeWidthAndHeight(w, h);
    sky->setPosition(origin);
    scene->addChild(sky, -10);

    // Nine-slice panel across the top, its corners kept round at any size.
    Scale9Sprite* board = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(panel, Rect(0, 0, 48, 48)),
                                                              Rect(16, 16, 16, 16));
    board->setContentSize(Size(w * 0.86f, h * 0.16f));
    board->setPosition(origin.x + w * 0.5f, origin.y + h * 0.86f);
    scene->addChild(board, 1);
    const Size boardSize = board->getContentSize();
    // Board position is taken as its centre. The text area loses 24 at the left and right and 16
    // at the top and bottom: a board of 860 x 160 centred at (500, 860) leaves 812 x 128 starting
    // at (94, 796).
    regions.panel =
        Rect(board->getPositionX() - boardSize.width / 2 + 24, board->getPositionY() - boardSize.height / 2 + 16,
             boardSize.width - 48, boardSize.height - 32);
    // A second, small one in the gray state.
    Scale9Sprite* grayBoard = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(panel, Rect(0, 0, 48, 48)), Rect(16, 16, 16, 16));
    grayBoard->setContentSize(Size(w * 0.3f, h * 0.06f));
    grayBoard->setState(Scale9Sprite::State::Gray);
    grayBoard->setPosition(origin.x + w * 0.78f, origin.y + h * 0.72f);
    scene->addChild(grayBoard, 1);

    // A row of batched balls in rainbow tints, one draw call.
    SpriteBatchNode* row = SpriteBatchNode::createWithTexture(ball, 12);
    const Color3B tints[] = {{255, 90, 90},  {255, 170, 60},  {250, 230, 70},  {110, 220, 110},
                             {80, 200, 230}, {110, 130, 255}, {190, 110, 240}, {255, 120, 200}};
    // The bound must match the number of tints. The balls use the batch's own texture and sit at y
    // = 0 in the row, from 0.1 to about 0.9 of the width.
    for (int i = 0; i < 8; ++i) {
        Sprite* s = Sprite::createWithTexture(ball);
        s->setColor(tints[i]);
        s->setScale(0.9f);
        s->setPosition(w * (0.1f + 0.114f * i), 0);
        row->addChild(s);
    }
    row->setPosition(origin.x, origin.y + h * 0.64f);
    scene->addChild(row, 2);
    // Each ball swings 18 units above and below the row's line, 0.7 radians ahead of its left
    // neighbour, so a wave runs along the row. One swing takes about 2.1 seconds. The time lives
    // in the callback, hence mutable.
    row->schedule(
        [row, time = 0.0f](float dt) mutable {
            time += dt;
            int i = 0;
            for (Node* child : row->getChildren()) {
                child->setPositionY(std::sin(time * 3.0f + i * 0.7f) * 18.0f);
                ++i;
            }
        },
        "engine.demo.bounce");

    // A spinning star, flipped and half transparent copies beside it.
    Sprite* spinner = Sprite::createWithTexture(star);
    spinner->setScale(1.6f);
    spinner->setPosition(origin.x + w * 0.18f, origin.y + h * 0.72f);
    spinner->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
    scene->addChild(spinner, 2);
    Sprite* ghost = Sprite::createWithTexture(star);
    ghost->setOpacity(110);
    ghost->setFlippedY(true);
    ghost->setPosition(origin.x + w * 0.34f, origin.y + h * 0.72f);
    scene->addChild(ghost, 2);

    // Frame animation: a ball cycling through colours.
    std::vector<SpriteFrame*> frames;
    for (const Color3B& tint : tints) {
        if (SpriteFrame* f = ballFrame(tint)) frames.push_back(f);
    }
    Sprite* blinker = Sprite::createWithSpriteFrame(frames.front());
    blinker->setScale(2.0f);
    blinker->setPosition(origin.x + w * 0.55f, origin.y + h * 0.72f);
    // With all eight colours a round takes 8 x 0.12 = 0.96 seconds. Without an animation the ball
    // just keeps its first frame.
    if (Animate* animate = Animate::create(Animation::createWithSpriteFrames(frames, 0.12f))) {
        blinker->runAction(RepeatForever::create(animate));
    }
    scene->addChild(blinker, 2);

    // A render texture painted into: a wave of brush stamps now, a new wave every few frames,
    // and a band erased through it with the eraser blend.
    const int canvasWidth = static_cast<int>(w * 0.86f);
    const int canvasHeight = static_cast<int>(h * 0.25f);
    RenderTexture* canvas = RenderTexture::create(canvasWidth, canvasHeight);
    if (!canvas) return nullptr;
    canvas->setPosition(origin.x + w * 0.5f, origin.y + h * 0.42f);
    scene->addChild(canvas, 2);
    Scale9Sprite* frame = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(panel, Rect(0, 0, 48, 48)),
                                                              Rect(16, 16, 16, 16));
    // Larger than the canvas by 24 each way and one level below it, so 12 show as a rim on every
    // side.
    frame->setContentSize(Size(canvasWidth + 24.0f, canvasHeight + 24.0f));
    frame->setPosition(canvas->getPosition());
    scene->addChild(frame, 1);

    Sprite* brush = Sprite::createWithTexture(ball);
    brush->setScale(0.45f);
    Sprite* eraser = Sprite::createWithTexture(ball);
    // The stamp's own colour counts for nothing here: what is on the canvas is multiplied by 1 -
    // stamp alpha. An opaque stamp pixel clears the canvas, a half transparent one leaves half.
    eraser->setBlendFunc(BlendFunc{blend::kZero, blend::kOneMinusSrcAlpha});
    eraser->setScale(0.7f);
    canvas->beginWithClear(1, 1, 1, 0.85f);
    paintWave(canvas, brush, 0.0f, 90);
    // Fourteen stamps from 8% to 92.5% of the height form the band. Only the first wave is cut;
    // the waves painted later run across it.
    for (int i = 0; i < 14; ++i) {
        eraser->setPosition(canvasWidth * 0.72f, canvasHeight * (0.08f + i * 0.065f));
        canvas->renderNode(eraser);
    }
    canvas->end();
    // The brush and eraser live with the canvas (retained by the callback below).
    RefPtr<Sprite> keepBrush(brush);
    // begin is used here instead of beginWithClear so that new waves pile up on the old ones. The
    // brush has no parent node, so the callback holds the reference that keeps it alive between
    // ticks.
    canvas->schedule(
        [canvas, keepBrush, phase = 0.0f](float) mutable {
            phase += 0.35f;
            canvas->begin();
            paintWave(canvas, keepBrush.get(), phase, 30);
            canvas->end();
        },
        0.25f, "engine.demo.paint");

    // The canvas covers 29.5% to 54.5% of the height; the effects area ends at 27% and the bottom
    // strip at 10%, so neither overlaps it.
    regions.effects = Rect(origin.x + w * 0.05f, origin.y + h * 0.12f, w * 0.4f, h * 0.15f);
    regions.bottom = Rect(origin.x, origin.y, w, h * 0.1f);
    for (const DemoPart& part : parts) {
        // An empty part is skipped, since calling an empty std::function throws.
        if (part) part(scene, regions);
    }
    return scene;
}

}  // namespace tamvo::desktop
