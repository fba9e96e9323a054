#pragma once

#include <string>
#include <vector>

#include "app/base/PBase.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

class HZSkeletonAnimation;
class HZSprite;
class KSToolbar;

// The title scene (1): a night intro whose background skeleton sends lightning events while
// four dressed-up dogs flicker with it, then the play button. A tap during the intro skips
// it. From creation on the dogs idle, and every 3 s two of them react with a voice. The first
// play of a run goes to the story, later ones to the pet selection.
class P001Welcome : public PBase {
public:
    static constexpr int kGameNumber = 1;
    static constexpr const char* kLayoutFile = "game/json/p001_welcom.json";
    static constexpr int kDogCount = 4;
    static constexpr int kLightSteps = 8;
    static const int Show_Dogs_No[kDogCount];
    static const int Dog_Random_Ani_Int[5];
    static const char* const Dog_Random_Ani_Key[5];
    static const char* const Dog_Random_Sound_Key[5];
    static const int Light_Frame[kLightSteps];
    static const int Dog_Light[kLightSteps];
    static const std::vector<std::string> Dogs_Hide_Slot;
    static const std::vector<std::string> Shoe_Slot_Key;
    static const std::vector<std::string> Dress_Slot_Key;

    // The next press of play goes to the story; true at process start, cleared by that press.
    static bool s_storyFirst;

    static P001Welcome* create();
    // A new welcome scene (the data, which it never gets, is freed).
    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();
    // Keeps the registration linked into programs that use the scene.
    static bool isRegistered();
    // The integers a … b in a uniformly random order (mt19937 from the random device).
    static std::vector<int> getShuffleVectorWithInt(int a, int b);
    // Percent clamped to 0 … 100; the node's colour becomes grey c = percent / 100 × 255.
    static void setBrightnessColorVaule(engine::Node* node, float percent);

    int getGameNumber() const override { return kGameNumber; }
    bool init() override;
    void initSceneJson(const std::string& file) override;
    void onEnterTransitionDidFinish() override;
    // Leaving (the fade to the loading screen has begun): the pending music, the reactions and
    // the intro end here, so none of them plays over the switch.
    void onExitTransitionDidStart() override;
    void onExit() override;

    HZSkeletonAnimation* getBackgroundSkeleton() const { return _backgroundSkeleton; }
    KSToolbar* getToolbar() const { return _toolbar; }
    // The welcome dog n (1, 4, 5, 6), or nullptr.
    HZSkeletonAnimation* getDog(int n) const;
    float getLightStep() const { return _lightStep; }

    void showStart();
    void showPlayButtonAni();
    void setDogsLightState(float percent);
    // One random reaction (what the 3 s loop runs), with the two permutations given.
    void playDogReaction(const std::vector<int>& a, const std::vector<int>& b);

protected:
    P001Welcome() = default;

    void initToolbar();
    void onToolbarClick(engine::Node* node, HZTouchEvent* event);
    void onPlayClick();
    void createSkipLayer();
    void playAnidelAniWithRandom();
    void playDogStateAni();
    void hideDogsDirt();
    void showDogsDress();
    void changeDogsDress(HZSkeletonAnimation* skeleton, int n);
    void changeDogsShoes(HZSkeletonAnimation* skeleton, int n);
    void changeDogsHat(HZSkeletonAnimation* skeleton, int n, const engine::Vec2& offset, float rotationOffset,
                       float scale);

    // Owned by the layout (a child of the scene layer).
    HZSkeletonAnimation* _backgroundSkeleton = nullptr;
    float _lightStep = 1.0f / 30.0f;
    KSToolbar* _toolbar = nullptr;  // a child
};
