/*
 * Shows the six pets, lets them idle and react at random, and passes the tapped one on to the
 * grooming scene. initSceneJson collects the skeletons first, then gives each pet layer its number
 * and click handler and starts its animation. From then on updateAnimation keeps each dog going by
 * scheduling itself again on that dog. A tap ends all these chains, lets the chosen dog cheer and
 * changes the scene when the cheer is over; the back button returns to the welcome scene.
 */
#include "scenes/P002SelectPet.h"

#include <cstdio>
#include <memory>

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/spine/Animation.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonAnimation.h"

namespace {

const PLoader kSelectLoader(P002SelectPet::kGameNumber, &P002SelectPet::createSceneNode,
                            &P002SelectPet::asyncLoadSceneResource);

// Seconds added to an animation's length before the next draw. It equals the longest random wait
// before a reaction, so a late reaction still ends by then.
constexpr float kIdlePause = 2.0f;

// Two digits here, so pet 3 is "layer_dog03"; its skeleton is the layer's child named "dog".
std::string petLayerName(int pet) {
    char name[16];
    std::snprintf(name, sizeof name, "layer_dog%02d", pet);
    return name;
}

// A missing skeleton or animation counts as 0 seconds, so waits built on it shrink to their fixed
// part.
float animationDuration(const HZSkeletonAnimation* skeleton, const std::string& name) {
    const engine::spine::Animation* animation = skeleton ? skeleton->getAnimation(name) : nullptr;
    return animation ? animation->getDuration() : 0.0f;
}

}  // namespace

const std::vector<std::string> P002SelectPet::Select_Dogs_Hide_Slot = {
    "clean20", "clean02", "clean21", "clean22", "clean06", "clean26",
    "clean25", "clean24", "clean04", "clean08", "clean28"};
// Parallel to Reaction_Sound_Key, as updateAnimation uses one index for both. The four entries
// match the range asked of randomInt there.
const char* const P002SelectPet::Reaction_Ani_Key[4] = {"aniIdle01", "aniRoar", "aniUnhappy", "aniHappy"};
const char* const P002SelectPet::Reaction_Sound_Key[4] = {"Dog:tongue2", "Dog:roar", "Dog:unhappy", "Dog:happy"};

P002SelectPet* P002SelectPet::create() {
    auto* scene = new P002SelectPet();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

engine::Node* P002SelectPet::createSceneNode(void* data) {
    delete static_cast<int*>(data);
    return create();
}

void P002SelectPet::asyncLoadSceneResource() {
    HZLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

bool P002SelectPet::isRegistered() {
    return PLoader::getLoader(kGameNumber) != nullptr && kSelectLoader.getGameNumber() == kGameNumber;
}

bool P002SelectPet::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayoutFile);
    return true;
}

HZSkeletonAnimation* P002SelectPet::getPetSkeleton(int pet) const {
    // Pets are numbered from 1 but stored from 0, so pet 6 is entry 5; other numbers give nullptr.
    return pet >= 1 && pet <= kPetCount ? _petSkeletons[pet - 1] : nullptr;
}

void P002SelectPet::initSceneJson(const std::string& file) {
    PBase::initSceneJson(file);
    if (!_sceneJson) return;
    // The skeletons first, so dirt can be hidden on all of them.
    for (int pet = 1; pet <= kPetCount; ++pet) {
        // A missing layer, or a child that is no skeleton, stores nullptr, and each loop over the
        // array skips it.
        engine::Node* layer = _sceneJson->getSubNode(petLayerName(pet));
        _petSkeletons[pet - 1] =
            layer ? dynamic_cast<HZSkeletonAnimation*>(layer->getChildByName("dog")) : nullptr;
    }
    hidePetDirt();

    _backButton = HZSprite::create("button/back.png", true);
    if (_backButton) {
        _backButton->setPosition(engine::Vec2(_visibleOrigin.x + 60, _visibleRect.getMaxY() - 60));
        HZSprite* back = _backButton;
        _backButton->setOnClick([back](engine::Node*, HZTouchEvent*) {
            // Disabled at once, so a second tap does not request the scene again during the
            // change.
            back->setEnabled(false, false);
            Common::sound.play("Common:button2");
            Loading::gotoScene(kGameWelcome);
        });
        _uiLayer->addChild(_backButton, 1000);
    }

    for (int pet = 1; pet <= kPetCount; ++pet) {
        HZBase* layer = _sceneJson->getSubBase(petLayerName(pet));
        if (!layer) continue;
        // onPetButtonClick reads the pet number back from this tag. It is stored as a float, which
        // holds such small whole numbers exactly.
        layer->setUserTag(static_cast<float>(pet));
        layer->setOnClick([this](engine::Node* node, HZTouchEvent* event) { onPetButtonClick(node, event); });
        layer->noClickMoveEffect();
        HZSkeletonAnimation* dog = _petSkeletons[pet - 1];
        if (!dog) continue;
        dog->runAction(engine::Sequence::create(HZActionDelayTimeRandom::create(0.0f, 2.0f),
                                                engine::CallFunc::create([dog] { dog->playAnimation("aniIdle", true, 0); })));
        dog->setCompleteListener([dog](int, int) { dog->playAnimation("aniIdle", true, 0); });
        // The first draw comes one idle length plus 2 s after setup, when the randomly delayed
        // idle has already begun.
        dog->runAction(engine::Sequence::create(engine::DelayTime::create(animationDuration(dog, "aniIdle") + kIdlePause),
                                                engine::CallFunc::create([this, dog] { updateAnimation(dog); })));
    }
}

// One turn of an endless chain: draw, perhaps react, then wait and call itself again. All of it
// runs as actions on the dog, so stopping the dog's actions ends the chain.
void P002SelectPet::updateAnimation(HZSkeletonAnimation* skeleton) {
    if (!skeleton) return;
    const int e = HZUtils::randomInt(4);
    const int r = HZUtils::randomInt(100);
    std::string chosen = "aniIdle";
    // A draw below 80 leaves the dog idling and only sets the next wait. From 80 up the reaction
    // at index e is used, with its length setting that wait.
    if (r >= 80) {
        chosen = Reaction_Ani_Key[e];
        skeleton->runAction(engine::Sequence::create(HZActionDelayTimeRandom::create(0.0f, 2.0f),
                                                     engine::CallFunc::create([skeleton, e] {
                                                         Common::sound.play(Reaction_Sound_Key[e]);
                                                         skeleton->playAnimation(Reaction_Ani_Key[e], false, 0);
                                                     })));
    }
    // For a reaction lasting 1.5 s the wait is 3.5 s. Even if it starts after the full 2 s it has
    // just ended, and the completion listener has the dog idling again.
    skeleton->runAction(engine::Sequence::create(
        engine::DelayTime::create(animationDuration(skeleton, chosen) + kIdlePause),
        engine::CallFunc::create([this, skeleton] { updateAnimation(skeleton); })));
}

void P002SelectPet::hidePetDirt() {
    for (int pet = 1; pet <= kPetCount; ++pet) {
        HZSkeletonAnimation* dog = _petSkeletons[pet - 1];
        if (!dog) continue;
        // Opacity belongs to the pose, so this must be repeated whenever the skeleton returns to
        // its setup pose.
        for (const std::string& slot : Select_Dogs_Hide_Slot) dog->setSlotOpacity(slot, 0);
        if (pet == 2) {
            for (const char* slot : {"clean27", "clean41"}) dog->setSlotOpacity(slot, 0);
        } else if (pet == 6) {
            for (const char* slot : {"clean07", "clean05", "clean01"}) dog->setSlotOpacity(slot, 0);
        }
    }
}

void P002SelectPet::onPetButtonClick(engine::Node* node, HZTouchEvent* /*event*/) {
    HZBase* layer = HZBase::convertToHZBase(node);
    if (!layer) return;
    Common::sound.play("P002:playerSelect");
    // Input is turned off before the cheer, so no other pet can be chosen while it plays.
    setEnabled(false, true);
    auto* chosen = dynamic_cast<HZSkeletonAnimation*>(node->getChildByName("dog"));
    for (HZSkeletonAnimation* dog : _petSkeletons) {
        if (!dog) continue;
        // Ends the dog's updateAnimation chain and any delayed reaction, which could otherwise
        // break into the animation played below.
        dog->stopAllActions();
        dog->setToSetupPose();
        if (dog != chosen) dog->playAnimation("aniUnhappy", false, 0);
    }
    // setToSetupPose has restored the slots' original opacity, so the dirt is hidden a second
    // time.
    hidePetDirt();
    if (!chosen) return;
    chosen->playAnimation("aniHappy", false, 0);
    Common::sound.play("Dog:happy");
    const int pet = static_cast<int>(layer->getUserTag());
    // Runs on the scene, because the dogs' actions have just been stopped. The wait is exactly the
    // length of aniHappy.
    runAction(engine::Sequence::create(engine::DelayTime::create(animationDuration(chosen, "aniHappy")),
                                       engine::CallFunc::create([pet] {
                                           // The number is captured by value and travels in a new
                                           // int whose ownership moves into gotoScene with the
                                           // unique_ptr.
                                           Loading::gotoScene(kGameGrooming, std::make_unique<int>(pet));
                                       })));
}
