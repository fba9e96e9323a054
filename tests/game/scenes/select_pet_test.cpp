#include "app/loading/PLoader.h"
#include "engine/spine/Animation.h"
#include "engine/spine/Bone.h"
#include "engine/spine/Skeleton.h"
#include "framework/node/HZSprite.h"
#include "tests/game/scenes/SceneTestSupport.h"

namespace scenes_test {
namespace {

// Scene 3 for these tests when the program has no grooming scene of its own (a registration
// that is already there stays): the switch is checked in the loading screen's state.
engine::Node* groomingForTest(void* data) {
    delete static_cast<int*>(data);
    return nullptr;
}
const PLoader kGroomingForTest(kGameGrooming, &groomingForTest);

class SelectPetTest : public SceneTest {
protected:
    P002SelectPet* startSelection() {
        if (!launchToWelcome()) return nullptr;
        return gotoAndWait<P002SelectPet>(kGameSelectPet);
    }
    engine::Node* petLayer(P002SelectPet* scene, int pet) {
        char name[16];
        std::snprintf(name, sizeof name, "layer_dog%02d", pet);
        return scene->getSceneJson()->getSubNode(name);
    }
    void tapPet(P002SelectPet* scene, int pet) { harness().tap(worldMiddle(petLayer(scene, pet))); }
};

// Each pet layer carries its number; dirt is hidden on all six, with the extra slots of pets
// 2 and 6; the back button sits 60 points in from the top-left corner.
TEST_F(SelectPetTest, SixPetsNumberedAndClean) {
    P002SelectPet* scene = startSelection();
    ASSERT_NE(scene, nullptr);
    for (int pet = 1; pet <= P002SelectPet::kPetCount; ++pet) {
        HZBase* layer = HZBase::convertToHZBase(petLayer(scene, pet));
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->getUserTag(), static_cast<float>(pet));
        ASSERT_NE(scene->getPetSkeleton(pet), nullptr);
        for (const std::string& slot : P002SelectPet::Select_Dogs_Hide_Slot) {
            EXPECT_EQ(scene->getPetSkeleton(pet)->getSlotOpacity(slot), 0) << "pet " << pet << " " << slot;
        }
    }
    EXPECT_EQ(scene->getPetSkeleton(2)->getSlotOpacity("clean41"), 0);
    EXPECT_EQ(scene->getPetSkeleton(6)->getSlotOpacity("clean01"), 0);
    EXPECT_EQ(scene->getPetSkeleton(1)->getSlotOpacity("clean01"), 255);
    ASSERT_NE(scene->getBackButton(), nullptr);
    EXPECT_NEAR(scene->getBackButton()->getPosition().x, scene->getVisibleOrigin().x + 60, 0.01);
    EXPECT_NEAR(scene->getBackButton()->getPosition().y, scene->getVisibleRect().getMaxY() - 60, 0.01);
}

// Pet 3 chosen: the others are unhappy, all six are back in their set-up pose with the dirt
// hidden again, and when the happy animation is over the grooming scene is asked for with a
// new integer 3. A tap on another pet (or the back button) meanwhile does nothing.
TEST_F(SelectPetTest, ChoosingPetThreeHandsItsNumberToTheGroomingScene) {
    P002SelectPet* scene = startSelection();
    ASSERT_NE(scene, nullptr);
    harness().run(3.0);  // the pets idle, their bones away from the set-up pose
    tapPet(scene, 3);
    for (int pet = 1; pet <= P002SelectPet::kPetCount; ++pet) {
        HZSkeletonAnimation* dog = scene->getPetSkeleton(pet);
        EXPECT_EQ(dog->getAnimationName(0), pet == 3 ? "aniHappy" : "aniUnhappy") << "pet " << pet;
        for (const std::string& slot : P002SelectPet::Select_Dogs_Hide_Slot) {
            EXPECT_EQ(dog->getSlotOpacity(slot), 0) << "pet " << pet << " " << slot;
        }
        for (const auto& bone : dog->getSkeleton()->getBones()) {
            EXPECT_FLOAT_EQ(bone->getRotation(), bone->getData().rotation) << "pet " << pet << " " << bone->getData().name;
        }
    }
    EXPECT_FALSE(scene->isEnabled());
    EXPECT_FALSE(scene->getBackButton()->isEnabled());
    const float happy = scene->getPetSkeleton(3)->getAnimation("aniHappy")->getDuration();
    harness().run(happy / 2);
    tapPet(scene, 5);
    harness().tap(worldMiddle(scene->getBackButton()));
    EXPECT_EQ(scene->getPetSkeleton(5)->getAnimationName(0), "aniUnhappy");
    EXPECT_FALSE(loadingActive());
    harness().run(happy / 2 + 0.05);
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameGrooming);
    ASSERT_NE(Loading::getActiveLoading()->getNextSceneData(), nullptr);
    EXPECT_EQ(*Loading::getActiveLoading()->getNextSceneData(), 3);
}

// The back button leads to the welcome scene.
TEST_F(SelectPetTest, BackGoesToTheWelcomeScene) {
    P002SelectPet* scene = startSelection();
    ASSERT_NE(scene, nullptr);
    harness().tap(worldMiddle(scene->getBackButton()));
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameWelcome);
    EXPECT_FALSE(scene->getBackButton()->isEnabled());
}

}  // namespace
}  // namespace scenes_test
