/*
 * Grooms the pet as a small state machine that makes at most one finger call per step(). WaitTool
 * puts the finger on the tool, Planning turns the tool's work into a list of waypoints, Stroking
 * visits them one by one and lifts, and WaitResult looks a frame later whether the scene has moved
 * on to another tool. If it has not, the same tool is taken again with a higher touch number,
 * which shifts the rows of painting and lathering. Painting tools sweep whole layers, while the
 * brush, nozzle, dryer and pipe go from spot to spot.
 */
#include "platform/desktop/GroomingAutoplay.h"

#include <algorithm>

#include "engine/scene/nodes/RenderTexture.h"
#include "framework/node/HZSprite.h"
#include "framework/paint/HZCanvas.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "pet/Pet.h"
#include "pet/PetLayers.h"
#include "scenes/P003Game.h"

using engine::Rect;
using engine::Vec2;

namespace tamvo::desktop {
namespace {

// Holds are counted in calls of step(), so they outlast the effect only at a suitable frame rate.
// At 60 frames a second, 36 frames last 0.6 s against the 0.5 s fade.
constexpr int kDirtHoldFrames = 36;  // a full fade takes 0.5 s
constexpr int kPipeHoldFrames = 40;  // two wobbles take 0.5 s
constexpr float kLatherSpacing = 31.0f;
constexpr int kRenderWaitFrames = 15;

struct PaintedTool {
    int id;
    LayerList list;
    bool painted;
    float rowSpacing;  // half a stamp or so
};
// The row spacing decides how long a sweep takes, since each row costs two waypoints. On a layer
// 280 points tall an unshifted sweep makes 6 rows at 56, 11 rows at 28 and 26 rows at 11.
const PaintedTool kPaintedTools[] = {
    {kToolBottle, LayerList::Mist, true, 56.0f},
    {kToolClipper, LayerList::FaceHair, false, 28.0f},
    {kToolPencil, LayerList::EyeShadow, true, 28.0f},
    {kToolRazor, LayerList::FaceHair, false, 11.0f},
    {kToolScissorsAll, LayerList::AllHair, false, 28.0f},
    {kToolVailNose, LayerList::Nose, false, 28.0f},
    {kToolWoodenBrush, LayerList::Foam, true, 28.0f},
    {kToolVailAll, LayerList::Wipe, false, 28.0f},
    {kToolScissorsBody, LayerList::BodyHair, false, 28.0f},
    {kToolClipperFace, LayerList::FaceHair, false, 28.0f},
    {kToolScissorsEar, LayerList::EarHair, false, 28.0f},
    {kToolVailBeardBubble, LayerList::BeardBubble, false, 28.0f},
};

// Null means the tool does not paint. Both progressOf() and plan() branch on that, so a tool added
// to the table no longer reaches their switches.
const PaintedTool* paintedTool(int id) {
    for (const PaintedTool& tool : kPaintedTools) {
        if (tool.id == id) return &tool;
    }
    return nullptr;
}

const char* hitAreaName(int id) {
    switch (id) {
        case kToolBrush:
            return "brush_rect";
        case kToolNozzle:
            return "nozzle_rect";
        case kToolDryer:
            return "dry_rect";
        case kToolPipe:
            return "pipe_rect";
        default:
            return nullptr;
    }
}

Vec2 worldCentre(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Rows `spacing` apart over `area`, as one zigzag: the pen joins consecutive points.
void sweep(const Rect& area, float spacing, float shift, std::vector<Vec2>* out) {
    // For x from 0 to 100, y from 0 to 56 and spacing 28 the points run (0,0), (100,0), (100,28),
    // (0,28), (0,56), (100,56). The limit lies half a row beyond the area, so a shifted sweep
    // still covers the far edge with rows at 14, 42 and 70. The spacing must be positive or the
    // loop would not end.
    bool right = true;
    for (float y = area.getMinY() + shift; y <= area.getMaxY() + spacing / 2.0f; y += spacing) {
        out->emplace_back(right ? area.getMinX() : area.getMaxX(), y);
        out->emplace_back(right ? area.getMaxX() : area.getMinX(), y);
        right = !right;
    }
}

// The waypoint's RefPtr keeps a sprite alive after the scene has removed it, so a missing parent,
// not a dead pointer, shows that the spot is gone.
bool gone(const HZSprite* spot) {
    return !spot || !spot->getParent();
}

}  // namespace

GroomingAutoplay::GroomingAutoplay(GroomingFinger* finger) : _finger(finger) {}
GroomingAutoplay::~GroomingAutoplay() = default;

float GroomingAutoplay::progressOf(P003Game* game, int toolId) {
    Pet* pet = game ? game->getPet() : nullptr;
    if (!pet) return 0.0f;
    if (const PaintedTool* tool = paintedTool(toolId)) return pet->measureProgress(tool->list, tool->painted);
    switch (toolId) {
        case kToolBall:
            return std::min(1.0f, static_cast<float>(pet->getSoapBubbles().size()) / Pet::kSoapFullCount);
        case kToolNozzle: {
            int left = 0;
            // Only bubbles whose tag is still 0 count as left; step() skips the others by the same
            // test.
            for (const auto& bubble : pet->getSoapBubbles()) left += bubble->getUserTag() == 0.0f ? 1 : 0;
            // At least 1, to avoid dividing by zero, and the count left is capped to it so the
            // share cannot go below 0. With 40 bubbles made and 10 left the result is 0.75.
            const int all = std::max(1, pet->getSoapCount());
            return 1.0f - static_cast<float>(std::min(left, all)) / all;
        }
        case kToolDryer:
            // Three drops left give 0.75. The share stays within 0 … 1 only while there are no
            // more than 12 drops; the brush and the pipe depend on their fixed counts in the same
            // way.
            return 1.0f - static_cast<float>(pet->getWaterDrops().size()) / 12.0f;
        case kToolBrush: {
            int dirty = 0;
            // A spot faded to an opacity of 20 or less counts as clean even though its sprite is
            // still there.
            for (const auto& spot : pet->getDirtSpots()) dirty += spot->getOpacity() > 20 ? 1 : 0;
            return 1.0f - static_cast<float>(dirty) / 12.0f;
        }
        case kToolPipe:
            return 1.0f - static_cast<float>(pet->getPipeSpots().size()) / 14.0f;
        default:
            return 0.0f;
    }
}

void GroomingAutoplay::step(P003Game* game) {
    if (!game || !_finger || _done || _stuck) return;
    switch (_state) {
        case State::WaitTool: {
            if (game->getDressState() == -1) {
                _done = true;
                return;
            }
            HZSprite* tool = game->getCurrentToolSprite();
            // A tool can be taken once it has arrived: it is enabled only then.
            if (!tool || !tool->isEnabled() || !tool->isVisible()) return;
            // A new index restarts the count, so its first touch is number 1. The same index means
            // the tool came back unfinished, and the count goes on.
            if (game->getCurrentTool() != _toolIndex) {
                _toolIndex = game->getCurrentTool();
                _touch = 0;
            }
            ++_touch;
            _fingerAt = tool->getPositionWorld();
            _finger->down(_fingerAt);
            // Planning waits for the next call, so the touch-down can take effect before the
            // tool's position and hit area are measured.
            _state = State::Planning;
            return;
        }
        case State::Planning:
            plan(game);
            _state = State::Stroking;
            return;
        case State::Stroking: {
            if (game->getCurrentTool() != _toolIndex) {
                _state = State::WaitResult;
                return;
            }
            // The finger rests here after a move. A hold of 36 uses up the next 36 calls, and the
            // call after those goes on to the next waypoint.
            if (_hold > 0) {
                --_hold;
                return;
            }
            Pet* pet = game->getPet();
            // The ball stops as soon as there are enough bubbles, leaving the rest of its path
            // unused.
            const bool lathered = game->getCurrentToolId() == kToolBall && pet &&
                                  static_cast<int>(pet->getSoapBubbles().size()) >= Pet::kSoapFullCount;
            // Vanished spots are passed over within one call, so they cost no frames. The first
            // live waypoint makes the move and returns; when none is left, the finger lifts in
            // this same call.
            while (!lathered && _next < _path.size()) {
                const Waypoint& waypoint = _path[_next++];
                if (waypoint.spot && (gone(waypoint.spot.get()) || (game->getCurrentToolId() == kToolNozzle &&
                                                                    waypoint.spot->getUserTag() != 0.0f))) {
                    continue;  // rinsed, wiped or sucked up meanwhile
                }
                _fingerAt = fingerFor(game, waypoint);
                _finger->move(_fingerAt);
                _hold = waypoint.holdFrames;
                return;
            }
            lift(game);
            return;
        }
        case State::WaitResult: {
            ToolReport& report = _reports.back();
            // Decided a frame after the lift, since only then can the scene have reacted to it.
            // The stored report is updated in place, before the callback sees it.
            report.finished = game->getCurrentTool() != _toolIndex;
            if (_onTouchEnded) _onTouchEnded(report);
            if (!report.finished && _touch >= kMaxTouches) {
                _stuck = true;
                _stuckToolId = report.toolId;
                return;
            }
            _state = State::WaitTool;
            return;
        }
    }
}

// The order matters: tool id, progress and callback all come before up(), because letting go may
// make the scene change tools. At this point the report's finished is still false.
void GroomingAutoplay::lift(P003Game* game) {
    ToolReport report;
    report.index = _toolIndex;
    report.toolId = game->getCurrentToolId();
    report.touch = _touch;
    report.progress = progressOf(game, report.toolId);
    _reports.push_back(report);
    if (_onBeforeLift) _onBeforeLift(report);
    _finger->up(_fingerAt);
    _state = State::WaitResult;
}

Vec2 GroomingAutoplay::fingerFor(P003Game* game, const Waypoint& waypoint) const {
    Vec2 finger = waypoint.point;
    if (waypoint.spot) {
        // The hit area moves with the tool, which may have been held back at the screen's edge:
        // the finger moves by what the tool still has to go.
        HZSprite* tool = game->getCurrentToolSprite();
        // With the finger at x 340, the tool held back at 300, the spot at 400 and a hit offset of
        // 20, the tool should be at 380. It has 80 to go, so the finger moves to 420. Without a
        // tool sprite the finger goes straight to the wanted point.
        const Vec2 wanted = waypoint.spot->getPositionWorld() - _hitOffset;
        finger = _fingerAt + (wanted - (tool ? tool->getPositionWorld() : _fingerAt));
    }
    const Rect& visible = game->getVisibleRect();
    // Keeps the finger one point inside the visible area. std::clamp needs its low bound not above
    // the high one, so that area must be at least 2 points wide and high.
    finger.x = std::clamp(finger.x, visible.getMinX() + 1.0f, visible.getMaxX() - 1.0f);
    finger.y = std::clamp(finger.y, visible.getMinY() + 1.0f, visible.getMaxY() - 1.0f);
    return finger;
}

void GroomingAutoplay::plan(P003Game* game) {
    _path.clear();
    _next = 0;
    _hold = 0;
    _hitOffset = Vec2();
    const int id = game->getCurrentToolId();
    HZSprite* tool = game->getCurrentToolSprite();
    Pet* pet = game->getPet();
    // Leaves the path empty, so Stroking has nothing to visit and lifts; the touch still counts.
    if (!tool || !pet) return;
    // Tools without a named hit area keep a zero offset, so their own position is what is brought
    // to a spot.
    if (const char* hit = hitAreaName(id)) {
        if (engine::Node* area = tool->getChildByName(hit)) _hitOffset = worldCentre(area) - tool->getPositionWorld();
    }
    if (paintedTool(id)) {
        planPainting(game, id);
        return;
    }
    switch (id) {
        case kToolBall:
            planLather(game);
            break;
        case kToolNozzle:
            planSpots(game, pet->getSoapBubbles(), 0);
            break;
        case kToolDryer:
            planSpots(game, pet->getWaterDrops(), 0);
            break;
        case kToolBrush:
            planSpots(game, pet->getDirtSpots(), kDirtHoldFrames);
            break;
        case kToolPipe:
            planSpots(game, pet->getPipeSpots(), kPipeHoldFrames);
            break;
        default: {
            // The nail clipper: a short stroke over the pet.
            const Rect body = pet->getSprite() ? pet->getSprite()->getContentRectInWorld() : Rect();
            _path.push_back({Vec2(body.getMidX(), body.getMidY()), nullptr, 0});
            _path.push_back({Vec2(body.getMidX() + 40.0f, body.getMidY()), nullptr, 0});
            break;
        }
    }
}

void GroomingAutoplay::planPainting(P003Game* game, int toolId) {
    const PaintedTool* tool = paintedTool(toolId);
    Pet* pet = game->getPet();
    // Strokes land at the tool's tip: the touch point plus the canvas's draw offset.
    const Vec2 offset = pet->getCanvas() ? pet->getCanvas()->getTouchDrawOffset() : Vec2();
    // Even touches run between the rows of odd ones. With spacing 28, touch 1 has shift 0, touch 2
    // has 14 and touch 3 has 0 again, so a retry reaches strips the last one missed.
    const float shift = static_cast<float>((_touch - 1) % 2) * tool->rowSpacing / 2.0f;
    std::vector<Vec2> tips;
    for (const LayerPair& pair : layerPairs(tool->list, pet->getPetIndex())) {
        engine::RenderTexture* target = pet->getSlotRenderTexture(pair.slot);
        if (!target) continue;
        const Vec2 p = target->getPosition();
        const engine::Size s = target->getContentSize();
        sweep(Rect(p.x - s.width / 2.0f, p.y - s.height / 2.0f, s.width, s.height), tool->rowSpacing, shift, &tips);
    }
    if (tips.empty()) {
        // Nothing to work on: a touch and a nudge.
        _path.push_back({_fingerAt + Vec2(-10.0f, 0.0f), nullptr, 0});
        return;
    }
    // The tips are where paint should land, so the draw offset is taken off again to get the
    // finger's point.
    for (const Vec2& tip : tips) _path.push_back({tip - offset, nullptr, 0});
    // The layers are re-rendered from 0.2 s after touch-down on: a short stroke waits for that,
    // so the layers (and the measure read from them) show the whole stroke.
    _path.back().holdFrames = kRenderWaitFrames;
}

void GroomingAutoplay::planSpots(P003Game* /*game*/, const std::vector<engine::RefPtr<HZSprite>>& spots,
                                 int holdFrames) {
    // The point stays empty because fingerFor() reads the spot's position when its turn comes,
    // which also follows spots that have moved since planning.
    for (const auto& spot : spots) _path.push_back({Vec2(), spot, holdFrames});
}

void GroomingAutoplay::planLather(P003Game* game) {
    Pet* pet = game->getPet();
    if (!pet->getSprite()) return;
    const Rect body = pet->getSprite()->getContentRectInWorld();
    // The grid moves by half a step in both directions on even touches. On a body spanning x 0 to
    // 100 the columns are 0, 31, 62, 93 and then 15.5, 46.5, 77.5.
    const float shift = static_cast<float>((_touch - 1) % 2) * kLatherSpacing / 2.0f;
    bool right = true;
    for (float y = body.getMinY() + shift; y <= body.getMaxY(); y += kLatherSpacing) {
        std::vector<Vec2> row;
        for (float x = body.getMinX() + shift; x <= body.getMaxX(); x += kLatherSpacing) row.emplace_back(x, y);
        // Every second row runs backwards, so the finger goes on from the near end instead of
        // jumping across the body.
        if (!right) std::reverse(row.begin(), row.end());
        for (const Vec2& point : row) _path.push_back({point, nullptr, 0});
        right = !right;
    }
}

}  // namespace tamvo::desktop
