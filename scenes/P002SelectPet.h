#pragma once

#include <string>
#include <vector>

#include "app/base/PBase.h"

class HZSkeletonAnimation;
class HZSprite;

// The pet selection (2): six pets idling side by side, now and then reacting with a voice.
// A tap on a pet makes the others unhappy and the chosen one happy; when its happy animation
// is over the grooming scene opens for that pet. The back button returns to the welcome.
class P002SelectPet : public PBase {
public:
    static constexpr int kGameNumber = 2;
    static constexpr int kPetCount = 6;
    static constexpr const char* kLayoutFile = "game/json/p002_select.json";
    static const std::vector<std::string> Select_Dogs_Hide_Slot;
    // Index: reaction; animation and its voice.
    static const char* const Reaction_Ani_Key[4];
    static const char* const Reaction_Sound_Key[4];

    static P002SelectPet* create();
    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();
    static bool isRegistered();

    int getGameNumber() const override { return kGameNumber; }
    bool init() override;
    void initSceneJson(const std::string& file) override;

    // Pet 1 … 6's "dog" skeleton, or nullptr.
    HZSkeletonAnimation* getPetSkeleton(int pet) const;
    HZSprite* getBackButton() const { return _backButton; }

    void updateAnimation(HZSkeletonAnimation* skeleton);
    void hidePetDirt();
    void onPetButtonClick(engine::Node* node, HZTouchEvent* event);

protected:
    P002SelectPet() = default;

    // Owned by the layout; index pet − 1.
    HZSkeletonAnimation* _petSkeletons[kPetCount] = {};
    HZSprite* _backButton = nullptr;  // a child of the ui layer
};
