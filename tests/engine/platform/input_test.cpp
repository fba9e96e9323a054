/*
 * Feeds touch, mouse, key and window events through the harness and checks what the engine's
 * listeners receive. The fixture registers one touch and one keyboard listener, which append to
 * two lists in order of arrival; the tests then compare those lists. Positions go in as frame
 * pixels or design points and are expected back in design points. The tests also cover how
 * platform finger ids map to engine ids, and what happens to fingers that are down when the app
 * loses focus.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/EventTouch.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Director.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

// Holds copies of the values at the time of the event, so later changes to the same touch do not
// alter earlier records.
struct TouchRecord {
    EventTouch::EventCode code;
    int id;
    Vec2 location;
    Vec2 previous;
    Vec2 inView;
};

// A phone screen slightly narrower than the design: the touch maths sees a real scale
// (1920 / 1363) and a horizontal offset (the design overflows by 1.85 px).
class InputTest : public test::HarnessTest {
protected:
    test::HarnessOptions options() const override {
        test::HarnessOptions o;
        o.frameWidth = 1080;
        o.frameHeight = 1920;
        return o;
    }
    void SetUp() override {
        // Comes first because the listeners below are registered through harness().
        test::HarnessTest::SetUp();
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one handler per event code, so all four share the same body. A handler gets all
        // the touches of an event at once, and each becomes its own record.
        auto record = [this](EventTouch::EventCode code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                for (Touch* t : touches) {
                    records.push_back(
                        {code, t->getId(), t->getLocation(), t->getPreviousLocation(), t->getLocationInView()});
                }
            };
        };
        listener->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        harness().director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

        auto* keysListener = EventListenerKeyboard::create();
        keysListener->onKeyPressed = [this](KeyCode code, Event*) { keys.push_back({code, true}); };
        keysListener->onKeyReleased = [this](KeyCode code, Event*) { keys.push_back({code, false}); };
        // Touches and keys go to separate lists, so a test that mixes them, such as the Ctrl one,
        // can count touches alone.
        harness().director()->getEventDispatcher()->addEventListenerWithFixedPriority(keysListener, 2);
    }

    std::vector<TouchRecord> records;
    std::vector<std::pair<KeyCode, bool>> keys;
};

void expectNear(const Vec2& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 2e-3f);
    EXPECT_NEAR(actual.y, y, 2e-3f);
}

TEST_F(InputTest, FingerEventsArriveInDesignPoints) {
    test::Harness& h = harness();
    h.touchBeganPixels(0, 540, 960);  // the middle of the screen is the middle of the design
    h.touchMovedPixels(0, 0, 0);      // the top-left pixel is the visible area's top-left corner
    // The bottom-right corner: x is 0.65625 + 1080 / 1.40866 = 767.34375, and y is 0 because
    // design y grows upwards.
    h.touchEndedPixels(0, 1080, 1920);
    ASSERT_EQ(records.size(), 3u);

    EXPECT_EQ(records[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(records[0].id, 0);
    expectNear(records[0].location, 384.0f, 681.5f);
    // The in-view location stays in frame pixels, without scale or offset.
    expectNear(records[0].inView, 540.0f, 960.0f);

    EXPECT_EQ(records[1].code, EventTouch::EventCode::MOVED);
    expectNear(records[1].location, 0.65625f, 1363.0f);
    // The previous location is that of the event before, here the start of the touch, also in
    // design points.
    expectNear(records[1].previous, 384.0f, 681.5f);

    EXPECT_EQ(records[2].code, EventTouch::EventCode::ENDED);
    expectNear(records[2].location, 767.34375f, 0.0f);
    EXPECT_EQ(h.view()->getActiveTouchCount(), 0);
}

// A finger's id is freed when it ends or is cancelled, and the next finger takes the lowest free
// one. Platform finger 5 therefore becomes id 0 while finger 1 still holds id 1.
TEST_F(InputTest, FingersGetTheLowestFreeIdAndKeepIt) {
    test::Harness& h = harness();
    h.touchBegan(0, Vec2(100, 100));
    h.touchBegan(1, Vec2(200, 200));
    h.touchMoved(1, Vec2(210, 220));
    h.touchEnded(0, Vec2(100, 100));
    h.touchBegan(5, Vec2(300, 300));  // reuses the freed id 0
    h.touchCancelled(1, Vec2(215, 225));
    h.touchMoved(9, Vec2(1, 1));  // never went down: ignored

    struct Expected {
        EventTouch::EventCode code;
        int id;
        float x, y;
    } expected[] = {
        {EventTouch::EventCode::BEGAN, 0, 100, 100}, {EventTouch::EventCode::BEGAN, 1, 200, 200},
        {EventTouch::EventCode::MOVED, 1, 210, 220}, {EventTouch::EventCode::ENDED, 0, 100, 100},
        {EventTouch::EventCode::BEGAN, 0, 300, 300}, {EventTouch::EventCode::CANCELLED, 1, 215, 225},
    };
    // Must be an ASSERT, since the loop indexes expected by the number of records. Seven calls
    // give six records because the unknown finger 9 adds none.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].code, expected[i].code);
        EXPECT_EQ(records[i].id, expected[i].id);
        expectNear(records[i].location, expected[i].x, expected[i].y);
    }
    // Only platform finger 5 is still down.
    EXPECT_EQ(h.view()->getActiveTouchCount(), 1);
}

TEST_F(InputTest, SeveralTouchesInOneEventThroughTheViewHandlers) {
    test::Harness& h = harness();
    h.touchesBegan({11, 22}, {Vec2(10, 20), Vec2(30, 40)});
    // The order is swapped to show that touches are matched by platform id and not by position in
    // the list. Records follow the order within the event, so finger 22 comes first here.
    h.touchesMoved({22, 11}, {Vec2(31, 41), Vec2(11, 21)});
    h.touchesEnded({11, 22}, {Vec2(12, 22), Vec2(32, 42)});
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[1].id, 1);
    EXPECT_EQ(records[2].id, 1);  // platform id 22 kept engine id 1
    expectNear(records[2].location, 31, 41);
    EXPECT_EQ(records[3].id, 0);
    expectNear(records[5].location, 32, 42);
}

TEST_F(InputTest, MouseIsTouchZeroAndCtrlAddsAMirroredSecondFinger) {
    test::Harness& h = harness();
    h.mouseDown(Vec2(100, 1000));
    h.keyDown(SDLK_LCTRL);  // the second finger goes down mirrored through the centre
    // One mouse move moves both fingers and gives two records, the real one first.
    h.mouseMove(Vec2(150, 1050));
    h.keyUp(SDLK_LCTRL);  // and lifts
    h.mouseUp(Vec2(150, 1050));

    ASSERT_EQ(records.size(), 6u);
    // Mirrored through the frame centre = mirrored through the design centre (384, 681.5).
    EXPECT_EQ(records[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(records[0].id, 0);
    EXPECT_NEAR(records[0].location.x, 100, 0.5f);  // mouse positions are whole pixels
    EXPECT_EQ(records[1].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(records[1].id, 1);
    // The mirror of (100, 1000) is (768 - 100, 1363 - 1000) = (668, 363); after the move, (150,
    // 1050) gives (618, 313).
    EXPECT_NEAR(records[1].location.x, 668, 0.5f);
    EXPECT_NEAR(records[1].location.y, 363, 0.5f);
    EXPECT_EQ(records[2].code, EventTouch::EventCode::MOVED);
    EXPECT_EQ(records[3].code, EventTouch::EventCode::MOVED);
    EXPECT_EQ(records[3].id, 1);
    EXPECT_NEAR(records[3].location.x, 618, 0.5f);
    EXPECT_NEAR(records[3].location.y, 313, 0.5f);
    // Releasing Ctrl lifts only the second finger; the first stays down until the button is
    // released.
    EXPECT_EQ(records[4].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(records[4].id, 1);
    EXPECT_EQ(records[5].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(records[5].id, 0);

    // Holding Ctrl before the button goes down starts both fingers in one event.
    records.clear();
    h.keyDown(SDLK_RCTRL);
    // The centre is its own mirror image, so both fingers start at the same place and only their
    // ids tell them apart.
    h.mouseDown(Vec2(384, 681.5f));
    h.mouseUp(Vec2(384, 681.5f));
    // The button release has already ended both fingers, so letting go of Ctrl adds no fifth
    // record.
    h.keyUp(SDLK_RCTRL);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[1].id, 1);
    EXPECT_EQ(records[1].code, EventTouch::EventCode::BEGAN);
}

TEST_F(InputTest, KeysMapToBackAndMenu) {
    // Several platform keys may lead to one engine code: Escape and the Android back key both
    // arrive as Back, F1 and the menu key as Menu.
    struct Case {
        SDL_Keycode sdl;
        KeyCode code;
    } cases[] = {
        {SDLK_ESCAPE, KeyCode::Back}, {SDLK_AC_BACK, KeyCode::Back}, {SDLK_F1, KeyCode::Menu},
        {SDLK_MENU, KeyCode::Menu},   {SDLK_a, KeyCode::A},          {SDLK_RETURN, KeyCode::Enter},
        {SDLK_7, KeyCode::Num7},      {SDLK_F12, KeyCode::F12},
    };
    for (const auto& c : cases) {
        keys.clear();
        harness().pressKey(c.sdl);
        // One press gives two entries, down and then up. An ASSERT guards the two index accesses
        // below.
        ASSERT_EQ(keys.size(), 2u) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(keys[0], std::make_pair(c.code, true)) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(keys[1], std::make_pair(c.code, false)) << SDL_GetKeyName(c.sdl);
    }
    keys.clear();
    harness().pressKey(SDLK_CAPSLOCK);  // unknown to the engine: nothing
    EXPECT_TRUE(keys.empty());
}

// Records the order of the lifecycle calls, so a repeated or swapped call shows up as a different
// list.
class LifecycleApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

TEST_F(InputTest, FocusLossSendsTheAppToTheBackgroundOnceAndCancelsTouches) {
    // Creating the app is enough for it to get the callbacks; it is not handed to the harness.
    LifecycleApp app;
    test::Harness& h = harness();
    h.touchBegan(0, Vec2(50, 60));
    h.focusLost();
    // Already in the background through the loss of focus, so minimizing must not report it again.
    // The second focusGained is likewise without effect.
    h.minimize();
    h.focusGained();
    h.focusGained();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    ASSERT_EQ(records.size(), 2u);
    // The finger that was down is cancelled rather than ended, and its id is free again, so the
    // active count drops to 0.
    EXPECT_EQ(records[1].code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(h.view()->getActiveTouchCount(), 0);

    h.touchEnded(0, Vec2(50, 60));  // the finger's late lift is not news any more
    EXPECT_EQ(records.size(), 2u);

    EXPECT_FALSE(h.view()->windowShouldClose());
    // Closing sets a flag that the view reports when asked; the view itself is still usable
    // afterwards.
    h.closeWindow();
    EXPECT_TRUE(h.view()->windowShouldClose());
}

}  // namespace
}  // namespace engine
