// What the bridge sends: the platform method, the action code, the tag and the exact argument
// text of every request, and how text answers are read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/platform/HZUtilsBridge.h"
#include "tests/framework/bridge/BridgeTestSupport.h"
#include "tests/support/Harness.h"

namespace {

using tamvo::test::LogCapture;
using tamvo::test::RecordingTransport;
using tamvo::test::ScopedTransport;

// For requests that take a callback when a test looks only at what is sent. No answer is fed back
// in these tests.
void ignoreAnswer(int, const std::string&) {}

// One row of the request table: a call to make, and the single record it must leave in the
// transport. The call is wrapped in a function because it may run only after that row's transport
// has been installed.
struct RequestCase {
    const char* name;
    std::function<void()> send;
    const char* method;
    int action;
    // Only callback requests carry a tag. The recording transport stores 0 for the other two
    // kinds, so their rows expect 0.
    int tag;
    const char* text;
};

// The default harness maps design points 1:1 to pixels, so rectangles pass unchanged.
class BridgeRequestTest : public engine::test::HarnessTest {};

TEST_F(BridgeRequestTest, EveryRequestSendsItsCodeAndArgumentText) {
    // Fields are joined with a bar or a comma depending on the request, and the platform side
    // splits them by position, so a null text becomes an empty field instead of being left out:
    // sendEMail with only an address gives "to@x|||". Booleans are written as 1 or 0 and
    // fractional numbers with six decimals, so 1.5 becomes 1.500000. showMessage uses tag -1. The
    // three-button request is the exception on empty fields: it leaves out missing trailing
    // buttons, so A, B and "" end at B.
    const RequestCase cases[] = {
        {"openURL", [] { HZUtilsBridge::openURL("http://a.example/b?c=d"); }, "void", 1, 0, "http://a.example/b?c=d"},
        {"sendEMail", [] { HZUtilsBridge::sendEMail("to@x", "Sub", "Body", "/p/a.png"); }, "void", 2, 0,
         "to@x|Sub|Body|/p/a.png"},
        {"sendEMail missing texts", [] { HZUtilsBridge::sendEMail("to@x", nullptr, "", nullptr); }, "void", 2, 0,
         "to@x|||"},
        {"facebookUploadPhoto", [] { HZUtilsBridge::facebookUploadPhoto("/p.png", "msg", "fb"); }, "void", 8, 0,
         "fb|/p.png|msg"},
        {"sharePhoto", [] { HZUtilsBridge::sharePhoto("/p.png", "", "id"); }, "void", 8, 0, "id|/p.png|"},
        {"first scene shown", [] { HZUtilsBridge::notifyFirstSceneShown(); }, "void", 14, 0, ""},
        {"key to platform", [] { HZUtilsBridge::sendKeyToPlatform(); }, "void", 16, 0, ""},
        {"register album file", [] { HZUtilsBridge::registerAlbumFile("/pics/a.jpg"); }, "void", 17, 0, "/pics/a.jpg"},
        {"showMoreGameButton", [] { HZUtilsBridge::showMoreGameButton(-1, -1, 74, 74, "app", "link", 0, 49); }, "void",
         19, 0, "-1,-1,74,74,1,app,link"},
        {"showMoreGameButton placed", [] { HZUtilsBridge::showMoreGameButton(10, 20, 30, 40, nullptr, "l", 2, 'x'); },
         "void", 19, 0, "10,20,30,40,x,,l"},
        {"hideMoreGameButton", [] { HZUtilsBridge::hideMoreGameButton(); }, "void", 20, 0, ""},
        {"updateMoreGameData", [] { HZUtilsBridge::updateMoreGameData("", true, "123"); }, "void", 21, 0, ",1,123"},
        {"checkRatingOnStartup", [] { HZUtilsBridge::checkRatingOnStartup(nullptr, "Rate us", "url", false); }, "void",
         22, 0, ",Rate us,url,0"},
        {"promptForRating", [] { HZUtilsBridge::promptForRating("T", "M", "L", true); }, "void", 23, 0, "T,M,L,1"},
        {"setMoreGameFolder", [] { HZUtilsBridge::setMoreGameFolder("/x/"); }, "void", 24, 0, "/x/"},
        {"showMoreGameDialog", [] { HZUtilsBridge::showMoreGameDialog("a", "b"); }, "void", 25, 0, "a,b"},
        {"showAwardDialog", [] { HZUtilsBridge::showAwardDialog("a", "b"); }, "void", 29, 0, "a|b"},
        {"umengEvent",
         [] {
             // The event name comes first and the values follow, each after a comma. With an empty
             // list the text ends at the name, with no trailing comma.
             HZUtilsBridge::umengEvent("ev", {"1", "two"});
         },
         "void", 43, 0, "ev,1,two"},
        {"umengEvent no values", [] { HZUtilsBridge::umengEvent("ev", {}); }, "void", 43, 0, "ev"},
        {"umengEvent0", [] { HZUtilsBridge::umengEvent0("ev"); }, "void", 43, 0, "ev"},
        {"umengEvent1", [] { HZUtilsBridge::umengEvent1("ev", "v"); }, "void", 43, 0, "ev,v"},
        {"talkingStopRecord", [] { HZUtilsBridge::talkingStopRecord(); }, "void", 46, 0, ""},
        {"talkingStopPlaying", [] { HZUtilsBridge::talkingStopPlaying(true); }, "void", 48, 0, "1"},
        {"clearAllLocalNotifications", [] { HZUtilsBridge::clearAllLocalNotifications(); }, "void", 49, 0, ""},
        {"addLocalNotification", [] { HZUtilsBridge::addLocalNotification("Come back", 86400, true, "x"); }, "void", 50,
         0, "Come back|86400.000000|1|x"},
        {"addLocalNotification fraction", [] { HZUtilsBridge::addLocalNotification("m", 1.5, false, nullptr); }, "void",
         50, 0, "m|1.500000|0|"},
        {"showForParentDialog", [] { HZUtilsBridge::showForParentDialog("a", "b"); }, "void", 63, 0, "a|b"},

        {"showMessageYesNo", [] { HZUtilsBridge::showMessageYesNo("Msg", 5, ignoreAnswer); }, "callback", 3, 5, "Msg"},
        {"showMessageYesNo titled", [] { HZUtilsBridge::showMessageYesNo("T", "M", 6, ignoreAnswer); }, "callback", 3,
         6, "T|M"},
        {"showMessageYesNo no title", [] { HZUtilsBridge::showMessageYesNo(nullptr, "M", 6, ignoreAnswer); },
         "callback", 3, 6, "|M"},
        {"showMessage", [] { HZUtilsBridge::showMessage("M"); }, "callback", 7, -1, "M"},
        {"showMessage titled", [] { HZUtilsBridge::showMessage("T", "M"); }, "callback", 7, -1, "T|M"},
        {"showMessage3Button text", [] { HZUtilsBridge::showMessage3Button("raw|text", 9, ignoreAnswer); }, "callback",
         27, 9, "raw|text"},
        {"showMessage3Button one",
         [] { HZUtilsBridge::showMessage3Button("T", "M", "A", nullptr, nullptr, 1, ignoreAnswer); }, "callback", 27, 1,
         "T|M|A"},
        {"showMessage3Button two", [] { HZUtilsBridge::showMessage3Button("T", "M", "A", "B", "", 2, ignoreAnswer); },
         "callback", 27, 2, "T|M|A|B"},
        {"showMessage3Button three",
         [] { HZUtilsBridge::showMessage3Button("T", "M", "A", "B", "C", 3, ignoreAnswer); }, "callback", 27, 3,
         "T|M|A|B|C"},
        {"showARCamera",
         [] { HZUtilsBridge::showARCamera(1, "/o.png", true, true, false, true, ignoreAnswer, false, nullptr); },
         "callback", 30, 1, "/o.png|1|1|0|1|0|"},
        {"selectPhotoFromDeviceAlbum", [] { HZUtilsBridge::selectPhotoFromDeviceAlbum(2, ignoreAnswer, true); },
         "callback", 30, 2, "|0|0|0|0|0|OPEN_ALBUM,1"},
        {"selectPhotoFromDeviceCamera", [] { HZUtilsBridge::selectPhotoFromDeviceCamera(3, ignoreAnswer, false); },
         "callback", 30, 3, "|0|0|0|0|0|OPEN_CAMERA,0"},
        {"talkingStartRecord", [] { HZUtilsBridge::talkingStartRecord(1.5f, 2, 0.25f, true, 3, 4, ignoreAnswer); },
         "callback", 45, 4, "1.500000,2.000000,0.250000,1,3.000000"},
        {"talkingStartRecord off", [] { HZUtilsBridge::talkingStartRecord(0, -1, 0, false, 0, 4, ignoreAnswer); },
         "callback", 45, 4, "0.000000,-1.000000,0.000000,0,0.000000"},
        {"talkingStartPlayLast", [] { HZUtilsBridge::talkingStartPlayLast(0.5f, 8, ignoreAnswer); }, "callback", 47, 8,
         "0.500000"},

        {"album folder", [] { HZUtilsBridge::getAlbumFolderPath("Furbelow"); }, "string", 5, 0, "Furbelow"},
        {"feedback details", [] { HZUtilsBridge::getFeedbackDetails(); }, "string", 18, 0, ""},
        {"folder files", [] { HZUtilsBridge::listPlatformFolderFiles("sound", ".mp3"); }, "string", 28, 0,
         "sound|.mp3"},
        {"backPressed", [] { HZUtilsBridge::backPressed(); }, "string", 32, 0, ""},
        {"getDeviceType", [] { HZUtilsBridge::getDeviceType(); }, "string", 33, 0, ""},
        {"getTemporaryFolderPath", [] { HZUtilsBridge::getTemporaryFolderPath(); }, "string", 40, 0, ""},
        {"isNetworkAvailable", [] { HZUtilsBridge::isNetworkAvailable(); }, "string", 64, 0, ""},
        {"callaction_retstr missing text", [] { HZUtilsBridge::callaction_retstr(77, nullptr); }, "string", 77, 0, ""},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTransport transport;
        // Declared after the transport so that it is destroyed first and uninstalls it while it
        // still exists. Its reset also clears state left by the previous row, such as a waiting
        // callback.
        ScopedTransport installed(&transport);
        c.send();
        // Stops the test here if nothing was recorded, because the lines below read calls[0]. It
        // also catches a request that is sent twice.
        ASSERT_EQ(transport.calls.size(), 1u);
        EXPECT_EQ(transport.calls[0].method, c.method);
        EXPECT_EQ(transport.calls[0].action, c.action);
        EXPECT_EQ(transport.calls[0].tag, c.tag);
        EXPECT_EQ(transport.calls[0].text, c.text);
    }
}

// A frame wider than the design: the design height is scaled past the frame and centred, so
// the viewport starts below the frame (y origin −205.87 at scale 1000/768).
class MoreGameButtonTest : public engine::test::HarnessTest {
protected:
    // The frame is 1000 pixels wide for a design width of 768, so one design point is about 1.302
    // pixels. With a scale other than 1 and a vertical offset other than 0, a conversion that
    // forgot either would show.
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 1000;
        o.frameHeight = 1363;
        return o;
    }
};

// At scale 1000/768, x 100 becomes 130.2 and the size 74 becomes 96.35, sent as 130 and 96. The
// height 200 becomes 260.42. Alignment 0 adds the origin once, 260.42 − 205.87 = 54.55; alignment
// 1 leaves it at 260.42; alignment 2 adds it twice, 260.42 − 411.74 = −151.32. Fractions are cut
// off, not rounded: 54.55 is sent as 54.
TEST_F(MoreGameButtonTest, RectangleIsConvertedToRuntimePixelsByAlignment) {
    struct Case {
        int x, y, alignment;
        const char* text;
    };
    // In the last row −1 is a marker and not a coordinate, so it must be neither scaled nor
    // shifted, while the width and height beside it are still converted.
    const Case cases[] = {
        {100, 200, 0, "130,54,96,96,1,a,b"},    // design position: the offset once
        {100, 200, 1, "130,260,96,96,1,a,b"},   // low edge: no offset
        {100, 200, 2, "130,-151,96,96,1,a,b"},  // high edge: the offset twice
        {-1, -1, 0, "-1,-1,96,96,1,a,b"},       // unset corners pass unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingTransport transport;
        ScopedTransport installed(&transport);
        // The last argument is a character and is written as it stands, which is the 1 in the
        // fifth field of each expected text.
        HZUtilsBridge::showMoreGameButton(c.x, c.y, 74, 74, "a", "b", c.alignment, '1');
        ASSERT_EQ(transport.calls.size(), 1u);
        EXPECT_EQ(transport.calls[0].text, c.text);
    }
}

// Only the first character counts, and nothing is trimmed: "10" is taken as consumed, while "01"
// and " 1" are not. An empty answer, as from a platform side that does not know the request, means
// not consumed.
TEST(BridgeAnswers, BackPressedOnlyWhenTheAnswerStartsWithOne) {
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"1", true}, {"10", true}, {"0", false}, {"01", false}, {" 1", false},
    };
    for (const auto& [answer, consumed] : cases) {
        SCOPED_TRACE(answer);
        RecordingTransport transport;
        ScopedTransport installed(&transport);
        // The table is keyed by action code; 32 is the code that backPressed sends.
        transport.answers[32] = answer;
        EXPECT_EQ(HZUtilsBridge::backPressed(), consumed);
    }
}

// The whole answer must equal "Y". Unlike backPressed, a longer text that merely begins with the
// right letter, such as "YES" or "Y ", counts as no network.
TEST(BridgeAnswers, NetworkIsAvailableOnlyForY) {
    const std::pair<const char*, bool> cases[] = {
        {"Y", true}, {"y", false}, {"", false}, {"YES", false}, {"Y ", false}, {"N", false},
    };
    for (const auto& [answer, available] : cases) {
        SCOPED_TRACE(answer);
        RecordingTransport transport;
        ScopedTransport installed(&transport);
        transport.answers[64] = answer;
        EXPECT_EQ(HZUtilsBridge::isNetworkAvailable(), available);
    }
}

// The answer is split at bars and empty pieces are skipped, so "a||b|" gives two names. A last
// name without a closing bar is still kept: "a|c" gives a and c.
TEST(BridgeAnswers, FolderFilesAreTheNamesBeforeEachBar) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a.mp3|b.mp3|", {"a.mp3", "b.mp3"}}, {"", {}}, {"a|", {"a"}}, {"a||b|", {"a", "b"}}, {"a|c", {"a", "c"}},
    };
    for (const auto& [answer, names] : cases) {
        SCOPED_TRACE(answer);
        RecordingTransport transport;
        ScopedTransport installed(&transport);
        transport.answers[28] = answer;
        EXPECT_EQ(HZUtilsBridge::listPlatformFolderFiles("f", ".mp3"), names);
    }
}

TEST(BridgeAnswers, DeviceTypeIsAskedOnlyTheFirstTime) {
    RecordingTransport transport;
    ScopedTransport installed(&transport);
    transport.answers[33] = "Android-Tablet";
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Android-Tablet");
    // The platform's answer changes here, but the bridge returns the one it kept, and the call
    // count stays at 1. The kept text lasts until the bridge is reset, which ScopedTransport does
    // on entry and exit, so tests do not see each other's device type.
    transport.answers[33] = "Changed";
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Android-Tablet");
    EXPECT_EQ(transport.calls.size(), 1u);
}

TEST(BridgeAnswers, AnEmptyDeviceTypeIsAskedAgain) {
    RecordingTransport transport;
    ScopedTransport installed(&transport);
    // An empty text is not kept as the device type. A call made before the platform can answer
    // therefore does not fix the type as empty, and the next call asks again.
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "");
    transport.answers[33] = "Desktop";
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Desktop");
    EXPECT_EQ(transport.calls.size(), 2u);
}

TEST(BridgeAnswers, WithoutAPlatformSideRequestsAreDroppedAndTextsEmpty) {
    // A null transport stands for a process where no platform side was installed. Requests must
    // then be dropped with a log line and text queries must return empty, without a crash.
    ScopedTransport none(nullptr);
    LogCapture log("HZUtils");
    HZUtilsBridge::openURL("http://x");
    HZUtilsBridge::showMessage3Button("T", "M", "A", "B", "C", 1, ignoreAnswer);
    EXPECT_EQ(HZUtilsBridge::getTemporaryFolderPath(), "");
    // Follows from the empty text: it is not "Y", so the network counts as unavailable.
    EXPECT_FALSE(HZUtilsBridge::isNetworkAvailable());
    // The three-button request stored its callback even though the request itself was dropped. No
    // answer will come for it, so the slot stays taken until another request or a clear.
    EXPECT_TRUE(HZUtilsBridge::hasPendingCallback());
    EXPECT_TRUE(log.contains("callaction_void: no platform side, dropped action 1"));
    EXPECT_TRUE(log.contains("callaction_void_callback: no platform side, dropped action 27"));
    EXPECT_TRUE(log.contains("callaction_retstr: no platform side"));
}

}  // namespace
