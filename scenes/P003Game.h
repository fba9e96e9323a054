#pragma once

#include <string>
#include <vector>

#include "app/base/PBase.h"
#include "engine/base/RefPtr.h"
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
};
