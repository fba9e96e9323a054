// The grooming scene: what each tool does at touch begin, move and end, its effects and sounds,
// the tool skeletons (bottle, pipe, scissors) and the closed eyes under the water nozzle.
#include <algorithm>
#include <cstdio>

#include "components/toolbar/KSPopupMenu.h"
#include "engine/actions/Actions.h"
#include "engine/spine/Animation.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "scenes/P003Game.h"

using engine::Node;
using engine::Vec2;

namespace {

// Each of the three touch handlers first checks that the touched node is the current tool and that
// a pet exists. Begin starts sounds, effects and skeletons, move hands the stroke to the pet and
// keeps the effects in step with it, and end stops them and asks the pet whether the job is done.
// The answer picks between showNextTool and sendToolBack. A running effect is found again as a
// child named after its particle file, so no pointers to effects are kept. The bottle, the pipe
// and the scissors make their sprite transparent and show a skeleton held in the tool's user ref,
// which later touches reuse.
constexpr const char* kSoapEffect = "particles/soap.plist";
constexpr const char* kWindEffect = "particles/wind.plist";
constexpr const char* kWaterEffect = "particles/water.plist";
constexpr const char* kWipe01Effect = "particles/wipe01.plist";
constexpr const char* kWipe02Effect = "particles/wipe02.plist";
constexpr const char* kDaubEffect = "particles/daub.plist";
constexpr const char* kBodyScissorsEffect = "particles/scissors01.plist";
constexpr const char* kBottleSkeleton = "game/skeleton/bottle/bottle";
constexpr const char* kPipeSkeleton = "game/skeleton/pipe/pipe";
constexpr const char* kScissorsSkeleton = "game/skeleton/scissors/scissors";
constexpr int kBottleRepeatTag = 7301;

// The tools that paint or wipe under the finger with an effect and a sound of their own.
struct StrokeLook {
    int id;
    const char* effect;
    Vec2 at;  // tool-local point of the effect
    const char* sound;
};
// Both playToolEffect and the touch end read this table, so the effect started during a stroke is
// the one removed after it. A row covers only the effect and the sound: the tool still needs its
// cases in the three switches, for the canvas calls and for the test that it has finished.
const StrokeLook kStrokeLooks[] = {
    {kToolPencil, kWipe01Effect, Vec2(26, 178), "P003:eyeShaow"},
    {kToolRazor, kWipe01Effect, Vec2(15, 185), "P003:scraping"},
    {kToolVailNose, kWipe01Effect, Vec2(73, 264), "P003:wipe01"},
    {kToolWoodenBrush, kDaubEffect, Vec2(32, 37), "P003:daub"},
    {kToolVailAll, kWipe01Effect, Vec2(73, 264), "P003:wipe02"},
    {kToolVailBeardBubble, kWipe01Effect, Vec2(73, 264), "P003:wipe01"},
};

// The result points into the static table, so it stays valid and must not be freed. Null means
// that the tool has no row, and callers take that as nothing to do.
const StrokeLook* strokeLook(int id) {
    for (const StrokeLook& look : kStrokeLooks) {
        if (look.id == id) return &look;
    }
    return nullptr;
}

// A null node or a missing child is accepted, so callers can clean up without knowing whether the
// effect was ever started.
void removeChildNamed(Node* node, const std::string& name) {
    if (!node) return;
    if (Node* child = node->getChildByName(name)) child->removeFromParent();
}

// A node that is no HZBase gives a default Rect instead of an error.
engine::Rect worldRect(Node* node) {
    if (HZBase* base = HZBase::convertToHZBase(node)) return base->getContentRectInWorld();
    return engine::Rect();
}

// A missing skeleton or an unknown animation name counts as a length of 0.
float animationDuration(HZSkeletonAnimation* skeleton, const std::string& name) {
    engine::spine::Animation* animation = skeleton ? skeleton->getAnimation(name) : nullptr;
    return animation ? animation->getDuration() : 0.0f;
}

// Move events come far more often than an animation ends, so callers ask this before they play
// again; otherwise each move would restart the animation from its first frame. The skeleton is
// used unchecked, so a caller must rule out null first.
bool trackIdle(HZSkeletonAnimation* skeleton, int track) {
    return !skeleton->getCurrent(track) || skeleton->isSkeletonAniCompleted(track);
}

}  // namespace

// The test compares world rectangles, not pixels: a tool over an empty corner of the pet's box
// counts as over the pet. Without a pet sprite or a node the answer is false.
bool P003Game::isOverPet(Node* node) const {
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton || !node) return false;
    return worldRect(node).intersectsRect(skeleton->getContentRectInWorld());
}

// The tool's user ref is the one place where the link to the skeleton is kept. The cast gives null
// both when the slot is empty and when it holds something else.
HZSkeletonAnimation* P003Game::existingToolSkeleton(HZSprite* tool) const {
    return tool ? dynamic_cast<HZSkeletonAnimation*>(tool->getUserRef()) : nullptr;
}

// The skeleton is made on the first call and shown again by later ones, which then ignore base,
// rotation and offset. It is a child of the scene, one step above the layout, so it has to follow
// the tool to move with it. The tool must not be null, and the result is null when the skeleton
// could not be created.
HZSkeletonAnimation* P003Game::toolSkeleton(HZSprite* tool, const std::string& base, float rotation,
                                            const Vec2& offset) {
    if (HZSkeletonAnimation* existing = existingToolSkeleton(tool)) {
        existing->setVisible(true);
        existing->setOpacity(255);
        return existing;
    }
    HZSkeletonAnimation* skeleton = HZSkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 1.0f);
    if (!skeleton) return nullptr;
    skeleton->setName(kToolSkeletonName);
    skeleton->setRotation(rotation);
    addChild(skeleton, layoutLayer()->getLocalZOrder() + 1);
    skeleton->followNode(tool, offset, true, false);
    // One step of following is done at once, rather than leaving the new skeleton where it was
    // created until the next update.
    skeleton->updateFollowing(0.0f);
    tool->setUserRef(skeleton);
    return skeleton;
}

// Clearing the user ref matters as much as the removal: with the old pointer left there,
// toolSkeleton would take the removed skeleton for a live one and make no new one.
void P003Game::removeToolSkeleton(HZSprite* tool) {
    HZSkeletonAnimation* skeleton = existingToolSkeleton(tool);
    if (!skeleton) return;
    skeleton->followNode(nullptr);
    skeleton->removeFromParent();
    tool->setUserRef(nullptr);
}

// True means that the touch is taken. The test for a negative index stands first, since the index
// is cast to size_t below and -1 would become a huge position in _tools.
bool P003Game::onHandToolsTouchBegin(Node* node, HZTouchEvent* event) {
    const int index = toolIndex(node);
    if (index < 0 || index != _currentTool || !_pet) return false;
    HZSprite* tool = _tools[static_cast<size_t>(index)].get();
    const int id = getCurrentToolId();
    if (_popupMenu) _popupMenu->closeMenu(false, false);

    // These arrow updates last as long as the touch: the touch end unschedules them by the same
    // keys, so a key changed here has to change there too.
    switch (id) {
        case kToolVailNose:
            schedule([this](float dt) { updateNoseArrow(dt); }, 0.0f, kNoseArrowKey);
            break;
        case kToolPencil:
            schedule([this](float dt) { updateEyesArrow(dt); }, 0.0f, kEyesArrowKey);
            break;
        case kToolScissorsEar:
            schedule([this](float dt) { updateEarArrow(dt); }, 0.0f, kEarArrowKey);
            break;
        default:
            break;
    }
    // The "first" mark is used up here, so the click sounds on the first touch after the mark was
    // set and not on later ones.
    if (tool->getUserString() == "first") {
        tool->setUserString("");
        playSound("P003:click");
    }
    // The hint timer rests while the tool is held; the touch end starts it again.
    stopHintTimer();

    bool bounce = true;
    switch (id) {
        case kToolBottle:
            _pet->onCanvasTouchAble(id, tool, event);
            // From here the skeleton stands in for the sprite. If the bottle is released with work
            // left, it stays that way, and the sprite gets its opacity back once the mist is
            // complete. The scissors do the same.
            tool->setOpacity(0);
            toolSkeleton(tool, kBottleSkeleton, 0.0f, Vec2());
            break;
        case kToolBrush:
            _pet->ClearDirty(tool->getChildByName("brush_rect"));
            break;
        case kToolClipper:
        case kToolClipperFace:
            _pet->onCanvasTouchAble(id, tool, event);
            break;
        case kToolDryer:
            playSound("P003:wind");
            // A touch that ends with the pet still wet hides the wind rather than removing it, so
            // the next touch finds it here and shows it again. The water of the nozzle, by
            // contrast, is created at each begin and removed at each end.
            if (Node* wind = tool->getChildByName(kWindEffect)) {
                wind->setVisible(true);
            } else {
                HZUtilsNodes::playParticle(kWindEffect, tool, -1, false, false, Vec2(6, 185));
            }
            _pet->ereaseWater(tool->getChildByName("dry_rect"));
            break;
        case kToolNozzle:
            playSound("P003:water");
            HZUtilsNodes::playParticle(kWaterEffect, tool, -1, false, false, Vec2(15, 143));
            _pet->ereaseSoap(tool->getChildByName("nozzle_rect"));
            _pet->fadeInWater();
            // The eyes close here and stay closed through the moves, until playEnd runs at the
            // touch end.
            playBegin();
            break;
        case kToolPencil:
        case kToolRazor:
        case kToolVailNose:
        case kToolWoodenBrush:
        case kToolVailAll:
        case kToolVailBeardBubble:
            if (id == kToolWoodenBrush) {
                if (Node* bowl = tool->getChildByName("bowl")) bowl->setVisible(false);
            }
            _pet->onCanvasTouchAble(id, tool, event);
            break;
        case kToolPipe:
            playSound("P003:suction2");
            _pet->clearPipe(tool->getChildByName("pipe_rect"));
            // The looping animation is started once, when the skeleton is created. Later touches
            // just make the skeleton visible again, and the loop is not restarted.
            if (!existingToolSkeleton(tool)) {
                if (HZSkeletonAnimation* pipe = toolSkeleton(tool, kPipeSkeleton, 0.0f, Vec2())) {
                    pipe->playAnimation("aniWild", true, 0);
                }
            } else {
                toolSkeleton(tool, kPipeSkeleton, 0.0f, Vec2());
            }
            tool->setOpacity(0);
            bounce = false;
            break;
        case kToolScissorsAll:
        case kToolScissorsBody:
        case kToolScissorsEar:
            _pet->onCanvasTouchAble(id, tool, event);
            tool->setOpacity(0);
            toolSkeleton(tool, kScissorsSkeleton, -30.0f, Vec2(-20, -10));
            break;
        default:  // the ball and the nail clipper
            break;
    }
    // Both steps are computed from the saved scale, not the current one. A tool saved at 0.8 grows
    // to 0.88 and returns to 0.8, even if it is touched again in mid-bounce; working from the
    // current scale would let it grow with quick taps.
    if (bounce) {
        const float sx = tool->getSavedScaleX(), sy = tool->getSavedScaleY();
        tool->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, sx * 1.1f, sy * 1.1f),
                                                 engine::ScaleTo::create(0.1f, sx, sy)));
    }
    return true;
}

// This runs on every move of a stroke, so it starts the effect and the sound only when they are
// not already there. Off the pet the effect goes at once, while the sound is left to the touch end
// or to its own length.
void P003Game::playToolEffect(HZSprite* tool, int id, bool overPet) {
    const StrokeLook* look = strokeLook(id);
    if (!look) return;
    if (overPet) {
        if (!tool->getChildByName(look->effect)) {
            HZUtilsNodes::playParticle(look->effect, tool, 0, false, false, look->at);
        }
        if (!isSoundPlaying(look->sound)) playSound(look->sound);
    } else {
        removeChildNamed(tool, look->effect);
    }
}

// The pet gets its call before the tool is clamped to the screen, so the clamping below does not
// change what this event did.
void P003Game::onHandToolsTouchMove(Node* node, HZTouchEvent* event) {
    const int index = toolIndex(node);
    if (index < 0 || index != _currentTool || !_pet) return;
    HZSprite* tool = _tools[static_cast<size_t>(index)].get();
    const int id = getCurrentToolId();
    switch (id) {
        // Unlike the stroke tools, which report every move to the canvas, the ball adds soap only
        // while its rectangle meets the pet's.
        case kToolBall: {
            const bool over = isOverPet(tool);
            if (over) {
                if (!tool->getChildByName(kSoapEffect)) HZUtilsNodes::playParticle(kSoapEffect, tool, -1, true, true);
                _pet->addSoap(event);
            } else {
                removeChildNamed(tool, kSoapEffect);
            }
            break;
        }
        case kToolBottle:
            playBottleAnimation(existingToolSkeleton(tool));
            _pet->onCanvasTouchMove(id, tool, event);
            break;
        case kToolBrush:
            _pet->ClearDirty(tool->getChildByName("brush_rect"));
            break;
        case kToolClipper:
        case kToolClipperFace:
            playScissorsParticle(tool, false);
            _pet->onCanvasTouchMove(id, tool, event);
            break;
        case kToolDryer:
            _pet->ereaseWater(tool->getChildByName("dry_rect"));
            break;
        case kToolNozzle:
            _pet->fadeInWater();
            _pet->ereaseSoap(tool->getChildByName("nozzle_rect"));
            playKeepOn();
            break;
        case kToolPipe:
            _pet->clearPipe(tool->getChildByName("pipe_rect"));
            break;
        case kToolScissorsAll:
        case kToolScissorsBody:
        case kToolScissorsEar:
            // The skeleton is passed, not the tool, because the sprite is transparent during the
            // stroke. The particles hang on the skeleton, and the touch end looks for them there.
            // A skeleton that could not be created is null and simply gives no effect.
            playScissorsParticle(existingToolSkeleton(tool), true);
            _pet->onCanvasTouchMove(id, tool, event);
            break;
        case kToolPencil:
        case kToolRazor:
        case kToolVailNose:
        case kToolWoodenBrush:
        case kToolVailAll:
        case kToolVailBeardBubble:
            playToolEffect(tool, id, isOverPet(tool));
            _pet->onCanvasTouchMove(id, tool, event);
            break;
        default:
            break;
    }
    // The tool stays on screen.
    Vec2 world = tool->getPositionWorld();
    // The tool's position point is what is clamped, so part of its picture may still reach past
    // the edge. With a visible range of 0 to 640, an x of 700 becomes 640 and an x of -15 becomes
    // 0.
    world.x = std::clamp(world.x, _visibleRect.getMinX(), _visibleRect.getMaxX());
    world.y = std::clamp(world.y, _visibleRect.getMinY(), _visibleRect.getMaxY());
    tool->setPositionWorld(world);
}

void P003Game::onHandToolsTouchEnd(Node* node, HZTouchEvent* event) {
    const int index = toolIndex(node);
    if (index < 0 || index != _currentTool || !_pet) return;
    // The reference keeps the tool alive until the handler returns, even if one of the calls below
    // drops it from _tools.
    engine::RefPtr<HZSprite> tool(_tools[static_cast<size_t>(index)].get());
    const int id = getCurrentToolId();
    startHintTimer();
    // The stroke tools stop their own sound and effect and end the stroke on the canvas first;
    // the switch below adds what each tool does besides.
    if (const StrokeLook* look = strokeLook(id)) {
        stopSound(look->sound);
        removeChildNamed(tool.get(), look->effect);
        _pet->onCanvasTouchEnd(id, tool.get(), event);
    }
    bool finished = false;
    switch (id) {
        case kToolBall:
            removeChildNamed(tool.get(), kSoapEffect);
            finished = _pet->isSoapFull();
            break;
        case kToolBottle:
            // The spray repeats through an action that runs on the bottle. Stopping it here keeps
            // the bottle from spraying on after the finger has lifted.
            if (HZSkeletonAnimation* bottle = existingToolSkeleton(tool.get())) bottle->stopAllActions();
            _pet->onCanvasTouchEnd(id, tool.get(), event);
            finished = _pet->isMistShowOver();
            if (finished) {
                tool->setOpacity(255);
                removeToolSkeleton(tool.get());
            }
            break;
        case kToolBrush:
            finished = _pet->isDirtyCleear();
            if (finished) {
                removeChildNamed(tool.get(), kWipe02Effect);
            } else if (Node* wipe = tool->getChildByName(kWipe02Effect)) {
                wipe->setVisible(false);
            }
            break;
        case kToolClipper:
        case kToolClipperFace:
            stopSound("P003:clipper");
            RemoveScissorsParticle(tool.get());
            _pet->onCanvasTouchEnd(id, tool.get(), event);
            finished = id == kToolClipper ? _pet->isClipperClearFaceOver() : _pet->isLongHairClear_face();
            break;
        case kToolDryer:
            stopSound("P003:wind");
            finished = _pet->isEreaseWaterOver();
            if (finished) {
                removeChildNamed(tool.get(), kWindEffect);
            } else if (Node* wind = tool->getChildByName(kWindEffect)) {
                wind->setVisible(false);
            }
            break;
        // The nail clipper has no test here, so finished stays false and a release sends it back.
        case kToolNailClipper:
            break;
        case kToolNozzle:
            stopSound("P003:water");
            removeChildNamed(tool.get(), kWaterEffect);
            // The place where the finger lifted is rinsed once more before isSoapClear is asked,
            // so that the last bit of soap can still complete the job. The pipe clears at its last
            // position in the same way.
            _pet->ereaseSoap(tool->getChildByName("nozzle_rect"));
            _pet->fadeInWater();
            playEnd();
            finished = _pet->isSoapClear();
            break;
        case kToolPencil:
            unschedule(kEyesArrowKey);
            finished = _pet->isPencilOver();
            break;
        case kToolPipe:
            stopSound("P003:suction2");
            _pet->clearPipe(tool->getChildByName("pipe_rect"));
            // The pipe swaps back at every release: its skeleton is hidden and the sprite shown.
            // Hiding is enough while work is left, as the next begin shows the same skeleton
            // again; it is removed once the pipe is clear.
            if (HZSkeletonAnimation* pipe = existingToolSkeleton(tool.get())) pipe->setVisible(false);
            tool->setOpacity(255);
            unschedule(kPipeArrowKey);
            finished = _pet->isPipeClear();
            if (finished) removeToolSkeleton(tool.get());
            break;
        case kToolRazor:
            finished = _pet->isRazorOver();
            break;
        case kToolScissorsAll:
        case kToolScissorsBody:
        case kToolScissorsEar: {
            HZSkeletonAnimation* scissors = existingToolSkeleton(tool.get());
            if (scissors) scissors->stopAllActions();
            stopSound("P003:scissors");
            RemoveScissorsParticle(scissors);
            // RemoveScissorsParticle looks for the file numbered after the pet: with _petIndex 3
            // that is scissors03, so an effect named scissors01 would stay on the skeleton without
            // this line. A null skeleton is accepted by both calls.
            if (id != kToolScissorsAll) removeChildNamed(scissors, kBodyScissorsEffect);
            if (id == kToolScissorsEar) unschedule(kEarArrowKey);
            // The canvas has to end the stroke before the tests below, or they would judge the
            // hair without the end of this stroke.
            _pet->onCanvasTouchEnd(id, tool.get(), event);
            finished = id == kToolScissorsAll    ? _pet->isLongHairClear_all()
                       : id == kToolScissorsBody ? _pet->isLongHairClear_body()
                                                 : _pet->isLongHairClear_ear();
            if (finished) {
                tool->setOpacity(255);
                removeToolSkeleton(tool.get());
            }
            break;
        }
        case kToolVailNose:
            unschedule(kNoseArrowKey);
            finished = _pet->isNoseClear();
            break;
        case kToolWoodenBrush:
            finished = _pet->isWoodenBrushOver();
            break;
        case kToolVailAll:
            finished = _pet->isAllClear();
            break;
        case kToolVailBeardBubble:
            finished = _pet->isVail_beardBubbleOver();
            break;
        default:
            break;
    }
    // A single place decides what follows a release, so a new case above has only to set finished.
    if (finished) {
        showNextTool();
    } else {
        sendToolBack(tool.get());
    }
}

// It serves the clippers, which pass their sprite, and the scissors, which pass their skeleton;
// isSkeleton picks the effect's offset and how the sound is timed. An index of 3 gives
// "particles/scissors03.plist", 26 characters, and even the longest int fits in the 40 bytes.
void P003Game::playScissorsParticle(Node* node, bool isSkeleton) {
    if (!node) return;
    char file[40];
    std::snprintf(file, sizeof file, "particles/scissors%02d.plist", _petIndex);
    // Off the pet the particles go at once, but a snip already under way plays to its end, and the
    // clipper's sound is stopped at the touch end.
    if (!isOverPet(node)) {
        removeChildNamed(node, file);
        return;
    }
    if (!node->getChildByName(file)) {
        HZUtilsNodes::playParticle(file, node, 0, false, false, isSkeleton ? Vec2(10, 50) : Vec2(18, 140));
    }
    if (isSkeleton) {
        auto* skeleton = dynamic_cast<HZSkeletonAnimation*>(node);
        // A new snip starts when the last one has ended, and the sound starts with it, so one
        // sound goes with one closing of the blades. The clippers have no such animation and are
        // paced by the length of their sound.
        if (skeleton && trackIdle(skeleton, kToolTrack)) {
            skeleton->playAnimation("animation", false, kToolTrack);
            playSound("P003:scissors");
        }
    } else if (!isSoundPlaying("P003:clipper")) {
        playSound("P003:clipper");
    }
}

// The name must be built exactly as in playScissorsParticle, as the effect is found by it.
void P003Game::RemoveScissorsParticle(Node* node) {
    char file[40];
    std::snprintf(file, sizeof file, "particles/scissors%02d.plist", _petIndex);
    removeChildNamed(node, file);
}

// One call over the pet starts a chain: spray, wait for the length of the animation, spray again.
// It therefore goes on while the finger rests and no move events come. With a 0.5 s animation the
// sound comes every 0.5 s. Once the bottle is off the pet, the next call returns here and the
// chain ends, until a move over the pet starts a new one. A busy track turns away the moves in
// between.
void P003Game::playBottleAnimation(HZSkeletonAnimation* bottle) {
    if (!bottle || !isOverPet(bottle) || !trackIdle(bottle, kToolTrack)) return;
    bottle->playAnimation("aniWater", false, kToolTrack);
    playSound("P003:spray");
    // The action runs on the bottle itself, which is why the lambda can hold the plain pointer and
    // why stopAllActions at the touch end breaks the chain.
    engine::Action* again = engine::Sequence::create(engine::DelayTime::create(animationDuration(bottle, "aniWater")),
                                                     engine::CallFunc::create([this, bottle] {
                                                         // The spray has had its length: its track is free whatever the
                                                         // clocks' rounding.
                                                         bottle->clearTrack(kToolTrack);
                                                         playBottleAnimation(bottle);
                                                     }));
    again->setTag(kBottleRepeatTag);
    bottle->runAction(again);
}

// The first animation plays once and the second is queued behind it as a loop on the same track,
// so the eyes stay closed for as long as the touch lasts. The action tagged kLifeChainTag is
// stopped before that track is taken over.
void P003Game::playBegin() {
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton) return;
    skeleton->stopActionByTag(Pet::kLifeChainTag);
    skeleton->playAnimation("aniCloseeye01", false, kEyesTrack);
    skeleton->addAnimation("aniCloseeye02", true, kEyesTrack);
}

// Playing on the eyes track replaces the endless loop left by playBegin. The pet then updates its
// own animation, after the closing one has been started.
void P003Game::playEnd() {
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton) return;
    skeleton->playAnimation("aniCloseeye03", false, kEyesTrack);
    _pet->updateAnimation();
}
