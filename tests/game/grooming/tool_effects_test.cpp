// What a tool does around the stroke: looping sounds for as long as the touch lasts, the
// bottle's spray repeating over the pet, closed eyes under the nozzle, hint arrows, and the
// pet's mesh textures given back when the scene exits.
#include "framework/skeleton/HZSlotTextureRegistry.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AnimationState.h"
#include "GroomingTestSupport.h"

namespace grooming_test {
namespace {

class ToolEffects : public GroomingStage {
protected:
    // The tool in play taken and brought over the pet's middle in a few moves; the finger's
    // last point.
    Vec2 takeOverPet(P003Game* game) {
        Vec2 finger = toolAt(game);
        harness().touchBegan(0, finger);
        harness().step();
        const Vec2 to = finger + (petCentre(game) - toolAt(game));
        for (int i = 1; i <= 4; ++i) {
            harness().touchMoved(0, finger + (to - finger) * (static_cast<float>(i) / 4.0f));
            harness().step();
        }
        return to;
    }
    static HZSkeletonAnimation* toolSkeleton(P003Game* game) {
        return dynamic_cast<HZSkeletonAnimation*>(game->getChildByName(P003Game::kToolSkeletonName));
    }
};

TEST_F(ToolEffects, LoopingSoundsLastFromTouchToTouchEnd) {
    struct Case {
        int id;
        const char* sound;
    };
    for (const Case& c : {Case{kToolDryer, "P003:wind"}, Case{kToolNozzle, "P003:water"},
                          Case{kToolPipe, "P003:suction2"}, Case{kToolClipper, "P003:clipper"}}) {
        sequenceFile(std::to_string(c.id) + "\n");
        P003Game* game = open(1);
        ASSERT_TRUE(game && waitForTool(game)) << c.sound;
        EXPECT_FALSE(Common::sound.isPlaying(c.sound)) << c.sound;
        const Vec2 at = takeOverPet(game);
        harness().run(3.0);  // longer than any sound file of the pack
        EXPECT_TRUE(Common::sound.isPlaying(c.sound)) << c.sound;
        harness().touchEnded(0, at);
        EXPECT_FALSE(Common::sound.isPlaying(c.sound)) << c.sound;
        harness().step();
        EXPECT_FALSE(Common::sound.isPlaying(c.sound)) << c.sound;
    }
}

TEST_F(ToolEffects, TheClipperCutsWithHairFlyingOnlyOverThePet) {
    sequenceFile("3\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game && waitForTool(game));
    HZSprite* clipper = game->getCurrentToolSprite();
    const Vec2 at = takeOverPet(game);
    EXPECT_TRUE(clipper->getChildByName("particles/scissors01.plist"));
    // Off the pet (to the screen's top left corner) the hair stops.
    harness().touchMoved(0, Vec2(game->getVisibleRect().getMinX() + 2, game->getVisibleRect().getMaxY() - 2));
    harness().step();
    EXPECT_FALSE(clipper->getChildByName("particles/scissors01.plist"));
    harness().touchMoved(0, at);
    EXPECT_TRUE(clipper->getChildByName("particles/scissors01.plist"));
    harness().touchEnded(0, at);
    EXPECT_FALSE(clipper->getChildByName("particles/scissors01.plist"));
}

TEST_F(ToolEffects, TheBottleSpraysBackToBackOverThePetAndStopsAway) {
    sequenceFile("0\n1\n");
    P003Game* game = open(2);
    ASSERT_TRUE(game && waitForTool(game));
    HZSprite* bottle = game->getCurrentToolSprite();
    Vec2 at = takeOverPet(game);
    HZSkeletonAnimation* spray = toolSkeleton(game);
    ASSERT_TRUE(spray);
    EXPECT_EQ(bottle->getOpacity(), 0);
    EXPECT_EQ(spray->getPlayingAnimationName(P003Game::kToolTrack), "aniWater");
    const float length = spray->getAnimation("aniWater")->getDuration();
    ASSERT_GT(length, 0.0f);
    // Held still over the pet: a new spray starts as soon as one ends (a frame or two between).
    int idleFrames = 0, restarts = 0;
    float last = 0.0f;
    for (int i = 0; i < static_cast<int>(length * 60.0f * 3.5f); ++i) {
        harness().step();
        const bool idle = spray->isSkeletonAniCompleted(P003Game::kToolTrack);
        idleFrames += idle ? 1 : 0;
        engine::spine::TrackEntry* entry = spray->getCurrent(P003Game::kToolTrack);
        const float time = entry && !idle ? entry->getTime() : last;
        restarts += time < last ? 1 : 0;
        last = time;
    }
    EXPECT_GE(restarts, 3);
    EXPECT_LE(idleFrames, 2 * (restarts + 1));
    // Away from the pet the current spray ends and no other follows.
    at = Vec2(game->getVisibleRect().getMinX() + 2, game->getVisibleRect().getMaxY() - 2);
    harness().touchMoved(0, at);
    harness().run(length + 0.1);
    EXPECT_TRUE(spray->isSkeletonAniCompleted(P003Game::kToolTrack));
    harness().run(length);
    EXPECT_TRUE(spray->isSkeletonAniCompleted(P003Game::kToolTrack));
    harness().touchEnded(0, at);
    // Not finished: the skeleton stays with the tool and shows again at the next touch.
    EXPECT_EQ(toolSkeleton(game), spray);
}

TEST_F(ToolEffects, TheEyesCloseUnderTheNozzleAndTheLifeChainPauses) {
    sequenceFile("6\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game && waitForTool(game));
    HZSkeletonAnimation* pet = game->getPet()->getSprite();
    EXPECT_TRUE(pet->getActionByTag(Pet::kLifeChainTag));
    const Vec2 at = takeOverPet(game);
    EXPECT_FALSE(pet->getActionByTag(Pet::kLifeChainTag));
    EXPECT_EQ(pet->getPlayingAnimationName(P003Game::kEyesTrack), "aniCloseeye01");
    harness().run(pet->getAnimation("aniCloseeye01")->getDuration() + 0.1);
    EXPECT_EQ(pet->getPlayingAnimationName(P003Game::kEyesTrack), "aniCloseeye02");
    EXPECT_TRUE(pet->isAnimationLoop(P003Game::kEyesTrack));
    harness().run(2.0);
    EXPECT_EQ(pet->getPlayingAnimationName(P003Game::kEyesTrack), "aniCloseeye02");
    harness().touchEnded(0, at);
    EXPECT_EQ(pet->getPlayingAnimationName(P003Game::kEyesTrack), "aniCloseeye03");
    EXPECT_TRUE(pet->getActionByTag(Pet::kLifeChainTag));
}

TEST_F(ToolEffects, HintArrowsPointAtTheNoseEyesAndEarsForAMoment) {
    struct Case {
        int id;
        int pet;
        int arrows;
    };
    for (const Case& c : {Case{kToolVailNose, 2, 1}, Case{kToolPencil, 2, 2}, Case{kToolScissorsEar, 4, 2},
                          Case{kToolScissorsEar, 5, 2}, Case{kToolDryer, 1, 0}}) {
        sequenceFile(std::string(static_cast<size_t>(c.pet - 1), '\n') + std::to_string(c.id) + "\n");
        P003Game* game = open(c.pet);
        ASSERT_TRUE(game && waitForTool(game));
        HZSkeletonAnimation* pet = game->getPet()->getSprite();
        const Vec2 at = toolAt(game);
        harness().touchBegan(0, at);
        harness().step();
        engine::Node* first = game->getChildByName("arrow_1");
        engine::Node* second = game->getChildByName("arrow_2");
        EXPECT_EQ((first ? 1 : 0) + (second ? 1 : 0), c.arrows) << toolIdName(c.id);
        if (c.id == kToolVailNose && first) {
            const Vec2 want = pet->getBoneWorldPosition("clean15") + Vec2(-50, 30);
            EXPECT_NEAR(first->getPositionX(), want.x, 4.0f);
            EXPECT_NEAR(first->getPositionY(), want.y, 4.0f);
        }
        if (c.id == kToolScissorsEar && first) {
            // Pet 4's ears are close to the head: the arrows sit closer.
            char slot[8];
            std::snprintf(slot, sizeof slot, "%02derR", c.pet);
            const Vec2 want = pet->getSlotWorldPosition(slot) + (c.pet == 4 ? Vec2(20, 0) : Vec2(80, 50));
            EXPECT_NEAR(first->getPositionX(), want.x, 4.0f) << c.pet;
            EXPECT_NEAR(first->getPositionY(), want.y, 4.0f) << c.pet;
        }
        harness().run(1.6);
        EXPECT_FALSE(game->getChildByName("arrow_1"));
        EXPECT_FALSE(game->getChildByName("arrow_2"));
        harness().touchEnded(0, at);
    }
}

TEST_F(ToolEffects, LeavingTheSceneGivesThePetsMeshTexturesBack) {
    P003Game* game = open(2);
    ASSERT_TRUE(game && game->getPet());
    const std::string mesh = std::string(kLayerImageDir) + "0218.png";
    EXPECT_TRUE(_getSlotAttachmentTexture(mesh));
    engine::RefPtr<engine::Scene> next = engine::Scene::create();
    harness().runScene(next.get());
    harness().step();
    EXPECT_FALSE(_getSlotAttachmentTexture(mesh));
}

}  // namespace
}  // namespace grooming_test
