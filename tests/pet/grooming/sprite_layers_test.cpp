// The sprite layers: bubbles placed inside the soap outline, rinsing, drops, dirt fades that
// resume, ear spots and their hint.
#include "PetTestSupport.h"

namespace pettest {
namespace {

using engine::Vec2;

// Each test builds its pet with makePet and then calls the pet's tool methods directly, passing a
// small hit sprite where the game would have a tool tip. Effects that take time show up only after
// harness().run or step, so where a check sits relative to those calls is part of what it tests.
class SpriteLayers : public PetStage {
protected:
    // A hit area: a small sprite at a world point.
    HZSprite* hitAt(const Vec2& world, float size = 40.0f) {
        // One sprite serves the whole test: later calls resize and move it, so pointers returned
        // earlier refer to the same node and follow its new place.
        if (!_hit) {
            _hit = HZSprite::create();
            _hit->setContentSize(engine::Size(size, size));
            scene()->addChild(_hit.get(), 300);
        }
        _hit->setContentSize(engine::Size(size, size));
        _hit->setPosition(world);
        return _hit.get();
    }
    void soapAt(const Vec2& world) {
        HZTouchEvent event = eventAt(world);
        pet()->addSoap(&event);
    }
    engine::RefPtr<HZSprite> _hit;
};

// A point inside the soap outline (skeleton space (0, 300) is the middle of the body).
const Vec2 kBody = kPetPosition + Vec2(0, 300);

// The table is a running sequence: each count is the total after all earlier steps, so reordering
// rows changes the expected numbers. A gap of exactly 30 is accepted, 29 is not.
TEST_F(SpriteLayers, BubblesNeedThirtyPointsBetweenThemAndStayInsideTheOutline) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    struct Step {
        Vec2 at;
        size_t bubbles;
    } steps[] = {
        {kBody, 1},                           // the first touch places one
        {kBody, 1},                           // the same point again: none
        {kBody + Vec2(29, 0), 1},             // 29 away: none
        {kBody + Vec2(30, 0), 2},             // 30 away: one
        {kPetPosition + Vec2(0, 700), 2},     // above the outline, over the ears' height: none
        {kPetPosition + Vec2(-240, 300), 2},  // left of the outline: none
    };
    for (const Step& s : steps) {
        soapAt(s.at);
        EXPECT_EQ(p->getSoapBubbles().size(), s.bubbles) << s.at.x << "," << s.at.y;
    }
    // Six touches give two sounds, one for each bubble placed, so refused touches must stay
    // silent.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "P003:soap"), 2);
    harness().run(0.3);
    EXPECT_FLOAT_EQ(p->getSoapBubbles().front()->getScale(), 1.0f) << "bubbles grow in";
}

TEST_F(SpriteLayers, LatheringIsFullAtTwoHundredBubbles) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    int placed = 0;
    // The 31-point grid clears the 30-point minimum. It offers 13 columns (-200 to 172) by 19 rows
    // (40 to 598), 247 points, so up to 47 may fall outside the outline and 200 can still be
    // reached.
    for (float y = 40; y < 600 && placed < 200; y += 31) {
        for (float x = -200; x <= 200 && placed < 200; x += 31) {
            soapAt(kPetPosition + Vec2(x, y));
            placed = static_cast<int>(p->getSoapBubbles().size());
            if (placed == 199) {
                EXPECT_FALSE(p->isSoapFull());
            }
        }
    }
    ASSERT_EQ(placed, 200) << "the outline holds 200 bubbles 31 apart";
    EXPECT_TRUE(p->isSoapFull());
    EXPECT_EQ(p->getSoapCount(), 200);
}

TEST_F(SpriteLayers, TheNozzleRinsesOneBubblePerCallAndFinishesWithTwoLeft) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    // The bubbles land at x = -60, -20, 20 and 60 from the body point, 40 apart, so the spacing
    // rule refuses none of them.
    for (int i = 0; i < 4; ++i) soapAt(kBody + Vec2(i * 40.0f - 60.0f, 0));
    ASSERT_EQ(p->getSoapBubbles().size(), 4u);
    p->initClearTool(kToolNozzle);
    ASSERT_EQ(p->getWaterDrops().size(), 12u);
    harness().run(0.3);
    // One call over all four rinses one.
    HZSprite* all = hitAt(kBody, 300);
    p->ereaseSoap(all);
    p->fadeInWater();
    for (const auto& drop : p->getWaterDrops()) EXPECT_EQ(drop->getOpacity(), 255);
    harness().run(0.3);
    // The rinsed bubble is counted out only after the clock has run. The clear rule below is
    // different: it already holds right after the second rinse, with no time passed, because it
    // looks at unrinsed bubbles.
    EXPECT_EQ(p->getSoapBubbles().size(), 3u);
    EXPECT_FALSE(p->isSoapClear()) << "three unrinsed bubbles";
    p->ereaseSoap(all);
    EXPECT_TRUE(p->isSoapClear()) << "two unrinsed bubbles";
    harness().run(0.3);
    EXPECT_TRUE(p->getSoapBubbles().empty()) << "the last two fade away";
}

TEST_F(SpriteLayers, TheDryerBlowsAwayEveryDropItTouchesAtOnce) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    p->randWaterSprite();
    ASSERT_EQ(p->getWaterDrops().size(), 12u);
    p->getSprite()->update(0.0f);
    harness().step();
    EXPECT_FALSE(p->isEreaseWaterOver());
    // The 1000-point hit area reaches all twelve drops. They are gone within this one call, before
    // any time passes, and the single sound shows that it belongs to the call and not to each
    // drop.
    p->ereaseWater(hitAt(kPetPosition + Vec2(0, 350), 1000));
    EXPECT_TRUE(p->getWaterDrops().empty());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "P003:fly"), 1);
    EXPECT_TRUE(p->isEreaseWaterOver());
    EXPECT_TRUE(scene()->getChildByName("particles/step01.plist"));
}

TEST_F(SpriteLayers, HalfWipedDirtKeepsItsOpacityUntilTheBrushComesBack) {
    Pet* p = makePet(6);
    ASSERT_TRUE(p->getSprite());
    p->initDirty();
    ASSERT_EQ(p->getDirtSpots().size(), 12u);
    harness().step();
    HZSprite* spot = p->getDirtSpots().front().get();
    const Vec2 at = spot->getPositionWorld();
    HZSprite* brush = makeTool();
    HZSprite* hit = hitAt(at, 4);
    // The brush's effect lives on the hit area's parent.
    engine::RefPtr<HZSprite> keep(hit);
    // A node has one parent at a time, so the hit area must leave the scene before the brush can
    // take it. From here on it is placed with setPositionWorld, since its own position is now
    // relative to the brush.
    hit->removeFromParent();
    brush->addChild(hit);
    brush->setPosition(Vec2(0, 0));
    hit->setPositionWorld(at);
    p->ClearDirty(hit);
    EXPECT_TRUE(brush->getChildByName("particles/wipe02.plist"));
    harness().run(0.25);
    hit->setPositionWorld(Vec2(-500, -500));
    // Moving the hit area away does not stop the fade by itself; this second call, which finds the
    // spot untouched, does. About 128 left after 0.25 s fits a full fade of 0.5 s: 255 * (1 - 0.25
    // / 0.5) = 127.5.
    p->ClearDirty(hit);
    const int half = spot->getOpacity();
    EXPECT_NEAR(half, 128, 20);
    EXPECT_FALSE(brush->getChildByName("particles/wipe02.plist")->isVisible());
    harness().run(1.0);
    EXPECT_EQ(spot->getOpacity(), half) << "the fade halts";
    EXPECT_FALSE(p->isDirtyCleear());

    hit->setPositionWorld(at);
    p->ClearDirty(hit);
    // At the same rate the remaining 128 needs about 0.25 s, so the spot is still there after 0.2
    // s and gone after 0.3 s. The raw pointer spot must not be read once the list has dropped it.
    harness().run(0.2);
    EXPECT_LT(spot->getOpacity(), half) << "and resumes";
    harness().run(0.1);
    EXPECT_EQ(p->getDirtSpots().size(), 11u) << "a wiped spot leaves";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Common:correct02"), 1);

    // The brush is done once every spot is at 20 or below.
    for (const auto& s : p->getDirtSpots()) s->setOpacity(20);
    EXPECT_TRUE(p->isDirtyCleear());
    // One spot at 21 is enough to undo the result, which pins the limit at exactly 20.
    p->getDirtSpots().back()->setOpacity(21);
    EXPECT_FALSE(p->isDirtyCleear());
}

TEST_F(SpriteLayers, EarSpotsWobbleTwiceBeforeTheyAreSuckedUpAndTheHintShowsAtThreeOrFewer) {
    Pet* p = makePet(3);
    ASSERT_TRUE(p->getSprite());
    p->initPipe();
    ASSERT_EQ(p->getPipeSpots().size(), 14u);
    harness().step();
    HZSprite* hit = hitAt(Vec2(0, 0), 4);
    int round = 0;
    // Ten passes take 14 spots down to 4. The limit of 20 keeps the loop from running forever if a
    // spot is never removed.
    while (p->getPipeSpots().size() > 4 && round++ < 20) {
        hit->setPositionWorld(p->getPipeSpots().front()->getPositionWorld());
        p->clearPipe(hit);
        EXPECT_TRUE(p->getPipeSpots().front()->getActionByTag(Pet::kSuctionTag));
        harness().run(0.2);
        EXPECT_FALSE(p->isPipeClear()) << "still wobbling";
        harness().run(0.3);
    }
    ASSERT_EQ(p->getPipeSpots().size(), 4u);
    EXPECT_EQ(pipeArrowRequests, 0);
    p->showPipeArrow();
    EXPECT_FALSE(scene()->getChildByName("arrow_1")) << "four spots: no hint";

    // The fifth-to-last removal passed without a request; going from four spots to three must
    // raise exactly one.
    hit->setPositionWorld(p->getPipeSpots().front()->getPositionWorld());
    p->clearPipe(hit);
    harness().run(0.6);
    ASSERT_EQ(p->getPipeSpots().size(), 3u);
    EXPECT_EQ(pipeArrowRequests, 1);
    p->showPipeArrow();
    engine::Node* arrow = scene()->getChildByName("arrow_1");
    ASSERT_TRUE(arrow);
    const Vec2 first = p->getPipeSpots().front()->getPositionWorld();
    EXPECT_NEAR(arrow->getPositionX(), first.x, 0.5f);
    EXPECT_NEAR(arrow->getPositionY(), first.y, 0.5f);
    harness().run(2.0);
    EXPECT_FALSE(scene()->getChildByName("arrow_1")) << "the hint removes itself";

    // Leaving a spot stops its wobble: it stays.
    hit->setPositionWorld(p->getPipeSpots().front()->getPositionWorld());
    p->clearPipe(hit);
    harness().run(0.1);
    hit->setPositionWorld(Vec2(-900, -900));
    // The wobble is cancelled by this call with the hit area elsewhere. The full second that
    // follows is longer than the 0.6 s an undisturbed spot gets, so a wobble still running would
    // have removed it.
    p->clearPipe(hit);
    harness().run(1.0);
    EXPECT_EQ(p->getPipeSpots().size(), 3u);
    // The counter carries on from the first loop, where it stopped at 10, which leaves 30 tries
    // for the last three spots.
    while (!p->getPipeSpots().empty() && round++ < 40) {
        hit->setPositionWorld(p->getPipeSpots().front()->getPositionWorld());
        p->clearPipe(hit);
        harness().run(0.6);
    }
    EXPECT_TRUE(p->isPipeClear());
}

}  // namespace
}  // namespace pettest
