/*
 * Dresses the pet, photographs it and leaves the scene by touching the screen as a player would.
 * The constructor lays out the whole list of steps in plan(); step() then takes each one through
 * three phases: waiting for its condition, sending its gesture, and settling. Conditions and
 * gestures are functions of the scene, so touch points are worked out only when a step starts to
 * play. finishStep() asks for the picture and moves on to the next step. Once the script is done
 * or has failed, further calls do nothing.
 */
#include "platform/desktop/DressUpAutoplay.h"

#include <cstdio>

#include "app/base/Common.h"
#include "app/base/PBase.h"
#include "app/loading/PLoader.h"
#include "app/popup/Popup.h"
#include "components/dialog/KSModalDialog.h"
#include "components/snapshot/KSSnapshotLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollItem.h"
#include "framework/widgets/HZScrollLayer.h"
#include "pet/Pet.h"
#include "scenes/P003Game.h"

namespace tamvo::desktop {

namespace {

using engine::Node;
using engine::Vec2;
using Points = std::vector<Vec2>;

constexpr const char* kTag = "DressUpAutoplay";
constexpr float kBarY = 64.0f;

// A node's position is given in its parent's space, so the parent does the conversion. A missing
// node, or one without a parent, gives the zero point.
Vec2 worldOf(const Node* node) {
    return node && node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : Vec2();
}

// The middle is taken in the layer's own space and then converted, so the layer's position and
// scale are accounted for.
Vec2 layerCentre(const HZLayer* layer) {
    if (!layer) return Vec2();
    const engine::Size size = layer->getContentSize();
    return layer->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

Node* sub(P003Game* game, const char* name) {
    return game ? game->getSceneJson()->getSubNode(name) : nullptr;
}

// The order of the names is the category number: index 3 is "button_hat". The buttons are spread
// over the pages of the bar, so each page is searched until one has the name.
Node* categoryButton(P003Game* game, int index) {
    static const char* const names[P003Game::kCategoryCount] = {"button_tattoo", "button_ornament", "button_hair",
                                                                "button_hat",    "button_cloth",    "button_shoes"};
    HZHScrollLayer* bar = game ? game->getBottomScroll() : nullptr;
    if (!bar) return nullptr;
    for (const auto& item : bar->getItems()) {
        auto* page = dynamic_cast<HZLayerJson*>(item->getContentNode());
        if (Node* button = page ? page->getSubNode(names[index]) : nullptr) return button;
    }
    return nullptr;
}

// Positions count from 1 as in the plan, while the list counts from 0.
Node* itemOf(P003Game* game, int category, int position) {
    HZScrollLayer* scroll = game ? game->getRightScroll(category) : nullptr;
    HZScrollItem* item = scroll ? scroll->getItem(position - 1) : nullptr;
    return item ? item->getContentNode() : nullptr;
}

// The chooser is a Popup inside a modal dialog that hangs directly on the running scene. The plan
// uses this both ways: a result means it is open, nullptr means it has closed.
Popup* openChooser() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (Node* child : running->getChildren()) {
        if (auto* dialog = dynamic_cast<KSModalDialog*>(child)) {
            if (auto* popup = dynamic_cast<Popup*>(dialog->getContentNode())) return popup;
        }
    }
    return nullptr;
}

// A bar that is still sliding would be touched where its buttons no longer are, so running actions
// count as busy. Without a scene the answer is false, which also guards conditions that test this
// first.
bool barIdle(P003Game* game) {
    HZHScrollLayer* bar = game ? game->getBottomScroll() : nullptr;
    return bar && bar->isVisible() && !bar->isScrollPaused() && bar->getNumberOfRunningActions() == 0;
}

// Tears the item off the board to the left, then carries it to `to`.
Points dragOut(const Vec2& from, const Vec2& to) {
    // Nineteen points: the start, four moves of 12 to the left, then fourteen equal parts of the
    // way to the target. From (500, 300) the pull ends at (452, 300) and the carry starts there.
    // At one event per frame, with the lift, a drag takes 20 frames.
    Points points{from};
    for (int i = 1; i <= 4; ++i) points.push_back(from + Vec2(-12.0f * i, 0.0f));
    const Vec2 start = points.back();
    for (int i = 1; i <= 14; ++i) points.push_back(start + (to - start) * (static_cast<float>(i) / 14.0f));
    return points;
}

}  // namespace

// The finger is borrowed and must outlive this object. A background out of range becomes 3 and a
// negative variant 0, which keeps the remainder in plan() from going negative.
DressUpAutoplay::DressUpAutoplay(GroomingFinger* finger, int background, int variant)
    : _finger(finger),
      _background(background < 1 || background > P003Game::kBackgroundCount ? 3 : background),
      _variant(variant < 0 ? 0 : variant) {
    plan();
}

void DressUpAutoplay::plan() {
    // Each step lists its description, condition, gesture, settling time in seconds and picture
    // name. This one has no gesture and only waits. The dress state is -1 here and becomes the
    // category plus one once a board is open.
    add({"the dressing bar is up", [](P003Game* game) { return barIdle(game) && game->getDressState() == -1; }, nullptr,
         0.3, "dress-00-bar"});

    enum How { Tap, ToHead, ToFace, ToBody };
    struct Wear {
        int category;
        int position;
        How how;
    };
    // Hair and clothes by a tap; the others dragged (hats, ornaments and tattoos must be).
    const Wear wears[] = {{0, 3, ToFace}, {1, 2, ToHead}, {2, 2, Tap}, {3, 4, ToHead}, {4, 3, Tap}, {5, 2, ToBody}};
    // Each entry is copied because its position is shifted and then captured by the gesture. With
    // variant 2 the hat's position 4 becomes (4 - 1 + 2) % 4 + 1 = 2, so the result stays within 1
    // to 4.
    for (Wear wear : wears) {
        // The first four items of a list are in view without scrolling it.
        wear.position = (wear.position - 1 + _variant) % 4 + 1;
        const int c = wear.category;
        const std::string word = P003Game::categoryWord(c);
        // Hats are the first category whose button is on the second page, so the bar is swiped
        // once, before that category.
        if (c == 3) {
            add({"the bar shows its second page", barIdle,
                 [](P003Game* game) {
                     const float y = game->getVisibleOrigin().y + kBarY;
                     Points points;
                     // Nine points from x = 600 down to 240, 45 apart: a swipe to the left.
                     for (int i = 0; i <= 8; ++i) points.emplace_back(600.0f - 45.0f * static_cast<float>(i), y);
                     return points;
                 },
                 0.8, ""});
        }
        // No settling time is needed, as the next step waits for the board itself.
        add({"open " + word, barIdle, [c](P003Game* game) { return Points{worldOf(categoryButton(game, c))}; }, 0.0,
             ""});
        // The item's place is read in the step after this one, so the board must have stopped
        // moving first. For category 3 the expected dress state is 4.
        add({"the " + word + " board has arrived",
             [c](P003Game* game) {
                 HZScrollLayer* scroll = game ? game->getRightScroll(c) : nullptr;
                 return scroll && game->getDressState() == c + 1 && scroll->isEnabled() && !scroll->isScrollPaused() &&
                        scroll->getNumberOfRunningActions() == 0;
             },
             nullptr, 0.2, ""});
        char shot[32];
        std::snprintf(shot, sizeof shot, "dress-%02d-%s", c + 1, word.c_str());
        // No condition of its own: the step before has already waited for the board.
        add({(wear.how == Tap ? "tap " : "drag ") + word + std::to_string(wear.position), nullptr,
             [wear](P003Game* game) {
                 // The scene is not null here, since step() calls a gesture only when it has one.
                 const Vec2 from = worldOf(itemOf(game, wear.category, wear.position));
                 Pet* pet = game->getPet();
                 switch (wear.how) {
                     case Tap:
                         return Points{from};
                     // Hats go on top of the head, ornaments over the eyes.
                     case ToHead:
                         // Both aims start from the centre of the hat layer; only category 3 is
                         // lifted, by 240.
                         return dragOut(
                             from, layerCentre(pet->getHatLayer()) + Vec2(0.0f, wear.category == 3 ? 240.0f : 0.0f));
                     case ToFace:
                         return dragOut(from, layerCentre(pet->getTattooLayer()));
                     case ToBody:
                         return dragOut(from, worldOf(pet->getSprite()) + Vec2(0.0f, 120.0f));
                 }
                 // All four cases return above; this gives the function a result on every path.
                 return Points{from};
             },
             0.8, shot});
    }

    add({"next",
         [](P003Game* game) {
             return game && game->getNextButton()->isVisible() && game->getNextButton()->isEnabled();
         },
         [](P003Game* game) { return Points{worldOf(game->getNextButton())}; }, 0.0, ""});
    add({"the photo set is open",
         [](P003Game* game) {
             // Photo mode starts as the curtain starts: wait until it has opened again.
             Node* curtain = game ? sub(game, "Panel_balck") : nullptr;
             return curtain && game->isPhotoMode() && !curtain->isVisible() &&
                    curtain->getNumberOfRunningActions() == 0;
         },
         nullptr, 0.6, "photo-01-set"});
    add({"open the chooser", nullptr, [](P003Game* game) { return Points{worldOf(sub(game, "button_bgBook"))}; }, 1.0,
         "photo-02-chooser"});
    char book[8];
    std::snprintf(book, sizeof book, "book%02d", _background);
    char shot[40];
    std::snprintf(shot, sizeof shot, "photo-03-background-%d", _background);
    // The name is copied into the lambda as a string, because the local buffer is gone by the time
    // the step plays.
    add({std::string("choose ") + book, [](P003Game*) { return openChooser() != nullptr; },
         [name = std::string(book)](P003Game*) {
             Popup* popup = openChooser();
             return Points{worldOf(popup ? popup->getLayout()->getSubNode(name) : nullptr)};
         },
         1.0, shot});
    // An open chooser lies over the scene, so the camera is pressed only after it has closed.
    add({"take a photo", [](P003Game* game) { return game && !openChooser(); },
         [](P003Game* game) { return Points{worldOf(sub(game, "button_camera"))}; }, 1.2, "photo-04-photo"});
    add({"save it to the album", nullptr,
         [](P003Game* game) {
             // The album button is found by its tag, not by its place in the row. Without one the
             // gesture is empty: step() logs that and goes on.
             for (const auto& button : game->getSnapshotLayer()->getShareButtons()) {
                 if (button->getTag() == PBase::kTagAlbum) return Points{worldOf(button.get())};
             }
             return Points{};
         },
         0.5, ""});
    add({"close the photo", nullptr,
         [](P003Game* game) { return Points{worldOf(game->getSnapshotLayer()->getCloseButton())}; }, 0.8,
         "photo-05-closed"});
    // The wait for running actions lets the button come to rest before its position is read.
    add({"back to the pet selection",
         [](P003Game* game) {
             Node* leave = sub(game, "button_goSelectPet");
             return leave && leave->isVisible() && leave->getNumberOfRunningActions() == 0;
         },
         [](P003Game* game) { return Points{worldOf(sub(game, "button_goSelectPet"))}; }, 0.0, ""});
    add({"the grooming scene has gone",
         [](P003Game* game) {
             // The scene's disappearance is the success here, so step() must go on being called
             // with nullptr after the scene has left, or the script would not reach its end.
             if (game == nullptr) return true;
             // A program without the selection scene stays where it is (the switch has said why).
             return PLoader::getLoader(kGameSelectPet) == nullptr;
         },
         nullptr, 0.0, ""});
}

// The picture is asked for after the settling time and before the index moves on. Resetting
// _waited gives the next step its own full timeout.
void DressUpAutoplay::finishStep() {
    const Step& step = _steps[_current];
    ENGINE_LOGI(kTag, "done: %s", step.what.c_str());
    if (!step.shot.empty() && _onShot) _onShot(step.shot);
    ++_current;
    _phase = Phase::Waiting;
    _waited = 0.0;
    if (_current >= _steps.size()) _done = true;
}

// Each call does the work of one phase at most, so touch down, each move and the lift fall in
// different frames. _waited measures the current phase: the wait for readiness against the
// timeout, later the settling time.
void DressUpAutoplay::step(P003Game* game, float dt) {
    if (_done || _failed || _current >= _steps.size()) return;
    Step& step = _steps[_current];
    _waited += dt;
    switch (_phase) {
        case Phase::Waiting:
            // Readiness is tested before the timeout, so a step that becomes ready in a late frame
            // is still played.
            if (step.ready && !step.ready(game)) {
                if (_waited > kStepTimeout) {
                    _failed = true;
                    _failedStep = step.what;
                    ENGINE_LOGE(kTag, "not ready after %.0f s: %s", kStepTimeout, step.what.c_str());
                }
                return;
            }
            _points = step.gesture && game ? step.gesture(game) : Points{};
            _point = 0;
            _down = false;
            // Reset so that the time spent waiting does not count as settling when there is no
            // gesture.
            _waited = 0.0;
            _phase = _points.empty() ? Phase::Settling : Phase::Gesture;
            if (step.gesture && _points.empty()) ENGINE_LOGW(kTag, "nothing to touch for: %s", step.what.c_str());
            return;
        case Phase::Gesture:
            if (!_down) {
                _finger->down(_points[0]);
                _down = true;
                _point = 1;
                return;
            }
            // A tap has one point, so it skips the moves and lifts in the frame after the touch.
            if (_point < _points.size()) {
                _finger->move(_points[_point++]);
                return;
            }
            _finger->up(_points.back());
            // Settling is counted from the lift, not from the first touch.
            _waited = 0.0;
            _phase = Phase::Settling;
            return;
        case Phase::Settling:
            if (_waited >= step.settle) finishStep();
            return;
    }
}

}  // namespace tamvo::desktop
