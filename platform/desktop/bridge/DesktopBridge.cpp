/*
 * Answers the game's platform requests on a desktop. Requests come in by three routes: one gives
 * no answer, one posts its answer to the main loop under the caller's tag, and one returns a
 * string at once. The options given at construction decide how dialogs are answered, whether links
 * open, which image plays the camera and which folders are used. Dialog answers come from a
 * message box or from a queue of scripted ones, and mail is written to a file. Requests are logged
 * with their number and name, including those that have no effect here.
 */
#include "platform/desktop/bridge/DesktopBridge.h"

#include <sys/utsname.h>

#include <ctime>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZUtilsBridge.h"
#include "platform/desktop/bridge/DesktopDialogs.h"
#include "platform/desktop/bridge/DesktopFolders.h"
#include "platform/desktop/bridge/DesktopLauncher.h"
#include "platform/desktop/bridge/DesktopMail.h"

namespace tamvo::desktop {
namespace {

constexpr const char* kTag = "DesktopBridge";
constexpr const char* kDeviceType = "Desktop";

// Used for log lines. The names are string literals, so the returned pointer stays valid, and an
// unlisted number still gets a printable name.
const char* requestName(int action) {
    switch (action) {
        case HZBridgeCode::kOpenURL:
            return "openURL";
        case HZBridgeCode::kSendEMail:
            return "sendEMail";
        case HZBridgeCode::kShowMessageYesNo:
            return "showMessageYesNo";
        case HZBridgeCode::kAlbumFolder:
            return "album folder";
        case HZBridgeCode::kShowMessage:
            return "showMessage";
        case HZBridgeCode::kSharePhoto:
            return "sharePhoto";
        case HZBridgeCode::kFirstSceneShown:
            return "first scene shown";
        case HZBridgeCode::kKeyPressed:
            return "key pressed";
        case HZBridgeCode::kRegisterAlbumFile:
            return "register album file";
        case HZBridgeCode::kFeedbackDetails:
            return "feedback details";
        case HZBridgeCode::kShowMoreGameButton:
            return "showMoreGameButton";
        case HZBridgeCode::kHideMoreGameButton:
            return "hideMoreGameButton";
        case HZBridgeCode::kUpdateMoreGameData:
            return "updateMoreGameData";
        case HZBridgeCode::kCheckRatingOnStartup:
            return "checkRatingOnStartup";
        case HZBridgeCode::kPromptForRating:
            return "promptForRating";
        case HZBridgeCode::kSetMoreGameFolder:
            return "setMoreGameFolder";
        case HZBridgeCode::kShowMoreGameDialog:
            return "showMoreGameDialog";
        case HZBridgeCode::kShowMessage3Button:
            return "showMessage3Button";
        case HZBridgeCode::kFolderFiles:
            return "folder files";
        case HZBridgeCode::kShowAwardDialog:
            return "showAwardDialog";
        case HZBridgeCode::kCamera:
            return "camera";
        case HZBridgeCode::kBackPressed:
            return "backPressed";
        case HZBridgeCode::kDeviceType:
            return "getDeviceType";
        case HZBridgeCode::kTemporaryFolder:
            return "getTemporaryFolderPath";
        case HZBridgeCode::kAnalyticsEvent:
            return "analytics event";
        case HZBridgeCode::kStartRecord:
            return "talkingStartRecord";
        case HZBridgeCode::kStopRecord:
            return "talkingStopRecord";
        case HZBridgeCode::kStartPlayLast:
            return "talkingStartPlayLast";
        case HZBridgeCode::kStopPlaying:
            return "talkingStopPlaying";
        case HZBridgeCode::kClearNotifications:
            return "clearAllLocalNotifications";
        case HZBridgeCode::kAddNotification:
            return "addLocalNotification";
        case HZBridgeCode::kForParentDialog:
            return "showForParentDialog";
        case HZBridgeCode::kNetworkAvailable:
            return "isNetworkAvailable";
        default:
            return "unknown request";
    }
}

// Lets callers append a file name directly: "out" becomes "out/", while "out/" and an empty string
// stay as they are.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The date line of a mail, given in UTC so that the fixed +0000 is right whatever the machine's
// time zone. Second 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string mailDate() {
    std::time_t seconds = static_cast<std::time_t>(engine::Clock::wallMillis() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// Returns the extension with its dot. A dot before the last slash belongs to a folder: "a.b/photo"
// gives an empty string, "a.b/photo.jpg" gives ".jpg".
std::string extensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot);
}

}  // namespace

// The answers are copied from _options, not from the parameter, which has been moved from by then.
// This relies on _options being declared before _dialogAnswers, since members are initialised in
// declaration order.
DesktopBridge::DesktopBridge(DesktopBridgeOptions options)
    : _options(std::move(options)), _dialogAnswers(_options.dialogAnswers.begin(), _options.dialogAnswers.end()) {}

// Uninstalls itself only while it is the current transport, so a bridge installed later stays in
// place.
DesktopBridge::~DesktopBridge() {
    if (HZBridgeTransport::current() == this) HZBridgeTransport::install(nullptr);
}

// --- the three calls -------------------------------------------------------------------------

void DesktopBridge::voidCall(int action, const std::string& text) {
    // Logged before acting, so a request shows up in the log even when nothing below handles it.
    engine::logPrint(engine::LogPriority::Info, kTag, "request %d (%s): %s", action, requestName(action), text.c_str());
    switch (action) {
        case HZBridgeCode::kOpenURL:
            openUrl(text);
            break;
        case HZBridgeCode::kSendEMail:
            writeMail(text);
            break;
        default:
            // Sharing, rating prompts, notifications, analytics, recording, the more-games
            // button, key hand-over and album registration have no desktop counterpart: the
            // log line above is their whole answer.
            break;
    }
}

void DesktopBridge::voidCallWithCallback(int action, int tag, const std::string& text) {
    engine::logPrint(engine::LogPriority::Info, kTag, "request %d (%s), tag %d: %s", action, requestName(action), tag,
                     text.c_str());
    switch (action) {
        case HZBridgeCode::kShowMessageYesNo: {
            DialogRequest dialog = parseYesNoDialog(text);
            // The question is settled here, during the call, but the result goes back through the
            // main loop, so the caller's callback does not run inside its own request.
            answerLater(tag, askDialog(dialog.title, dialog.message, dialog.buttons), action);
            break;
        }
        case HZBridgeCode::kShowMessage: {
            // Nobody waits for an answer: shown in a window, logged headless.
            DialogRequest dialog = parseMessageDialog(text);
            // Without message boxes askDialog() is not called at all, so a plain message does not
            // use up a scripted answer meant for a later question.
            if (useMessageBoxes()) askDialog(dialog.title, dialog.message, dialog.buttons);
            break;
        }
        case HZBridgeCode::kShowMessage3Button: {
            DialogRequest dialog = parseThreeButtonDialog(text);
            answerLater(tag, askDialog(dialog.title, dialog.message, dialog.buttons), action);
            break;
        }
        case HZBridgeCode::kCamera:
            takePhoto(tag, text);
            break;
        default:
            // Recording and unknown requests: logged, no answer.
            break;
    }
}

// The caller waits for this result, so it is worked out on the spot. The log line comes last
// because it includes the answer; a request not listed returns an empty string.
std::string DesktopBridge::stringCall(int action, const std::string& text) {
    std::string answer;
    switch (action) {
        case HZBridgeCode::kAlbumFolder:
            answer = albumFolder(text);
            break;
        case HZBridgeCode::kFeedbackDetails:
            answer = feedbackDetails();
            break;
        case HZBridgeCode::kFolderFiles:
            answer = folderFiles(text);
            break;
        case HZBridgeCode::kBackPressed:
            answer = "";
            break;  // nothing on the desktop takes the back key
        case HZBridgeCode::kDeviceType:
            answer = kDeviceType;
            break;
        case HZBridgeCode::kTemporaryFolder:
            answer = temporaryFolder();
            break;
        case HZBridgeCode::kNetworkAvailable:
            // A fixed yes; the network is not probed.
            answer = "Y";
            break;
        default:
            break;
    }
    engine::logPrint(engine::LogPriority::Info, kTag, "request %d (%s): %s -> \"%s\"", action, requestName(action),
                     text.c_str(), answer.c_str());
    return answer;
}

// --- dialogs -------------------------------------------------------------------------------

void DesktopBridge::queueDialogAnswer(const std::string& answer) {
    // Answers are used in the order they were queued, after those left from the options.
    _dialogAnswers.push_back(answer);
}

// The two fixed settings decide at once. Automatic leaves the switch and asks for boxes when the
// view is an SDL one, is not headless and has a window. With another kind of view, or none, the
// cast gives null and the result is false.
bool DesktopBridge::useMessageBoxes() const {
    switch (_options.dialogs) {
        case DesktopBridgeOptions::Dialogs::MessageBoxes:
            return true;
        case DesktopBridgeOptions::Dialogs::Scripted:
            return false;
        case DesktopBridgeOptions::Dialogs::Automatic:
            break;
    }
    auto* view = dynamic_cast<engine::SdlGLView*>(engine::Director::getInstance()->getOpenGLView());
    return view && !view->isHeadless() && view->getWindow();
}

// Returns the number of the chosen button as text, counted from 1. A box is tried first where
// boxes are in use; otherwise, or when it fails, the next scripted answer is taken.
std::string DesktopBridge::askDialog(const std::string& title, const std::string& message,
                                     const std::vector<std::string>& buttons) {
    if (useMessageBoxes()) {
        auto* view = dynamic_cast<engine::SdlGLView*>(engine::Director::getInstance()->getOpenGLView());
        int chosen = showMessageBox(view ? view->getWindow() : nullptr, {title, message, buttons});
        // The box counts buttons from 0 and the game from 1, so the first button, 0, becomes "1".
        // A negative result means no choice was made and falls through to the script.
        if (chosen >= 0) return std::to_string(chosen + 1);
        // No box could be shown: the scripted answer stands in.
    }
    // An empty queue answers with the first button, so a run without a script does not get stuck
    // on a question.
    std::string answer = "1";
    if (!_dialogAnswers.empty()) {
        answer = _dialogAnswers.front();
        _dialogAnswers.pop_front();
    }
    engine::logPrint(engine::LogPriority::Info, kTag, "dialog \"%s\": \"%s\": scripted answer %s", title.c_str(),
                     message.c_str(), answer.c_str());
    return answer;
}

// The lambda holds copies of the tag, answer and action and no pointer to the bridge, so it can
// still run after the bridge is gone.
void DesktopBridge::answerLater(int tag, const std::string& answer, int action) {
    engine::logPrint(engine::LogPriority::Info, kTag, "answer to request %d, tag %d: %s", action, tag, answer.c_str());
    // The phone's platform side posts its answers to the main loop; so does this one.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [tag, answer, action] { HZUtilsBridge::cppcallback(tag, answer, action); });
}

// --- links and mail ------------------------------------------------------------------------

void DesktopBridge::openUrl(const std::string& url) {
    // With links switched off the request ends here; voidCall() has already logged it.
    if (!_options.openUrls) return;
    if (!isOpenableUrl(url)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "not opening %s: only http, https and mailto links are",
                         url.c_str());
        return;
    }
    openWithDesktop(url);
}

// Writes the request as an .eml file in the output folder. An unreadable attachment is left out
// and the mail is still written; a folder or file that cannot be written ends the request.
void DesktopBridge::writeMail(const std::string& text) {
    MailRequest request = parseMailRequest(text);
    engine::FileUtils* files = engine::FileUtils::getInstance();

    MailAttachment attachment;
    bool withAttachment = false;
    if (!request.attachmentPath.empty()) {
        attachment.data = files->getDataFromFile(request.attachmentPath);
        // Empty data counts as unreadable, so an attachment of zero bytes is left out as well.
        if (attachment.data.empty()) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "e-mail attachment %s cannot be read; written without it",
                             request.attachmentPath.c_str());
        } else {
            // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole path is
            // taken as the name. "tmp/photo1.png" gives "photo1.png".
            attachment.fileName = request.attachmentPath.substr(request.attachmentPath.rfind('/') + 1);
            attachment.contentType = mailContentType(attachment.fileName);
            withAttachment = true;
        }
    }

    std::string folder = withSlash(_options.outputFolder.empty() ? std::string("out/") : _options.outputFolder);
    if (!files->createDirectory(folder)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot create the mail folder %s", folder.c_str());
        return;
    }
    std::string path;
    // Takes the first free number, so existing mails are kept: with mail-1 and mail-2 present the
    // new one is mail-3, and a deleted mail-1 would have its number used again.
    for (int number = 1;; ++number) {
        path = folder + "mail-" + std::to_string(number) + ".eml";
        if (!files->isFileExist(path)) break;
    }
    if (!files->writeStringToFile(composeMail(request, withAttachment ? &attachment : nullptr, mailDate()), path)) {
        return;
    }
    // Set after a successful write, so a failed attempt leaves the path of the previous mail.
    _lastMailPath = path;
    engine::logPrint(engine::LogPriority::Info, kTag, "e-mail written to %s", path.c_str());
}

// --- camera and folders --------------------------------------------------------------------

void DesktopBridge::takePhoto(int tag, const std::string& text) {
    // Stands in for the camera by handing over a copy of the chosen image. With no image, or when
    // the copy fails, no answer is posted, so the caller's callback does not run.
    const std::string& image = _options.cameraImage;
    if (image.empty()) {
        engine::logPrint(engine::LogPriority::Info, kTag, "no camera image chosen: the camera is cancelled");
        return;
    }
    // The game gets a copy under a new name and the chosen image stays untouched. The counter is
    // raised first, so "cat.jpg" becomes photo1.jpg, then photo2.jpg; it belongs to this bridge,
    // so another bridge starts again at 1.
    std::string copy = temporaryFolder() + "photo" + std::to_string(++_photoCounter) + extensionOf(image);
    if (!copyFileBytes(image, copy)) return;
    answerLater(tag, copy, HZBridgeCode::kCamera);
}

// Returns the folder without trailing slashes, as albumFolder() adds its own: "pics//" becomes
// "pics". A lone "/" is kept, and the result is empty when neither the options nor the default
// name a folder.
std::string DesktopBridge::picturesFolder() const {
    std::string folder = _options.picturesFolder.empty() ? defaultPicturesFolder() : _options.picturesFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Creates the folder as well as naming it. With no pictures folder known it uses "Pictures" under
// the writable path, and an album name that comes back empty means the pictures folder itself. An
// empty result tells the caller that the folder could not be created.
std::string DesktopBridge::albumFolder(const std::string& albumName) {
    std::string folder = picturesFolder();
    if (folder.empty()) folder = engine::FileUtils::getInstance()->getWritablePath() + "Pictures";
    std::string name = albumFolderName(albumName);
    if (!name.empty()) folder += "/" + name;
    if (!engine::FileUtils::getInstance()->createDirectory(folder)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot create the album folder %s", folder.c_str());
        return std::string();
    }
    return folder;
}

std::string DesktopBridge::folderFiles(const std::string& text) {
    // Splits at the last bar, so a folder name may contain one: "a|b|.png" gives folder "a|b" and
    // suffix ".png". Without a bar the whole text is the folder and the suffix is empty.
    size_t bar = text.rfind('|');
    std::string folder = bar == std::string::npos ? text : text.substr(0, bar);
    std::string suffix = bar == std::string::npos ? std::string() : text.substr(bar + 1);
    return listFolderFiles(folder, suffix);
}

// The result ends in a slash, which takePhoto() relies on when it appends the file name. Unlike
// albumFolder(), the path is returned even when the folder could not be created, with a warning in
// the log.
std::string DesktopBridge::temporaryFolder() {
    std::string folder = _options.temporaryFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath() + "tmp/"
                                                          : withSlash(_options.temporaryFolder);
    if (!engine::FileUtils::getInstance()->createDirectory(folder)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot create the temporary folder %s", folder.c_str());
    }
    return folder;
}

std::string DesktopBridge::feedbackDetails() const {
    std::string details = "\n\n--\nDevice: ";
    details += kDeviceType;
    utsname system{};
    // When the system call fails, the system line is left out and the device line still stands.
    if (::uname(&system) == 0) {
        details += "\nSystem: ";
        details += system.sysname;
        details += ' ';
        details += system.release;
        details += " (";
        details += system.machine;
        details += ')';
    }
    details += '\n';
    return details;
}

}  // namespace tamvo::desktop
