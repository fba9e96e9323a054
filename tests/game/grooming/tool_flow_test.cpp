// The turn of tools: which tools a pet gets, how a tool comes in, goes back and leaves, the
// hint wiggle, and the way to dressing.
#include "app/loading/Loading.h"
#include "GroomingTestSupport.h"

namespace grooming_test {
namespace {

using tamvo::desktop::GroomingAutoplay;

class ToolFlow : public GroomingStage {};

TEST_F(ToolFlow, TheSceneIsMadeThroughTheRegistryForThePetItIsGiven) {
    struct Case {
        int* data;  // taken over by the scene
        int pet;
        bool logged;
    };
    // A valid number picks that pet, and no data at all falls back to pet 5 silently. A number
    // without a pet, 9 or 0 here, also ends at pet 5 but has to leave a log line. The integers
    // come from new because the scene takes them over, so the test must not delete them.
    for (const Case& c :
         {Case{new int(4), 4, false}, Case{nullptr, 5, false}, Case{new int(9), 5, true}, Case{new int(0), 5, true}}) {
        // Made before the scene, so that what is logged during its creation can be found
        // afterwards.
        game_test::LogLines log;
        engine::RefPtr<engine::Node> node(Loading::createNextSceneNode(P003Game::kGameNumber, c.data));
        auto* game = dynamic_cast<P003Game*>(node.get());
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getGameNumber(), 3);
        EXPECT_EQ(game->getGameName(), "P003Game");
        EXPECT_EQ(game->getPetIndex(), c.pet);
        EXPECT_EQ(game->getPet()->getPetIndex(), c.pet);
        EXPECT_EQ(log.contains("P003Game", "does not exist; pet 5 is groomed"), c.logged);
    }
}

TEST_F(ToolFlow, TheLineOfThePetDecidesAndOtherToolsLeaveTheLayout) {
    // Line n of the file belongs to pet n: pet 3 gets "2 4", which is the brush and then the
    // dryer, in the order written.
    sequenceFile("0\n1 6\n2 4\n5 7 9\n");
    P003Game* game = open(3);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getToolIds(), (std::vector<int>{kToolBrush, kToolDryer}));
    HZLayerJson* layout = game->getSceneJson();
    for (int id = 0; id < kToolCount; ++id) {
        const bool kept = id == kToolBrush || id == kToolDryer;
        HZSprite* sprite = layout->getSubSprite(toolIdName(id));
        // A removed tool may be missing from the layout or merely be without a parent; either
        // counts as gone.
        EXPECT_EQ(sprite != nullptr && sprite->getParent() != nullptr, kept) << toolIdName(id);
    }
    // The hit areas of the tools in play stay; those of removed tools are gone with them.
    EXPECT_TRUE(layout->getSubNode("brush_rect"));
    EXPECT_FALSE(layout->getSubNode("nozzle_rect"));
}

TEST_F(ToolFlow, IdsWithoutAToolOrASpriteAreLeftOutWithALogLine) {
    // A layout whose brush sprite is named otherwise.
    std::string layout = engine::FileUtils::getInstance()->getStringFromFile(P003Game::kLayoutFile);
    const std::string brush = "\"Name\": \"brush\",";
    // The text searched for must match the layout's spacing exactly. Stopping here keeps replace
    // from being called with npos, which would throw.
    ASSERT_NE(layout.find(brush), std::string::npos);
    layout.replace(layout.find(brush), brush.size(), "\"Name\": \"brushes\",");
    overlay(P003Game::kLayoutFile, layout);
    // Six ids, two tools left: 18, -1 and 99 are no tools, 2 is the brush whose sprite was renamed
    // above, and 4 and 6 remain in their order.
    sequenceFile("18 -1 2 4 99 6\n");
    game_test::LogLines log;
    P003Game* game = open(1);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getToolIds(), (std::vector<int>{kToolDryer, kToolNozzle}));
    EXPECT_EQ(game->getTools().size(), 2u);
    EXPECT_TRUE(log.contains("P003Game", "tool 18 does not exist"));
    EXPECT_TRUE(log.contains("P003Game", "tool -1 does not exist"));
    EXPECT_TRUE(log.contains("P003Game", "tool 99 does not exist"));
    EXPECT_TRUE(log.contains("P003Game", "no sprite \"brush\""));
    ASSERT_TRUE(waitForTool(game));
    EXPECT_EQ(game->getCurrentToolId(), kToolDryer);
}

TEST_F(ToolFlow, APetWithoutToolsGoesToDressingAtOnce) {
    struct Case {
        const char* file;
        int pet;
    };
    // An empty line, a line of blanks, a line the file does not have.
    for (const Case& c : {Case{"\n0 6\n", 1}, Case{"0\n  \t \n", 2}, Case{"0\n", 4}}) {
        sequenceFile(c.file);
        P003Game* game = open(c.pet);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->getToolIds().empty());
        // -1 stands in contrast to the 0 that a pet with tools still to come reports.
        EXPECT_EQ(game->getDressState(), -1) << c.file;
        EXPECT_FALSE(game->getCurrentToolSprite());
        harness().run(1.5);
        EXPECT_TRUE(game->getBottomScroll()->isVisible()) << c.file;
        EXPECT_FALSE(game->getBottomScroll()->isScrollPaused()) << c.file;
    }
}

TEST_F(ToolFlow, TheFirstToolCanBeTakenOnlyOnceItHasArrived) {
    sequenceFile("0 6 4\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game);
    HZSprite* ball = game->getCurrentToolSprite();
    ASSERT_TRUE(ball);
    EXPECT_EQ(game->getDressState(), 0);
    // Every tool waits below the screen, hidden and disabled.
    for (const auto& tool : game->getTools()) EXPECT_FALSE(tool->isEnabled());
    EXPECT_FALSE(game->getTools()[1]->isVisible());
    // The way in is caught at two moments: at 0.75 s the ball is visible but still disabled, and
    // by 1.05 s it has arrived and is enabled.
    harness().run(0.75);
    EXPECT_TRUE(ball->isVisible());
    EXPECT_FALSE(ball->isEnabled());
    // A touch on the way in is not taken.
    const Vec2 seen = ball->getPositionWorld();
    harness().touchBegan(0, seen);
    harness().touchEnded(0, seen);
    // A touch that is taken clears this string, as the next test shows, so "first" still being
    // there proves the touch was ignored.
    EXPECT_EQ(ball->getUserString(), "first");
    harness().run(0.3);
    EXPECT_TRUE(ball->isEnabled());
    EXPECT_EQ(ball->getPosition(), ball->getSavedPosition());
    EXPECT_FALSE(game->getTools()[1]->isEnabled());
}

TEST_F(ToolFlow, AToolLetGoOffThePetGoesBackAndIsEnabledOnArrival) {
    sequenceFile("0 6\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game && waitForTool(game));
    HZSprite* ball = game->getCurrentToolSprite();
    const Vec2 home = ball->getSavedPosition();
    const Vec2 from = toolAt(game);
    harness().touchBegan(0, from);
    EXPECT_EQ(ball->getUserString(), "");
    harness().step();
    harness().touchMoved(0, from + Vec2(-60, 0));
    harness().step();
    harness().touchEnded(0, from + Vec2(-60, 0));
    // The index has not moved on, so letting go away from the pet does not use the tool up.
    EXPECT_EQ(game->getCurrentTool(), 0);
    EXPECT_FALSE(ball->isEnabled());
    // At 0.25 s the ball is still on its way and cannot be taken; by 0.55 s it is exactly at its
    // saved position and enabled.
    harness().run(0.25);
    EXPECT_FALSE(ball->isEnabled());
    EXPECT_NE(ball->getPosition(), home);
    harness().run(0.3);
    EXPECT_TRUE(ball->isEnabled());
    EXPECT_EQ(ball->getPosition(), home);
}

TEST_F(ToolFlow, TheHintWiggleStartsThreeSecondsAfterATouchAndStopsAtTheNext) {
    sequenceFile("0 6\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game && waitForTool(game));
    HZSprite* ball = game->getCurrentToolSprite();
    const float scale = ball->getSavedScaleX();
    EXPECT_TRUE(game->isHintTimerRunning());
    harness().touchBegan(0, toolAt(game));
    EXPECT_FALSE(game->isHintTimerRunning());
    // Longer than the three seconds of the hint, so a timer still running under the finger would
    // show here.
    harness().run(4.0);
    EXPECT_FLOAT_EQ(ball->getScaleX(), scale);  // no wiggle while held (the bounce is over)
    harness().touchEnded(0, toolAt(game));
    EXPECT_TRUE(game->isHintTimerRunning());
    // Counted from the touch's end: nothing at 2.9 s, enlarged at 3.1 s, and at 4.1 s back to the
    // saved scale, since three wiggles of 0.3 s starting at 3 s are over by 3.9 s.
    harness().run(2.9);
    EXPECT_FLOAT_EQ(ball->getScaleX(), scale);
    harness().run(0.2);
    EXPECT_GT(ball->getScaleX(), scale);
    harness().run(1.0);
    EXPECT_FLOAT_EQ(ball->getScaleX(), scale);  // three wiggles of 0.3 s
    harness().touchBegan(0, toolAt(game));
    EXPECT_FALSE(game->isHintTimerRunning());
    harness().touchEnded(0, toolAt(game));
}

TEST_F(ToolFlow, TheNailClipperNeverFinishes) {
    sequenceFile("5 0\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game);
    // The groomer keeps working through this pointer, so the finger is declared first and outlives
    // it.
    HarnessFinger finger(harness());
    GroomingAutoplay groomer(&finger);
    groom(groomer, game);
    EXPECT_TRUE(groomer.isStuck());
    EXPECT_EQ(groomer.getStuckToolId(), kToolNailClipper);
    // One report for each touch: the groomer gives up only after its full allowance, and the ball,
    // second in the line, never gets its turn.
    EXPECT_EQ(static_cast<int>(groomer.getReports().size()), GroomingAutoplay::kMaxTouches);
    EXPECT_EQ(game->getCurrentToolId(), kToolNailClipper);
    EXPECT_EQ(game->getDressState(), 0);
}

TEST_F(ToolFlow, AFinishedToolDropsOutAndTheNextComesIn) {
    sequenceFile("0 6\n");
    P003Game* game = open(1);
    ASSERT_TRUE(game);
    HarnessFinger finger(harness());
    GroomingAutoplay groomer(&finger);
    // At most 3600 frames, a minute of virtual time, ending on the frame where the index changes
    // so that the waits below count from the exchange itself. The assertion after the loop tells
    // success from running out of frames.
    for (int i = 0; i < 60 * 60 && game->getCurrentTool() == 0; ++i) {
        groomer.step(game);
        harness().step();
    }
    ASSERT_EQ(game->getCurrentTool(), 1);
    // The ball is still read after it has left its parent, so this raw pointer relies on the tool
    // list continuing to hold it.
    HZSprite* ball = game->getTools()[0].get();
    HZSprite* nozzle = game->getTools()[1].get();
    // During the exchange neither tool can be taken: the old one is disabled at once, the new one
    // not enabled until it arrives.
    EXPECT_FALSE(ball->isEnabled());
    EXPECT_FALSE(nozzle->isEnabled());
    // The nozzle's drops are on the pet, still dry.
    EXPECT_EQ(game->getPet()->getWaterDrops().size(), 12u);
    // The ball is out of the layout after 0.55 s; the nozzle has until 1.05 s to arrive, the same
    // time the first tool is given.
    harness().run(0.55);
    EXPECT_FALSE(ball->getParent());
    EXPECT_FALSE(game->getSceneJson()->getSubSprite("ball"));
    harness().run(0.5);
    EXPECT_TRUE(nozzle->isEnabled());
    EXPECT_EQ(nozzle->getPosition(), nozzle->getSavedPosition());
}

}  // namespace
}  // namespace grooming_test
