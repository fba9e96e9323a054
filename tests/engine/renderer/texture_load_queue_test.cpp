// The order in which loader threads take background texture loads: oldest first, large files
// ahead of the small ones queued with them but never on every thread, plain request order
// with one thread.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/renderer/TextureLoadQueue.h"

namespace engine {
namespace {

// A script of queue steps: "+a" queues small a, "+A" large A, "t" a thread takes (its pick is
// recorded, "-" when it gets none), "fA" the thread decoding A finishes.
std::vector<std::string> run(unsigned threads, const std::vector<std::string>& steps) {
    TextureLoadQueue queue(threads);
    std::vector<TextureLoadRequest> decoding;
    std::vector<std::string> picks;
    uint64_t load = 0;
    for (const std::string& step : steps) {
        if (step[0] == '+') {
            const std::string name = step.substr(1);
            queue.push(TextureLoadRequest{name, AlphaMode::Premultiplied, ++load, std::isupper(name[0]) != 0});
        } else if (step == "t") {
            TextureLoadRequest request;
            const bool could = queue.canTake();
            const bool took = queue.take(&request);
            EXPECT_EQ(could, took);
            picks.push_back(took ? request.path : "-");
            if (took) decoding.push_back(request);
        } else if (step[0] == 'f') {
            for (auto it = decoding.begin(); it != decoding.end(); ++it) {
                if (it->path != step.substr(1)) continue;
                queue.finished(*it);
                decoding.erase(it);
                break;
            }
        }
    }
    EXPECT_EQ(queue.decoding(), decoding.size());
    return picks;
}

TEST(TextureLoadQueueTest, TakesInTheOrderThatKeepsSmallPicturesMoving) {
    struct Case {
        const char* name;
        unsigned threads;
        std::vector<std::string> steps;
        std::vector<std::string> picks;
    };
    const Case cases[] = {
        {"one thread: the order of the requests, large or small", 1,
         {"+a", "+B", "+c", "t", "fa", "t", "fB", "t"}, {"a", "B", "c"}},
        {"large ones first, on all threads but one", 4,
         {"+a", "+b", "+C", "+D", "+E", "+F", "t", "t", "t", "t", "t"}, {"C", "D", "E", "a", "b"}},
        {"the thread left for small ones gets nothing while only large ones wait", 4,
         {"+A", "+B", "+C", "+D", "t", "t", "t", "t"}, {"A", "B", "C", "-"}},
        {"a large one done lets the next large one go", 3,
         {"+A", "+B", "+C", "+d", "t", "t", "t", "fA", "t", "t"}, {"A", "B", "d", "C", "-"}},
        {"two threads: one large at a time, small ones flow beside it", 2,
         {"+A", "+B", "+c", "+d", "t", "t", "fc", "t", "fd", "t"}, {"A", "c", "d", "-"}},
        {"small ones oldest first", 3, {"+c", "+a", "+b", "t", "t", "t"}, {"c", "a", "b"}},
        {"nothing queued", 2, {"t"}, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.threads, c.steps), c.picks);
    }
}

TEST(TextureLoadQueueTest, CancelDropsQueuedRequestsOnlyAndFewerThreadsTightenTheLargeShare) {
    TextureLoadQueue queue(3);
    for (uint64_t load = 1; load <= 4; ++load)
        queue.push(TextureLoadRequest{"p" + std::to_string(load), AlphaMode::Premultiplied, load, load <= 3});
    TextureLoadRequest first;
    ASSERT_TRUE(queue.take(&first));
    EXPECT_EQ(first.load, 1u);
    // Load 1 is decoding: a cancel cannot take it back; loads 2 and 4 go.
    EXPECT_EQ(queue.cancel([](const TextureLoadRequest& r) { return r.load != 3; }), 2u);
    EXPECT_EQ(queue.queued(), 1u);
    EXPECT_EQ(queue.decoding(), 1u);
    // Two threads leave one large slot, which load 1 holds.
    queue.setThreadCount(2);
    EXPECT_FALSE(queue.canTake());
    queue.finished(first);
    TextureLoadRequest next;
    ASSERT_TRUE(queue.take(&next));
    EXPECT_EQ(next.load, 3u);
    queue.finished(next);
    EXPECT_TRUE(queue.idle());
    queue.setThreadCount(0);  // counts as one
    EXPECT_EQ(queue.threadCount(), 1u);
    EXPECT_EQ(queue.largeSlots(), 1u);
}

}  // namespace
}  // namespace engine
