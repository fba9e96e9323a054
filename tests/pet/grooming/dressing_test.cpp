// The pet's set-up, its life chain and dressing: slots covered by a garment's pictures, head
// items that replace each other by group, the tattoo limit and the face painting.
#include <filesystem>

#include "PetTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/spine/Slot.h"

namespace pettest {
namespace {

using engine::Vec2;

// Tests of this fixture get their dress-up sprites from item(), which also keeps a reference in
// _items. The raw pointers held by a test therefore stay valid when the pet takes a sprite out of
// the scene, replaces it or throws it away.
class Dressing : public PetStage {
protected:
    // A dress-up item as the scene hands it over: a sprite in the scene at a world point.
    HZSprite* item(const std::string& picture, const Vec2& at, float tag) {
        HZSprite* sprite = HZSprite::create(picture, true);
        // EXPECT, not ASSERT: an ASSERT can only return from a void function. A missing picture is
        // reported here and the caller gets null.
        EXPECT_TRUE(sprite) << picture;
        if (!sprite) return nullptr;
        scene()->addChild(sprite, 300);
        sprite->setPosition(at);
        // The tag is the item's number. The pet takes its hair index from it, and the tests read
        // it back to see which sprite was kept.
        sprite->setUserTag(tag);
        _items.push_back(sprite);
        return sprite;
    }
    Vec2 head() const { return pet()->getSprite()->getBoneWorldPosition("face02"); }
    std::vector<engine::RefPtr<HZSprite>> _items;
};

TEST_F(Dressing, SetUpSkinLifeChainAndCanvas) {
    Pet* p = makePet(4);
    ASSERT_TRUE(p->getSprite());
    EXPECT_EQ(p->getSprite()->getSkeleton()->getSkin()->getName(), "004");
    EXPECT_TRUE(p->getSprite()->getActionByTag(Pet::kLifeChainTag));
    EXPECT_FALSE(p->canGoCamera());
    HZCanvas* canvas = p->getCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getParent(), scene());
    EXPECT_EQ(canvas->getLocalZOrder(), 100);
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_EQ(canvas->getPosition(), kPetPosition - Vec2(300, 0));
    EXPECT_EQ(p->getHatLayer()->getContentSize().width, 500.0f);
    // The chain goes on: after several idle lengths it still runs.
    harness().run(5.0);
    EXPECT_TRUE(p->getSprite()->getActionByTag(Pet::kLifeChainTag));
    p->getSprite()->stopActionByTag(Pet::kLifeChainTag);
    // Long enough for a chain that re-arms itself to put an action with the tag back.
    harness().run(3.0);
    EXPECT_FALSE(p->getSprite()->getActionByTag(Pet::kLifeChainTag)) << "stopping the tag ends the chain";
}

TEST_F(Dressing, AGarmentCoversExactlyTheSlotsItHasPicturesFor) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    const std::vector<std::string> slots = {"dress02", "dress03", "dress04", "dress05", "dress10", "dress11",
                                            "dress12", "dress13", "dress14", "dress15", "dress16", "dress17"};
    // The two garments follow each other without restorCloth between them, so the second must also
    // empty the slots which the first filled and it has no picture for.
    for (int number : {3, 7}) {
        p->changeCloth(number);
        EXPECT_EQ(p->getClothIndex(), number);
        for (const std::string& slot : slots) {
            char path[128];
            std::snprintf(path, sizeof path, "%sgame/skeleton/dog/clothes/%s/cloth%02d_%s.png", packRoot().c_str(),
                          slot.c_str(), number, slot.c_str());
            // The expectation comes from the pack on disk, so a garment with other pictures needs
            // no change here. Garment 3 and slot dress02 look for
            // clothes/dress02/cloth03_dress02.png.
            const bool has = std::filesystem::exists(path);
            EXPECT_EQ(p->getSprite()->findSlot(slot)->getAttachment() != nullptr, has) << number << " " << slot;
        }
    }
    EXPECT_TRUE(p->canGoCamera());
    p->restorCloth();
    for (const std::string& slot : slots) EXPECT_EQ(p->getSprite()->findSlot(slot)->getAttachment(), nullptr) << slot;
    EXPECT_FALSE(p->canGoCamera());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "P003:changeCloth"), 2);
}

TEST_F(Dressing, DroppedItemsAreTakenOnlyOverThePet) {
    Pet* p = makePet(2);
    ASSERT_TRUE(p->getSprite());
    HZSprite* away = item("game/p003_game/hat/01.png", Vec2(-2000, -2000), 2);
    EXPECT_FALSE(p->changeHair(away));
    EXPECT_FALSE(p->addHat(away, nullptr));
    EXPECT_EQ(p->getHairIndex(), -1);
    HZSprite* over = item("game/p003_game/hat/01.png", kPetPosition + Vec2(0, 300), 2);
    EXPECT_TRUE(p->changeHair(over));
    // The index is the sprite's tag, 2, not the number in the picture's name, 01.
    EXPECT_EQ(p->getHairIndex(), 2);
    EXPECT_TRUE(p->getSprite()->findSlot("dress01")->getAttachment());
}

TEST_F(Dressing, ASecondHatReplacesTheFirstAndOrnamentsReplaceTheirOwnGroup) {
    Pet* p = makePet(3);
    ASSERT_TRUE(p->getSprite());
    EXPECT_TRUE(p->addHat(item("game/p003_game/hat/01.png", head(), 1), nullptr));
    EXPECT_TRUE(p->addHat(item("game/p003_game/hat/02.png", head(), 2), nullptr));
    EXPECT_EQ(p->getHatCount(), 1);
    ASSERT_EQ(p->getHatLayer()->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(HZBase::convertToHZBase(p->getHatLayer()->getChildren().front())->getUserTag(), 2.0f);
    EXPECT_EQ(HZBase::convertToHZBase(p->getHatLayer()->getChildren().front())->getUserString(), "hat");

    // Tags 3 and 5 belong to one group and 12 to the large ornaments. Item 12 goes on beside 3,
    // then 5 pushes out 3 and leaves 12, so {5, 12} remains with one of each kind.
    for (float tag : {3.0f, 12.0f, 5.0f}) {
        char picture[64];
        std::snprintf(picture, sizeof picture, "game/p003_game/ornament/%02d.png", static_cast<int>(tag));
        EXPECT_TRUE(p->addOrnament(item(picture, head(), tag), nullptr));
    }
    EXPECT_EQ(p->getOrnamentCount(), 1);
    EXPECT_EQ(p->getLargeOrnamentCount(), 1);
    std::vector<float> worn;
    for (engine::Node* child : p->getOrnamentLayer()->getChildren())
        worn.push_back(HZBase::convertToHZBase(child)->getUserTag());
    std::sort(worn.begin(), worn.end());
    EXPECT_EQ(worn, (std::vector<float>{5.0f, 12.0f}));
    // Worn items follow the head bone.
    EXPECT_EQ(p->getSprite()->getBoneBindingCount() >= 4, true);

    p->restorHat();
    p->restorOrnamene();
    EXPECT_EQ(p->getHatCount() + p->getOrnamentCount() + p->getLargeOrnamentCount(), 0);
    EXPECT_EQ(p->getHatLayer()->getChildrenCount() + p->getOrnamentLayer()->getChildrenCount(), 0u);
}

TEST_F(Dressing, TheEleventhTattooThrowsTheOldestAwayAndTattoosArePaintedIntoTheFace) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    engine::spine::Slot* face = p->getSprite()->findSlot("01face");
    engine::spine::Attachment* plain = face->getAttachment();
    // The middle of the tattoo layer in world coordinates, so the drops hit the face wherever the
    // pet's pose has put the layer.
    const Vec2 onFace = p->getTattooLayer()->convertToWorldSpace(
        Vec2(p->getTattooLayer()->getContentSize().width / 2, p->getTattooLayer()->getContentSize().height / 2));
    EXPECT_FALSE(p->addTattoo(item("game/p003_game/tattoo/01.png", Vec2(-900, -900), 1)));
    // Tags run from 1 to 11, each 4 further right. The eleventh pushes out tag 1, so the first
    // child left has tag 2 and ten remain. The refused drop above carries tag 1 too but takes no
    // place.
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(p->addTattoo(item("game/p003_game/tattoo/01.png", onFace + Vec2(i * 4.0f, 0), i + 1.0f)));
    }
    EXPECT_EQ(p->getTattooCount(), 10);
    ASSERT_EQ(p->getTattooLayer()->getChildrenCount(), 10u);
    EXPECT_FLOAT_EQ(HZBase::convertToHZBase(p->getTattooLayer()->getChildren().front())->getUserTag(), 2.0f);
    // The sprites stay in the layer as the record of what is worn but are invisible, since the
    // face picture already shows them.
    for (engine::Node* child : p->getTattooLayer()->getChildren()) EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_NE(face->getAttachment(), plain) << "the face shows the painted picture";
    EXPECT_TRUE(p->canGoCamera());
    p->restorTatoo();
    EXPECT_EQ(p->getTattooCount(), 0);
    EXPECT_FALSE(p->canGoCamera());
}

TEST_F(Dressing, EnablingThePetFreezesWornItemsAndTheOtherWayRound) {
    Pet* p = makePet(2);
    ASSERT_TRUE(p->getSprite());
    ASSERT_TRUE(p->addHat(item("game/p003_game/hat/01.png", head(), 1), nullptr));
    HZBase* hat = HZBase::convertToHZBase(p->getHatLayer()->getChildren().front());
    // The flag works crosswise: false lets the pet's sprite be handled and freezes the hat, true
    // does the reverse.
    p->setPetEnabled(false);  // photo mode
    EXPECT_TRUE(p->getSprite()->isEnabled());
    EXPECT_FALSE(hat->isEnabled());
    p->getSprite()->setPosition(Vec2(10, 10));
    p->restorPet();
    EXPECT_EQ(p->getSprite()->getPosition(), kPetPosition);
    p->setPetEnabled(true);
    EXPECT_FALSE(p->getSprite()->isEnabled());
    EXPECT_TRUE(hat->isEnabled());
}

TEST_F(Dressing, ThePetsCentreStaysInsideTheVisibleAreaInsetByTen) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Beyond the left, right, bottom and top edge in turn, then a point inside. That one must stay
    // last, as the check after the loop reads the position it left.
    for (const Vec2& to : {Vec2(-2000, 300), Vec2(3000, 300), Vec2(384, -3000), Vec2(384, 4000), Vec2(384, 500)}) {
        p->getSprite()->setPosition(to);
        // The handler corrects a position that has already been set, so the sprite is moved first.
        // What it keeps inside is the centre of the content rectangle, not the sprite's position;
        // the half unit in the checks allows for rounding.
        p->onPetTouchMove(p->getSprite(), nullptr);
        const Vec2 centre = p->getSprite()->getContentRectInWorld().getCenter();
        EXPECT_GE(centre.x, origin.x + 10 - 0.5f) << to.x << "," << to.y;
        EXPECT_LE(centre.x, origin.x + visible.width - 10 + 0.5f) << to.x << "," << to.y;
        EXPECT_GE(centre.y, origin.y + 10 - 0.5f) << to.x << "," << to.y;
        EXPECT_LE(centre.y, origin.y + visible.height - 10 + 0.5f) << to.x << "," << to.y;
    }
    // Inside already: it stays where it is.
    EXPECT_EQ(p->getSprite()->getPosition(), Vec2(384, 500));
}

TEST_F(Dressing, AMissingPetOrSkeletonGivesAnEmptyPetThatRefusesEverything) {
    // The pets used in the other tests run from 1 to 6; 0 and 7 lie just outside. The calls
    // without a check pass by returning, and removeMeshTexture is also run on each empty pet, by
    // the next makePet or by TearDown.
    for (int index : {0, 7}) {
        Pet* p = makePet(index);
        EXPECT_EQ(p->getSprite(), nullptr) << index;
        EXPECT_FALSE(p->isNoseClear());
        EXPECT_FALSE(p->addHat(nullptr, nullptr));
        p->changeCloth(3);
        p->initClearTool(kToolScissorsAll);
        p->initDirty();
        EXPECT_TRUE(p->getDirtSpots().empty());
    }
}

}  // namespace
}  // namespace pettest
