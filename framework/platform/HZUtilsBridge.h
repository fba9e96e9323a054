#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Request codes of the bridge contract with the platform side. "Answer" codes name what the
// platform sends back through cppcallback.
namespace HZBridgeCode {
inline constexpr int kOpenURL = 1;
inline constexpr int kSendEMail = 2;
inline constexpr int kShowMessageYesNo = 3;
inline constexpr int kAlbumFolder = 5;
inline constexpr int kShowMessage = 7;
inline constexpr int kSharePhoto = 8;
inline constexpr int kFirstSceneShown = 14;
inline constexpr int kMemoryWarning = 15;  // a cppcallback code, not a request
inline constexpr int kKeyPressed = 16;
inline constexpr int kRegisterAlbumFile = 17;
inline constexpr int kFeedbackDetails = 18;
inline constexpr int kShowMoreGameButton = 19;
inline constexpr int kHideMoreGameButton = 20;
inline constexpr int kUpdateMoreGameData = 21;
inline constexpr int kCheckRatingOnStartup = 22;
inline constexpr int kPromptForRating = 23;
inline constexpr int kSetMoreGameFolder = 24;
inline constexpr int kShowMoreGameDialog = 25;
inline constexpr int kShowMessage3Button = 27;
inline constexpr int kFolderFiles = 28;
inline constexpr int kShowAwardDialog = 29;
inline constexpr int kCamera = 30;
inline constexpr int kBackPressed = 32;
inline constexpr int kDeviceType = 33;
inline constexpr int kTemporaryFolder = 40;
inline constexpr int kAnalyticsEvent = 43;
inline constexpr int kStartRecord = 45;
inline constexpr int kStopRecord = 46;
inline constexpr int kStartPlayLast = 47;
inline constexpr int kStopPlaying = 48;
inline constexpr int kClearNotifications = 49;
inline constexpr int kAddNotification = 50;
inline constexpr int kCustomEvent = 56;  // a cppcallback action, not a request
inline constexpr int kForParentDialog = 63;
inline constexpr int kNetworkAvailable = 64;
}  // namespace HZBridgeCode

// A text argument of a bridge request: a native text, where nullptr stands for a missing text
// and counts as "", or a string. Only valid for the duration of the call it is passed to.
class HZBridgeText {
public:
    HZBridgeText(const char* text) : _text(text ? std::string_view(text) : std::string_view()) {}
    HZBridgeText(std::nullptr_t) {}
    HZBridgeText(const std::string& text) : _text(text) {}
    HZBridgeText(std::string_view text) : _text(text) {}

    std::string_view view() const { return _text; }
    std::string str() const { return std::string(_text); }
    bool empty() const { return _text.empty(); }

private:
    std::string_view _text;
};

// Receives the platform's answer to a callback request: the request's tag and the answer text.
using HZBridgeCallback = std::function<void(int code, const std::string& text)>;

// Another platform feature sharing the bridge. `consumeAnswer` sees every answer that reaches
// the hand-over step (code, text, action) and returns true when it was its own, so nothing
// is delivered; `answerQuery` answers the platform side's text queries (javaActionRetString)
// for its codes by writing the answer and returning true. Either may be empty.
struct HZBridgeFeature {
    std::function<bool(int code, const std::string& text, int action)> consumeAnswer;
    std::function<bool(int code, std::string* outAnswer)> answerQuery;
};

// The native bridge: every request to the platform side of the app is an action code and one
// text, sent through the installed HZBridgeTransport; answers come back as the result of a
// text request, or later through cppcallback to the one pending callback.
//
// Pending callback: one process-wide slot. Every request sent with a callback replaces it
// (also with an empty callback: showMessage empties it), so only the latest callback request
// hears its answer; clearActionCallback() empties it.
//
// Delivery: cppcallback stores the answer in the hand-over slot (an owned copy of the text;
// a newer answer replaces and frees an older one) and arms the HZUtilsTimer delivery tick,
// which calls the pending callback at the next frame, after the platform call has returned,
// and then frees the copy. The callback stays in its slot afterwards. An answer that finds no
// pending callback is dropped at once.
//
// Threads: everything here, cppcallback and javaActionRetString included, runs on the
// main-loop thread (the platform side must call in on it).
//
// Flags in argument texts are "1" or "0"; "|" and "," are literal separators; a missing text
// counts as "".
class HZUtilsBridge {
public:
    // --- sending -----------------------------------------------------------------------------
    static void callaction_void(int action, HZBridgeText text);
    // Moves `callback` into the pending slot first, then sends (action, tag, text).
    static void callaction_void_callback(int action, int tag, HZBridgeText text, HZBridgeCallback callback);
    // The platform's answer; "" without a platform side.
    static std::string callaction_retstr(int action, HZBridgeText text = nullptr);
    static void clearActionCallback();
    static bool hasPendingCallback();

    // --- requests without an answer ------------------------------------------------------------
    static void openURL(HZBridgeText url);  // 1
    // "to|subject|body|attachmentPath", all three separators always present.
    static void sendEMail(HZBridgeText to, HZBridgeText subject, HZBridgeText body,
                          HZBridgeText attachmentPath);  // 2
    // "shareId|imagePath|message"; sharePhoto is the same request.
    static void facebookUploadPhoto(HZBridgeText imagePath, HZBridgeText message, HZBridgeText shareId);  // 8
    static void sharePhoto(HZBridgeText imagePath, HZBridgeText message, HZBridgeText shareId);           // 8
    // The start-up splash handed over to the first scene.
    static void notifyFirstSceneShown();  // 14
    // Hands a key press (the menu key, the first scene's back key) to the platform side.
    static void sendKeyToPlatform();  // 16
    // A file was written into the photo album and should be registered there.
    static void registerAlbumFile(HZBridgeText path);  // 17
    // "%d,%d,%d,%d,%c" + "," + text1 + "," + text2: the rectangle in design points converted
    // to runtime pixels (HZUtilsNodes::design2Runtime*, with `alignment` an HZAlignment; x and
    // y only when ≥ 0, a negative value passes unchanged), then the kind character.
    static void showMoreGameButton(int x, int y, int width, int height, HZBridgeText text1, HZBridgeText text2,
                                   int alignment, char kind);  // 19
    static void hideMoreGameButton();                          // 20
    // "data,flag,appId".
    static void updateMoreGameData(HZBridgeText data, bool flag, HZBridgeText appId);  // 21
    // "title,message,storeLink,flag".
    static void checkRatingOnStartup(HZBridgeText title, HZBridgeText message, HZBridgeText storeLink,
                                     bool flag);  // 22
    static void promptForRating(HZBridgeText title, HZBridgeText message, HZBridgeText storeLink,
                                bool flag);                                  // 23
    static void setMoreGameFolder(HZBridgeText path);                        // 24
    static void showMoreGameDialog(HZBridgeText text1, HZBridgeText text2);  // 25 "t1,t2"
    static void showAwardDialog(HZBridgeText text1, HZBridgeText text2);     // 29 "t1|t2"
    // Analytics: eventName followed by "," + value for each value.
    static void umengEvent(HZBridgeText eventName, const std::vector<std::string>& values);  // 43
    static void umengEvent0(HZBridgeText eventName);
    static void umengEvent1(HZBridgeText eventName, HZBridgeText value);
    static void talkingStopRecord();            // 46
    static void talkingStopPlaying(bool flag);  // 48
    static void clearAllLocalNotifications();   // 49
    // "message|seconds (%f)|repeat|extra".
    static void addLocalNotification(HZBridgeText message, double seconds, bool repeat,
                                     HZBridgeText extra);                     // 50
    static void showForParentDialog(HZBridgeText text1, HZBridgeText text2);  // 63 "t1|t2"

    // --- requests answered through the callback -------------------------------------------------
    // [title + "|"] + message; the answer is the chosen button as text.
    static void showMessageYesNo(HZBridgeText message, int tag, HZBridgeCallback callback);  // 3
    static void showMessageYesNo(HZBridgeText title, HZBridgeText message, int tag, HZBridgeCallback callback);
    // Tag −1 and an empty callback: no answer is expected, and the pending slot is emptied.
    static void showMessage(HZBridgeText message);  // 7
    static void showMessage(HZBridgeText title, HZBridgeText message);
    // The text as given, or title|message|button1[|button2][|button3] (a button is added when
    // not empty); the answer is the chosen button's number, "1" for the first.
    static void showMessage3Button(HZBridgeText text, int tag, HZBridgeCallback callback);  // 27
    static void showMessage3Button(HZBridgeText title, HZBridgeText message, HZBridgeText button1, HZBridgeText button2,
                                   HZBridgeText button3, int tag, HZBridgeCallback callback);
    // "overlay|f1|f2|f3|f4|f5|extra"; the answer is the photo's path.
    static void showARCamera(int tag, HZBridgeText overlayImage, bool flag1, bool flag2, bool flag3, bool flag4,
                             HZBridgeCallback callback, bool flag5, HZBridgeText extra);  // 30
    // Code 30 with no overlay, every flag "0" and extra "OPEN_ALBUM," / "OPEN_CAMERA," + flag.
    static void selectPhotoFromDeviceAlbum(int tag, HZBridgeCallback callback, bool flag);
    static void selectPhotoFromDeviceCamera(int tag, HZBridgeCallback callback, bool flag);
    // "%f,%f,%f,%c,%f" with '1' or '0' for the flag.
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   HZBridgeCallback callback);  // 45
    // "%f".
    static void talkingStartPlayLast(float value, int tag, HZBridgeCallback callback);  // 47

    // --- requests with a text result ----------------------------------------------------------
    // The album's folder, without a trailing separator.
    static std::string getAlbumFolderPath(HZBridgeText albumName);  // 5
    static std::string getFeedbackDetails();                        // 18
    // The names the platform lists for an asset folder ("folder|suffix"; the answer holds each
    // name followed by "|"), in the platform's order.
    static std::vector<std::string> listPlatformFolderFiles(HZBridgeText folder, HZBridgeText suffix);  // 28
    // True when the platform consumed the back key (the answer starts with "1").
    static bool backPressed();  // 32
    // Asked once, then cached (an empty answer is not cached).
    static std::string getDeviceType();  // 33
    // A writable folder ending with a separator: callers append file names directly.
    static std::string getTemporaryFolderPath();  // 40
    // True only for the answer "Y".
    static bool isNetworkAvailable();  // 64

    // --- platform → core ------------------------------------------------------------------------
    // An answer or notice from the platform side; see the class comment. Code 15: memory is
    // short, unused textures are purged, nothing else happens. Action 56: `text` is
    // name + "," + value; when the first "," is past position 0 the custom event `name` is
    // posted with a `std::string*` payload holding the value (valid during the dispatch only);
    // otherwise nothing is posted.
    static void cppcallback(int code, const std::string& text, int action);
    // The platform side's text queries, answered by the registered features; "" otherwise.
    static std::string javaActionRetString(int code);

    // Features are consulted in registration order. Returns an id for removeFeature (> 0).
    static int addFeature(HZBridgeFeature feature);
    static void removeFeature(int id);

    // Forgets the pending callback, a waiting answer, the cached device type and the device
    // class worked out from it, as if no request had been made; for a newly installed platform
    // side (and tests).
    static void reset();

private:
    friend class HZUtilsTimer;
    // The delivery tick's work.
    static void deliverWaitingAnswer();
};
