// The sprite layers: soap bubbles, water drops, dirt spots and ear spots bound to bones.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/SkeletonBounds.h"
#include "engine/spine/Slot.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/platform/HZUtilsTime.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "pet/Pet.h"

using engine::Node;
using engine::Vec2;

namespace {

// Puts sprites on the pet's bones for the washing steps and takes them off again as a hit area
// passes over them. Bubbles, drops, dirt and ear spots each have their own list; a listed sprite
// is also a child of _bindLayer and bound to a bone, and dropSpot undoes all three ties together.
// The lists are filled first, then the erasing methods are called repeatedly with the hit area,
// while the checks tell the caller when a step is done. Delayed removals end in action callbacks
// that hold a reference to the pet.
constexpr const char* kBubbleImage = "game/p003_game/clean/bubbles.png";
constexpr const char* kDropImage = "game/p003_game/clean/pet_water02.png";
constexpr const char* kArrowImage = "game/p003_game/clean/arrowhead.png";
constexpr const char* kWipeEffect = "particles/wipe02.plist";
// Places run from 1 to 22, so the skeleton needs bones point01 to point22 for spots to follow.
constexpr int kPlaceCount = 22;

// Compares world rectangles, so the spot and the hit area may sit under different parents. A spot
// that is no HZBase, or a null hit area, counts as no overlap.
bool overlaps(Node* spot, Node* hitArea) {
    HZBase* a = HZBase::convertToHZBase(spot);
    HZBase* b = HZBase::convertToHZBase(hitArea);
    if (!a || !hitArea) return false;
    engine::Rect area;
    if (b) {
        area = b->getContentRectInWorld();
    } else {
        // A plain node: its content rectangle mapped to the world.
        const engine::Size size = hitArea->getContentSize();
        const Vec2 lo = hitArea->convertToWorldSpace(Vec2(0.0f, 0.0f));
        const Vec2 hi = hitArea->convertToWorldSpace(Vec2(size.width, size.height));
        // A mirrored parent can swap the two mapped corners; min and abs keep the origin at the
        // lower left and the size non-negative.
        area = engine::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
    }
    return a->getContentRectInWorld().intersectsRect(area);
}

// Pads to two digits: place 7 gives "point07", place 22 gives "point22".
std::string pointBone(int place) {
    char name[16];
    std::snprintf(name, sizeof name, "point%02d", place);
    return name;
}

// One round lasts 0.25 seconds and ends at scale 1.0, so repeated rounds join without a jump.
engine::FiniteTimeAction* wobble() {
    return engine::Sequence::create(engine::ScaleTo::create(0.025f, 1.2f), engine::ScaleTo::create(0.05f, 1.0f),
                                    engine::ScaleTo::create(0.04f, 1.1f), engine::ScaleTo::create(0.05f, 1.0f),
                                    engine::ScaleTo::create(0.035f, 1.05f), engine::ScaleTo::create(0.05f, 1.0f));
}

}  // namespace

// Shuffles the numbers 1 to 22 and keeps the first count of them, so no bone is picked twice
// within one call. A count above 22 yields just 22 places.
std::vector<int> Pet::choosePlaces(int count) {
    std::vector<int> places(kPlaceCount);
    std::iota(places.begin(), places.end(), 1);
    // The framework's random source decides each swap, so one seed gives one layout.
    for (int i = kPlaceCount - 1; i > 0; --i) std::swap(places[i], places[HZUtilsTime::randomInt(i + 1)]);
    places.resize(std::min(count, kPlaceCount));
    return places;
}

// Returns null without touching the list when the layer, the skeleton or the image is unavailable.
// Otherwise the list holds a reference and the returned pointer is only borrowed.
HZSprite* Pet::addBoundSpot(const std::string& file, int place, std::vector<engine::RefPtr<HZSprite>>* list) {
    if (!_bindLayer || !_skeleton) return nullptr;
    HZSprite* spot = HZSprite::create(file, true);
    if (!spot) return nullptr;
    _bindLayer->addChild(spot);
    list->push_back(spot);
    _skeleton->bindNodeToBone(spot, pointBone(place), Vec2(), false, 0.0f, false, 1.0f);
    return spot;
}

void Pet::dropSpot(HZSprite* spot, std::vector<engine::RefPtr<HZSprite>>* list) {
    // The list and the parent both let go of the sprite below; this reference keeps it valid until
    // the last line has used it.
    engine::RefPtr<HZSprite> keep(spot);
    if (_skeleton) _skeleton->removeBindNode(spot);
    std::erase_if(*list, [spot](const engine::RefPtr<HZSprite>& s) { return s.get() == spot; });
    spot->removeFromParentAndCleanup(true);
}

// --- soap -------------------------------------------------------------------------------------------

void Pet::addSoap(HZTouchEvent* event) {
    if (!_skeleton || !_bindLayer || !event || !event->touch) return;
    // The touch is brought into the skeleton's own space, since the polygon test and the bone
    // offset below both work there.
    const Vec2 p = _skeleton->convertToNodeSpace(event->touch->getLocation());
    engine::spine::Skeleton* skeleton = _skeleton->getSkeleton();
    engine::spine::Slot* box = _skeleton->findSlot("box");
    if (!skeleton || !box || !box->getAttachment() ||
        box->getAttachment()->getType() != engine::spine::AttachmentType::BoundingBox) {
        return;
    }
    engine::spine::SkeletonBounds bounds;
    bounds.update(*skeleton, false);
    const auto* attachment = static_cast<const engine::spine::BoundingBoxAttachment*>(box->getAttachment());
    const engine::spine::BoundsPolygon* polygon = bounds.getPolygon(attachment);
    if (!polygon || !polygon->containsPoint(p.x, p.y)) return;
    // A zero _lastSoapPoint means no bubble has been placed yet, so the first one skips the
    // spacing test. Later touches closer than kSoapSpacing are ignored, which stops a slow drag
    // from piling up bubbles.
    if (!(_lastSoapPoint == Vec2()) && _lastSoapPoint.distance(p) < kSoapSpacing) return;
    _lastSoapPoint = p;
    HZSprite* bubble = HZSprite::create(kBubbleImage, true);
    if (!bubble) return;
    _bindLayer->addChild(bubble, 100);
    bubble->setScale(0.0f);
    bubble->runAction(engine::ScaleTo::create(0.25f, 1.0f));
    // User tag 0 marks a bubble still to be rinsed; rinseBubble changes it to 1.
    bubble->setUserTag(0.0f);
    _soapBubbles.push_back(bubble);
    // The offset from bone9 keeps the bubble where the finger touched while it follows the bone.
    _skeleton->bindNodeToBone(bubble, "bone9", p - _skeleton->getBonePosition("bone9"), false, 0.0f, false, 1.0f);
    if (!isSoundPlaying("P003:soap")) playSound("P003:soap");
}

// Stores the bubble count in _soapCount only once kSoapFullCount is reached; below that the old
// value stays.
bool Pet::isSoapFull() {
    if (static_cast<int>(_soapBubbles.size()) < kSoapFullCount) return false;
    _soapCount = static_cast<int>(_soapBubbles.size());
    return true;
}

void Pet::rinseBubble(HZSprite* bubble) {
    // Marked before the fade starts, because the bubble stays in _soapBubbles for another 0.25
    // seconds and must not be chosen again meanwhile.
    bubble->setUserTag(1.0f);
    engine::RefPtr<Pet> self(this);
    bubble->runAction(
        engine::Sequence::create(engine::FadeOut::create(0.25f), engine::CallFuncN::create([self](Node* n) {
                                     self->dropSpot(static_cast<HZSprite*>(n), &self->_soapBubbles);
                                 })));
}

// Rinses at most one bubble per call, the first unrinsed one in list order that the hit area
// touches.
void Pet::ereaseSoap(Node* hitArea) {
    for (const engine::RefPtr<HZSprite>& bubble : _soapBubbles) {
        if (bubble->getUserTag() != 0.0f) continue;
        if (!overlaps(bubble.get(), hitArea)) continue;
        rinseBubble(bubble.get());
        return;
    }
}

void Pet::fadeInWater() {
    for (const engine::RefPtr<HZSprite>& drop : _waterDrops) drop->setOpacity(255);
}

// Two or fewer unrinsed bubbles are close enough: they are rinsed here and the answer is true,
// though their fades are still running. With three left, the water drops are made visible and the
// answer is false.
bool Pet::isSoapClear() {
    std::vector<HZSprite*> left;
    for (const engine::RefPtr<HZSprite>& bubble : _soapBubbles) {
        if (bubble->getUserTag() == 0.0f) left.push_back(bubble.get());
    }
    if (left.size() > 2) {
        fadeInWater();
        return false;
    }
    for (HZSprite* bubble : left) rinseBubble(bubble);
    return true;
}

// --- water ------------------------------------------------------------------------------------------

void Pet::randWaterSprite() {
    for (int place : choosePlaces(12)) {
        // Drops start invisible and stay so until fadeInWater raises their opacity.
        if (HZSprite* drop = addBoundSpot(kDropImage, place, &_waterDrops)) drop->setOpacity(0);
    }
}

void Pet::ereaseWater(Node* hitArea) {
    if (!_skeleton || !_skeleton->getParent()) return;
    const float left = engine::Director::getInstance()->getVisibleOrigin().x;
    bool flew = false;
    // Walks a copy of the list, because dropSpot erases from _waterDrops inside the loop.
    for (const engine::RefPtr<HZSprite>& drop : std::vector<engine::RefPtr<HZSprite>>(_waterDrops)) {
        if (!overlaps(drop.get(), hitArea)) continue;
        Node* clone = drop->cloneToNode(_skeleton->getParent(), _skeleton->getLocalZOrder() + 1, false, true);
        dropSpot(drop.get(), &_waterDrops);
        flew = true;
        if (!clone) continue;
        // The flight takes 0.4 seconds and the turn 0.15; Spawn lasts as long as the longer one,
        // so the clone is removed after the flight.
        clone->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.4f, Vec2(left, clone->getPositionY())),
                                  engine::RotateBy::create(0.15f, 90.0f)),
            engine::RemoveSelf::create(true)));
    }
    if (flew && !isSoundPlaying("P003:fly")) playSound("P003:fly");
}

// Each call that finds the list empty plays the step effect again, so stop asking after the first
// true.
bool Pet::isEreaseWaterOver() {
    if (!_waterDrops.empty()) return false;
    playStep01(boneWorld("clean03"));
    return true;
}

// --- dirt -------------------------------------------------------------------------------------------

void Pet::initDirty() {
    _dirtSpots.clear();
    for (int place : choosePlaces(12)) {
        char file[64];
        std::snprintf(file, sizeof file, "game/p003_game/clean/dirty%02d.png", 1 + HZUtilsTime::randomInt(3));
        addBoundSpot(file, place, &_dirtSpots);
    }
}

// Meant to be called repeatedly while the brush moves: touched spots fade, untouched ones pause,
// and the particle effect under the brush's parent node is shown or hidden to match.
void Pet::ClearDirty(Node* hitArea) {
    if (!hitArea) return;
    bool wiping = false;
    engine::RefPtr<Pet> self(this);
    for (const engine::RefPtr<HZSprite>& spot : std::vector<engine::RefPtr<HZSprite>>(_dirtSpots)) {
        if (!overlaps(spot.get(), hitArea)) {
            // The fade halts where it is and goes on from there next time.
            spot->stopActionByTag(kWipeFadeTag);
            continue;
        }
        wiping = true;
        if (spot->getActionByTag(kWipeFadeTag)) continue;
        // Scaling by the remaining opacity keeps the fading speed equal after a pause: at opacity
        // 102 the rest takes 0.5 * 0.4 = 0.2 seconds.
        const float duration = 0.5f * (spot->getOpacity() / 255.0f);
        auto* fade = engine::Sequence::create(
            engine::FadeTo::create(duration, 0),
            engine::CallFuncN::create([self](Node* n) { self->onDirtWiped(static_cast<HZSprite*>(n)); }));
        fade->setTag(kWipeFadeTag);
        spot->runAction(fade);
    }
    Node* brush = hitArea->getParent();
    if (!brush) return;
    // The effect is looked up by its file path as node name, so one already there is shown again
    // instead of started twice.
    Node* effect = brush->getChildByName(kWipeEffect);
    if (wiping) {
        if (effect) {
            effect->setVisible(true);
        } else {
            HZUtilsNodes::playParticle(kWipeEffect, brush, 0, true, true);
        }
        if (!isSoundPlaying("P003:wipe02")) playSound("P003:wipe02");
    } else if (effect) {
        effect->setVisible(false);
    }
}

void Pet::onDirtWiped(HZSprite* spot) {
    if (_game) {
        // The particle hangs on a clone under _game because the spot itself is dropped below; the
        // clone goes after one second.
        if (Node* clone = spot->cloneToNode(_game, HZBase::kCloneOwnZOrder, false, true)) {
            HZUtilsNodes::playParticle("particles/correct02.plist", clone, 0, true, true);
            if (HZBase* base = HZBase::convertToHZBase(clone)) base->runActionDelayRemoveSelf(1.0f);
        }
    }
    playSound("Common:correct02");
    dropSpot(spot, &_dirtSpots);
}

// Opacity 20 or less already counts as clean, so this can be true shortly before the last fade
// ends and its spot leaves the list. An empty list is clean too.
bool Pet::isDirtyCleear() {
    return std::all_of(_dirtSpots.begin(), _dirtSpots.end(),
                       [](const engine::RefPtr<HZSprite>& spot) { return spot->getOpacity() <= 20; });
}

// --- ear spots --------------------------------------------------------------------------------------

void Pet::initPipe() {
    // Fourteen entries, each of the seven images twice. The length must match the choosePlaces(14)
    // call below, since digits[i] is read for every place.
    std::vector<int> digits = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    for (int i = static_cast<int>(digits.size()) - 1; i > 0; --i)
        std::swap(digits[i], digits[HZUtilsTime::randomInt(i + 1)]);
    std::vector<int> places = choosePlaces(14);
    for (size_t i = 0; i < places.size(); ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "game/p003_game/clean/pipe_%d.png", digits[i]);
        addBoundSpot(file, places[i], &_pipeSpots);
    }
}

// Starts suction on at most one new spot per call. A spot that leaves the area loses its progress
// and begins the full 0.5 second wobble anew when touched again.
void Pet::clearPipe(Node* hitArea) {
    engine::RefPtr<Pet> self(this);
    engine::RefPtr<Node> area(hitArea);
    for (const engine::RefPtr<HZSprite>& spot : std::vector<engine::RefPtr<HZSprite>>(_pipeSpots)) {
        if (!overlaps(spot.get(), hitArea)) {
            spot->stopAllActions();
            continue;
        }
        if (spot->getActionByTag(kSuctionTag)) {
            ENGINE_LOGD("Pet", "have action");
            // A spot already being sucked is passed over, so the same call can still start the
            // next one.
            continue;
        }
        auto* suction = engine::Sequence::create(engine::Repeat::create(wobble(), 2),
                                                 engine::CallFuncN::create([self, area](Node* n) {
                                                     self->onPipeSucked(static_cast<HZSprite*>(n), area.get());
                                                 }));
        suction->setTag(kSuctionTag);
        spot->runAction(suction);
        break;
    }
}

void Pet::onPipeSucked(HZSprite* spot, Node* hitArea) {
    playSound("P003:suction1");
    if (_skeleton && _skeleton->getParent()) {
        if (Node* clone = spot->cloneToNode(_skeleton->getParent(), 10000, false, true)) {
            Vec2 target = clone->getPosition();
            if (hitArea && hitArea->getParent()) {
                // The hit area's position is relative to its parent, so it goes through world
                // space into the clone's parent before the clone can fly there.
                target = clone->getParent()->convertToNodeSpace(
                    hitArea->getParent()->convertToWorldSpace(hitArea->getPosition()));
            }
            clone->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.0f), engine::MoveTo::create(0.3f, target)),
                engine::RemoveSelf::create(true)));
        }
    }
    dropSpot(spot, &_pipeSpots);
    // Also asked for when the last spot goes; showPipeArrow does nothing on an empty list.
    if (_pipeSpots.size() <= 3 && _hooks.schedulePipeArrow) _hooks.schedulePipeArrow();
}

bool Pet::isPipeClear() {
    if (!_pipeSpots.empty()) return false;
    playCorrect01(boneWorld("clean03"));
    return true;
}

void Pet::showPipeArrow() {
    // Checked anew here, since the spots may have changed between the request and this call.
    if (!_game || _pipeSpots.empty() || _pipeSpots.size() > 3) return;
    HZSprite* arrow = HZSprite::create(kArrowImage, true);
    if (!arrow) return;
    // Anchored at the middle of its right edge, so that edge, not the centre, lies on the spot.
    arrow->setAnchorPoint(Vec2(1.0f, 0.5f));
    arrow->setName("arrow_1");
    _game->addChild(arrow, 100);
    arrow->setPositionWorld(_pipeSpots.front()->getPositionWorld());
    arrow->setOpacity(0);
    // Visible for 0.15 + 3 * 0.4 + 0.15 = 1.5 seconds, then the arrow removes itself.
    arrow->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.15f),
        engine::Repeat::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)), 3),
        engine::FadeOut::create(0.15f), engine::RemoveSelf::create(true)));
}
