#pragma once

#include <string>

#include "app/base/PBase.h"

class HZSkeletonAnimation;
class HZSprite;

// The story (4), told in two passes of this scene. Pass 1: a stove crackles, a letter flies
// in and startles the dog; the scene then replaces itself (a 0.8 s fade, no loading screen)
// with pass 2: the dog roars, the letter glows to invite a tap, the tap opens it while the
// narrator reads, and 17.5 s after the narration starts the pet selection opens. A returning
// player (the stored "isFirstEnterWithInstall" is false) can reveal a next button by tapping
// the paper area and leave at once.
//
// Leaving (either way out, or any scene change) ends the scene's timers on "layer_bg" and
// its skeleton listeners, so a pass-1 dog that finishes being startled during the fade to
// the loading screen starts no second scene change.
class P004Story : public PBase {
public:
    static constexpr int kGameNumber = 4;
    static constexpr int kTagNextButton = 2323;
    static constexpr const char* kLayoutFile = "game/json/p004_story.json";
    static constexpr const char* kFirstEnterKey = "isFirstEnterWithInstall";
    static constexpr float kPassFade = 0.8f;

    // 1 in the first pass, 2 in the second; reset to 0 by both ways out.
    static int storyPass;
    // The next button is popped up (carried from pass 1 into pass 2).
    static bool nextButtonShown;

    static P004Story* create();
    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();
    static bool isRegistered();

    int getGameNumber() const override { return kGameNumber; }
    bool init() override;
    void initSceneJson(const std::string& file) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    HZSkeletonAnimation* getPaperSkeleton() const { return _paperSkeleton; }
    HZSkeletonAnimation* getPaperShadowSkeleton() const { return _paperShadowSkeleton; }
    HZSkeletonAnimation* getDogSkeleton() const { return _dogSkeleton; }
    int getPromptCount() const { return _promptCount; }
    int getDogSoundId() const { return _dogSoundId; }
    // The next button (tag 2323 in the ui layer), or nullptr.
    HZSprite* getNextButton() const;
    bool isLeaving() const { return _leaving; }

    void startGame();
    void secondStartGame();
    void paperPromptAni();
    void hidePaperLight();
    void paperOnClick(engine::Node* node);
    void closePaperEvent();
    void checkIsPlayingNarrator();
    void showNextSceneButton();
    void showNextButtonAni();
    void hideNextButtonAni();

protected:
    P004Story() = default;

    void skeletonCallBack();
    void onPaperComplete(const std::string& animation);
    void onDogComplete(const std::string& animation);
    // The story's end: the pet selection, the stored flag, the pass count.
    void leaveToSelection();
    void stopLeftovers();
    engine::Node* layerBg() const;
    HZBase* closePaperRect() const;
    // The next button and the paper's close area take touches, or not, together.
    void setNextAndCloseEnabled(bool enabled) const;

    // Owned by the layout.
    HZSkeletonAnimation* _paperSkeleton = nullptr;
    HZSkeletonAnimation* _paperShadowSkeleton = nullptr;
    HZSkeletonAnimation* _dogSkeleton = nullptr;
    int _promptCount = 0;
    int _dogSoundId = 0;
    bool _leaving = false;
};
