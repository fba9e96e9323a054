/*
 * Builds the title scene from its layout and drives it by timed actions up to the press of play.
 * init prepares the dogs, the hidden button and the toolbar; once the entry transition has
 * finished, showStart runs the background animation and the dogs' light steps side by side. The
 * end of that animation or a tap on the skip area leads to showPlayButtonAni, and onPlayClick
 * picks the next scene. Delayed work hangs on the node it is cancelled through: frame holds the
 * start, layer_bg the light steps, button the pulse and the scene itself the reactions.
 */
#include "scenes/P001Welcome.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "app/base/Common.h"
#include "app/config/CommonTemplate.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/spine/Event.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonAnimation.h"

namespace {

// Ties the game number to the scene's factory and its preload function. isRegistered reads this
// object as well as the PLoader lookup, so both must keep the same number.
const PLoader kWelcomeLoader(P001Welcome::kGameNumber, &P001Welcome::createSceneNode,
                             &P001Welcome::asyncLoadSceneResource);

// This project's placeholder links (example domains); a release build puts its own here.
constexpr const char* kAwardPageLink = "https://tamvo.example.com/award";
constexpr const char* kParentsPageLink = "https://tamvo.example.com/parents";
constexpr const char* kMoreGamesLink = "https://apps.example.com/developer?id=tamvo";

constexpr int kTagParents = 131;
constexpr int kTagAward = 114;
constexpr int kTagInfo = 126;
constexpr const char* kMusicKey = "P001Welcome.music";
constexpr const char* kStartKey = "P001Welcome.start";
// Delays in seconds. kStartDelay and kMusicDelay both count from the end of the entry transition,
// while kIntroDelay counts from showStart to the beginning of the light timing.
constexpr float kStartDelay = 0.5f;
constexpr float kMusicDelay = 4.5f;
constexpr float kReactionInterval = 3.0f;
constexpr float kIntroDelay = 1.2f;

// A dog's outfit: cloth number (dress, shoes and hat), hat offset and rotation offset.
struct Outfit {
    int dog;
    int cloth;
    engine::Vec2 hatOffset;
    float hatRotationOffset;
};
// One row for each dog in Show_Dogs_No. The cloth number selects the dress, shoe and hat pictures
// together: the last row gives dog 6 the pieces of cloth 8 and the hat 08.png, with a rotation
// offset of -10.
const Outfit kOutfits[] = {
    {1, 3, engine::Vec2(0, -50), 0},
    {4, 10, engine::Vec2(0, 0), 0},
    {5, 5, engine::Vec2(-50, -50), 0},
    {6, 8, engine::Vec2(0, 0), -10},
};

// Gives the skeleton's name in the layout, padded to three digits: 4 becomes "dog004". Sixteen
// bytes hold any int, since the longest result is 14 characters and the terminator.
std::string dogName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "dog%03d", n);
    return name;
}

}  // namespace

const int P001Welcome::Show_Dogs_No[kDogCount] = {1, 4, 5, 6};
// Indexed by the second permutation of playDogReaction. The 7 has no counterpart in Show_Dogs_No,
// so lighting, cleaning and dressing pass it by, and the choice of voice treats it apart.
const int P001Welcome::Dog_Random_Ani_Int[5] = {1, 4, 5, 6, 7};
// Runs parallel to Dog_Random_Sound_Key: one index picks an animation and its voice, so entries
// must be added or moved in both arrays together.
const char* const P001Welcome::Dog_Random_Ani_Key[5] = {"aniIdle01", "aniHappy", "aniLook", "aniUnhappy", "aniRoar"};
const char* const P001Welcome::Dog_Random_Sound_Key[5] = {"Dog:tongue2", "Dog:happy", "", "Dog:unhappy", "Dog:roar"};
// Frame numbers counted from the start of the light timing, not lengths. They must not decrease,
// because showStart waits for the difference between neighbours; Dog_Light holds the brightness
// percent reached at each of them.
const int P001Welcome::Light_Frame[kLightSteps] = {55, 60, 65, 70, 78, 80, 85, 90};
const int P001Welcome::Dog_Light[kLightSteps] = {30, 100, 60, 100, 100, 80, 80, 100};
const std::vector<std::string> P001Welcome::Dogs_Hide_Slot = {
    "clean20", "clean01", "clean02", "clean21", "clean22", "clean05", "clean06",
    "clean19", "clean26", "clean23", "clean25", "clean24", "clean17", "clean07"};
// These names are used twice: as slots of the skeleton and as the folder and file suffix of the
// pictures, so a renamed slot needs its pictures renamed too.
const std::vector<std::string> P001Welcome::Shoe_Slot_Key = {"dress06", "dress07", "dress08", "dress09"};
const std::vector<std::string> P001Welcome::Dress_Slot_Key = {"dress02", "dress03", "dress04", "dress05",
                                                              "dress10", "dress11", "dress12", "dress13",
                                                              "dress14", "dress15", "dress16", "dress17"};

bool P001Welcome::s_storyFirst = true;

P001Welcome* P001Welcome::create() {
    auto* scene = new P001Welcome();
    // A failed init gives up the one reference that new created. On success autorelease takes that
    // reference over, so a caller that keeps the scene must retain it or hand it to something that
    // does.
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

engine::Node* P001Welcome::createSceneNode(void* data) {
    // The cast fixes what a caller may pass: null, on which delete does nothing, or an int made
    // with new, which this function then owns.
    delete static_cast<int*>(data);
    return create();
}

void P001Welcome::asyncLoadSceneResource() {
    HZLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

bool P001Welcome::isRegistered() {
    return PLoader::getLoader(kGameNumber) != nullptr && kWelcomeLoader.getGameNumber() == kGameNumber;
}

// Both ends are included, so 0 and 4 give five numbers; with a greater than b the result is empty,
// which playDogReaction turns away by its size check.
std::vector<int> P001Welcome::getShuffleVectorWithInt(int a, int b) {
    std::vector<int> out;
    for (int i = a; i <= b; ++i) out.push_back(i);
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(out.begin(), out.end(), generator);
    return out;
}

void P001Welcome::setBrightnessColorVaule(engine::Node* node, float percent) {
    if (!node) return;
    // Clamping comes before the cast because converting a float outside the range of uint8_t is
    // undefined. The cast cuts off the fraction: 30 percent gives 76.5 and so a grey of 76.
    percent = std::clamp(percent, 0.0f, 100.0f);
    const auto c = static_cast<uint8_t>(percent / 100.0f * 255.0f);
    node->setColor(engine::Color3B(c, c, c));
}

bool P001Welcome::init() {
    if (!PBase::init()) return false;
    HZUtils::stopBackgroundMusic();
    HZUtils::randomize();
    initSceneJson(kLayoutFile);
    initToolbar();
    return true;
}

// Returns nullptr without a layout, so callers test each dog before using it.
HZSkeletonAnimation* P001Welcome::getDog(int n) const {
    return _sceneJson ? _sceneJson->getSubSkeleton(dogName(n)) : nullptr;
}

// The base call comes first because everything below works on _sceneJson, and without it the scene
// is left unprepared. The button and the dogs are set up here, but the intro waits for showStart.
void P001Welcome::initSceneJson(const std::string& file) {
    PBase::initSceneJson(file);
    if (!_sceneJson) return;
    _backgroundSkeleton = _sceneJson->getSubSkeleton("KSSpine_BG");
    if (_backgroundSkeleton) {
        // Loops on track 0 as a waiting picture until showStart, or a tap on the skip area, plays
        // another animation on the same track.
        _backgroundSkeleton->playAnimation("aniStart2", true, 0);
    }
    // Seconds for one frame of Light_Frame, which makes that table count at 30 frames a second.
    _lightStep = 1.0f / 30.0f;
    if (HZSprite* button = _sceneJson->getSubSprite("button")) {
        // Scale zero lets the pop in showPlayButtonAni grow from nothing. Being hidden matters as
        // well: the skip handler reads visibility as the sign that the button has already been
        // brought in.
        button->setScale(0.0f);
        button->setVisible(false);
        button->setEnabled(false, false);
        button->setOnClick([this](engine::Node*, HZTouchEvent*) { onPlayClick(); });
    }
    if (engine::Node* frame = _sceneJson->getSubNode("frame")) {
        // With the anchor at the middle of the lower edge, the position below puts the frame's
        // foot on the bottom centre of the visible area.
        frame->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // The layout is centred in the window, so visible coordinates go through its space.
        const engine::Vec2 world(_visibleRect.getMidX(), _visibleRect.getMinY());
        frame->setPosition(frame->getParent() ? frame->getParent()->convertToNodeSpace(world) : world);
    }
    playAnidelAniWithRandom();
    playDogStateAni();
    // Starts the dogs at 30 percent, the same value as the first light step, so they stay dim
    // until the second step raises them to 100.
    setDogsLightState(static_cast<float>(Dog_Light[0]));
    hideDogsDirt();
    showDogsDress();
    createSkipLayer();
}

void P001Welcome::initToolbar() {
    _toolbar = KSToolbar::create([this](engine::Node* node, HZTouchEvent* event) { onToolbarClick(node, event); });
    if (!_toolbar) return;
    const float small = HZUtils::isSmallScreen() ? 10.0f : 15.0f;
    struct Button {
        const char* file;
        int tag;
        engine::Vec2 position;
        engine::Vec2 anchor;
    };
    // Each anchor names the corner that the position refers to. With (0, 1) the parents button has
    // its top left corner 20 units in from the left and 20 below the top; with (1, 0) the music
    // button ends 140 units before the right edge and grows leftwards.
    const Button buttons[] = {
        {"button/forParents.png", kTagParents, engine::Vec2(_visibleOrigin.x + 20, _visibleRect.getMaxY() - 20),
         engine::Vec2(0, 1)},
        {"button/uiButton017.png", kTagAward, engine::Vec2(_visibleOrigin.x, _visibleOrigin.y), engine::Vec2(0, 0)},
        {"button/uiButton014.png", kTagInfo, engine::Vec2(_visibleOrigin.x + 165, _visibleOrigin.y + 20),
         engine::Vec2(0, 0)},
        {"base/none.png", kTagMusic, engine::Vec2(_visibleRect.getMaxX() - 140, _visibleOrigin.y + small),
         engine::Vec2(1, 0)},
    };
    for (const Button& b : buttons) {
        if (HZButton* button = _toolbar->addButton(b.file, b.position.x, b.position.y, b.tag, 1.0f, "", "", 0, 0)) {
            button->setAnchorPoint(b.anchor);
            // The music button starts as an empty placeholder and takes the size of the
            // picture the toolbar puts in for the sound state.
            if (b.tag == kTagMusic) button->keepContentSize(false);
        }
    }
    // Set after the loop, when the button tagged kTagMusic has been added to the toolbar.
    _toolbar->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
    addChild(_toolbar, 10);
}

void P001Welcome::onToolbarClick(engine::Node* node, HZTouchEvent* /*event*/) {
    if (!node) return;
    switch (node->getTag()) {
        case kTagAward:
            HZUtils::showAwardDialog(CommonTemplate::setting("THIS_APP_ID"), kAwardPageLink);
            break;
        case kTagInfo:
            showInfoDialog();
            break;
        case kTagParents:
            Common::sound.play("Common:button");
            HZUtils::showForParentDialog(CommonTemplate::setting("THIS_APP_ID"), kParentsPageLink);
            break;
        // The music button's tag has no case above, so a click on it changes nothing here.
        default:
            break;
    }
}

void P001Welcome::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    HZUtils::showMoreGameButton(-1, -1, 74, 74, CommonTemplate::setting("THIS_APP_ID"), kMoreGamesLink, 0, 49);
    // The frame serves as the timer for showStart. A tap in the first half second can thus cancel
    // the start by stopping the frame's actions.
    if (engine::Node* frame = _sceneJson ? _sceneJson->getSubNode("frame") : nullptr) {
        frame->runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                                  engine::CallFunc::create([this] { showStart(); })));
    }
    // The key lets onExitTransitionDidStart cancel this call. showPlayButtonAni asks for the same
    // track, so a skipped intro need not wait for the 4.5 seconds.
    scheduleOnce([](float) { Common::sound.playBackgroundMusic("BGM:P001_welcome", -1.0f); }, kMusicDelay,
                 kMusicKey);
}

void P001Welcome::onExitTransitionDidStart() {
    unschedule(kMusicKey);
    // Ends the repeating reaction timer, which runs on the scene. The actions of child nodes are
    // separate and are stopped by name below.
    stopAllActions();
    if (_sceneJson) {
        for (const char* name : {"layer_bg", "frame", "button"}) {
            if (engine::Node* node = _sceneJson->getSubNode(name)) node->stopAllActions();
        }
    }
    if (_backgroundSkeleton) {
        // The completion listener holds this scene and would bring in the button and its music.
        // Both listeners are taken off so that an intro still playing stays without effect during
        // the switch.
        _backgroundSkeleton->setEventListener(nullptr);
        if (engine::spine::TrackEntry* current = _backgroundSkeleton->getCurrent(0)) {
            _backgroundSkeleton->setTrackCompleteListener(current, nullptr);
        }
    }
    PBase::onExitTransitionDidStart();
}

void P001Welcome::onExit() {
    PBase::onExit();
    // Counterpart of showMoreGameButton in onEnterTransitionDidFinish; the button is shown through
    // HZUtils and not added to this scene's nodes.
    HZUtils::hideMoreGameButton();
}

void P001Welcome::showStart() {
    Common::sound.play("P001:bat");
    if (_backgroundSkeleton) {
        // The intro's own completion brings the play button. Heard on the entry: by the time
        // the track's notifications are delivered the queued loop has already taken the track.
        if (engine::spine::TrackEntry* intro = _backgroundSkeleton->playAnimation("aniStart", false, 0)) {
            _backgroundSkeleton->setTrackCompleteListener(intro, [this](int track, int) {
                if (track == 0) showPlayButtonAni();
            });
        }
        // Queued behind aniStart, so the loop takes over when the intro ends without a call from
        // here.
        _backgroundSkeleton->addAnimation("aniLoop", true, 0, 0.0f);
        _backgroundSkeleton->setEventListener([](int, const engine::spine::Event& event) {
            // The event's data pointer is tested before its name is read; events with other names
            // make no sound.
            if (event.data && event.data->name == "on") Common::sound.play("P001:light_ani");
        });
    }
    engine::Node* layerBg = _sceneJson ? _sceneJson->getSubNode("layer_bg") : nullptr;
    if (!layerBg) return;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(kIntroDelay));
    for (int i = 0; i < kLightSteps; ++i) {
        // Turns frame numbers into waits. The first is 55 frames, about 1.83 s, and the second 60
        // - 55 = 5 frames, about 0.17 s. The waits add up to 90 frames or 3 s, so with kIntroDelay
        // the last change comes 4.2 s after showStart.
        const int frames = Light_Frame[i] - (i == 0 ? 0 : Light_Frame[i - 1]);
        steps.push_back(engine::DelayTime::create(_lightStep * static_cast<float>(frames)));
        const float percent = static_cast<float>(Dog_Light[i]);
        // The percent is captured by value because the callback runs long after this loop has
        // ended.
        steps.push_back(engine::CallFunc::create([this, percent] { setDogsLightState(percent); }));
    }
    layerBg->runAction(engine::Sequence::createWithVector(steps));
}

void P001Welcome::setDogsLightState(float percent) {
    for (int n : Show_Dogs_No) {
        if (HZSkeletonAnimation* dog = getDog(n)) setBrightnessColorVaule(dog, percent);
    }
}

// Reached from the intro's completion or from the skip handler. The music is requested before the
// button is looked up, so it plays even when the layout has no button.
void P001Welcome::showPlayButtonAni() {
    Common::sound.playBackgroundMusic("BGM:P001_welcome", -1.0f);
    HZSprite* button = _sceneJson ? _sceneJson->getSubSprite("button") : nullptr;
    if (!button) return;
    // Created now but started only after the pop, 0.15 + 0.15 + 0.75 = 1.05 s later. The RefPtr in
    // the last callback keeps it alive until then, as no node is running it yet. One full swing
    // takes 3 s.
    auto pulse = engine::RepeatForever::create(engine::Sequence::create(engine::ScaleTo::create(1.5f, 0.95f),
                                                                        engine::ScaleTo::create(1.5f, 1.05f)));
    button->runAction(engine::Sequence::create(
        engine::CallFunc::create([button] {
            button->setEnabled(false, false);
            Common::sound.play("P001:button");
        }),
        engine::Show::create(), engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.1f), 1.0f),
        engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.0f), 1.0f),
        engine::CallFunc::create([button] { button->setEnabled(true, false); }),
        engine::ScaleTo::create(0.75f, 1.05f), engine::CallFunc::create([button, pulse = engine::RefPtr<engine::Action>(pulse)] {
            // The pop is over: its sequence ends here and the pulse takes the button alone.
            button->stopAllActions();
            button->runAction(pulse.get());
        })));
}

void P001Welcome::createSkipLayer() {
    HZBase* skip = _sceneJson ? _sceneJson->getSubBase("skipTouchRect") : nullptr;
    if (!skip) return;
    // Touches are not swallowed, so the area covering the scene does not keep them from the nodes
    // beneath it.
    skip->setTouchSwallowsTouches(false);
    skip->setOnClick([this, skip](engine::Node*, HZTouchEvent*) {
        HZSprite* button = _sceneJson->getSubSprite("button");
        // Switched off before the visibility test, so the area works once, whether or not there is
        // still an intro to skip.
        skip->setEnabled(false, false);
        if (button && button->isVisible()) return;
        // Drops the light steps still to come, which would otherwise darken the dogs again after
        // they are set to 100 percent. Stopping the frame covers a tap that comes before showStart
        // has run.
        if (engine::Node* layerBg = _sceneJson->getSubNode("layer_bg")) layerBg->stopAllActions();
        if (engine::Node* frame = _sceneJson->getSubNode("frame")) frame->stopAllActions();
        setDogsLightState(100.0f);
        if (_backgroundSkeleton) {
            _backgroundSkeleton->stopAllAnimation();
            _backgroundSkeleton->playAnimation("aniLoop", true, 0);
        }
        showPlayButtonAni();
    });
}

void P001Welcome::onPlayClick() {
    Common::sound.play("Common:button");
    // Disabled before the scene change is requested, so a second tap does not request another.
    if (HZSprite* button = _sceneJson ? _sceneJson->getSubSprite("button") : nullptr) button->setEnabled(false, false);
    if (s_storyFirst) {
        Loading::gotoScene(kGameStory);
        s_storyFirst = false;
    } else {
        Loading::gotoScene(kGameSelectPet);
    }
}

void P001Welcome::playAnidelAniWithRandom() {
    for (int n : Show_Dogs_No) {
        HZSkeletonAnimation* dog = getDog(n);
        if (!dog) continue;
        // A random wait of up to 2 s for each dog keeps them from moving in step. The action runs
        // on the dog itself, so the captured pointer lasts as long as the action does.
        dog->runAction(engine::Sequence::create(HZActionDelayTimeRandom::create(0.0f, 2.0f),
                                                engine::CallFunc::create([dog] { dog->playAnimation("aniIdle", true, 0); })));
        // Brings a dog back to idling after a reaction, which is played without looping and would
        // otherwise leave it in its last pose.
        dog->setCompleteListener([dog](int, int) { dog->playAnimation("aniIdle", true, 0); });
    }
}

void P001Welcome::playDogStateAni() {
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kReactionInterval), engine::CallFunc::create([this] {
            // Two separate shuffles of 0 to 4: the first picks animations and the second dogs. As
            // permutations they give the two dogs different numbers and different animations.
            playDogReaction(getShuffleVectorWithInt(0, 4), getShuffleVectorWithInt(0, 4));
        }))));
}

void P001Welcome::playDogReaction(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() < 2 || b.size() < 2) return;
    // The values index arrays of five, and the method is public, so the four used ones are checked
    // before any of them is applied.
    auto valid = [](int i) { return i >= 0 && i < 5; };
    if (!valid(a[0]) || !valid(a[1]) || !valid(b[0]) || !valid(b[1])) return;
    int voice = a[0];
    // The voice belongs to the first dog's animation unless that dog is 7. With a = {1, 0, ...}
    // and b = {4, 2, ...}, b[0] selects dog 7, so the voice is that of a[1] = 0, "Dog:tongue2",
    // matching the aniIdle01 of dog 5.
    if (Dog_Random_Ani_Int[b[0]] == 7) voice = a[1];
    if (Dog_Random_Sound_Key[voice][0] != '\0') Common::sound.play(Dog_Random_Sound_Key[voice]);
    for (int i = 0; i < 2; ++i) {
        if (HZSkeletonAnimation* dog = getDog(Dog_Random_Ani_Int[b[i]])) {
            dog->playAnimation(Dog_Random_Ani_Key[a[i]], false, 0);
        }
    }
}

void P001Welcome::hideDogsDirt() {
    for (int n : Show_Dogs_No) {
        HZSkeletonAnimation* dog = getDog(n);
        if (!dog) continue;
        // Slots common to all four dogs are made transparent, not removed; dogs 4 and 5 have
        // further ones of their own below.
        for (const std::string& slot : Dogs_Hide_Slot) dog->setSlotOpacity(slot, 0);
        if (n == 4) {
            for (const char* slot : {"clean11", "clean12"}) dog->setSlotOpacity(slot, 0);
        } else if (n == 5) {
            for (const char* slot : {"clean03", "clean09", "clean15", "clean16"}) dog->setSlotOpacity(slot, 0);
        }
    }
}

void P001Welcome::showDogsDress() {
    for (const Outfit& outfit : kOutfits) {
        HZSkeletonAnimation* dog = getDog(outfit.dog);
        if (!dog) continue;
        changeDogsDress(dog, outfit.cloth);
        changeDogsShoes(dog, outfit.cloth);
        changeDogsHat(dog, outfit.cloth, outfit.hatOffset, outfit.hatRotationOffset, 1.0f);
    }
}

namespace {

void dressSlots(HZSkeletonAnimation* skeleton, const std::vector<std::string>& slots, int n) {
    for (const std::string& slot : slots) {
        // Cleared before the file check, so a slot for which the new cloth has no picture does not
        // keep the piece it had before.
        skeleton->clearSlotTexture(slot);
        char file[128];
        std::snprintf(file, sizeof file, "game/skeleton/dog/clothes/%s/cloth%02d_%s.png", slot.c_str(), n,
                      slot.c_str());
        if (!engine::FileUtils::getInstance()->isFileExist(file)) continue;  // this cloth has no piece here
        if (HZSprite* piece = HZSprite::create(file, true)) skeleton->setSlotTexture(slot, piece->getTexture());
    }
    // Runs after all slots are changed, so that textures nothing uses any more, such as replaced
    // pieces, can leave the cache.
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace

void P001Welcome::changeDogsDress(HZSkeletonAnimation* skeleton, int n) {
    if (skeleton) dressSlots(skeleton, Dress_Slot_Key, n);
}

void P001Welcome::changeDogsShoes(HZSkeletonAnimation* skeleton, int n) {
    if (skeleton) dressSlots(skeleton, Shoe_Slot_Key, n);
}

void P001Welcome::changeDogsHat(HZSkeletonAnimation* skeleton, int n, const engine::Vec2& offset,
                                float rotationOffset, float scale) {
    if (!skeleton) return;
    char file[64];
    std::snprintf(file, sizeof file, "game/p003_game/hat/%02d.png", n);
    HZSprite* hat = HZSprite::create(file, true);
    if (!hat) return;
    // The hat is placed by the middle of its lower edge, so the offset tells where its brim sits
    // relative to the bone face01.
    hat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    skeleton->addChild(hat);
    skeleton->bindNodeToBone(hat, "face01", offset, true, rotationOffset, true, scale);
}
