#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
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
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            if (tag == "UserDefault") lines.push_back(text);
        });
    }
    void TearDown() override {
        logSetSink({});
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath("");
    }
    // Drops the in-memory store so the next instance reads the file.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string fileText() {
        std::ifstream in(folder.path() + "UserDefault.xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    test::TempFolder folder;
    std::vector<std::string> lines;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), folder.path() + "UserDefault.xml");
    EXPECT_TRUE(ud->getBoolForKey("isFirstRunAfterInstall", true));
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
    const std::string tricky = "  <a&b> \"quoted\" 'single'\n\ttab\r\nline \xe4\xb8\xad\xe6\x96\x87 ";
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("b", true);
    ud->setBoolForKey("b2", false);
    ud->setIntegerForKey("imin", INT_MIN);
    ud->setIntegerForKey("imax", INT_MAX);
    ud->setFloatForKey("f", 0.1f);
    ud->setDoubleForKey("d", 0.1);
    ud->setDoubleForKey("tiny", 5e-324);
    ud->setStringForKey("s", tricky);
    ud->setStringForKey("empty", "");
    ud->setStringForKey("key with spaces & <marks>", "v");
    ASSERT_TRUE(ud->flush());

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("b", false));
    EXPECT_FALSE(ud->getBoolForKey("b2", true));
    EXPECT_EQ(ud->getIntegerForKey("imin"), INT_MIN);
    EXPECT_EQ(ud->getIntegerForKey("imax"), INT_MAX);
    EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);  // exact: the text round-trips
    EXPECT_EQ(ud->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(ud->getDoubleForKey("tiny"), 5e-324);
    EXPECT_EQ(ud->getStringForKey("s"), tricky);
    EXPECT_TRUE(ud->hasKey("empty"));
    EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(ud->getStringForKey("key with spaces & <marks>"), "v");

    ud->deleteValueForKey("b");
    ASSERT_TRUE(ud->flush());
    EXPECT_FALSE(reopen()->hasKey("b"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserDefaultTest, TextThatIsNotOfTheAskedTypeGivesTheDefault) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("word", "abc");
    ud->setStringForKey("partial", "12abc");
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
    EXPECT_NE(fileText().find("\"1\""), std::string::npos);
    EXPECT_EQ(fileText().find("\"2\""), std::string::npos);
    // Dropping the instance flushes what is pending.
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 2);
}

TEST_F(UserDefaultTest, CorruptFileReadsEmptyWithOneLogLineAndIsRewrittenAtNextFlush) {
    const std::string corruptions[] = {
        "<settings><value key=\"a\" v=\"1\"/>",       // cut off
        std::string("\x00\x01garbage\xff", 10),       // not XML at all
        "",                                           // empty
        "<other><value key=\"a\" v=\"1\"/></other>",  // well-formed, but not ours
    };
    for (const std::string& corrupt : corruptions) {
        SCOPED_TRACE(corrupt);
        UserDefault::destroyInstance();
        lines.clear();
        {
            std::ofstream out(folder.path() + "UserDefault.xml", std::ios::binary | std::ios::trunc);
            out << corrupt;
        }
        UserDefault* ud = UserDefault::getInstance();
        EXPECT_FALSE(ud->hasKey("a"));
        EXPECT_EQ(ud->getIntegerForKey("a", 5), 5);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("corrupt"), std::string::npos);

        // Nothing set, and yet the next flush replaces the broken file.
        ASSERT_TRUE(ud->flush());
        pugi::xml_document doc;
        std::string text = fileText();
        EXPECT_TRUE(doc.load_string(text.c_str()));
        EXPECT_TRUE(doc.child("settings"));
        EXPECT_EQ(lines.size(), 1u);

        // And it is a normal store again.
        ud->setIntegerForKey("a", 9);
        ASSERT_TRUE(ud->flush());
        EXPECT_EQ(reopen()->getIntegerForKey("a"), 9);
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(UserDefaultTest, FlushThatCannotWriteReportsFailureAndKeepsTheChanges) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("a", 3);
    ASSERT_TRUE(ud->flush());
    // A folder where the temporary file should go makes the write fail even for root.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(folder.path() + "UserDefault.xml.tmp"));
    ud->setIntegerForKey("a", 4);
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(ud->getIntegerForKey("a"), 4);
    EXPECT_NE(fileText().find("v=\"3\""), std::string::npos);  // the old file is untouched

    // Once the obstacle is gone the pending change is written.
    ASSERT_TRUE(FileUtils::getInstance()->removeDirectory(folder.path() + "UserDefault.xml.tmp"));
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 4);
}

// The payload that goes with counter value n: long enough that a flush takes a while, and
// different for every n, so a file mixing two flushes is detected.
std::string payloadFor(int n) {
    std::string text;
    int length = 20000 + (n * 7919) % 30000;
    text.reserve(static_cast<size_t>(length));
    for (int i = 0; static_cast<int>(text.size()) < length; ++i) {
        text += std::to_string(n * 31 + i);
        text += ' ';
    }
    return text;
}

[[noreturn]] void writerChild(int readyFd) {
    UserDefault* ud = UserDefault::getInstance();
    int n = ud->getIntegerForKey("counter", 0);
    // Tell the parent the store is loaded, so the kill lands among the flushes.
    char ready = 1;
    if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
    ::close(readyFd);
    for (;;) {
        ++n;
        ud->setIntegerForKey("counter", n);
        ud->setStringForKey("payload", payloadFor(n));
        ud->flush();
    }
}

TEST_F(UserDefaultTest, KillingTheWriterMidFlushAlwaysLeavesOldOrNewContent) {
    constexpr int kRounds = 150;
    randomSeed(20240611);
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
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(randomInt(0, 8000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text = fileText();
        if (text.empty() && last == 0) continue;  // killed before the very first flush
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_escapes))
            << "round " << round << ": file does not parse";
        int counter = -1;
        std::string payload;
        for (pugi::xml_node v : doc.child("settings").children("value")) {
            std::string key = v.attribute("key").value();
            if (key == "counter") counter = v.attribute("v").as_int(-1);
            if (key == "payload") payload = v.attribute("v").value();
        }
        ASSERT_GE(counter, last) << "round " << round << ": a flushed value was lost";
        ASSERT_EQ(payload, payloadFor(counter)) << "round " << round << ": mixed content";
        // The store itself reads it as intact (no corruption line).
        ASSERT_EQ(reopen()->getIntegerForKey("counter"), counter);
        UserDefault::destroyInstance();
        if (counter > last) ++advanced;
        last = counter;
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_GT(advanced, 0);
    std::printf("[ figures  ] %d kills, %d flushes completed, file advanced in %d rounds\n", kRounds, last, advanced);
}

}  // namespace
}  // namespace engine
