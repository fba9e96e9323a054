/*
 * Builds a scene with a paged row of cards above a free-scrolling list, and plays a scripted
 * finger over both. init first draws the boxes into the texture cache, because the sprites then
 * look them up by key, and next fills the two scroll layers, whose callbacks report through
 * setStatus. The viewport rectangles are shared by the layout and by pagerPoint and listPoint, so
 * the script follows when they move. The application makes the scene and, frame by frame, turns a
 * table of strokes into touch events.
 */
#include "platform/desktop/DemoScrollScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZSprite.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/widgets/HZTrackBar.h"
#include "platform/desktop/DemoDrawing.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// Sizes both card tables below. Raising it needs a new name as well as new colours: a missing name
// would be a null pointer, which cannot become a std::string.
constexpr int kCards = 5;
constexpr int kRows = 30;
// Viewports in the scene's space.
const Rect kPagerRect(84, 820, 600, 320);
// Both viewports are centred on x = 384. The list ends at y = 710 and the pager starts at 820,
// which leaves room for the page dots at 786.
const Rect kListRect(134, 110, 500, 600);

// A rounded box with a soft vertical gradient into the texture cache under `key`.
bool addBox(const std::string& key, int width, int height, float radius, const Color4B& top, const Color4B& bottom) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // t runs from 0 in the top row to 1 in the last one; the max keeps a box one pixel high from
    // dividing by zero. Coverage is turned into sixteenths and then into alpha, so half coverage
    // gives 8 hits and alpha 127.
    return addDemoPicture(key, width, height, [&](int x, int y) {
               const float t = static_cast<float>(y) / std::max(1, height - 1);
               const int hits = static_cast<int>(
                   16.0f * demoCoverage(x, y, [&](float sx, float sy) { return insideRoundedBox(sx, sy, w, h, radius); }));
               return Color4B(static_cast<uint8_t>(top.r + (bottom.r - top.r) * t),
                              static_cast<uint8_t>(top.g + (bottom.g - top.g) * t),
                              static_cast<uint8_t>(top.b + (bottom.b - top.b) * t), static_cast<uint8_t>(255 * hits / 16));
           }) != nullptr;
}

// May return nullptr; the callers then go on without that text.
Label* makeLabel(const std::string& text, float size, const Color3B& color) {
    Label* label = Label::createWithSystemFont(text, "", size);
    if (label) label->setColor(color);
    return label;
}

// Each pair is the colour at the top of the card, then the one at its bottom.
const Color4B kCardColors[kCards][2] = {
    {{255, 170, 120, 255}, {240, 110, 80, 255}},  {{140, 210, 255, 255}, {70, 140, 230, 255}},
    {{170, 235, 150, 255}, {90, 180, 90, 255}},   {{255, 220, 120, 255}, {235, 170, 50, 255}},
    {{220, 170, 255, 255}, {150, 100, 220, 255}},
};
const char* const kCardNames[kCards] = {"Bath time", "Brush", "Dress up", "Snacks", "Play"};

}  // namespace

// On failure the reference from new is released at once; on success it passes to the autorelease
// pool, so the caller must retain the scene or hand it on to keep it.
DemoScrollScene* DemoScrollScene::create() {
    auto* scene = new DemoScrollScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool DemoScrollScene::init() {
    if (!Scene::init()) return false;
    // The keys made here must match those given to HZSprite::create below.
    for (int i = 0; i < kCards; ++i) {
        if (!addBox("demo:card" + std::to_string(i), 560, 290, 36, kCardColors[i][0], kCardColors[i][1])) return false;
    }
    if (!addBox("demo:row0", 500, 84, 20, Color4B(255, 250, 240, 255), Color4B(245, 232, 215, 255)) ||
        !addBox("demo:row1", 500, 84, 20, Color4B(240, 248, 255, 255), Color4B(220, 232, 248, 255)) ||
        !addBox("demo:dot", 18, 18, 9, Color4B(190, 190, 200, 255), Color4B(170, 170, 185, 255)) ||
        !addBox("demo:doton", 22, 22, 11, Color4B(255, 255, 255, 255), Color4B(250, 240, 200, 255))) {
        return false;
    }
    addChild(LayerColor::create(Color4B(60, 88, 120, 255), kDemoDesignWidth, kDemoDesignHeight), -10);

    _status = makeLabel("swipe the cards, drag the list", 30, Color3B(255, 255, 255));
    if (_status) {
        _status->setPosition(Vec2(kDemoDesignWidth / 2, kDemoDesignHeight - 90));
        addChild(_status, 5);
    }

    // The pager: one card per page, a track bar under it.
    auto* pagerFrame = LayerColor::create(Color4B(40, 60, 90, 255), kPagerRect.size.width, kPagerRect.size.height);
    pagerFrame->setPosition(kPagerRect.origin);
    addChild(pagerFrame, -5);
    std::vector<RefPtr<HZScrollItem>> cards;
    for (int i = 0; i < kCards; ++i) {
        HZSprite* card = HZSprite::create("demo:card" + std::to_string(i), true);
        if (!card) return false;
        // Only the height across the paging direction is set, the middle of the viewport at 980; x
        // stays 0.
        card->setPosition(Vec2(0, kPagerRect.getMidY()));
        if (Label* title = makeLabel(kCardNames[i], 54, Color3B(255, 255, 255))) {
            // Label positions are in the card's own space: 280 is half of its 560 width.
            title->setPosition(Vec2(280, 170));
            card->addChild(title);
        }
        if (Label* number =
                makeLabel(std::to_string(i + 1) + " / " + std::to_string(kCards), 30, Color3B(255, 250, 235))) {
            number->setPosition(Vec2(280, 80));
            card->addChild(number);
        }
        // The item is as wide as the viewport, 600, though the card is 560, so one item fills one
        // page and neighbouring cards stay 40 apart.
        cards.emplace_back(HZScrollItem::create(card, kPagerRect.size.width, kPagerRect.size.height));
    }
    _pager = HZHScrollLayer::create();
    if (!_pager) return false;
    _pager->setPageMode(true);
    _pager->initWithItems(cards, kPagerRect);
    // page counts from 0: it indexes the names directly and is shown plus one, so page 1 reads
    // "card 2: Brush".
    _pager->setOnPageChange(
        [this](Node*, int page, int) { setStatus("card " + std::to_string(page + 1) + ": " + kCardNames[page]); });
    addChild(_pager);
    _dots = HZTrackBar::create();
    _dots->setSpriteFile("demo:dot", "demo:doton", 1.0f, 14.0f);
    _dots->setPosition(Vec2(kDemoDesignWidth / 2, kPagerRect.origin.y - 34));
    addChild(_dots);
    _pager->setPageChangedTrackbar(_dots);

    // The list: thirty rows that scroll freely.
    auto* listFrame =
        LayerColor::create(Color4B(40, 60, 90, 255), kListRect.size.width + 20, kListRect.size.height + 20);
    // The frame is 20 larger than the list and shifted by 10, which leaves a rim of 10 on each
    // side.
    listFrame->setPosition(kListRect.origin - Vec2(10, 10));
    addChild(listFrame, -5);
    std::vector<RefPtr<HZScrollItem>> rows;
    for (int i = 0; i < kRows; ++i) {
        HZSprite* row = HZSprite::create(i % 2 ? "demo:row1" : "demo:row0", true);
        if (!row) return false;
        row->setPosition(Vec2(kListRect.getMidX(), 0));
        if (Label* text = makeLabel("Treat " + std::to_string(i + 1), 34, Color3B(90, 70, 60))) {
            text->setAnchorPoint(Vec2(0, 0.5f));
            text->setPosition(Vec2(30, 42));
            row->addChild(text);
        }
        // 84 is the height of the row pictures. Thirty rows take at least 2520, more than four
        // times the viewport's 600, so there is plenty to scroll.
        rows.emplace_back(HZScrollItem::create(row, kListRect.size.width, 84));
    }
    _list = HZVScrollLayer::create();
    if (!_list) return false;
    _list->setSelectOnClick(true);
    _list->initWithItems(rows, kListRect, nullptr, false, 200, Color3B(255, 210, 150), true, false, true, 10.0f);
    // Shows the clicked node's tag plus one, so the tag has to be the row's index from 0 for the
    // text to agree with the row's label.
    _list->setOnItemClick(
        [this](Node* node, HZTouchEvent*) { setStatus("picked treat " + std::to_string(node->getTag() + 1)); });
    addChild(_list);
    return true;
}

Vec2 DemoScrollScene::pagerPoint() const {
    return Vec2(kPagerRect.getMidX(), kPagerRect.getMidY());
}

Vec2 DemoScrollScene::listPoint() const {
    return Vec2(kListRect.getMidX(), kListRect.getMidY());
}

// The label is optional in init, so it may be null here.
void DemoScrollScene::setStatus(const std::string& text) {
    if (_status) _status->setString(text);
}

// --- the application ----------------------------------------------------------------------------------

Scene* DemoScrollApp::createFirstScene() {
    _scene = DemoScrollScene::create();
    return _scene;
}

void DemoScrollApp::autoplayStep(int f) {
    // The script sends touches only while this scene is the running one; _scene is also null when
    // create failed.
    if (!_scene || Director::getInstance()->getRunningScene() != _scene) return;
    // A finger goes down at frame down, moves during the next frames frames and lifts one frame
    // later. The first stroke presses at frame 20 at x = 534, moves 40 to the left on each of
    // frames 21 to 26 and lifts at 27 at x = 294.
    struct Stroke {
        int down;
        int frames;
        Vec2 from;
        Vec2 travel;
    };
    const Vec2 pager = _scene->pagerPoint(), list = _scene->listPoint();
    // Strokes must not overlap in time, so that one finger is down at once: the slow drag from 120
    // lifts at 161, before the fling at 175. Positive y travel moves up. The last entry does not
    // travel, so it acts as a tap.
    const Stroke strokes[] = {
        {20, 6, pager + Vec2(150, 0), Vec2(-240, 0)},  // fling: next card
        {70, 6, pager + Vec2(150, 0), Vec2(-240, 0)},  // and the next
        {120, 40, list - Vec2(0, 200), Vec2(0, 380)},  // a slow drag up the list
        {175, 5, list - Vec2(0, 150), Vec2(0, 200)},   // a fling further
        {235, 60, list - Vec2(0, 250), Vec2(0, 200)},  // a drag past nothing: the rows follow
        {310, 1, list + Vec2(0, 40), Vec2(0, 0)},      // a tap picks a row
    };
    for (const Stroke& s : strokes) {
        if (f == s.down) {
            pushDemoFinger(SDL_FINGERDOWN, s.from);
        } else if (f > s.down && f <= s.down + s.frames) {
            // The cast matters: with whole numbers the fraction would stay 0 until the last move.
            pushDemoFinger(SDL_FINGERMOTION, s.from + s.travel * (static_cast<float>(f - s.down) / s.frames));
        } else if (f == s.down + s.frames + 1) {
            pushDemoFinger(SDL_FINGERUP, s.from + s.travel);
        }
    }
}

}  // namespace tamvo::desktop
