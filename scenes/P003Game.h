#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/base/PBase.h"
#include "engine/base/RefPtr.h"
#include "framework/node/HZButton.h"
#include "framework/widgets/HZScrollLayer.h"
#include "framework/widgets/HZTrackBar.h"
#include "pet/Pet.h"

class HZLayer;
class HZSkeletonAnimation;
class HZSprite;
class HZTouchEvent;

// The grooming scene (scene 3). The chosen pet stands in the layout; its tools come in one at a
// time from below, in the pet's order from the tool sequence file. The player drags the tool
// over the pet; at each touch end the tool's finish rule is asked, and a finished tool drops out
// while the next one slides in. After the last tool the dressing bar rises.
//
// Exactly one tool is enabled at a time, and only once it has arrived at its place: a tool that
// is on its way in or back cannot be touched. Looping tool sounds run from touch begin to touch
// end. While a tool is not touched its hint wiggle runs every 3 s.
//
// Sequence ids outside the tool numbers and ids whose sprite the layout lacks are left out of
// the turn order (one log line each); a pet without any tool goes straight to dressing.
class P003Game : public PBase {
public:
    static constexpr int kGameNumber = 3;
    static constexpr int kDefaultPet = 5;
    static constexpr const char* kLayoutFile = "game/json/game.json";
    static constexpr const char* kToolSkeletonName = "nowTool";
    static constexpr const char* kArrowImage = "game/p003_game/clean/arrowhead.png";
    static constexpr float kHintInterval = 3.0f;
    static constexpr float kToolMoveDuration = 0.5f;
    static constexpr int kToolTrack = 10;
    static constexpr int kEyesTrack = 928;

    // Takes the heap-allocated pet number over (nullptr: pet 5). Unretained, or nullptr.
    static engine::Node* createSceneNode(void* data);
    static P003Game* create(int petIndex);
    // Referring to it links the scene and its registration into a program.
    static bool isRegistered();

    int getGameNumber() const override { return kGameNumber; }
    bool init() override;
    void initSceneJson(const std::string& file) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- set-up ------------------------------------------------------------------------------------
    void initPet();
    void initClearTool();
    void initBottomScroll();
    void initRightScroll();
    void initSnapshotLayer();
    void addSomrthingToPet();

    // --- the tool flow -------------------------------------------------------------------------------
    void showNextTool();
    void updateToolScale(float dt);
    bool onHandToolsTouchBegin(engine::Node* tool, HZTouchEvent* event);
    void onHandToolsTouchMove(engine::Node* tool, HZTouchEvent* event);
    void onHandToolsTouchEnd(engine::Node* tool, HZTouchEvent* event);
    void playScissorsParticle(engine::Node* node, bool isSkeleton);
    void RemoveScissorsParticle(engine::Node* node);
    void playBottleAnimation(HZSkeletonAnimation* bottle);
    void playBegin();
    void playKeepOn() {}
    void playEnd();

    // --- hint arrows -----------------------------------------------------------------------------------
    void updateEyesArrow(float dt);
    void updateEarArrow(float dt);
    void updateNoseArrow(float dt);
    void updatePipeArrow(float dt);

    // --- the dressing bar (what grooming needs of it: set-up and coming in) --------------------------------
    void visableBottomScroll(bool show);

    // --- dressing: the category bar, the board and its item scrolls (P003GameDressUp.cpp) -------------
    // Categories by index 0 to 5: tattoo, ornament, hair, hat, cloth, shoes; `dressState` holds
    // index + 1 once the board has arrived with that scroll, -1 while no category is settled.
    static constexpr int kCategoryCount = 6;
    static constexpr float kBoardMoveDuration = 0.25f;
    static constexpr float kFlyBackDuration = 0.3f;
    static constexpr int kDraggedCloneZ = 100000;
    static constexpr int kFaintCopyZ = -99999;
    static constexpr uint8_t kFaintCopyOpacity = 200;
    static const char* categoryWord(int index);
    void onBottomScrollClick(engine::Node* button, HZTouchEvent* event);
    void visiableRightScroll(int index, bool firstTime);
    void runFirstMoveAction(HZScrollLayer* scroll);
    void bottomScrollItemTouchAction(engine::Node* button);
    bool onRightScrollTouchBegin(engine::Node* item, HZTouchEvent* event);
    bool onRightScrollTouchMove(engine::Node* item, HZTouchEvent* event);
    void onRightScrollTouchEnd(engine::Node* item, HZTouchEvent* event);
    void onRightScrollClick(engine::Node* item, HZTouchEvent* event);
    // The cancel button: takes off everything of the settled category.
    void onCancelClick();
    int getOpenCategory() const { return _openCategory; }
    // The item scroll of a category index, nullptr outside 0 to 5 or when the layout lacks it.
    HZScrollLayer* getRightScroll(int index) const;
    // The board's place when open (its saved position) and closed (right of the screen).
    engine::Vec2 boardOpenPosition() const;
    float boardClosedX() const { return _visibleSize.width + 250.0f; }

    // --- photo mode (P003GamePhoto.cpp) ------------------------------------------------------------------
    static constexpr int kBackgroundCount = 5;
    static constexpr float kNextDisabledSeconds = 2.0f;
    static constexpr float kCurtainStep = 0.25f;
    static constexpr float kCameraTipDelay = 0.55f;
    static constexpr int kParticleZ = 10000;
    static constexpr int kGotoSnapshotTag = 3005;
    static constexpr const char* kEndParticle = "particles/end01.plist";
    static constexpr const char* kEnvironmentParticle = "particles/enviroment01.plist";
    void showCanGoCamera();
    void gotoSnapshot();
    void runFadeAction(bool toPhoto);
    void backToGame();
    void showChooseBG();
    void changeBG(int number);
    void PlayCameraBGM();
    void visibleGameSnapShotLayer(bool visible);
    void visibleSnapShotLayer(bool visible);
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onSnapshotClosed() override;
    void showGotoSelectPet();
    // "button_photo": the dressed pet is captured without backgrounds and handed to the
    // platform camera; its answer comes to onCameraAnswer.
    void onPlatformCameraClick();
    // An empty path (the camera was cancelled) or a picture that does not load is ignored.
    void onCameraAnswer(int tag, const std::string& photoPath);
    bool isPhotoMode() const { return _photoMode; }
    int getBackgroundIndex() const { return _backgroundIndex; }
    HZButton* getNextButton() const { return _nextButton.get(); }
    HZLayer* getPhotoBackground() const { return _photoBackground; }

    // --- state -------------------------------------------------------------------------------------------
    int getPetIndex() const { return _petIndex; }
    Pet* getPet() const { return _pet.get(); }
    const std::vector<int>& getToolIds() const { return _toolIds; }
    const std::vector<engine::RefPtr<HZSprite>>& getTools() const { return _tools; }
    int getCurrentTool() const { return _currentTool; }
    // The tool in play, or nullptr.
    HZSprite* getCurrentToolSprite() const;
    int getCurrentToolId() const;
    int getDressState() const { return _dressState; }
    bool isHintTimerRunning() const;
    HZHScrollLayer* getBottomScroll() const { return _bottomScroll.get(); }
    HZTrackBar* getBottomTrackBar() const { return _bottomTrackBar.get(); }
    HZLayer* getBoard() const { return _board; }

    static constexpr const char* kHintKey = "P003Game.hint";
    static constexpr const char* kEyesArrowKey = "P003Game.eyesArrow";
    static constexpr const char* kEarArrowKey = "P003Game.earArrow";
    static constexpr const char* kNoseArrowKey = "P003Game.noseArrow";
    static constexpr const char* kPipeArrowKey = "P003Game.pipeArrow";

protected:
    explicit P003Game(int petIndex) : _petIndex(petIndex) {}
    ~P003Game() override;

private:
    HZLayer* layoutLayer() const;
    // The tool's index in `tools`, -1 when it is not one of them.
    int toolIndex(const engine::Node* tool) const;
    bool isOverPet(engine::Node* node) const;
    // The tool skeleton of a bottle, pipe or scissors tool: made once, then shown again.
    HZSkeletonAnimation* toolSkeleton(HZSprite* tool, const std::string& base, float rotation,
                                      const engine::Vec2& offset);
    HZSkeletonAnimation* existingToolSkeleton(HZSprite* tool) const;
    void removeToolSkeleton(HZSprite* tool);
    // Back to its place, enabled only once there.
    void sendToolBack(HZSprite* tool);
    void startHintTimer();
    void stopHintTimer();
    // The tool's effect under its row of the touch-move table, played once over the pet.
    void playToolEffect(HZSprite* tool, int id, bool overPet);
    void addArrow(const std::string& name, const engine::Vec2& world, const engine::Vec2& anchor, float rotation,
                  bool flipX);
    void playSound(const std::string& name);
    void stopSound(const std::string& name);
    bool isSoundPlaying(const std::string& name) const;
    void purgeTextures();

    int _petIndex = kDefaultPet;
    engine::RefPtr<Pet> _pet;
    std::vector<int> _toolIds;
    std::vector<engine::RefPtr<HZSprite>> _tools;
    int _currentTool = -1;
    int _dressState = 0;
    bool _petExited = false;

    engine::RefPtr<HZHScrollLayer> _bottomScroll;
    engine::RefPtr<HZTrackBar> _bottomTrackBar;
    HZLayer* _board = nullptr;  // a layout node

    // The set-up of the item scrolls and the cancel button, and of the photo controls.
    void initRightScrollItems();
    void initPhotoControls();
    // Hides or shows the scene's particle children of the photo set.
    void setParticlesVisible(bool visible);
    // The board has arrived with the open category's scroll.
    void onBoardArrived();
    engine::Node* sceneChild(const char* name) const;

    // Dressing and photo mode.
    std::array<HZScrollLayer*, kCategoryCount> _rightScrolls{};  // layout nodes
    int _openCategory = -1;
    bool _photoMode = false;
    int _backgroundIndex = 1;
    engine::RefPtr<HZButton> _nextButton;
    HZLayer* _photoBackground = nullptr;  // a layout node
    // What a photo during grooming hid, with its visibility before.
    std::vector<std::pair<engine::RefPtr<engine::Node>, bool>> _hiddenForPhoto;
};
