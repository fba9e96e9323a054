/*
 * Turns typed calls into an action code plus one text, passes them to the installed transport, and
 * routes what the platform sends back. Requests leave through callaction_void,
 * callaction_void_callback or callaction_retstr, with their fields joined by '|' or ','. An answer
 * enters through cppcallback, which offers it to the registered features and otherwise parks it in
 * a single slot until deliverWaitingAnswer hands it to the pending callback. Callback, slot,
 * cached device type and features share one static state, so a new callback request replaces the
 * previous callback, and a new answer overwrites one still waiting.
 */
#include "framework/platform/HZUtilsBridge.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsDevice.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/platform/HZUtilsTimer.h"

namespace {

constexpr const char* kTag = "HZUtils";

// One instance serves the whole process. It has room for one callback and one answer and keeps no
// queue of either.
struct BridgeState {
    // Not tied to a tag or an action: whichever answer is delivered next goes to the callback
    // stored here at that moment.
    HZBridgeCallback pending;
    // The hand-over slot: the last answer waiting for the delivery tick.
    bool hasAnswer = false;
    int answerCode = 0;
    int answerAction = 0;
    std::string answerText;

    // Empty means not yet known, so getDeviceType asks the platform again.
    std::string deviceType;

    struct Feature {
        int id;
        HZBridgeFeature feature;
    };
    std::vector<Feature> features;
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // feature.
    int nextFeatureId = 1;
};

// Built on first use, so a call made during static initialisation elsewhere still finds a
// constructed state.
BridgeState& state() {
    static BridgeState bridgeState;
    return bridgeState;
}

// The code and action keep their old values; hasAnswer alone decides whether the slot counts as
// filled.
void dropAnswer(BridgeState& s) {
    s.hasAnswer = false;
    s.answerText = std::string();
}

const char* flag(bool value) {
    return value ? "1" : "0";
}

// Prints six decimals, so 1.5 becomes "1.500000". Any finite float fits, at 47 characters at most;
// a much larger double is cut to 63 characters.
std::string printFloat(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// Texts joined by one separator: join('|', {a, b}) = a + "|" + b.
std::string join(char separator, std::initializer_list<std::string_view> parts) {
    // Empty parts keep their separator, so join('|', {"a", "", "b"}) gives "a||b" and later fields
    // hold their positions.
    std::string text;
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) text += separator;
        text += part;
        first = false;
    }
    return text;
}

// Reuses the camera request with its five flags at 0 and puts the real choice in the last field,
// for example "OPEN_ALBUM,1" for a true flag. That field has its own comma inside the '|' list.
void sendPhotoRequest(int tag, HZBridgeCallback callback, const char* extraPrefix, bool flagValue) {
    std::string extra = std::string(extraPrefix) + flag(flagValue);
    HZUtilsBridge::showARCamera(tag, nullptr, false, false, false, false, std::move(callback), false, extra);
}

}  // namespace

// --- sending --------------------------------------------------------------------------------------

void HZUtilsBridge::callaction_void(int action, HZBridgeText text) {
    // Looked up on every call, so installing or removing a transport takes effect with the next
    // request.
    HZBridgeTransport* transport = HZBridgeTransport::current();
    if (!transport) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s %d", "callaction_void",
                         "no platform side, dropped action", action);
        return;
    }
    transport->voidCall(action, text.str());
}

void HZUtilsBridge::callaction_void_callback(int action, int tag, HZBridgeText text, HZBridgeCallback callback) {
    // The text may live in the callback's captures: copy it before the old callback goes.
    std::string argument = text.str();
    // Stored before the request goes out, so that an answer arriving during the transport call
    // already finds its callback. It is also stored when no transport is installed, and then stays
    // pending until it is replaced or cleared.
    state().pending = std::move(callback);
    HZBridgeTransport* transport = HZBridgeTransport::current();
    if (!transport) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s %d", "callaction_void_callback",
                         "no platform side, dropped action", action);
        return;
    }
    // Passes the copy, since the storage behind `text` may have gone with the old callback.
    transport->voidCallWithCallback(action, tag, argument);
}

std::string HZUtilsBridge::callaction_retstr(int action, HZBridgeText text) {
    HZBridgeTransport* transport = HZBridgeTransport::current();
    if (!transport) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s %d", "callaction_retstr",
                         "no platform side, answering \"\" to action", action);
        return std::string();
    }
    return transport->stringCall(action, text.str());
}

// An answer already in the slot is not removed here; deliverWaitingAnswer later discards it
// because no callback is left.
void HZUtilsBridge::clearActionCallback() {
    state().pending = nullptr;
}

bool HZUtilsBridge::hasPendingCallback() {
    return static_cast<bool>(state().pending);
}

// --- requests without an answer -------------------------------------------------------------------

void HZUtilsBridge::openURL(HZBridgeText url) {
    callaction_void(HZBridgeCode::kOpenURL, url);
}

void HZUtilsBridge::sendEMail(HZBridgeText to, HZBridgeText subject, HZBridgeText body, HZBridgeText attachmentPath) {
    callaction_void(HZBridgeCode::kSendEMail,
                    join('|', {to.view(), subject.view(), body.view(), attachmentPath.view()}));
}

void HZUtilsBridge::facebookUploadPhoto(HZBridgeText imagePath, HZBridgeText message, HZBridgeText shareId) {
    // The share id travels first, although it is the last parameter.
    callaction_void(HZBridgeCode::kSharePhoto, join('|', {shareId.view(), imagePath.view(), message.view()}));
}

void HZUtilsBridge::sharePhoto(HZBridgeText imagePath, HZBridgeText message, HZBridgeText shareId) {
    facebookUploadPhoto(imagePath, message, shareId);
}

void HZUtilsBridge::notifyFirstSceneShown() {
    callaction_void(HZBridgeCode::kFirstSceneShown, "");
}

void HZUtilsBridge::sendKeyToPlatform() {
    callaction_void(HZBridgeCode::kKeyPressed, "");
}

void HZUtilsBridge::registerAlbumFile(HZBridgeText path) {
    callaction_void(HZBridgeCode::kRegisterAlbumFile, path);
}

void HZUtilsBridge::showMoreGameButton(int x, int y, int width, int height, HZBridgeText text1, HZBridgeText text2,
                                       int alignment, char kind) {
    // Only coordinates of zero or more are converted from design to runtime units. A negative one
    // passes through unchanged, while width and height are converted regardless of sign.
    if (x >= 0) x = HZUtilsNodes::design2RuntimeX(static_cast<float>(x), alignment);
    if (y >= 0) y = HZUtilsNodes::design2RuntimeY(static_cast<float>(y), alignment);
    width = HZUtilsNodes::design2RuntimeW(static_cast<float>(width));
    height = HZUtilsNodes::design2RuntimeH(static_cast<float>(height));
    // Four ints of up to 11 characters, four commas, the kind and the terminator need at most 50
    // bytes.
    char rectangle[96];
    std::snprintf(rectangle, sizeof rectangle, "%d,%d,%d,%d,%c", x, y, width, height, kind);
    callaction_void(HZBridgeCode::kShowMoreGameButton, join(',', {rectangle, text1.view(), text2.view()}));
}

void HZUtilsBridge::hideMoreGameButton() {
    callaction_void(HZBridgeCode::kHideMoreGameButton, "");
}

void HZUtilsBridge::updateMoreGameData(HZBridgeText data, bool flagValue, HZBridgeText appId) {
    callaction_void(HZBridgeCode::kUpdateMoreGameData, join(',', {data.view(), flag(flagValue), appId.view()}));
}

void HZUtilsBridge::checkRatingOnStartup(HZBridgeText title, HZBridgeText message, HZBridgeText storeLink,
                                         bool flagValue) {
    callaction_void(HZBridgeCode::kCheckRatingOnStartup,
                    join(',', {title.view(), message.view(), storeLink.view(), flag(flagValue)}));
}

void HZUtilsBridge::promptForRating(HZBridgeText title, HZBridgeText message, HZBridgeText storeLink, bool flagValue) {
    callaction_void(HZBridgeCode::kPromptForRating,
                    join(',', {title.view(), message.view(), storeLink.view(), flag(flagValue)}));
}

void HZUtilsBridge::setMoreGameFolder(HZBridgeText path) {
    callaction_void(HZBridgeCode::kSetMoreGameFolder, path);
}

void HZUtilsBridge::showMoreGameDialog(HZBridgeText text1, HZBridgeText text2) {
    callaction_void(HZBridgeCode::kShowMoreGameDialog, join(',', {text1.view(), text2.view()}));
}

void HZUtilsBridge::showAwardDialog(HZBridgeText text1, HZBridgeText text2) {
    callaction_void(HZBridgeCode::kShowAwardDialog, join('|', {text1.view(), text2.view()}));
}

// Sends the name followed by each value after a comma: "e" with {"a", "b"} becomes "e,a,b". With
// no values the text equals that of umengEvent0.
void HZUtilsBridge::umengEvent(HZBridgeText eventName, const std::vector<std::string>& values) {
    std::string text = eventName.str();
    for (const std::string& value : values) {
        text += ',';
        text += value;
    }
    callaction_void(HZBridgeCode::kAnalyticsEvent, text);
}

void HZUtilsBridge::umengEvent0(HZBridgeText eventName) {
    callaction_void(HZBridgeCode::kAnalyticsEvent, eventName);
}

void HZUtilsBridge::umengEvent1(HZBridgeText eventName, HZBridgeText value) {
    callaction_void(HZBridgeCode::kAnalyticsEvent, join(',', {eventName.view(), value.view()}));
}

void HZUtilsBridge::talkingStopRecord() {
    callaction_void(HZBridgeCode::kStopRecord, "");
}

void HZUtilsBridge::talkingStopPlaying(bool flagValue) {
    callaction_void(HZBridgeCode::kStopPlaying, flag(flagValue));
}

void HZUtilsBridge::clearAllLocalNotifications() {
    callaction_void(HZBridgeCode::kClearNotifications, "");
}

void HZUtilsBridge::addLocalNotification(HZBridgeText message, double seconds, bool repeat, HZBridgeText extra) {
    // The seconds go out as decimal text: message "m", 60 seconds, no repeat and extra "x" give
    // "m|60.000000|0|x".
    std::string printed = printFloat(seconds);
    callaction_void(HZBridgeCode::kAddNotification, join('|', {message.view(), printed, flag(repeat), extra.view()}));
}

void HZUtilsBridge::showForParentDialog(HZBridgeText text1, HZBridgeText text2) {
    callaction_void(HZBridgeCode::kForParentDialog, join('|', {text1.view(), text2.view()}));
}

// --- requests answered through the callback -------------------------------------------------------

void HZUtilsBridge::showMessageYesNo(HZBridgeText message, int tag, HZBridgeCallback callback) {
    callaction_void_callback(HZBridgeCode::kShowMessageYesNo, tag, message, std::move(callback));
}

void HZUtilsBridge::showMessageYesNo(HZBridgeText title, HZBridgeText message, int tag, HZBridgeCallback callback) {
    callaction_void_callback(HZBridgeCode::kShowMessageYesNo, tag, join('|', {title.view(), message.view()}),
                             std::move(callback));
}

void HZUtilsBridge::showMessage(HZBridgeText message) {
    // Goes out as a callback request with an empty callback, which still replaces the pending one.
    // An earlier request's answer that arrives afterwards therefore finds no callback.
    callaction_void_callback(HZBridgeCode::kShowMessage, -1, message, nullptr);
}

void HZUtilsBridge::showMessage(HZBridgeText title, HZBridgeText message) {
    callaction_void_callback(HZBridgeCode::kShowMessage, -1, join('|', {title.view(), message.view()}), nullptr);
}

void HZUtilsBridge::showMessage3Button(HZBridgeText text, int tag, HZBridgeCallback callback) {
    callaction_void_callback(HZBridgeCode::kShowMessage3Button, tag, text, std::move(callback));
}

void HZUtilsBridge::showMessage3Button(HZBridgeText title, HZBridgeText message, HZBridgeText button1,
                                       HZBridgeText button2, HZBridgeText button3, int tag, HZBridgeCallback callback) {
    std::string text = join('|', {title.view(), message.view(), button1.view()});
    // The first button is written even when empty, but an empty second or third one is left out
    // together with its separator. Title "T", message "M" and buttons "A", "", "C" give "T|M|A|C",
    // so the text does not tell which of the two was missing.
    for (const HZBridgeText* button : {&button2, &button3}) {
        if (button->empty()) continue;
        text += '|';
        text += button->view();
    }
    callaction_void_callback(HZBridgeCode::kShowMessage3Button, tag, text, std::move(callback));
}

void HZUtilsBridge::showARCamera(int tag, HZBridgeText overlayImage, bool flag1, bool flag2, bool flag3, bool flag4,
                                 HZBridgeCallback callback, bool flag5, HZBridgeText extra) {
    // Seven fields in fixed order. flag5 comes after the callback in the parameter list but
    // directly after flag4 in the text.
    std::string text =
        join('|', {overlayImage.view(), flag(flag1), flag(flag2), flag(flag3), flag(flag4), flag(flag5), extra.view()});
    callaction_void_callback(HZBridgeCode::kCamera, tag, text, std::move(callback));
}

void HZUtilsBridge::selectPhotoFromDeviceAlbum(int tag, HZBridgeCallback callback, bool flagValue) {
    sendPhotoRequest(tag, std::move(callback), "OPEN_ALBUM,", flagValue);
}

void HZUtilsBridge::selectPhotoFromDeviceCamera(int tag, HZBridgeCallback callback, bool flagValue) {
    sendPhotoRequest(tag, std::move(callback), "OPEN_CAMERA,", flagValue);
}

void HZUtilsBridge::talkingStartRecord(float a, float b, float c, bool flagValue, float d, int tag,
                                       HZBridgeCallback callback) {
    // Four floats of at most 47 characters each, the flag, four commas and the terminator stay
    // below 200 bytes, so nothing is cut.
    char text[256];
    std::snprintf(text, sizeof text, "%f,%f,%f,%c,%f", a, b, c, flagValue ? '1' : '0', d);
    callaction_void_callback(HZBridgeCode::kStartRecord, tag, text, std::move(callback));
}

void HZUtilsBridge::talkingStartPlayLast(float value, int tag, HZBridgeCallback callback) {
    callaction_void_callback(HZBridgeCode::kStartPlayLast, tag, printFloat(value), std::move(callback));
}

// --- requests with a text result ------------------------------------------------------------------

std::string HZUtilsBridge::getAlbumFolderPath(HZBridgeText albumName) {
    return callaction_retstr(HZBridgeCode::kAlbumFolder, albumName);
}

std::string HZUtilsBridge::getFeedbackDetails() {
    return callaction_retstr(HZBridgeCode::kFeedbackDetails, "");
}

std::vector<std::string> HZUtilsBridge::listPlatformFolderFiles(HZBridgeText folder, HZBridgeText suffix) {
    std::string answer = callaction_retstr(HZBridgeCode::kFolderFiles, join('|', {folder.view(), suffix.view()}));
    std::vector<std::string> names;
    size_t start = 0;
    // Splits at '|' and skips empty pieces: "a||b|" yields "a" and "b", and an empty answer yields
    // an empty list.
    while (start < answer.size()) {
        size_t end = answer.find('|', start);
        if (end == std::string::npos) end = answer.size();
        if (end > start) names.push_back(answer.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool HZUtilsBridge::backPressed() {
    std::string answer = callaction_retstr(HZBridgeCode::kBackPressed, "");
    // Only the first character counts, so anything after a leading '1' is ignored and an empty
    // answer means false.
    return !answer.empty() && answer[0] == '1';
}

std::string HZUtilsBridge::getDeviceType() {
    BridgeState& s = state();
    // Only a non-empty answer is kept. Asking before a transport is installed returns "" without
    // fixing that result for later calls.
    if (s.deviceType.empty()) s.deviceType = callaction_retstr(HZBridgeCode::kDeviceType, "");
    return s.deviceType;
}

std::string HZUtilsBridge::getTemporaryFolderPath() {
    return callaction_retstr(HZBridgeCode::kTemporaryFolder, "");
}

bool HZUtilsBridge::isNetworkAvailable() {
    // Needs exactly "Y"; any other answer, including the "" given without a transport, counts as
    // no network.
    return callaction_retstr(HZBridgeCode::kNetworkAvailable, "") == "Y";
}

// --- platform → core ----------------------------------------------------------------------------

void HZUtilsBridge::cppcallback(int code, const std::string& text, int action) {
    // Recognised by the code, whatever the action is, and handled before the slot is touched, so a
    // warning cannot disturb a waiting answer.
    if (code == HZBridgeCode::kMemoryWarning) {
        // Nothing to purge before the first texture was made.
        if (engine::TextureCache::hasInstance()) engine::TextureCache::getInstance()->removeUnusedTextures();
        return;
    }
    if (action == HZBridgeCode::kCustomEvent) {
        // Splits at the first comma only: "name,a,b" posts the event "name" with the value "a,b".
        // A text without a comma, or starting with one, posts nothing.
        size_t comma = text.find(',');
        if (comma == std::string::npos || comma == 0) {
            engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "cppcallback",
                             "custom event without a name, nothing posted");
            return;
        }
        std::string name = text.substr(0, comma);
        std::string value = text.substr(comma + 1);
        // Listeners receive a pointer to a local string, so they must copy the value if they need
        // it after this call.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, &value);
        return;
    }

    // Overwrites any answer still waiting, so of two answers arriving before a delivery only the
    // later one can reach the callback.
    BridgeState& s = state();
    s.hasAnswer = true;
    s.answerCode = code;
    s.answerAction = action;
    s.answerText = text;

    // A feature may add or remove features while it looks.
    std::vector<BridgeState::Feature> features = s.features;
    // Features are asked in the order they were added, and the first to return true takes the
    // answer, which then never reaches the pending callback. The loop walks a copy, so a feature
    // removed meanwhile can still be asked in this round.
    for (const BridgeState::Feature& entry : features) {
        if (entry.feature.consumeAnswer && entry.feature.consumeAnswer(code, text, action)) {
            dropAnswer(s);
            return;
        }
    }
    if (!s.pending) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s %d", "cppcallback",
                         "no callback waiting, dropped the answer to action", action);
        dropAnswer(s);
        return;
    }
    // The callback is not run from here; the answer stays in the slot until deliverWaitingAnswer
    // takes it.
    HZUtilsTimer::getInstance()->startDelivery();
}

std::string HZUtilsBridge::javaActionRetString(int code) {
    std::vector<BridgeState::Feature> features = state().features;
    for (const BridgeState::Feature& entry : features) {
        // A fresh string for each feature, so text written by one that then declines cannot leak
        // into the next one's answer. The first to accept wins, even with an empty text.
        std::string answer;
        if (entry.feature.answerQuery && entry.feature.answerQuery(code, &answer)) return answer;
    }
    return std::string();
}

int HZUtilsBridge::addFeature(HZBridgeFeature feature) {
    BridgeState& s = state();
    int id = s.nextFeatureId++;
    s.features.push_back({id, std::move(feature)});
    return id;
}

void HZUtilsBridge::removeFeature(int id) {
    std::vector<BridgeState::Feature>& features = state().features;
    for (auto it = features.begin(); it != features.end(); ++it) {
        if (it->id == id) {
            // Erasing invalidates the iterator, so the search ends here; ids are unique, and an
            // unknown id changes nothing.
            features.erase(it);
            return;
        }
    }
}

// Forgets the callback, the waiting answer and the cached device data. Registered features, the id
// counter and the installed transport stay as they are.
void HZUtilsBridge::reset() {
    BridgeState& s = state();
    s.pending = nullptr;
    dropAnswer(s);
    s.deviceType.clear();
    HZUtilsDevice::forgetDeviceClass();
}

void HZUtilsBridge::deliverWaitingAnswer() {
    BridgeState& s = state();
    if (!s.hasAnswer) return;
    int code = s.answerCode;
    std::string text = std::move(s.answerText);
    // The slot is emptied before the callback runs, so an answer that arrives during the callback
    // is kept for a later delivery and not wiped afterwards.
    dropAnswer(s);
    // A copy: the callback may send a new request, which replaces the slot while it runs.
    HZBridgeCallback callback = s.pending;
    // The pending callback stays installed after the call, so further answers reach it too, until
    // another callback request, clearActionCallback or reset replaces or removes it.
    if (callback) callback(code, text);
}
