// The pet's set-up, its life chain and dressing.
#include "pet/Pet.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/spine/Animation.h"
#include "engine/spine/Skeleton.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "framework/platform/HZUtilsTime.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "Pet";
constexpr const char* kHeadBone = "face02";
constexpr const char* kTattooBone = "bone10";
constexpr const char* kFaceSlot = "01face";
// Takes the slot name, the number and the slot name again: slot dress02 with number 3 gives
// game/skeleton/dog/clothes/dress02/cloth03_dress02.png.
constexpr const char* kClothPattern = "game/skeleton/dog/clothes/%s/cloth%02d_%s.png";
// Takes the number alone, so changeSlots must get slotNamed as false with this pattern.
constexpr const char* kHairPattern = "game/skeleton/dog/clothes/dress01/cloth%02d_dress01.png";
// The -250 offsets in bindAndInitLayer are half of this and centre the layers on the bone; change
// them together.
constexpr float kHeadLayerSize = 500.0f;
constexpr int kMaxTattoos = 10;
constexpr int kLargeOrnamentTag = 8;  // item numbers above it are the large group

const std::vector<std::string>& clothSlots() {
    static const std::vector<std::string> slots = {"dress02", "dress03", "dress04", "dress05", "dress10", "dress11",
                                                   "dress12", "dress13", "dress14", "dress15", "dress16", "dress17"};
    return slots;
}

const std::vector<std::string>& shoeSlots() {
    static const std::vector<std::string> slots = {"dress06", "dress07", "dress08", "dress09"};
    return slots;
}

std::string facePath(int petIndex) {
    char path[64];
    std::snprintf(path, sizeof path, "game/p003_game/face/%02dface.png", petIndex);
    return path;
}

// Gives null for a node that is no HZBase, which is why callers test the result before using it.
HZBase* hz(Node* node) {
    return HZBase::convertToHZBase(node);
}

bool isLargeOrnament(Node* node) {
    HZBase* base = hz(node);
    return base && static_cast<int>(base->getUserTag()) > kLargeOrnamentTag;
}

}  // namespace

// init reads _game and _petIndex, so both are stored before it runs.
Pet::Pet(Node* game, const std::string& jsonFile, const std::string& atlasFile, int petIndex, const Vec2& position) {
    // A fresh skeleton every visit: the atlas pages pick up the stand-in textures only when the
    // skeleton is loaded, so they are registered first.
    HZSkeletonDataCache::getInstance()->removeSkeletonData(kSkeletonJson);
    _game = game;
    _petIndex = petIndex;
    initMeshTexture();
    init(jsonFile, atlasFile, position);
}

Pet::~Pet() {
    // The scene owns everything the pet put into it, and may outlive the pet for a moment: the
    // hooks that call back into the pet go first. (Actions that call back hold the pet.)
    if (_skeleton) {
        _skeleton->stopActionByTag(kLifeChainTag);
        _skeleton->unschedule("updateVisitToRender");
        _skeleton->setOnMoving(nullptr);
    }
    for (HZLayer* layer : {_tattooLayer.get(), _hatLayer.get(), _ornamentLayer.get()}) {
        if (!layer) continue;
        for (Node* child : layer->getChildren()) {
            // These are the callbacks that addSomethingToHead and addTattoo set on their copies. A
            // new one that captures the pet there has to be cleared here as well.
            if (HZBase* base = hz(child)) {
                base->setOnTouchAble(nullptr);
                base->setOnWillMoveTo(nullptr);
                base->setOnTouchEnded(nullptr);
                base->setOnClick(nullptr);
            }
        }
    }
}

// Puts the dressing state back to bare before anything can fail, so an early return leaves a pet
// without a skeleton for which canGoCamera answers false. The other methods test _skeleton for
// that case.
void Pet::init(const std::string& jsonFile, const std::string& atlasFile, const Vec2& position) {
    _clothIndex = _shoesIndex = _hairIndex = -1;
    _hatCount = _ornamentCount = _largeOrnamentCount = _tattooCount = 0;
    if (_petIndex < 1 || _petIndex > 6) {
        ENGINE_LOGW(kTag, "pet %d does not exist; the pet stays empty", _petIndex);
        return;
    }
    HZSkeletonAnimation* skeleton = HZSkeletonAnimation::createWithFile(jsonFile, atlasFile, 1.0f);
    if (!skeleton) {
        ENGINE_LOGW(kTag, "the pet's skeleton %s could not be loaded", jsonFile.c_str());
        return;
    }
    _skeleton = skeleton;
    skeleton->setPosition(position);
    skeleton->setMoveAble(false);
    skeleton->noClickMoveEffect();
    skeleton->setZoomAble(true);
    skeleton->setZoomMinScale(0.5f);
    skeleton->setZoomMaxScale(1.5f);
    skeleton->setRotateAble(true);
    char skin[8];
    // The skin is named by the number in three digits: pet 3 wears skin "003".
    std::snprintf(skin, sizeof skin, "%03d", _petIndex);
    if (!skeleton->setSkin(skin)) ENGINE_LOGW(kTag, "the skeleton has no skin %s", skin);
    skeleton->getSkeleton()->setSlotsToSetupPose();
    skeleton->playAnimation("aniIdle", false, 0);
    skeleton->setEnabled(false, true);
    // Saved once the position is set; restorPet later goes back to saved values.
    skeleton->saveCurrentProperties();
    skeleton->setOnTouchAble([](Node*, HZTouchEvent*) { return true; });
    skeleton->setOnMoving([this](Node* node, HZTouchEvent* event) { onPetTouchMove(node, event); });
    skeleton->setOnTouchEnded([](Node*, HZTouchEvent*) {});
    // The empty name only starts the waiting chain, because aniIdle is already playing from the
    // call above.
    playLifeAnimation("");

    HZCanvas* canvas = HZCanvas::create(750.0f, 750.0f);
    if (canvas && _game) {
        _canvas = canvas;
        canvas->setAnchorPoint(Vec2(0.0f, 0.0f));
        canvas->setPosition(Vec2(position.x - 300.0f, position.y));
        _canvasSavedPosition = canvas->getPosition();
        canvas->setVisible(false);
        setPen("pen/solid_32.png", 2.0f);
        _game->addChild(canvas, 100);
    }
}

// --- life --------------------------------------------------------------------------------------------

void Pet::playLifeAnimation(const std::string& name) {
    // Plays one animation and sets a timer for its length, after which updateAnimation picks the
    // next and calls back here; that loop is the pet's life. An empty name leaves the current
    // animation alone and waits for the length of aniIdle.
    if (!_skeleton) return;
    const std::string animation = name.empty() ? "aniIdle" : name;
    if (!name.empty()) _skeleton->playAnimation(animation, false, 0);
    engine::spine::Animation* played = _skeleton->getAnimation(animation);
    const float duration = played ? played->getDuration() : 0.0f;
    // A zero-length chain would call itself every frame; a skeleton without the animation waits
    // a second before trying the next.
    auto* chain = engine::Sequence::create(engine::DelayTime::create(duration > 0.0f ? duration : 1.0f),
                                           engine::CallFunc::create([this] { updateAnimation(); }));
    chain->setTag(kLifeChainTag);
    // The old chain is stopped before the new one runs, so there is one timer at a time. Without
    // this, a call from outside the loop would start a second loop beside the first.
    _skeleton->stopActionByTag(kLifeChainTag);
    _skeleton->runAction(chain);
}

// Draws a mood and a separate roll, and uses the mood only when the roll is above 74. Mood 1 with
// roll 80 plays Dog:roar and aniRoar; with roll 74 it is aniIdle without a sound.
void Pet::updateAnimation() {
    if (!_skeleton) return;
    const int mood = HZUtilsTime::randomInt(4);
    const int roll = HZUtilsTime::randomInt(100);
    static const char* const moods[4][2] = {{"aniIdle01", "Dog:tongue2"},
                                            {"aniRoar", "Dog:roar"},
                                            {"aniUnhappy", "Dog:unhappy"},
                                            {"aniHappy", "Dog:happy"}};
    if (roll > 74) {
        playSound(moods[mood][1]);
        playLifeAnimation(moods[mood][0]);
    } else {
        playLifeAnimation("aniIdle");
    }
}

// Lets the pet be dragged but keeps the centre of its content rectangle at least 10 units inside
// the visible area. The skeleton moves by the correction, not to the clamped point, since its own
// position need not be that centre. With origin 0 and width 1000, a centre at x 1005 is clamped to
// 990 and the pet shifts by -15.
void Pet::onPetTouchMove(Node* node, HZTouchEvent* event) {
    if (!_skeleton) return;
    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    const engine::Rect rect = _skeleton->getContentRectInWorld();
    const Vec2 centre = rect.getCenter();
    // std::clamp needs a lower bound no greater than the upper one, so std::max raises the upper
    // bound on a tiny view: with width 15 the bounds would be 10 and 5, and become 10 and 10.
    const Vec2 clamped(
        std::clamp(centre.x, origin.x + 10.0f, std::max(origin.x + 10.0f, origin.x + size.width - 10.0f)),
        std::clamp(centre.y, origin.y + 10.0f, std::max(origin.y + 10.0f, origin.y + size.height - 10.0f)));
    _skeleton->setPositionWorld(_skeleton->getPositionWorld() + (clamped - centre));
}

// --- layers bound to the pet ------------------------------------------------------------------------

HZLayer* Pet::makeHeadLayer(const Vec2& size, const std::string& bone, const Vec2& offset) {
    // Needs _bindLayer to exist already, because the new layer becomes its child. Binding it to
    // the bone makes the layer follow the animation, and its children with it.
    HZLayer* layer = HZLayer::create();
    layer->setContentSize(engine::Size(size.x, size.y));
    _bindLayer->addChild(layer);
    if (_skeleton) _skeleton->bindNodeToBone(layer, bone, offset, false, 0.0f, false, 1.0f);
    return layer;
}

// Builds the three layers once; a second call returns at once and keeps what is worn. Until it has
// run, intersectsLayer answers false for the null layers and nothing can be put on the head or
// face.
void Pet::bindAndInitLayer(Node* parent, int z) {
    if (!parent || _bindLayer) return;
    _bindLayer = HZLayer::create();
    parent->addChild(_bindLayer.get(), z);
    _hatLayer = makeHeadLayer(Vec2(kHeadLayerSize, kHeadLayerSize), kHeadBone, Vec2(-250.0f, -250.0f));
    _ornamentLayer = makeHeadLayer(Vec2(kHeadLayerSize, kHeadLayerSize), kHeadBone, Vec2(-250.0f, -250.0f));
    // The tattoo layer has the size of the face picture, so positions in it are also pixels of the
    // texture renderToFace draws. If the picture can't be loaded the size stays 0 by 0.
    engine::Size face(0.0f, 0.0f);
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(facePath(_petIndex))) {
        face = texture->getContentSize();
    }
    _tattooLayer = makeHeadLayer(Vec2(face.width, face.height), kTattooBone, Vec2(-face.width / 2.0f, 0.0f));
}

// The pet and its worn items get opposite values: true goes to the sprites in the layers while the
// skeleton gets false, and the other way round.
void Pet::setPetEnabled(bool enabled) {
    if (_skeleton) {
        _skeleton->setEnabled(!enabled, true);
        _skeleton->setClickAble(!enabled);
    }
    for (HZLayer* layer : {_bindLayer.get(), _tattooLayer.get(), _hatLayer.get(), _ornamentLayer.get()}) {
        if (!layer) continue;
        for (Node* child : layer->getChildren()) {
            // The type is checked first, so hz(child) is used without a null test; children of
            // other types are left as they are.
            if (HZBase::nodeHZInstanceType(child) == HZBase::kHZInstanceSprite) hz(child)->setEnabled(enabled, true);
        }
    }
}

void Pet::restorPet() {
    if (!_skeleton) return;
    _skeleton->restoreSavedPosition();
    _skeleton->restoreSavedRotation();
    _skeleton->restoreSavedScale();
}

// True as soon as one thing is worn. For clothes, shoes and hair -1 means nothing, so number 0
// counts as dressed.
bool Pet::canGoCamera() const {
    return _hatCount > 0 || _ornamentCount > 0 || _largeOrnamentCount > 0 || _tattooCount > 0 || _clothIndex != -1 ||
           _shoesIndex != -1 || _hairIndex != -1;
}

// --- clothes, shoes, hair ---------------------------------------------------------------------------

void Pet::changeSlots(const std::vector<std::string>& slots, const char* pattern, int number, bool slotNamed) {
    if (!_skeleton) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::string& slot : slots) {
        // Each slot is cleared first, so a slot for which the new number has no picture doesn't
        // keep the piece of the previous outfit. A negative number stops here and so undresses the
        // slots.
        _skeleton->clearSlotTexture(slot);
        if (number < 0) continue;
        char path[160];
        if (slotNamed) {
            std::snprintf(path, sizeof path, pattern, slot.c_str(), number, slot.c_str());
        } else {
            std::snprintf(path, sizeof path, pattern, number);
        }
        if (files->isFileExist(path)) _skeleton->setSlotTexture(slot, path);
    }
    // Comes after the whole loop, when the slots no longer refer to the previous pictures.
    purgeTextures();
}

// Passing -1 takes the clothes off without the change sound. The number is remembered even if no
// picture exists for it, and canGoCamera goes by that number.
void Pet::changeCloth(int number) {
    if (number != -1) playSound("P003:changeCloth");
    playEncourageSound();
    _clothIndex = number;
    changeSlots(clothSlots(), kClothPattern, number, true);
}

void Pet::changeShoes(int number) {
    if (number != -1) playSound("P003:changeShoes");
    playEncourageSound();
    _shoesIndex = number;
    changeSlots(shoeSlots(), kClothPattern, number, true);
}

void Pet::changeHair(int number) {
    if (number != -1) playSound("P003:changeHair");
    playEncourageSound();
    _hairIndex = number;
    changeSlots({"dress01"}, kHairPattern, number, false);
}

// Compares the two content rectangles in world space, so the item and the pet may have different
// parents. An item that is no HZBase, or a pet without a skeleton, gives false.
bool Pet::intersectsSkeleton(Node* item) const {
    HZBase* base = hz(item);
    if (!base || !_skeleton) return false;
    return base->getContentRectInWorld().intersectsRect(_skeleton->getContentRectInWorld());
}

// The form for a dragged item: it dresses the pet only when the item overlaps it, and the result
// tells the caller whether it was put on.
bool Pet::changeCloth(Node* item, int number) {
    if (!intersectsSkeleton(item)) return false;
    changeCloth(number);
    return true;
}

bool Pet::changeShoes(Node* item, int number) {
    if (!intersectsSkeleton(item)) return false;
    changeShoes(number);
    return true;
}

// The number comes from the item's user tag. The cast pointer needs no test here, since
// intersectsSkeleton has already refused a null one.
bool Pet::changeHair(Node* item) {
    if (!intersectsSkeleton(item)) return false;
    changeHair(static_cast<int>(hz(item)->getUserTag()));
    return true;
}

void Pet::playEncourageSound() {
    // A draw of 19 still plays the sound, 20 doesn't.
    if (HZUtilsTime::randomInt(100) <= 19) playSound("Dog:encourage");
}

// --- hats and ornaments -----------------------------------------------------------------------------

bool Pet::intersectsLayer(Node* item, HZLayer* layer) const {
    HZBase* base = hz(item);
    if (!base || !layer) return false;
    const engine::Size size = layer->getContentSize();
    const Vec2 a = layer->convertToWorldSpace(Vec2(0.0f, 0.0f));
    const Vec2 b = layer->convertToWorldSpace(Vec2(size.width, size.height));
    // Once converted, either corner may be the left or the lower one, as the layer follows a bone.
    // Corners (300, 100) and (100, 400) give origin (100, 100) and size 200 by 300; without min
    // and abs the width would be negative.
    const engine::Rect world(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    return world.intersectsRect(base->getContentRectInWorld());
}

// Puts a copy of the item on the head and throws off the hat worn before. The count stays at 1 in
// that case, because one hat replaces the other.
bool Pet::addHat(Node* item, HZTouchEvent* event) {
    if (!hz(item)) return false;
    // Set before the copy is made: addSomethingToHead passes the string on, and lowerHeadItemCount
    // later reads it to tell a hat from an ornament.
    hz(item)->setUserString("hat");
    if (!intersectsLayer(item, _hatLayer.get())) return false;
    if (_hatCount + 1 > 1) {
        if (!_hatLayer->getChildren().empty()) {
            // The reference keeps the old hat alive while it is cloned for the throw, unbound and
            // taken out of the layer.
            engine::RefPtr<Node> old(_hatLayer->getChildren().front());
            throwSprite(old.get());
            _skeleton->removeBindNode(old.get());
            old->removeFromParentAndCleanup(true);
        }
    } else {
        _hatCount = 1;
    }
    addSomethingToHead(item, _hatLayer.get(), event);
    return true;
}

// Keeps at most one large and one small ornament, each replacing only its own kind. The counts
// follow that: with a large one worn, a second takes the count from 1 to 2 and straight back to 1,
// and the loop below throws the first.
bool Pet::addOrnament(Node* item, HZTouchEvent* event) {
    if (!hz(item)) return false;
    hz(item)->setUserString("ornament");
    if (!intersectsLayer(item, _ornamentLayer.get())) return false;
    const bool large = isLargeOrnament(item);
    if (large) {
        ++_largeOrnamentCount;
    } else {
        ++_ornamentCount;
    }
    if (_largeOrnamentCount >= 2) {
        --_largeOrnamentCount;
    } else if (_ornamentCount >= 2) {
        --_ornamentCount;
    }
    // Runs before the new copy is added, or the copy itself could match and be thrown. The break
    // is needed because the removal changes the list being walked; one match is enough, as each
    // kind has at most one.
    for (Node* child : _ornamentLayer->getChildren()) {
        if (isLargeOrnament(child) != large) continue;
        engine::RefPtr<Node> old(child);
        throwSprite(old.get());
        _skeleton->removeBindNode(old.get());
        old->removeFromParentAndCleanup(true);
        break;
    }
    addSomethingToHead(item, _ornamentLayer.get(), event);
    return true;
}

// Clones the item into the layer and ties the clone to the head bone at the distance it has from
// it now, so it stays where it was dropped and then follows the head. The copy's callbacks lead to
// onOldTouchEnd and onOldClick. The item passed in is not removed here.
void Pet::addSomethingToHead(Node* item, HZLayer* layer, HZTouchEvent* event) {
    HZBase* base = hz(item);
    if (!base || !layer || !_skeleton) return;
    const Vec2 offset = base->getPositionWorld() - _skeleton->getBoneWorldPosition(kHeadBone);
    Node* copy = base->cloneToNode(layer, HZBase::kCloneOwnZOrder, false, true);
    HZBase* copyBase = hz(copy);
    if (!copyBase) return;
    _skeleton->bindNodeToBone(copy, kHeadBone, offset, true, 0.0f, true, 1.0f);
    copyBase->setMoveAble(true);
    copyBase->setZoomAble(true);
    copyBase->setZoomMinScale(0.5f);
    copyBase->setZoomMaxScale(1.5f);
    copyBase->setRotateAble(true);
    copyBase->noClickMoveEffect();
    // A touched copy is released from the bone, otherwise the animation would go on moving it
    // against the finger. onOldTouchEnd binds it again if it is dropped on the head.
    copyBase->setOnTouchAble([this](Node* node, HZTouchEvent*) {
        if (_skeleton) _skeleton->removeBindNode(node);
        return true;
    });
    // Once a drag begins the touch no longer counts as a click, so onOldTouchEnd treats it as a
    // drop.
    copyBase->setOnWillMoveTo([](Node* node, HZTouchEvent*) {
        hz(node)->setIsClick(false);
        return true;
    });
    copyBase->setOnTouchEnded([this](Node* node, HZTouchEvent* e) { onOldTouchEnd(node, e); });
    copyBase->setOnClick([this](Node* node, HZTouchEvent* e) { onOldClick(node, e); });
    // The tag and the string decide which count goes down when this copy is taken off, so they
    // must match the original's.
    copyBase->setUserTag(base->getUserTag());
    copyBase->setUserString(base->getUserString());
    playEncourageSound();
}

// Call it once for each item taken off, while the node still has its tag and string. The counts
// stop at 0.
void Pet::lowerHeadItemCount(Node* node) {
    HZBase* base = hz(node);
    if (!base) return;
    if (base->getUserString() == "hat") {
        _hatCount = std::max(0, _hatCount - 1);
    } else if (isLargeOrnament(node)) {
        _largeOrnamentCount = std::max(0, _largeOrnamentCount - 1);
    } else {
        _ornamentCount = std::max(0, _ornamentCount - 1);
    }
}

// Ends a touch on a worn item in one of three ways: after a click the copy is removed, a drop on
// the head binds it again, and a drop elsewhere throws it away. Hats and ornaments are both tested
// against the hat layer, which has the same size, bone and offset as the ornament layer.
void Pet::onOldTouchEnd(Node* copy, HZTouchEvent* event) {
    HZBase* base = hz(copy);
    if (!base || !_skeleton) return;
    // Keeps the copy alive past its removal from the layer, since this handler runs on behalf of
    // that very node.
    engine::RefPtr<Node> keep(copy);
    if (event && event->isClick()) {
        // The click handler has thrown a clone; the worn copy goes.
        _skeleton->removeBindNode(copy);
        copy->removeFromParentAndCleanup(true);
        return;
    }
    if (intersectsLayer(copy, _hatLayer.get())) {
        // Measured afresh after the drag; the rotation and scale the player gave are passed on so
        // that binding keeps them.
        const Vec2 offset = base->getPositionWorld() - _skeleton->getBoneWorldPosition(kHeadBone);
        _skeleton->bindNodeToBone(copy, kHeadBone, offset, true, copy->getRotation(), true, copy->getScaleX());
        return;
    }
    Node* parent = _skeleton->getParent();
    // The flight is played by a clone beside the skeleton, because the copy leaves the layer
    // below. It has to be cloned before that removal.
    Node* clone = parent ? base->cloneToNode(parent, _skeleton->getLocalZOrder(), false, true) : nullptr;
    lowerHeadItemCount(copy);
    _skeleton->removeBindNode(copy);
    copy->removeFromParentAndCleanup(true);
    if (clone) throwOld(clone, event);
    playSound("P003:throwHat");
}

// Lowers the count and throws a clone but leaves the copy in its layer; onOldTouchEnd removes it
// for the same click. Lowering the count there too would count the item twice.
void Pet::onOldClick(Node* copy, HZTouchEvent* event) {
    HZBase* base = hz(copy);
    if (!base || !_skeleton) return;
    Node* parent = _skeleton->getParent();
    Node* clone = parent ? base->cloneToNode(parent, _skeleton->getLocalZOrder() + 100, false, true) : nullptr;
    lowerHeadItemCount(copy);
    _skeleton->removeBindNode(copy);
    if (clone) throwOld(clone, event);
    playSound("P003:throwHat");
}

// --- tattoos ----------------------------------------------------------------------------------------

bool Pet::addTattoo(Node* item) {
    // Adds a copy to the tattoo layer and redraws the face with it. The copy starts at opacity 0
    // and serves as the handle for touches, while the picture seen is the one renderToFace draws
    // into the face texture.
    if (!hz(item) || !intersectsLayer(item, _tattooLayer.get())) return false;
    Node* copy = hz(item)->cloneToNode(_tattooLayer.get(), HZBase::kCloneOwnZOrder, false, true);
    HZBase* base = hz(copy);
    if (!base) return false;
    base->setMoveAble(true);
    base->setZoomAble(true);
    base->setZoomMinScale(0.5f);
    base->setZoomMaxScale(1.5f);
    base->setRotateAble(true);
    base->noClickMoveEffect();
    copy->setOpacity(0);
    base->saveCurrentProperties();
    base->setOnTouchAble([this](Node* node, HZTouchEvent*) {
        node->setOpacity(255);
        node->setVisible(true);
        // The mark "willMove" makes renderToFace leave this tattoo out. The copy becomes opaque at
        // the same moment, so it is seen under the finger and not a second time on the face.
        hz(node)->setUserString("willMove");
        renderToFace();
        return true;
    });
    base->setOnWillMoveTo([](Node* node, HZTouchEvent*) {
        hz(node)->setIsClick(false);
        return true;
    });
    base->setOnTouchEnded([this](Node* node, HZTouchEvent* e) { onTattooTouchEnd(node, e); });
    base->setOnClick([this](Node* node, HZTouchEvent* e) { onTattooClick(node, e); });
    // With 10 tattoos on, an eleventh pushes out the layer's first child and the count stays at
    // 10. The new copy is already in the layer here, so the list can't be empty.
    if (_tattooCount + 1 > kMaxTattoos) {
        engine::RefPtr<Node> oldest(_tattooLayer->getChildren().front());
        hz(oldest.get())->setUserString("willMove");
        throwSprite(oldest.get());
        oldest->removeFromParentAndCleanup(true);
    } else {
        ++_tattooCount;
    }
    renderToFace();
    playEncourageSound();
    return true;
}

// After a click only the copy is left to remove, as onTattooClick has thrown the clone and lowered
// the count. After a drag the tattoo either stays on the face or, if dropped outside the layer, is
// thrown as a clone.
void Pet::onTattooTouchEnd(Node* copy, HZTouchEvent* event) {
    HZBase* base = hz(copy);
    if (!base) return;
    engine::RefPtr<Node> keep(copy);
    if (event && event->isClick()) {
        copy->removeFromParentAndCleanup(true);
        renderToFace();
        return;
    }
    base->saveCurrentRotation();
    base->saveCurrentPosition();
    // Clearing the mark lets the renderToFace call at the end stamp the tattoo at its new place.
    base->setUserString("");
    if (!intersectsLayer(copy, _tattooLayer.get()) && _skeleton) {
        Node* parent = _skeleton->getParent();
        Node* clone = parent ? base->cloneToNode(parent, _skeleton->getLocalZOrder() + 1, false, true) : nullptr;
        copy->removeFromParentAndCleanup(true);
        if (clone) {
            clone->setOpacity(255);
            throwOld(clone, event);
        }
        _tattooCount = std::max(0, _tattooCount - 1);
        playSound("P003:throwHat");
    }
    renderToFace();
    purgeTextures();
}

// The copy is still in the layer when the face is redrawn here, so it is marked first to keep it
// out of the picture. onTattooTouchEnd removes it afterwards.
void Pet::onTattooClick(Node* copy, HZTouchEvent* event) {
    HZBase* base = hz(copy);
    if (!base || !_skeleton) return;
    base->setUserString("willMove");
    Node* parent = _skeleton->getParent();
    Node* clone = parent ? base->cloneToNode(parent, _skeleton->getLocalZOrder() + 1, false, true) : nullptr;
    if (clone) {
        clone->setVisible(true);
        clone->setOpacity(255);
        throwOld(clone, event);
    }
    _tattooCount = std::max(0, _tattooCount - 1);
    renderToFace();
    playSound("P003:throwHat");
}

// Builds the face texture anew from the plain face picture and stamps on it each tattoo not marked
// "willMove". Nothing is erased from the old texture: a tattoo goes away by being absent from the
// next drawing, so call this after every change to the layer, a position or a mark. If the picture
// or the target can't be made, the slot keeps what it shows.
void Pet::renderToFace() {
    if (!_skeleton || !_tattooLayer) return;
    const engine::Size size = _tattooLayer->getContentSize();
    engine::Sprite* face = engine::Sprite::create(facePath(_petIndex));
    engine::RenderTexture* target =
        face ? engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)) : nullptr;
    if (!target) return;
    // Stored upside down, like a picture file's texture, so that the slot can show it.
    target->beginWithClear(0, 0, 0, 0);
    face->setAnchorPoint(Vec2(0.0f, 0.0f));
    face->setFlippedY(true);
    target->renderNode(face);
    for (Node* child : _tattooLayer->getChildren()) {
        HZBase* base = hz(child);
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!base || !sprite || base->getUserString() == "willMove") continue;
        // A stand-in drawn in the layer's own space (the target's pixels), mirrored like the
        // face, so the worn handle itself (bound, maybe being touched) is never moved.
        engine::Sprite* stamp = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
        if (!stamp) continue;
        stamp->setAnchorPoint(child->getAnchorPoint());
        stamp->setScaleX(child->getScaleX());
        stamp->setScaleY(child->getScaleY());
        // Mirroring top to bottom reverses the turn and the height as well: in a layer 400 high, a
        // tattoo at y 100 turned by 30 is stamped at y 300 turned by -30.
        stamp->setRotation(-child->getRotation());
        stamp->setFlippedY(true);
        stamp->setPosition(Vec2(child->getPositionX(), size.height - child->getPositionY()));
        stamp->setOpacity(255);
        // Only where the face is opaque.
        stamp->setBlendFunc({engine::blend::kDstAlpha, engine::blend::kOneMinusSrcAlpha});
        target->renderNode(stamp);
    }
    target->end();
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->flush();
    _skeleton->setSlotTexture(kFaceSlot, target->getTexture());
}

// Throws off what is in the hat layer. It walks a copy of the child list that holds references, so
// the nodes stay valid whatever happens to the layer's own list meanwhile.
void Pet::restorHat() {
    if (!_hatLayer) return;
    for (const engine::RefPtr<Node>& child :
         std::vector<engine::RefPtr<Node>>(_hatLayer->getChildren().begin(), _hatLayer->getChildren().end())) {
        // Thrown before the layer is emptied, because throwSprite clones the node from its present
        // place.
        throwSprite(child.get());
        if (_skeleton) _skeleton->removeBindNode(child.get());
    }
    _hatLayer->removeAllChildrenWithCleanup(true);
    _hatCount = 0;
    purgeTextures();
}

void Pet::restorOrnamene() {
    if (!_ornamentLayer) return;
    for (const engine::RefPtr<Node>& child : std::vector<engine::RefPtr<Node>>(_ornamentLayer->getChildren().begin(),
                                                                               _ornamentLayer->getChildren().end())) {
        throwSprite(child.get());
        if (_skeleton) _skeleton->removeBindNode(child.get());
    }
    _ornamentLayer->removeAllChildrenWithCleanup(true);
    _ornamentCount = _largeOrnamentCount = 0;
    purgeTextures();
}

// Tattoos are not bound to the bone one by one, so there is nothing to unbind. The layer is
// emptied before renderToFace, which then draws the bare face.
void Pet::restorTatoo() {
    if (!_tattooLayer) return;
    for (const engine::RefPtr<Node>& child :
         std::vector<engine::RefPtr<Node>>(_tattooLayer->getChildren().begin(), _tattooLayer->getChildren().end())) {
        if (HZBase* base = hz(child.get())) base->setUserString("willMove");
        throwSprite(child.get());
    }
    _tattooCount = 0;
    _tattooLayer->removeAllChildrenWithCleanup(true);
    renderToFace();
    purgeTextures();
}

// --- throwing away ----------------------------------------------------------------------------------

void Pet::throwSprite(Node* item) {
    // Throws a clone and leaves the item itself to the caller, who removes it. The clone goes
    // towards the nearer side: in a view 800 wide, x 500 is past 400 and gives 80, x 300 gives
    // -80.
    HZBase* base = hz(item);
    if (!base || !_skeleton || !_skeleton->getParent()) return;
    Node* clone = base->cloneToNode(_skeleton->getParent(), _skeleton->getLocalZOrder() + 1, false, true);
    if (!clone) return;
    clone->setVisible(true);
    clone->setOpacity(255);
    const float half = engine::Director::getInstance()->getVisibleSize().width / 2.0f;
    throwClone(clone, hz(clone)->getPositionWorld().x > half ? 80.0f : -80.0f, false);
}

// Throws away from the finger: on a clone 100 wide, a touch at x 30 is in the left half and sends
// it right with 80. Without a touch it goes left.
void Pet::throwOld(Node* clone, HZTouchEvent* event) {
    if (!clone) return;
    float direction = -80.0f;
    if (event && event->touch) {
        const Vec2 local = clone->convertToNodeSpace(event->touch->getLocation());
        if (local.x < clone->getContentSize().width / 2.0f) direction = 80.0f;
    }
    throwClone(clone, direction, true);
}

// Hops up 200 while moving s sideways, then falls by the view's height while moving 2s further.
// With s 80 and height 1000 the clone ends 240 to the right and 800 lower, where it is removed.
void Pet::throwClone(Node* clone, float s, bool fromTouch) {
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // The action holds the pet until the flight is over, since its last step calls back into it.
    engine::RefPtr<Pet> self(this);
    clone->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.075f, Vec2(s, 200.0f)),
        engine::EaseExponentialIn::create(engine::MoveBy::create(0.45f, Vec2(2.0f * s, -height))),
        engine::CallFuncN::create([self, fromTouch](Node* node) {
            engine::RefPtr<Node> keep(node);
            node->removeFromParentAndCleanup(true);
            // Purged after the clone has gone, so its texture can be dropped if nothing else uses
            // it. The camera hook follows only for throws the player made by touch.
            self->purgeTextures();
            if (fromTouch && self->_hooks.showCanGoCamera) self->_hooks.showCanGoCamera();
        })));
}

// --- services ---------------------------------------------------------------------------------------

void Pet::playSound(const std::string& name) {
    // The hook may be unset; the pet is then silent, and isSoundPlaying answers false.
    if (_hooks.playSound) _hooks.playSound(name);
}

bool Pet::isSoundPlaying(const std::string& name) const {
    return _hooks.isSoundPlaying && _hooks.isSoundPlaying(name);
}

void Pet::purgeTextures() {
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
