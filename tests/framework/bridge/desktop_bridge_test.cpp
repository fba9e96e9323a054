// The desktop's platform side, headless: scripted dialogs, album and temporary folders, e-mail
// files, folder listing, the camera's photo, links, and the answers' path through the frame.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/formats/Base64.h"
#include "engine/platform/FileUtils.h"
#include "framework/platform/HZUtilsBridge.h"
#include "platform/desktop/bridge/DesktopBridge.h"
#include "platform/desktop/bridge/DesktopDialogs.h"
#include "platform/desktop/bridge/DesktopFolders.h"
#include "platform/desktop/bridge/DesktopLauncher.h"
#include "platform/desktop/bridge/DesktopMail.h"
#include "tests/framework/bridge/BridgeTestSupport.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace {

using tamvo::desktop::DesktopBridge;
using tamvo::desktop::DesktopBridgeOptions;
using tamvo::test::LogCapture;
using tamvo::test::ScopedTransport;
using Answers = std::vector<std::pair<int, std::string>>;

// Reads in binary so that line ends and zero bytes come back unchanged. A file that cannot be
// opened gives an empty string, which the launcher test relies on while it waits for a file to
// appear.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is closed at the end of the statement and the bytes are in the
// file when the function returns. An existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// False for a path that does not exist as well as for one that is not a folder.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied because the pointer from getenv may stop being valid once the
        // variable is changed. A variable that was not set leaves _old empty, so the destructor
        // can tell it from one set to an empty string and unset it again.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Scopes on the same variable may be nested: the inner one ends first and puts back the outer
    // one's value, then the outer one restores the original.
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }

private:
    std::string _name;
    std::optional<std::string> _old;
};

class DesktopBridgeTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(_writable.path());
        // Automatic dialogs take their answers from a queue, so no window is opened and no test
        // waits for a person.
        _options.dialogs = DesktopBridgeOptions::Dialogs::Automatic;  // headless harness: scripted
        // Some of these folders end with a slash and some do not. The paths the tests expect show
        // that the bridge joins them properly either way.
        _options.outputFolder = _root.path() + "out";
        _options.picturesFolder = _root.path() + "Pictures/";
        _options.temporaryFolder = _root.path() + "tmp";
    }
    void TearDown() override {
        // Uninstalls the bridge before it is deleted, and both happen while the harness still
        // runs.
        _installed.reset();
        _bridge.reset();
        engine::FileUtils::getInstance()->setWritablePath("");
        HarnessTest::TearDown();
    }
    // Builds and installs the bridge on the first call, from _options as they are then. A test
    // that needs other options must set them before that call, and a test that makes requests must
    // call this first, or no platform side is there to take them.
    DesktopBridge& bridge() {
        if (!_bridge) {
            _bridge = std::make_unique<DesktopBridge>(_options);
            _installed = std::make_unique<ScopedTransport>(_bridge.get());
        }
        return *_bridge;
    }
    HZBridgeCallback recorder(Answers* into) {
        return [into](int code, const std::string& text) { into->emplace_back(code, text); };
    }
    const std::string& root() const { return _root.path(); }

    DesktopBridgeOptions _options;

private:
    engine::test::TempFolder _root;
    engine::test::TempFolder _writable;
    std::unique_ptr<DesktopBridge> _bridge;
    std::unique_ptr<ScopedTransport> _installed;
};

TEST_F(DesktopBridgeTest, HeadlessDialogsTakeTheScriptedAnswersAtTheNextFrame) {
    // One queued text answers one dialog. "2" stands for the second button, "Go", and it arrives
    // as the text of the answer with the request's tag 115.
    bridge().queueDialogAnswer("2");
    Answers answers;
    HZUtilsBridge::showMessage3Button("Best photo", "Show us!", "Later", "Go", nullptr, 115, recorder(&answers));
    EXPECT_TRUE(answers.empty()) << "answered inside the request";
    // A single frame is enough for the whole way: the desktop side answers and the bridge hands
    // the answer to the callback.
    harness().step();
    EXPECT_EQ(answers, (Answers{{115, "2"}}));

    // An empty queue answers the first button.
    HZUtilsBridge::showMessageYesNo("Sure?", "Really?", 4, recorder(&answers));
    harness().step();
    EXPECT_EQ(answers.back(), std::make_pair(4, std::string("1")));
}

TEST_F(DesktopBridgeTest, AMessageNeedsNoAnswerAndLeavesTheScriptAlone) {
    _options.dialogAnswers = {"2"};
    bridge();
    LogCapture log("DesktopBridge");
    HZUtilsBridge::showMessage("Success!", "Added to your album");
    // Runs several frames, so that an answer wrongly given to the message would have time to use
    // up the queued "2" or reach the log.
    harness().run(0.1);
    EXPECT_EQ(bridge().getQueuedDialogAnswerCount(), 1u);
    EXPECT_TRUE(log.contains("request 7 (showMessage), tag -1: Success!|Added to your album"));
    EXPECT_FALSE(log.contains("answer to request 7"));
}

TEST_F(DesktopBridgeTest, RequestsAndAnswersAreLogged) {
    bridge();
    LogCapture log("DesktopBridge");
    HZUtilsBridge::promptForRating(nullptr, "Rate us", "https://store/app", false);
    HZUtilsBridge::addLocalNotification("Come back", 60, false, "x");
    HZUtilsBridge::umengEvent1("tool", "soap");
    // Requests accept a null callback. The platform side still receives the tag and, for the
    // yes/no dialog below, still answers and logs that answer.
    HZUtilsBridge::talkingStartRecord(1, 2, 3, true, 4, 5, nullptr);
    HZUtilsBridge::sendKeyToPlatform();
    HZUtilsBridge::showMessageYesNo("M", 3, nullptr);
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Desktop");
    // The dialog's answer is logged only when it is given, at the next frame; the requests
    // themselves are logged as they are made.
    harness().step();
    EXPECT_TRUE(log.contains("request 23 (promptForRating): ,Rate us,https://store/app,0"));
    EXPECT_TRUE(log.contains("request 50 (addLocalNotification): Come back|60.000000|0|x"));
    EXPECT_TRUE(log.contains("request 43 (analytics event): tool,soap"));
    EXPECT_TRUE(log.contains("request 45 (talkingStartRecord), tag 5: 1.000000,2.000000,3.000000,1,4.000000"));
    EXPECT_TRUE(log.contains("request 16 (key pressed): "));
    EXPECT_TRUE(log.contains("answer to request 3, tag 3: 1"));
    // The two spaces before the arrow are the empty argument text between its separators.
    EXPECT_TRUE(log.contains("request 33 (getDeviceType):  -> \"Desktop\""));
}

TEST_F(DesktopBridgeTest, TextAnswers) {
    bridge();
    EXPECT_TRUE(HZUtilsBridge::isNetworkAvailable());
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Desktop");
    EXPECT_FALSE(HZUtilsBridge::backPressed());
    std::string feedback = HZUtilsBridge::getFeedbackDetails();
    EXPECT_NE(feedback.find("Device: Desktop"), std::string::npos) << feedback;
    // An action the desktop does not know answers an empty text, the same as when no platform side
    // is installed.
    EXPECT_EQ(HZUtilsBridge::callaction_retstr(12345, "?"), "");
}

TEST_F(DesktopBridgeTest, TemporaryFolderEndsWithASlashAndExists) {
    // The order matters: the second pass clears the option for good, so the configured case has to
    // come first.
    for (bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "default");
        if (!configured) _options.temporaryFolder.clear();
        // A bridge of its own for each pass, since bridge() would build one from the first pass's
        // options and keep it. The scope declared after it ends first and uninstalls it.
        DesktopBridge desktop(_options);
        ScopedTransport installed(&desktop);
        std::string folder = HZUtilsBridge::getTemporaryFolderPath();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
        EXPECT_TRUE(isDirectory(folder));
        // The option is given as "tmp" without a slash, and the answer adds one so that callers
        // can append a file name directly. With no option set, the folder lies under the writable
        // path.
        EXPECT_EQ(folder, configured ? root() + "tmp/" : engine::FileUtils::getInstance()->getWritablePath() + "tmp/");
    }
}

TEST_F(DesktopBridgeTest, AlbumFolderIsMadeUnderThePictures) {
    bridge();
    std::string folder = HZUtilsBridge::getAlbumFolderPath("Furbelow");
    EXPECT_EQ(folder, root() + "Pictures/Furbelow");
    EXPECT_TRUE(isDirectory(folder));
    // An album name cannot climb out of the pictures folder.
    EXPECT_EQ(HZUtilsBridge::getAlbumFolderPath("../up"), root() + "Pictures/.._up");
    // This name has no slash to replace, so the dots themselves are replaced. In ".._up" above
    // they may stay, because the result is one ordinary folder name.
    EXPECT_EQ(HZUtilsBridge::getAlbumFolderPath(".."), root() + "Pictures/__");
}

TEST(DesktopFolders, PicturesFolderFromTheEnvironment) {
    {
        ScopedEnv pictures("XDG_PICTURES_DIR", "/srv/pics/");
        EXPECT_EQ(tamvo::desktop::defaultPicturesFolder(), "/srv/pics");
    }
    // Passing null unsets the variable, which makes the lookup fall back to HOME with "Pictures"
    // added. Without HOME either, the result is empty rather than a path at the root of the disk.
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    ScopedEnv home("HOME", "/home/kid");
    EXPECT_EQ(tamvo::desktop::defaultPicturesFolder(), "/home/kid/Pictures");
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(tamvo::desktop::defaultPicturesFolder(), "");
}

TEST_F(DesktopBridgeTest, FolderFilesListTheFolderFilteredBySuffix) {
    std::string folder = root() + "sounds";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/d.mp3").c_str(), 0755), 0);
    // The files are created out of order to show that the listing is sorted. The folder d.mp3 and
    // the hidden file have the right suffix but must not be listed, and "mp3" lacks the dot, so it
    // appears only when the suffix is empty.
    for (const char* name : {"b.mp3", "a.mp3", "c.txt", ".hidden.mp3", "mp3"}) writeFile(folder + "/" + name, "x");
    bridge();
    EXPECT_EQ(HZUtilsBridge::callaction_retstr(28, folder + "|.mp3"), "a.mp3|b.mp3|");
    EXPECT_EQ(HZUtilsBridge::listPlatformFolderFiles(folder, ""),
              (std::vector<std::string>{"a.mp3", "b.mp3", "c.txt", "mp3"}));
    // A missing folder gives an empty text, which the caller reads as no files.
    EXPECT_EQ(HZUtilsBridge::callaction_retstr(28, root() + "missing|.mp3"), "");
}

TEST_F(DesktopBridgeTest, EMailIsWrittenWithItsAttachment) {
    std::string bytes;
    // Every byte value once, including zero, carriage return and newline, so any step that treats
    // the attachment as text would change it.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    std::string picture = root() + "shot.png";
    writeFile(picture, bytes);

    bridge();
    // Sends the joined text directly, to control each byte of it. The address contains a line
    // break and the body contains both a newline and a bar, so the fields have to be cut at the
    // first two bars and at the last one.
    HZUtilsBridge::callaction_void(
        2, "kid@example.org\r\nBcc: all@example.org|Hello \xE7\x8B\x97|Line one\nLine|two|" + picture);
    ASSERT_FALSE(bridge().lastMailPath().empty());
    EXPECT_EQ(bridge().lastMailPath(), root() + "out/mail-1.eml");
    std::string mail = readFile(bridge().lastMailPath());

    // The carriage return and the newline each become a space, hence the two spaces. The whole
    // text stays inside the To header, and no separate Bcc line results.
    EXPECT_NE(mail.find("To: kid@example.org  Bcc: all@example.org\r\n"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("\r\nBcc:"), std::string::npos) << "a header was injected";
    // A subject that is not plain ASCII is sent as a UTF-8 encoded word. Its length is 9 bytes:
    // six for "Hello " and three for the one character after it.
    EXPECT_NE(mail.find("Subject: =?UTF-8?B?" + engine::base64Encode("Hello \xE7\x8B\x97", 9) + "?=\r\n"),
              std::string::npos);
    EXPECT_NE(mail.find("Content-Disposition: attachment; filename=\"shot.png\""), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: image/png"), std::string::npos);

    // The parts' base64 blocks: body first, attachment second.
    std::vector<std::string> blocks;
    for (size_t at = mail.find("base64\r\n\r\n"); at != std::string::npos; at = mail.find("base64\r\n\r\n", at + 1)) {
        // The marker "base64" plus two line ends is 10 characters, so the data starts right after
        // it. It runs to the next "--", the start of a part boundary; standard base64 has no
        // hyphen, so the search cannot stop inside the data.
        size_t start = at + 10;
        blocks.push_back(mail.substr(start, mail.find("--", start) - start));
    }
    ASSERT_EQ(blocks.size(), 2u);
    std::vector<uint8_t> body, attachment;
    ASSERT_TRUE(engine::base64Decode(blocks[0], &body));
    ASSERT_TRUE(engine::base64Decode(blocks[1], &attachment));
    EXPECT_EQ(std::string(body.begin(), body.end()), "Line one\nLine|two");
    EXPECT_EQ(std::string(attachment.begin(), attachment.end()), bytes);

    // The next mail gets its own file; a missing attachment is left out.
    HZUtilsBridge::sendEMail("a@b", "s", "b", root() + "missing.png");
    // The number in the file name goes up with each mail, so the first file is kept.
    EXPECT_EQ(bridge().lastMailPath(), root() + "out/mail-2.eml");
    EXPECT_EQ(readFile(bridge().lastMailPath()).find("Content-Disposition"), std::string::npos);
}

// The first two bars end the address and the subject, and the last bar starts the attachment path;
// bars in between belong to the body. So "a|b|c|x|/p.png" has the body "c|x", while "a|b|c" has no
// third bar and so no attachment. Missing fields come out empty.
TEST(DesktopMail, RequestFields) {
    struct Case {
        const char* text;
        tamvo::desktop::MailRequest expected;
    };
    const Case cases[] = {
        {"a|b|c|d", {"a", "b", "c", "d"}}, {"a|b|c|x|/p.png", {"a", "b", "c|x", "/p.png"}},
        {"a|b|c|", {"a", "b", "c", ""}},   {"a|b|c", {"a", "b", "c", ""}},
        {"a", {"a", "", "", ""}},          {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tamvo::desktop::MailRequest got = tamvo::desktop::parseMailRequest(c.text);
        EXPECT_EQ(got.to, c.expected.to);
        EXPECT_EQ(got.subject, c.expected.subject);
        EXPECT_EQ(got.body, c.expected.body);
        EXPECT_EQ(got.attachmentPath, c.expected.attachmentPath);
    }
}

TEST_F(DesktopBridgeTest, CameraAnswersACopyOfTheChosenImage) {
    std::string image = root() + "camera.jpg";
    writeFile(image, "jpeg bytes");
    _options.cameraImage = image;
    bridge();
    Answers answers;
    HZUtilsBridge::selectPhotoFromDeviceCamera(4, recorder(&answers), false);
    EXPECT_TRUE(answers.empty());
    // The first photo must be delivered before the next request, which replaces the callback and
    // would leave the answer to the wrong one.
    harness().step();
    HZUtilsBridge::showARCamera(1, "/overlay.png", true, true, false, true, recorder(&answers), false, nullptr);
    harness().step();
    // Each request gets its own numbered copy in the temporary folder, so a second photo does not
    // overwrite the first, and the answer carries the tag of the request it belongs to.
    EXPECT_EQ(answers, (Answers{{4, root() + "tmp/photo1.jpg"}, {1, root() + "tmp/photo2.jpg"}}));
    for (const auto& [tag, path] : answers) EXPECT_EQ(readFile(path), "jpeg bytes");
}

TEST_F(DesktopBridgeTest, WithoutAnImageTheCameraIsCancelled) {
    bridge();
    LogCapture log("DesktopBridge");
    Answers answers;
    HZUtilsBridge::selectPhotoFromDeviceAlbum(2, recorder(&answers), true);
    // Several frames pass without an answer. A cancelled camera does not call back with an empty
    // path; the caller just hears nothing, and the reason is in the log.
    harness().run(0.1);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(log.contains("no camera image chosen"));
}

TEST_F(DesktopBridgeTest, LinksAreOnlyLoggedUnlessAsked) {
    // An opener that would leave a trace if it ran.
    std::string bin = root() + "bin";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n");
    // The file has to be made executable, or it could not run as an opener and its missing output
    // would prove nothing.
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    // Puts only the test's own folder on the search path, so a real opener cannot be started by
    // mistake.
    ScopedEnv path("PATH", bin.c_str());

    bridge();
    LogCapture log("DesktopBridge");
    HZUtilsBridge::openURL("https://example.org/");
    EXPECT_TRUE(log.contains("request 1 (openURL): https://example.org/"));
    ::usleep(100 * 1000);
    // Starting an opener does not wait for it to finish, so the output is looked for only after a
    // pause.
    EXPECT_FALSE(std::ifstream(bin + "/xdg-open.out").good());
}

TEST(DesktopLauncher, TheLinkIsOneArgumentNotShellText) {
    engine::test::TempFolder root;
    std::string bin = root.path() + "bin";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    // Writes the number of arguments and the first one. The output goes to a temporary name and is
    // then renamed, so the waiting loop below never reads a half-written file.
    writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    // The system folders are needed here because the script calls mv.
    ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());

    // A shell would run the part in $(...), and would end the command at the semicolon and the
    // ampersand. Passed as a plain argument, the link must arrive character for character.
    const std::string url = "https://example.org/?q=$(touch${IFS}/tmp/x);rm&a='b'";
    ASSERT_TRUE(tamvo::desktop::openWithDesktop(url));
    // The opener runs on its own; wait for its trace (generously: this is not a timing check).
    std::string trace;
    // Tries up to 500 times with 10 ms between tries, about 5 seconds at most, and stops as soon
    // as there is text.
    for (int i = 0; i < 500 && trace.empty(); ++i) {
        trace = readFile(bin + "/xdg-open.out");
        if (trace.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The 1 is the argument count, which shows that the link was not split.
    EXPECT_EQ(trace, "1|" + url);
}

TEST(DesktopLauncher, AMissingOpenerIsReported) {
    engine::test::TempFolder empty;
    // The search path holds only an empty folder, so there is no opener to find. The failure must
    // be known before the call returns, as a false result and a log line with the link.
    ScopedEnv path("PATH", empty.path().c_str());
    LogCapture log("DesktopBridge");
    EXPECT_FALSE(tamvo::desktop::openWithDesktop("https://example.org/"));
    EXPECT_TRUE(log.contains("cannot open https://example.org/: xdg-open:"));
}

TEST(DesktopLauncher, OnlyWebAndMailLinksAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"mailto:kid@example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"-https://example.org", false},
        {"--help", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(tamvo::desktop::isOpenableUrl(url), openable);
    }
}

TEST(DesktopDialogs, ButtonsAndTitlesFromTheRequestText) {
    using tamvo::desktop::DialogRequest;
    struct Case {
        const char* name;
        DialogRequest got;
        DialogRequest expected;
    };
    // A bar separates title from message, and text without one is all message. Yes/no keeps later
    // bars in the message, so "T|M|x" gives "M|x". The three-button form takes the fields after
    // the message as labels, ignores a fourth, and falls back to a single OK, so a dialog always
    // has a button to close it.
    const Case cases[] = {
        {"yes/no titled", tamvo::desktop::parseYesNoDialog("T|M|x"), {"T", "M|x", {"Yes", "No"}}},
        {"yes/no", tamvo::desktop::parseYesNoDialog("M"), {"", "M", {"Yes", "No"}}},
        {"message", tamvo::desktop::parseMessageDialog("Success!|Added"), {"Success!", "Added", {"OK"}}},
        {"three buttons", tamvo::desktop::parseThreeButtonDialog("T|M|A|B|C|D"), {"T", "M", {"A", "B", "C"}}},
        {"one button", tamvo::desktop::parseThreeButtonDialog("T|M|A"), {"T", "M", {"A"}}},
        {"no button", tamvo::desktop::parseThreeButtonDialog("T|M"), {"T", "M", {"OK"}}},
        {"bare text", tamvo::desktop::parseThreeButtonDialog("M"), {"", "M", {"OK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.title, c.expected.title);
        EXPECT_EQ(c.got.message, c.expected.message);
        EXPECT_EQ(c.got.buttons, c.expected.buttons);
    }
}

}  // namespace
