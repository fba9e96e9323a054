#pragma once

#include <deque>
#include <string>
#include <vector>

#include "framework/platform/HZBridgeTransport.h"

namespace tamvo::desktop {

struct DesktopBridgeOptions {
    enum class Dialogs {
        Automatic,     // message boxes when the view has a real window, scripted otherwise
        MessageBoxes,  // always SDL message boxes
        Scripted,      // always the scripted answers
    };
    Dialogs dialogs = Dialogs::Automatic;
    // Answers for dialogs in scripted mode, used in order ("1" is the first button); when none
    // is left a dialog answers "1".
    std::vector<std::string> dialogAnswers;
    // Links are only logged unless the user asked for them to be opened (with xdg-open).
    bool openUrls = false;
    // Where e-mails are written as .eml files (created when needed).
    std::string outputFolder = "out/";
    // The photo the camera and the photo album hand back; without one they are cancelled.
    std::string cameraImage;
    // Albums are folders under this one; "" means $XDG_PICTURES_DIR, else ~/Pictures (and
    // "Pictures" in the writable folder when neither is known).
    std::string picturesFolder;
    // The folder answered for temporary files; "" means "tmp/" in the writable folder.
    std::string temporaryFolder;
};

// The desktop's platform side of the bridge: answers every request the core sends, the way a
// desktop can. Dialogs are SDL message boxes in a window and scripted answers headless; an
// album is a folder under the pictures folder; e-mails become .eml files; the camera hands
// back a chosen image file; links are logged (and opened on request); everything the desktop
// has no counterpart for (rating prompts, notifications, analytics, recording, more-games
// buttons, key hand-over) is logged with its argument text. Every request and every answer
// goes to the platform log under the tag "DesktopBridge".
//
// Answers to callback requests take the phone's path: they are handed to
// HZUtilsBridge::cppcallback on the main-loop thread at the start of the next frame (through
// the director's scheduler), never inside the request.
//
// Main-loop thread only. Install it with HZBridgeTransport::install and keep it alive until it
// is uninstalled.
class DesktopBridge : public HZBridgeTransport {
public:
    explicit DesktopBridge(DesktopBridgeOptions options = DesktopBridgeOptions());
    ~DesktopBridge() override;
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    void voidCall(int action, const std::string& text) override;
    void voidCallWithCallback(int action, int tag, const std::string& text) override;
    std::string stringCall(int action, const std::string& text) override;

    // Adds a scripted dialog answer at the end of the queue.
    void queueDialogAnswer(const std::string& answer);
    size_t getQueuedDialogAnswerCount() const { return _dialogAnswers.size(); }

    const DesktopBridgeOptions& options() const { return _options; }
    // The folder albums live in, without a trailing "/".
    std::string picturesFolder() const;
    // The path of the last .eml written, "" before the first.
    const std::string& lastMailPath() const { return _lastMailPath; }

private:
    // Hands (tag, answer, action) to the bridge at the start of the next frame.
    void answerLater(int tag, const std::string& answer, int action);
    // The answer to a dialog: the chosen button's number as text.
    std::string askDialog(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons);
    bool useMessageBoxes() const;

    void openUrl(const std::string& url);
    void writeMail(const std::string& text);
    void takePhoto(int tag, const std::string& text);
    std::string albumFolder(const std::string& albumName);
    std::string folderFiles(const std::string& text);
    std::string temporaryFolder();
    std::string feedbackDetails() const;

    DesktopBridgeOptions _options;
    std::deque<std::string> _dialogAnswers;
    std::string _lastMailPath;
    int _photoCounter = 0;
};

}  // namespace tamvo::desktop
