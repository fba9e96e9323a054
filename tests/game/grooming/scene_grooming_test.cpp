// Every pet groomed in the scene through its whole tool sequence by the scripted groomer's
// strokes (real touches): each tool finishes, in order, and the dressing bar comes in.
#include "GroomingTestSupport.h"

namespace grooming_test {
namespace {

using tamvo::desktop::GroomingAutoplay;

class SceneGrooming : public GroomingStage, public ::testing::WithParamInterface<int> {};

TEST_P(SceneGrooming, EveryToolFinishesInOrderAndDressingFollows) {
    const int petIndex = GetParam();
    P003Game* game = open(petIndex);
    ASSERT_TRUE(game && game->getPet() && game->getPet()->getSprite());
    const std::vector<int> ids = game->getToolIds();
    ASSERT_FALSE(ids.empty());
    std::vector<engine::RefPtr<HZSprite>> tools = game->getTools();

    HarnessFinger finger(harness());
    GroomingAutoplay groomer(&finger);
    groom(groomer, game);
    ASSERT_TRUE(groomer.isDone()) << "pet " << petIndex << " stopped at tool " << groomer.getStuckToolId();

    // Each tool in turn, finishing at the end of its last touch, with its work measured done.
    std::vector<int> finished;
    for (const GroomingAutoplay::ToolReport& report : groomer.getReports()) {
        EXPECT_EQ(report.toolId, ids[static_cast<size_t>(report.index)]);
        if (!report.finished) continue;
        finished.push_back(report.toolId);
        if (report.progress >= 0.0f) {
            EXPECT_GE(report.progress, Pet::kFinishedProgress)
                << "pet " << petIndex << " tool " << report.toolId << " (" << toolIdName(report.toolId) << ")";
        }
    }
    EXPECT_EQ(finished, ids);
    EXPECT_EQ(game->getDressState(), -1);

    // The last tool leaves, then the bar rises and slides to its first page.
    harness().run(2.0);
    for (const auto& tool : tools) EXPECT_FALSE(tool->getParent()) << toolIdName(game->getToolIds()[0]);
    EXPECT_FALSE(game->getChildByName(P003Game::kToolSkeletonName));
    ASSERT_TRUE(game->getBottomScroll());
    EXPECT_TRUE(game->getBottomScroll()->isVisible());
    EXPECT_FALSE(game->getBottomScroll()->isScrollPaused());
    EXPECT_FLOAT_EQ(game->getBottomScroll()->getPositionX(), game->getBottomScroll()->getFirstPagePosition().x);
}

INSTANTIATE_TEST_SUITE_P(Pets, SceneGrooming, ::testing::Values(1, 2, 3, 4, 5, 6));

}  // namespace
}  // namespace grooming_test
