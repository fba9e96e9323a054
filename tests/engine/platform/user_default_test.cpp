/*
 * Tests a settings store that keeps named values in memory and saves them as an XML file, from
 * plain defaults up to processes killed in the middle of a save. The fixture points the writable
 * path at a temporary folder, so a test can plant a damaged or blocked file there, load the store
 * from it and then read the resulting bytes back. The store is a single shared instance that reads
 * its file when it is created, so a test must destroy the instance before it changes what the next
 * load should see. Destroying it also writes pending changes. The last tests fork writer processes
 * and check the shared file from outside, with pugixml as an independent reader.
 */
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance left from an earlier test would still hold that test's values and answer
        // from them instead of from this folder.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
        // Just the store's own messages are collected. Tests compare the exact number of lines, so
        // messages under other tags must not count.
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            if (tag == "UserDefault") lines.push_back(text);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the fixture goes away.
        // Messages from the final destroy are therefore not recorded.
        logSetSink({});
        // Destroying can still write pending changes, so it happens while the writable path points
        // at the temporary folder and not after the reset below.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath("");
    }
    // Drops the in-memory store so the next instance reads the file.
    UserDefault* reopen() {
        // Pending changes are flushed here, so a value seen after reopen() does not prove that an
        // earlier flush() wrote it. Tests that care check flush() or the file text first.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    // A file that is missing or cannot be opened gives an empty string, the same as an empty file.
    // The kill and two-process tests rely on this to mean that nothing has been flushed yet.
    std::string readFile(const std::string& name) {
        std::ifstream in(folder.path() + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string fileText() { return readFile("UserDefault.xml"); }
    // Binary mode and the string's own length keep the bytes exact, including NUL and control
    // bytes. An existing file is replaced whole.
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder.path() + name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // File names are appended to path() directly, so the path has to end with a separator.
    test::TempFolder folder;
    // Messages logged by this process during the test, in order. A forked child appends to its own
    // copy of this vector, so its messages never show up here.
    std::vector<std::string> lines;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), folder.path() + "UserDefault.xml");
    EXPECT_TRUE(ud->getBoolForKey("isFirstRunAfterInstall", true));
    // The same key was just asked for with true as the default. Getting false now shows that a
    // default is returned but not stored.
    EXPECT_FALSE(ud->getBoolForKey("isFirstRunAfterInstall"));
    EXPECT_EQ(ud->getIntegerForKey("LanguageType", -1), -1);
    EXPECT_EQ(ud->getIntegerForKey("LanguageType"), 0);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d", -7.25), -7.25);
    EXPECT_EQ(ud->getStringForKey("s", "dflt"), "dflt");
    EXPECT_FALSE(ud->hasKey("s"));
    EXPECT_TRUE(lines.empty());  // no file yet is a first run, not an error
}

TEST_F(UserDefaultTest, EveryTypeSurvivesFlushAndReload) {
    // Each part can be lost in an XML attribute: the outer spaces by trimming, the markup and
    // quotes by missing escapes, and the tab and line ends by a parser that turns raw white space
    // into spaces.
    const std::string tricky = "  <a&b> \"quoted\" 'single'\n\ttab\r\nline \xe4\xb8\xad\xe6\x96\x87 ";
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("b", true);
    ud->setBoolForKey("b2", false);
    ud->setIntegerForKey("imin", INT_MIN);
    ud->setIntegerForKey("imax", INT_MAX);
    ud->setFloatForKey("f", 0.1f);
    ud->setDoubleForKey("d", 0.1);
    // This is the smallest positive double. Fixed-point output, or a reader that treats underflow
    // as an error, would turn it into 0 or the default.
    ud->setDoubleForKey("tiny", 5e-324);
    ud->setStringForKey("s", tricky);
    ud->setStringForKey("empty", "");
    ud->setStringForKey("key with spaces & <marks>", "v");
    ASSERT_TRUE(ud->flush());

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("b", false));
    // The default is the opposite of the stored value here and in the line above, so a lost key
    // cannot pass as a correct read.
    EXPECT_FALSE(ud->getBoolForKey("b2", true));
    EXPECT_EQ(ud->getIntegerForKey("imin"), INT_MIN);
    EXPECT_EQ(ud->getIntegerForKey("imax"), INT_MAX);
    EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);  // exact: the text round-trips
    EXPECT_EQ(ud->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(ud->getDoubleForKey("tiny"), 5e-324);
    EXPECT_EQ(ud->getStringForKey("s"), tricky);
    // A stored empty string is a value of its own: the key exists, and the default given in the
    // next check is not used.
    EXPECT_TRUE(ud->hasKey("empty"));
    EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(ud->getStringForKey("key with spaces & <marks>"), "v");

    ud->deleteValueForKey("b");
    ASSERT_TRUE(ud->flush());
    // The key was in the file from the first flush, so it would come back on reload if the
    // deletion had not been written.
    EXPECT_FALSE(reopen()->hasKey("b"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserDefaultTest, TextThatIsNotOfTheAskedTypeGivesTheDefault) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("word", "abc");
    // The whole text has to be a number. Stopping at the first letter would give 12 here, where
    // the test expects the default 7.
    ud->setStringForKey("partial", "12abc");
    // This is above INT_MAX (2147483647). The result must be the default, neither a clamped nor a
    // wrapped number.
    ud->setStringForKey("big", "99999999999");
    ud->setIntegerForKey("one", 1);
    EXPECT_EQ(ud->getIntegerForKey("word", 7), 7);
    EXPECT_EQ(ud->getIntegerForKey("partial", 7), 7);
    EXPECT_EQ(ud->getIntegerForKey("big", 7), 7);
    EXPECT_EQ(ud->getDoubleForKey("word", 1.5), 1.5);
    EXPECT_FALSE(ud->getBoolForKey("word", false));
    EXPECT_TRUE(ud->getBoolForKey("one", false));  // an integer 1 reads as true
    EXPECT_EQ(ud->getStringForKey("one"), "1");
}

TEST_F(UserDefaultTest, UnflushedChangesAreNotOnDisk) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("a", 1);
    ASSERT_TRUE(ud->flush());
    ud->setIntegerForKey("a", 2);
    // The quotes belong to the search text, so it matches a complete attribute value and not a
    // digit inside a longer one.
    EXPECT_NE(fileText().find("\"1\""), std::string::npos);
    EXPECT_EQ(fileText().find("\"2\""), std::string::npos);
    // Dropping the instance flushes what is pending.
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 2);
}

// Each case goes through the full life of a damaged file: load what is readable, log one line,
// leave the disk alone until a flush, then set the damaged bytes aside and carry on as a normal
// store.
TEST_F(UserDefaultTest, CorruptFileKeepsWhatWasReadAndTheBrokenFileBesideIt) {
    struct Case {
        std::string bytes;
        // The entries that must survive the load. Of the keys probed below, those not listed here
        // must be absent.
        std::map<std::string, std::string> kept;
    };
    // The case that is not XML passes its length, 10, because its first byte is NUL and a plain C
    // string would end there, leaving an empty file instead of a corrupt one.
    const Case cases[] = {
        // Cut off after a whole entry, inside the next entry's value, inside its start tag.
        {"<settings><value key=\"a\" v=\"1\"/><value key=\"b\" v=\"2\"/>", {{"a", "1"}, {"b", "2"}}},
        {"<settings><value key=\"a\" v=\"1\"/><value key=\"b\" v=\"2", {{"a", "1"}}},
        {"<settings><value key=\"a\" v=\"1\"/><value key=\"b\" v=\"2\"", {{"a", "1"}}},
        {"<settings><value key=\"a\" v=\"1\"/><value key=\"bb", {{"a", "1"}}},
        // A stray byte in the middle: everything before it.
        {"<settings><value key=\"a\" v=\"1\"/><\x01<value key=\"b\" v=\"2\"/></settings>", {{"a", "1"}}},
        {std::string("\x00\x01garbage\xff", 10), {}},        // not XML at all
        {"<other><value key=\"a\" v=\"1\"/></other>", {}},  // well-formed, but not ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // This comes before the new bytes are written: a live instance would go on answering from
        // memory and the planted file would not be read.
        UserDefault::destroyInstance();
        lines.clear();
        // The copy from the previous case has to go. It would fail the check that no copy exists
        // before a save, and a taken name makes the store pick a numbered one.
        std::filesystem::remove(folder.path() + "UserDefault.xml.broken");
        writeFile("UserDefault.xml", c.bytes);
        UserDefault* ud = UserDefault::getInstance();
        // "bb" is the key that one case cuts off inside its name. It must not be stored as if it
        // were complete.
        for (const char* key : {"a", "b", "bb"}) {
            EXPECT_EQ(ud->hasKey(key), c.kept.count(key) == 1) << key;
            if (c.kept.count(key)) {
                EXPECT_EQ(ud->getStringForKey(key), c.kept.at(key));
            }
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("corrupt"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "UserDefault.xml.broken"));  // not before a save

        // Nothing set, and yet the next flush replaces the broken file, keeping its bytes.
        ASSERT_TRUE(ud->flush());
        // The whole content is compared, including the NUL byte of the garbage case, so the copy
        // must be exact and not a cleaned-up version.
        EXPECT_EQ(readFile("UserDefault.xml.broken"), c.bytes);
        pugi::xml_document doc;
        std::string text = fileText();
        // Parsing with pugixml directly shows that the new file is well-formed by itself, without
        // relying on the store's tolerance for damage.
        EXPECT_TRUE(doc.load_string(text.c_str()));
        EXPECT_TRUE(doc.child("settings"));

        // And it is a normal store again, with what was read.
        ud->setIntegerForKey("c", 9);
        ASSERT_TRUE(ud->flush());
        // Drops the corruption message of the first load, so the final check covers just the
        // reload of the repaired file.
        lines.clear();
        ud = reopen();
        EXPECT_EQ(ud->getIntegerForKey("c"), 9);
        for (const auto& [key, value] : c.kept) EXPECT_EQ(ud->getStringForKey(key), value);
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(UserDefaultTest, EveryBrokenFileIsKeptUnderItsOwnName) {
    for (int round = 1; round <= 3; ++round) {
        UserDefault::destroyInstance();
        // The text stops inside the value, so no entry is complete, and the round number in it
        // tells the three kept copies apart.
        writeFile("UserDefault.xml", "<settings><value key=\"round\" v=\"" + std::to_string(round));
        ASSERT_TRUE(UserDefault::getInstance()->flush());
    }
    EXPECT_EQ(readFile("UserDefault.xml.broken"), "<settings><value key=\"round\" v=\"1");
    EXPECT_EQ(readFile("UserDefault.xml.broken-2"), "<settings><value key=\"round\" v=\"2");
    EXPECT_EQ(readFile("UserDefault.xml.broken-3"), "<settings><value key=\"round\" v=\"3");
    // An empty file holds nothing to keep; it is simply rewritten.
    UserDefault::destroyInstance();
    writeFile("UserDefault.xml", "");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "UserDefault.xml.broken-4"));
}

// The store must neither delete the folder nor claim success: one message on load, another on the
// failed flush, and the folder still there at the end.
TEST_F(UserDefaultTest, SettingsPathThatIsAFolderIsReported) {
    UserDefault::destroyInstance();
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(folder.path() + "UserDefault.xml"));
    lines.clear();
    UserDefault* ud = UserDefault::getInstance();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("a folder, not a file"), std::string::npos) << lines[0];
    ud->setIntegerForKey("a", 1);
    EXPECT_FALSE(ud->flush());
    // One line from the load plus one from the failed flush.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "UserDefault.xml"));
    ASSERT_TRUE(FileUtils::getInstance()->removeDirectory(folder.path() + "UserDefault.xml"));
}

TEST_F(UserDefaultTest, SettingsFileThatCannotBeReadIsNeverReplaced) {
    UserDefault::destroyInstance();
    // A link to itself: there, but no read gets through it (whoever runs the test).
    const std::string path = folder.path() + "UserDefault.xml";
    // Opening a link that points to itself fails with ELOOP. Removing read permission would not
    // do, because root can read the file anyway.
    ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0);
    lines.clear();
    UserDefault* ud = UserDefault::getInstance();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot read"), std::string::npos) << lines[0];
    ud->setIntegerForKey("a", 1);
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(ud->getIntegerForKey("a"), 1);  // the change stays in memory
    // The change is still pending, so this gives the store one more chance to write before the
    // link is checked.
    UserDefault::destroyInstance();
    // Renaming a new file over this path would have replaced the link itself, so finding a link
    // shows that no save went through.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // This removes the link and does not follow it.
    std::filesystem::remove(path);
}

TEST_F(UserDefaultTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    UserDefault::destroyInstance();
    writeFile("UserDefault.xml", "<settings><value key=\"a\" v=\"1\"/></settings>");
    writeFile("UserDefault.xml.tmp", "<settings><val");         // the name older builds used
    writeFile("UserDefault.xml.tmp-4242-0", "<settings></set");  // one of a process that died
    writeFile("Other.xml.tmp-1-1", "not ours");
    lines.clear();
    // Creating the instance both loads the real file and clears the leftovers. The value 1 comes
    // from the complete file, not from the half-written ones.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("a"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "UserDefault.xml.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "UserDefault.xml.tmp-4242-0"));
    // Cleaning up goes by the settings file's own name, so a temporary belonging to another file
    // stays.
    EXPECT_EQ(readFile("Other.xml.tmp-1-1"), "not ours");
    EXPECT_EQ(lines.size(), 2u);  // one line per file removed
}

TEST_F(UserDefaultTest, FlushThatCannotWriteReportsFailureAndKeepsTheChanges) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("a", 3);
    ASSERT_TRUE(ud->flush());
    // A folder where the lock file should go makes the save fail even for root.
    std::filesystem::remove(folder.path() + "UserDefault.xml.lock");
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(folder.path() + "UserDefault.xml.lock"));
    ud->setIntegerForKey("a", 4);
    // Memory now holds 4 and the disk 3. The failed flush must leave both as they are and keep the
    // change pending for the retry below.
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(ud->getIntegerForKey("a"), 4);
    EXPECT_NE(fileText().find("v=\"3\""), std::string::npos);  // the old file is untouched

    // Once the obstacle is gone the pending change is written.
    ASSERT_TRUE(FileUtils::getInstance()->removeDirectory(folder.path() + "UserDefault.xml.lock"));
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 4);
}

// The payload that goes with counter value n: long enough that a flush takes a while, and
// different for every n, so a file mixing two flushes is detected.
std::string payloadFor(int n) {
    std::string text;
    // The length is 20000 to 49999 for n from 0 up; n = 1 gives 27919. The product must fit in an
    // int, so n may be at most 271181. The highest value used by the two-writer test is 200150,
    // while a third writer numbered the same way would go past the limit.
    int length = 20000 + (n * 7919) % 30000;
    text.reserve(static_cast<size_t>(length));
    // Whole numbers are added until the length is reached, so the text can end a few characters
    // beyond it. For n = 1 it starts "32 33 34 ".
    for (int i = 0; static_cast<int>(text.size()) < length; ++i) {
        text += std::to_string(n * 31 + i);
        text += ' ';
    }
    return text;
}

// Runs in the forked child and never returns to the test runner. It ends by the parent's SIGKILL,
// or with status 3 if the ready byte cannot be sent.
[[noreturn]] void writerChild(int readyFd) {
    UserDefault* ud = UserDefault::getInstance();
    // Counting goes on from the value on disk, so the counter rises across rounds and a smaller
    // one later means that a flushed value was lost.
    int n = ud->getIntegerForKey("counter", 0);
    // Tell the parent the store is loaded, so the kill lands among the flushes.
    char ready = 1;
    if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
    ::close(readyFd);
    for (;;) {
        ++n;
        // Both values are set before the flush, so a complete file always holds a counter and the
        // payload computed from it.
        ud->setIntegerForKey("counter", n);
        ud->setStringForKey("payload", payloadFor(n));
        ud->flush();
    }
}

TEST_F(UserDefaultTest, KillingTheWriterMidFlushAlwaysLeavesOldOrNewContent) {
    constexpr int kRounds = 150;
    // A fixed seed gives the same sequence of delays on each run, although where a kill lands
    // still depends on timing.
    randomSeed(20240611);
    // The parent must hold no instance when it forks, or the child would inherit that one instead
    // of loading the file.
    UserDefault::destroyInstance();
    int last = 0;
    int advanced = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writerChild(ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies before it is ready, read()
        // returns 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(randomInt(0, 8000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the signal. A normal exit would mean that it stopped by
        // itself, for example with status 3.
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text = fileText();
        // An empty or missing file is accepted only until a counter has been seen. After that it
        // fails the parse check below.
        if (text.empty() && last == 0) continue;  // killed before the very first flush
        pugi::xml_document doc;
        // With parse_escapes alone, entities are expanded but white space stays untouched, so the
        // payload can be compared byte for byte.
        ASSERT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_escapes))
            << "round " << round << ": file does not parse";
        // If the entry is missing, -1 remains and fails the comparison with last, which is never
        // below 0.
        int counter = -1;
        std::string payload;
        for (pugi::xml_node v : doc.child("settings").children("value")) {
            std::string key = v.attribute("key").value();
            if (key == "counter") counter = v.attribute("v").as_int(-1);
            if (key == "payload") payload = v.attribute("v").value();
        }
        // Several flushes can finish before the kill, so the counter may jump ahead. It may also
        // stay the same, but it must not go back.
        ASSERT_GE(counter, last) << "round " << round << ": a flushed value was lost";
        ASSERT_EQ(payload, payloadFor(counter)) << "round " << round << ": mixed content";
        // The store itself reads it as intact (no corruption line), and a temporary file the
        // kill left is gone once it has.
        ASSERT_EQ(reopen()->getIntegerForKey("counter"), counter);
        // Leaves the parent without an instance again before the next fork.
        UserDefault::destroyInstance();
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            ASSERT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "round " << round;
        }
        if (counter > last) ++advanced;
        last = counter;
    }
    // Messages about removed temporaries are expected after a kill. A corruption message, or one
    // of another kind, fails here.
    for (const std::string& line : lines) EXPECT_NE(line.find("left by an interrupted save"), std::string::npos) << line;
    // If no round had got a flush through, the checks above would have had nothing to prove.
    EXPECT_GT(advanced, 0);
    std::printf("[ figures  ] %d kills, %d flushes completed, file advanced in %d rounds\n", kRounds, last, advanced);
}

// Checks one reading of a file written by concurrent writers: it parses, and its payload is
// the one of its own writer and counter. Empty text is "no flush yet".
::testing::AssertionResult wholeFileOfOneWriter(const std::string& text) {
    if (text.empty()) return ::testing::AssertionSuccess();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_escapes)) {
        return ::testing::AssertionFailure() << "file does not parse";
    }
    // Looking up a missing key gives an empty string, which atoi turns into 0. A file without its
    // entries then fails the payload comparison instead of crashing.
    std::map<std::string, std::string> values;
    for (pugi::xml_node v : doc.child("settings").children("value")) {
        values[v.attribute("key").value()] = v.attribute("v").value();
    }
    int writer = std::atoi(values["writer"].c_str());
    int counter = std::atoi(values["counter"].c_str());
    // Writer 2 at counter 7 gives payloadFor(200007). The step of 100000 keeps the writers' ranges
    // apart as long as the counters stay below it.
    if (values["payload"] != payloadFor(writer * 100000 + counter)) {
        return ::testing::AssertionFailure() << "writer " << writer << " counter " << counter << ": mixed content";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(UserDefaultTest, TwoProcessesFlushingAtOnceNeverTearTheFile) {
    constexpr int kWriters = 2;
    constexpr int kFlushes = 150;
    UserDefault::destroyInstance();
    std::vector<pid_t> children;
    for (int writer = 1; writer <= kWriters; ++writer) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store is loaded once per child, and all three keys are set before each flush. A
            // complete file therefore describes one writer, whatever the other one saved before.
            UserDefault* ud = UserDefault::getInstance();
            for (int n = 1; n <= kFlushes; ++n) {
                ud->setIntegerForKey("writer", writer);
                ud->setIntegerForKey("counter", n);
                ud->setStringForKey("payload", payloadFor(writer * 100000 + n));
                // _exit leaves without returning to the test runner, which would otherwise go on
                // running tests in the child. Status 2 tells the parent that a flush failed.
                if (!ud->flush()) ::_exit(2);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // Read the file over and over while both write.
    std::vector<int> statuses(children.size(), 0);
    std::vector<bool> done(children.size(), false);
    size_t finished = 0;
    int readings = 0;
    while (finished < children.size()) {
        for (size_t i = 0; i < children.size(); ++i) {
            // WNOHANG makes waitpid return 0 while the child still runs, so reading continues. The
            // done flag avoids waiting again for a child already collected, which would return -1.
            if (!done[i] && ::waitpid(children[i], &statuses[i], WNOHANG) == children[i]) {
                done[i] = true;
                ++finished;
            }
        }
        ASSERT_TRUE(wholeFileOfOneWriter(fileText())) << "reading " << readings;
        ++readings;
    }
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text = fileText();
    // The helper accepts empty text, so it is ruled out here, now that both writers have finished.
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(wholeFileOfOneWriter(text));
    // Each writer ends at 150, so the result is the same whichever of them flushed last.
    EXPECT_EQ(reopen()->getIntegerForKey("counter"), kFlushes);  // the last flush of either
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
    }
    // This covers the parent's own load. Trouble in the children shows up through their exit
    // status instead.
    EXPECT_TRUE(lines.empty());
    std::printf("[ figures  ] %d writers x %d flushes, %d readings while they ran\n", kWriters, kFlushes, readings);
}

}  // namespace
}  // namespace engine
