// How answers reach callers: the pending slot, the hand-over at the next frame, the memory
// warning and custom events that never reach the callback, and the framework timer.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsTimer.h"
#include "tests/framework/bridge/BridgeTestSupport.h"
#include "tests/support/Harness.h"

namespace {

using tamvo::test::LogCapture;
using tamvo::test::RecordingTransport;
using tamvo::test::ScopedTransport;

using Answers = std::vector<std::pair<int, std::string>>;

// Each test sends a request, which stores a callback in the bridge, then plays the platform's part
// by calling cppcallback(code, text, action) by hand. An answer waits until harness().step() runs
// a frame, so checks before and after the step tell what was merely queued from what was
// delivered.
class BridgeDeliveryTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        // Created here rather than as a plain member because the scope must open after the harness
        // is set up and close before the harness is torn down. The transport member outlives it,
        // so the bridge is never left with a dangling platform side.
        _installed = new ScopedTransport(&transport);
    }
    void TearDown() override {
        delete _installed;
        HarnessTest::TearDown();
    }
    // The returned callback keeps the bare pointer, so the Answers object must still exist at any
    // frame that could deliver to it.
    HZBridgeCallback recorder(Answers* into) {
        return [into](int code, const std::string& text) { into->emplace_back(code, text); };
    }

    RecordingTransport transport;

private:
    ScopedTransport* _installed = nullptr;
};

TEST_F(BridgeDeliveryTest, AnswerIsDeliveredAtTheNextFrameNotInsideCppcallback) {
    Answers answers;
    HZUtilsBridge::showMessageYesNo("T", "M", 5, recorder(&answers));
    // Action 3 is the code the yes/no request itself sends, and 5 is the tag it was given. The
    // callback receives the code and the text but not the action.
    HZUtilsBridge::cppcallback(5, "1", 3);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(HZUtilsTimer::getInstance()->isDeliveryPending());
    harness().step();
    EXPECT_EQ(answers, (Answers{{5, "1"}}));
    harness().step();
    EXPECT_EQ(answers.size(), 1u) << "an answer is delivered once";
}

TEST_F(BridgeDeliveryTest, TheCallbackStaysForLaterAnswers) {
    Answers answers;
    HZUtilsBridge::showARCamera(1, "/o.png", true, true, false, true, recorder(&answers), false, nullptr);
    HZUtilsBridge::cppcallback(1, "/photos/1.jpg", 30);
    harness().step();
    // Delivery does not empty the slot. One camera request can therefore bring several photos, and
    // the second answer needs no new request.
    EXPECT_TRUE(HZUtilsBridge::hasPendingCallback());
    HZUtilsBridge::cppcallback(1, "/photos/2.jpg", 30);
    harness().step();
    EXPECT_EQ(answers, (Answers{{1, "/photos/1.jpg"}, {1, "/photos/2.jpg"}}));
}

TEST_F(BridgeDeliveryTest, ANewerRequestReplacesTheCallback) {
    Answers first, second;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&first));
    HZUtilsBridge::showMessage3Button("T", "M", "A", "B", nullptr, 2, recorder(&second));
    // The code is handed on, not matched against the waiting request's tag: this answer carries
    // the first request's 1, yet it goes to the second callback, which was registered with tag 2.
    HZUtilsBridge::cppcallback(1, "1", 3);
    harness().step();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (Answers{{1, "1"}}));
}

// showMessage expects no answer, but it still goes through the callback request path and so
// replaces whatever was waiting with nothing. Both ways must leave the same state: no callback, no
// delivery pending, and a later answer dropped with a log line.
TEST_F(BridgeDeliveryTest, ShowMessageOrClearingEmptiesTheSlot) {
    for (bool byShowMessage : {true, false}) {
        SCOPED_TRACE(byShowMessage ? "showMessage" : "clearActionCallback");
        Answers answers;
        HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
        if (byShowMessage) {
            HZUtilsBridge::showMessage("Saved");
        } else {
            HZUtilsBridge::clearActionCallback();
        }
        EXPECT_FALSE(HZUtilsBridge::hasPendingCallback());
        // The capture sees only lines written while it lives, so it has to exist before the answer
        // arrives.
        LogCapture log("HZUtils");
        HZUtilsBridge::cppcallback(1, "1", 3);
        EXPECT_FALSE(HZUtilsTimer::getInstance()->isDeliveryPending());
        harness().step();
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(log.contains("cppcallback: no callback waiting, dropped the answer to action 3"));
    }
}

TEST_F(BridgeDeliveryTest, ClearingBeforeTheTickDropsTheWaitingAnswer) {
    Answers answers;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
    HZUtilsBridge::cppcallback(1, "1", 3);
    // The answer is already queued at this point. Delivery uses the slot as it stands at the
    // frame, so emptying it in between is enough to stop the call.
    HZUtilsBridge::clearActionCallback();
    harness().step();
    EXPECT_TRUE(answers.empty());
}

// There is room for one waiting answer. The second overwrites the first, so an answer that must
// not be lost needs a frame before the next one arrives.
TEST_F(BridgeDeliveryTest, TheLastOfTwoAnswersInOneFrameIsDeliveredOnce) {
    Answers answers;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
    HZUtilsBridge::cppcallback(1, "first", 3);
    HZUtilsBridge::cppcallback(1, "second", 3);
    harness().step();
    EXPECT_EQ(answers, (Answers{{1, "second"}}));
}

// The callback may send the next request (which replaces it) while it runs.
TEST_F(BridgeDeliveryTest, ACallbackMaySendTheNextRequest) {
    Answers followUp;
    std::string firstAnswer;
    // The request sent inside replaces the very callback that is running. The bridge has to keep
    // the running function alive until it returns, or the captures used on the next line would
    // already be destroyed.
    HZUtilsBridge::showMessageYesNo("M", 1, [&](int, const std::string& text) {
        HZUtilsBridge::showMessage3Button("T", "M", "A", "B", "C", 2, recorder(&followUp));
        firstAnswer = text;  // still reaches its captures after being replaced
    });
    HZUtilsBridge::cppcallback(1, "yes", 3);
    harness().step();
    EXPECT_EQ(firstAnswer, "yes");
    // The answer being delivered belongs to the old callback alone. The new one gets nothing until
    // its own answer arrives and a frame passes.
    EXPECT_TRUE(followUp.empty());
    HZUtilsBridge::cppcallback(2, "3", 27);
    harness().step();
    EXPECT_EQ(followUp, (Answers{{2, "3"}}));
    // Two requests went out. Answers come in through cppcallback and leave no entry in the
    // transport's record.
    EXPECT_EQ(transport.calls.size(), 2u);
}

TEST_F(BridgeDeliveryTest, MemoryWarningPurgesUnusedTexturesAndCallsNothing) {
    const uint8_t pixels[4 * 4 * 4] = {};
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    ASSERT_TRUE(image->initWithRawData(pixels, sizeof pixels, 4, 4, 4, false));
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // This reference is held outside the cache, which is what marks the texture as in use. The one
    // added under "unused" is held by nobody here, so the purge may take it.
    engine::RefPtr<engine::Texture2D> kept(cache->addImage(image.get(), "kept"));
    ASSERT_NE(cache->addImage(image.get(), "unused"), nullptr);
    ASSERT_TRUE(kept);

    Answers answers;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
    // The action is 3, the same as for an ordinary yes/no answer, so the action is not what sets a
    // memory warning apart.
    HZUtilsBridge::cppcallback(15, "low memory", 3);
    // Checked before any frame has run: the purge happens inside cppcallback itself, unlike the
    // delivery of an answer.
    EXPECT_EQ(cache->getTextureForKey("unused"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("kept"), kept.get());
    EXPECT_FALSE(HZUtilsTimer::getInstance()->isDeliveryPending());
    harness().step();
    EXPECT_TRUE(answers.empty());
    // The single call is the yes/no request above; the warning adds none.
    EXPECT_TRUE(transport.calls.size() == 1u) << "nothing is sent";
}

TEST_F(BridgeDeliveryTest, CustomEventActionPostsNameAndValue) {
    struct Case {
        const char* text;
        bool posted;
        const char* value;
    };
    // The text splits at the first comma into event name and value. "petChanged,a,b" gives the
    // value "a,b", and "petChanged," posts an empty value, while a text with no comma or with no
    // name before it posts nothing to this listener.
    const Case cases[] = {
        {"petChanged,3", true, "3"}, {"petChanged,a,b", true, "a,b"},  // the value is everything after the first comma
        {"petChanged,", true, ""},   {",3", false, ""},
        {"petChanged", false, ""},   {"", false, ""},
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> values;
    dispatcher->addCustomEventListener("petChanged", [&values](engine::EventCustom* event) {
        // The user data is a pointer to a std::string, so the listener must cast to exactly that
        // type. The text is copied because the test reads it after the dispatch.
        values.push_back(*static_cast<std::string*>(event->getUserData()));
    });
    Answers answers;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        values.clear();
        // Action 56 posts at once, inside the call, so the values can be checked without a frame.
        // The yes/no callback stays waiting and is not used.
        HZUtilsBridge::cppcallback(0, c.text, 56);
        if (c.posted) {
            EXPECT_EQ(values, std::vector<std::string>{c.value});
        } else {
            EXPECT_TRUE(values.empty());
        }
        EXPECT_FALSE(HZUtilsTimer::getInstance()->isDeliveryPending());
    }
    harness().step();
    EXPECT_TRUE(answers.empty());
}

TEST_F(BridgeDeliveryTest, AFeatureConsumesItsOwnAnswersAndAnswersQueries) {
    std::vector<int> seen;
    // A feature is a pair of functions. The first is offered incoming answers and returns true to
    // keep one from the waiting callback; the second fills in a text and returns true for the
    // query codes it knows. The first captures seen by reference, so it must not be called after
    // this test ends.
    int id = HZUtilsBridge::addFeature({[&seen](int, const std::string&, int action) {
                                            seen.push_back(action);
                                            return action == 90;
                                        },
                                        [](int code, std::string* out) {
                                            if (code != 7) return false;
                                            *out = "seven";
                                            return true;
                                        }});
    Answers answers;
    HZUtilsBridge::showMessageYesNo("M", 1, recorder(&answers));
    HZUtilsBridge::cppcallback(1, "theirs", 90);
    HZUtilsBridge::cppcallback(1, "ours", 3);
    harness().step();
    // The feature is offered both answers, including action 3, which it declines and which then
    // goes on to the callback.
    EXPECT_EQ(seen, (std::vector<int>{90, 3}));
    EXPECT_EQ(answers, (Answers{{1, "ours"}}));
    EXPECT_EQ(HZUtilsBridge::javaActionRetString(7), "seven");
    EXPECT_EQ(HZUtilsBridge::javaActionRetString(8), "");

    // With the feature gone, code 7 has no one to answer it and gives an empty text, and action 90
    // is an ordinary answer that reaches the callback.
    HZUtilsBridge::removeFeature(id);
    EXPECT_EQ(HZUtilsBridge::javaActionRetString(7), "");
    HZUtilsBridge::cppcallback(1, "now ours", 90);
    harness().step();
    EXPECT_EQ(answers.back(), std::make_pair(1, std::string("now ours")));
}

// --- the framework timer ---------------------------------------------------------------------

class UtilsTimerTest : public engine::test::HarnessTest {};

// The static delayExecute and the member execute draw from one counter, so consecutive calls get
// consecutive numbers. The key is what the scheduler knows the call by, together with the timer
// instance as its target.
TEST_F(UtilsTimerTest, EveryDelayedCallGetsTheNextKeyOnTheTimer) {
    HZUtilsTimer* timer = HZUtilsTimer::getInstance();
    EXPECT_EQ(HZUtilsTimer::getInstance(), timer);
    std::string first = HZUtilsTimer::delayExecute(1.0f, [](float) {});
    std::string second = timer->execute(1.0f, [](float) {});
    const std::string prefix = "_utilsTimer";
    // rfind with position 0 matches only at the start, so this is a starts-with test. It has to
    // hold before the number is cut out, because std::stoi throws on text without digits.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    ASSERT_EQ(second.rfind(prefix, 0), 0u) << second;
    EXPECT_EQ(std::stoi(second.substr(prefix.size())), std::stoi(first.substr(prefix.size())) + 1);
    engine::Scheduler* scheduler = harness().director()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled(first, timer));
    EXPECT_TRUE(scheduler->isScheduled(second, timer));
}

TEST_F(UtilsTimerTest, DelayedCallsAreIndependentAndRunInDelayOrder) {
    std::vector<std::string> order;
    HZUtilsTimer::delayExecute(0.3f, [&order](float) { order.push_back("a 0.3"); });
    HZUtilsTimer::delayExecute(0.3f, [&order](float) { order.push_back("b 0.3"); });
    HZUtilsTimer::delayExecute(0.1f, [&order](float) { order.push_back("c 0.1"); });
    HZUtilsTimer::delayExecute(0.0f, [&order](float) { order.push_back("d 0"); });
    // A delay of zero still waits for the next frame; it does not run inside delayExecute.
    harness().step();
    EXPECT_EQ(order, (std::vector<std::string>{"d 0"}));
    // One frame plus 0.25 s is past 0.1 but short of 0.3. The further 0.1 s below crosses 0.3,
    // where the two equal delays run in the order they were scheduled.
    harness().run(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"d 0", "c 0.1"}));
    harness().run(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"d 0", "c 0.1", "a 0.3", "b 0.3"}));
    harness().run(1.0);
    EXPECT_EQ(order.size(), 4u) << "each runs once";
}

TEST_F(UtilsTimerTest, NoCallbackSchedulesNothing) {
    LogCapture log("HZUtils");
    size_t before = harness().director()->getScheduler()->getTimerCount();
    // The empty key tells the caller that nothing was scheduled; the unchanged timer count
    // confirms it.
    EXPECT_EQ(HZUtilsTimer::delayExecute(0.5f, nullptr), "");
    EXPECT_EQ(harness().director()->getScheduler()->getTimerCount(), before);
    EXPECT_TRUE(log.contains("delayExecute: no callback, nothing scheduled"));
}

}  // namespace
