/*
 * Exercises file lookup, reading, writing and folder handling on real files in a temporary folder
 * that serves as the resource root. A test lays out small files whose text tells which copy was
 * found, changes the search paths or the resolution order, and compares the resolved path or the
 * text read. The FileUtils singleton is rebuilt around each test, so no paths or cached lookups
 * carry over. Tests that care about messages install a log sink, which TearDown takes out again.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance left by earlier code could still hold search paths and cached hits, so it is
        // dropped before a new one is fetched.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.path());
    }
    void TearDown() override {
        // Sinks set by the tests capture local variables of the test body by reference, so the
        // sink goes first, before destroying the instance could log anything.
        logSetSink({});
        FileUtils::destroyInstance();
    }
    // Creates the parent folders as well. For a name without a slash, rfind gives npos, npos + 1
    // wraps to 0 and the folder is the root itself. The unnamed stream closes at the end of its
    // statement, so the text is on disk when put returns. A failed assertion leaves only put, not
    // the calling test.
    void put(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(fu->createDirectory(root.path() + relative.substr(0, relative.rfind('/') + 1)));
        std::ofstream(root.path() + relative) << text;
    }
    test::TempFolder root;
    FileUtils* fu = nullptr;
};

TEST_F(FileUtilsTest, LanguageFolderInFrontFallsBackToTopLevel) {
    put("a/b.png", "top");
    put("zh-cn/a/b.png", "zh");
    put("only_top.png", "top");
    put("zh-cn/only_zh.png", "zh");
    // With true the folder goes in front of the existing paths, and a relative one is stored as a
    // full path under the root.
    fu->addSearchPath("zh-cn/", true);

    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{root.path() + "zh-cn/", root.path()}));
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"a/b.png", root.path() + "zh-cn/a/b.png"},
        {"only_top.png", root.path() + "only_top.png"},
        {"only_zh.png", root.path() + "zh-cn/only_zh.png"},
        {"missing.png", ""},
        {"", ""},
    };
    // A name found nowhere and an empty name both give an empty string, not the root folder.
    for (const auto& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;
    EXPECT_EQ(fu->getStringFromFile("a/b.png"), "zh");
}

TEST_F(FileUtilsTest, ResolutionOrderIsTriedInsideEverySearchPathBeforeIt) {
    put("zh-cn/a/b.png", "zh");
    put("a/b.png", "top");
    put("extra/zh-cn/c.png", "extra-zh");
    put("c.png", "top");
    fu->setSearchPaths({"", root.path() + "extra"});
    // The missing slash is added, and an empty entry is appended so that files directly in a
    // search path are still found.
    fu->setSearchResolutionsOrder({"zh-cn"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"zh-cn/", ""}));

    EXPECT_EQ(fu->fullPathForFilename("a/b.png"), root.path() + "zh-cn/a/b.png");
    // The first search path wins over a sub-folder of a later one.
    EXPECT_EQ(fu->fullPathForFilename("c.png"), root.path() + "c.png");
    // With the order reversed, extra/zh-cn/c.png is the first candidate tried. No purge is called
    // here, so setting the paths must itself drop the cached answer for c.png.
    fu->setSearchPaths({root.path() + "extra/", ""});
    EXPECT_EQ(fu->fullPathForFilename("c.png"), root.path() + "extra/zh-cn/c.png");
}

TEST_F(FileUtilsTest, CacheKeepsHitsUntilPurgedAndNeverKeepsMisses) {
    put("a.txt", "top");
    put("zh-cn/a.txt", "zh");
    fu->addSearchPath("zh-cn/", true);
    ASSERT_EQ(fu->fullPathForFilename("a.txt"), root.path() + "zh-cn/a.txt");
    ASSERT_TRUE(fu->removeFile(root.path() + "zh-cn/a.txt"));
    // The cached path is returned although the file is gone: removeFile does not touch the cache,
    // and a hit is not checked against the disk again.
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root.path() + "zh-cn/a.txt");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root.path() + "a.txt");

    EXPECT_EQ(fu->fullPathForFilename("later.txt"), "");
    // Had the miss above been remembered, the file created here would stay invisible until the
    // next purge.
    put("later.txt", "x");
    EXPECT_EQ(fu->fullPathForFilename("later.txt"), root.path() + "later.txt");
}

TEST_F(FileUtilsTest, AbsolutePathsPassThrough) {
    put("a.txt", "abc");
    std::string full = root.path() + "a.txt";
    EXPECT_EQ(fu->fullPathForFilename(full), full);
    EXPECT_EQ(fu->fullPathForFilename(root.path() + "nope.txt"), "");
    EXPECT_EQ(fu->fullPathForFilename(root.path()), "");  // a folder is no file
    EXPECT_TRUE(fu->isFileExist(full));
    EXPECT_FALSE(fu->isFileExist(root.path() + "nope.txt"));
    EXPECT_TRUE(fu->isDirectoryExist(root.path()));
    EXPECT_FALSE(fu->isFileExist(root.path()));  // a folder is not a file
    EXPECT_EQ(fu->getFileSize(full), 3);
    EXPECT_EQ(fu->getFileSize("a.txt"), 3);
    // -1 marks a missing file, which keeps it apart from an empty one of size 0.
    EXPECT_EQ(fu->getFileSize("nope.txt"), -1);
}

TEST_F(FileUtilsTest, MissingFileReadsAsEmptyWithOneLogLine) {
    std::vector<std::string> lines;
    // Other parts may log too, so only lines with this tag are counted.
    logSetSink([&](LogPriority, const std::string& tag, const std::string& text) {
        if (tag == "FileUtils") lines.push_back(text);
    });
    EXPECT_TRUE(fu->getDataFromFile("missing/file.bin").empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing/file.bin"), std::string::npos);
    // This read comes after the line count was checked, so whatever it logs does not disturb that
    // count.
    EXPECT_EQ(fu->getStringFromFile("missing/file.bin"), "");
}

TEST_F(FileUtilsTest, WritesReadBackByteForByte) {
    // Zero bytes would cut the data short if it were handled as a C string, and 10 and 13 would
    // change under newline translation.
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
    std::string path = root.path() + "bin.dat";
    ASSERT_TRUE(fu->writeDataToFile(bytes, path));
    EXPECT_EQ(fu->getDataFromFile(path), bytes);
    ASSERT_TRUE(fu->writeStringToFile("hello\nworld", path));
    // Written by full path but read by bare name, so this read goes through the search paths.
    EXPECT_EQ(fu->getStringFromFile("bin.dat"), "hello\nworld");
    // Writing into a folder that does not exist fails and says so.
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string& tag, const std::string&) {
        if (tag == "FileUtils") lines.push_back(tag);
    });
    EXPECT_FALSE(fu->writeStringToFile("x", root.path() + "no/such/dir/f.txt"));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(FileUtilsTest, FoldersCreateListRenameAndRemove) {
    std::string deep = root.path() + "x/y/z";
    ASSERT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    EXPECT_TRUE(fu->isDirectoryExist("x/y"));  // relative folders resolve through the search paths
    EXPECT_TRUE(fu->createDirectory(deep));    // already there is fine
    // b.txt is created before a.txt and y before both, so the list expected below shows sorted
    // names and not creation order. Folders are listed with a trailing slash.
    put("x/b.txt", "b");
    put("x/a.txt", "a");

    EXPECT_EQ(fu->listFiles("x"),
              (std::vector<std::string>{root.path() + "x/a.txt", root.path() + "x/b.txt", root.path() + "x/y/"}));
    EXPECT_TRUE(fu->listFiles("no-such-folder").empty());

    // This form takes a folder and two names in it, and adds the slash the folder lacks; the form
    // below takes two whole paths.
    ASSERT_TRUE(fu->renameFile(root.path() + "x", "a.txt", "c.txt"));
    EXPECT_FALSE(fu->isFileExist("x/a.txt"));
    EXPECT_EQ(fu->getStringFromFile("x/c.txt"), "a");
    EXPECT_FALSE(fu->renameFile(root.path() + "x/none", root.path() + "x/other"));

    // The folder still holds b.txt, c.txt and y/z, so removal has to be recursive. A second
    // removal finds nothing and reports false.
    ASSERT_TRUE(fu->removeDirectory(root.path() + "x"));
    EXPECT_FALSE(fu->isDirectoryExist(root.path() + "x"));
    EXPECT_FALSE(fu->removeDirectory(root.path() + "x"));
    EXPECT_FALSE(fu->removeFile(root.path() + "x/c.txt"));

    // A file in the way of a folder is an error, not a success.
    put("file", "f");
    EXPECT_FALSE(fu->createDirectory(root.path() + "file/sub"));
}

TEST_F(FileUtilsTest, FileExtensionIsLowerCaseOfLastComponent) {
    // Only a dot after the last slash counts, so "a.b/c" has no extension. A name that starts with
    // its only dot is extension as a whole.
    struct Case {
        const char* path;
        const char* ext;
    } cases[] = {
        {"a/b.PNG", ".png"}, {"a.b/c", ""}, {"archive.tar.gz", ".gz"}, {"noext", ""}, {".hidden", ".hidden"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::getFileExtension(c.path), c.ext) << c.path;
}

TEST_F(FileUtilsTest, WritablePathDefaultsUnderXdgDataHomeAndCanBeOverridden) {
    test::TempFolder data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // The instance already existed when the variable was changed, so the default is worked out on
    // this call, which also creates the folder.
    std::string path = fu->getWritablePath();
    EXPECT_EQ(path, data.path() + "tamvo/");
    EXPECT_TRUE(fu->isDirectoryExist(path));

    fu->setWritablePath(root.path() + "w");
    EXPECT_EQ(fu->getWritablePath(), root.path() + "w/");
    EXPECT_TRUE(fu->isDirectoryExist(root.path() + "w/"));
    // An unset variable is not the same as an empty one, so each case is restored in its own way.
    // The checks above are EXPECTs, so a failing one still gets here.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

// Loader threads resolve and read files while the main thread changes where files are found.
TEST_F(FileUtilsTest, LookupsFromOtherThreadsSeeOneConsistentAnswer) {
    put("zh-cn/a.txt", "zh");
    put("a.txt", "top");
    // The readers only count; the checks run on the main thread after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::atomic<int> started{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            bool first = true;
            while (!stop.load()) {
                // Counted once per reader and before its first lookup, so that the main thread can
                // wait for all four.
                if (first) ++started;
                first = false;
                std::string full = fu->fullPathForFilename("a.txt");
                std::string text = fu->getStringFromFile("a.txt");
                // Both files exist throughout, so either path is right, depending on the search
                // paths of the moment. The two calls are separate lookups and may see different
                // settings, so path and text are checked independently.
                bool fullOk = full == root.path() + "zh-cn/a.txt" || full == root.path() + "a.txt";
                bool textOk = text == "zh" || text == "top";
                if (!fullOk || !textOk) ++wrong;
                ++reads;
            }
        });
    }
    // On a busy machine the changes could otherwise all be over before a reader ran.
    while (started.load() < 4) std::this_thread::yield();
    // Even rounds put zh-cn in front, odd rounds go back to the root alone, and each round purges
    // the cache while readers may be filling it.
    for (int i = 0; i < 300; ++i) {
        if (i % 2 == 0) {
            fu->addSearchPath("zh-cn/", true);
        } else {
            fu->setSearchPaths({});
        }
        fu->purgeCachedEntries();
        std::this_thread::yield();
    }
    stop = true;
    // The readers use locals of this test by reference, so they must end before it returns. A
    // reader that has counted itself finishes its pass, so at least four reads are recorded.
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

// Every refusal is decided before reading: a 1 GiB sparse file costs a stat, and the reason
// names the file, its size and the limit of its kind; a folder is a folder, not a miss.
TEST_F(FileUtilsTest, SizeLimitsAndFoldersAreRefusedBeforeReadingWithTheReason) {
    put("skeleton.json", "{}");
    put("art/x.png", "x");
    // Extends the two-byte file to 1 GiB without writing data.
    ASSERT_EQ(::truncate((root.path() + "skeleton.json").c_str(), 1LL << 30), 0);
    put("small.json", std::string(1000, ' '));
    struct Case {
        const char* name;
        FileSizeLimit limit;
        bool ok;
        const char* why;
    };
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. The reason
    // repeats the name as the caller gave it, so "art/" keeps its slash.
    const Case cases[] = {
        {"skeleton.json", file_limits::kSkeleton, false,
         "skeleton.json is 1 GiB, over the 64 MiB limit for skeleton files"},
        {"skeleton.json", file_limits::kAny, false, "skeleton.json is 1 GiB, over the 256 MiB limit for files"},
        {"small.json", FileSizeLimit{"test files", 1000}, true, ""},
        {"small.json", FileSizeLimit{"test files", 999}, false,
         "small.json is 1000 bytes, over the 999 bytes limit for test files"},
        {"art", file_limits::kPicture, false, "art is a folder, not a file"},
        {"art/", file_limits::kPicture, false, "art/ is a folder, not a file"},
        {"nothing.json", file_limits::kAny, false, "nothing.json not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that a refused read empties the buffer and leaves no old bytes
        // in it.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string why;
        EXPECT_EQ(fu->readFile(c.name, c.limit, &bytes, &why), c.ok);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(bytes.size(), c.ok ? 1000u : 0u);
    }
    // The refusals of the plain reads are warnings; a miss stays quiet for the caller to judge.
    std::vector<std::pair<LogPriority, std::string>> lines;
    logSetSink([&](LogPriority priority, const std::string& tag, const std::string& text) {
        if (tag == "FileUtils") lines.emplace_back(priority, text);
    });
    EXPECT_TRUE(fu->getDataFromFile("skeleton.json", file_limits::kSkeleton).empty());
    EXPECT_TRUE(fu->getStringFromFile("art").empty());
    EXPECT_TRUE(fu->getDataFromFile("nothing.json").empty());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(LogPriority::Warn, std::string(cases[0].why)));
    EXPECT_EQ(lines[1], std::make_pair(LogPriority::Warn, std::string("art is a folder, not a file")));
    // Only the priority is compared: a missing file is logged at Debug, the two refusals before it
    // at Warn.
    EXPECT_EQ(lines[2].first, LogPriority::Debug);
}

TEST_F(FileUtilsTest, SizesAreSaidInTheNearestUnit) {
    // The unit is chosen with rounding in mind: one byte less than 1 GiB is 1023.999 MiB, which
    // would round to 1024 MiB and is therefore given as 1 GiB. 1023 bytes need no rounding and
    // stay bytes.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 bytes"},           {1, "1 byte"},          {1023, "1023 bytes"},       {1024, "1 KiB"},
        {1536, "1.5 KiB"},        {64LL << 20, "64 MiB"}, {(3LL << 29), "1.5 GiB"},   {1LL << 30, "1 GiB"},
        {(1LL << 30) - 1, "1 GiB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FileUtils::describeSize(bytes), text) << bytes;
}

// Names read from data files resolve beside the data file or under the search paths, never
// outside them; what the caller names itself (the data file's folder) is trusted.
TEST_F(FileUtilsTest, NamesFromDataStayInsideTheAssetFolders) {
    put("pet/page.png", "p");
    put("shared/page2.png", "s");
    put("top.png", "t");
    test::TempFolder outside;
    std::ofstream(outside.path() + "own.png") << "o";
    // This lands in the parent of the temporary folder, so TempFolder does not own it and the test
    // removes it itself at the end.
    std::ofstream(outside.path() + "../tamvo-secret-of-another") << "secret";
    const std::string pet = root.path() + "pet/";
    struct Case {
        const char* name;
        std::string folder;
        std::string path;  // "" when refused
    };
    // "./x/../page.png" resolves although no folder x exists, so the dots are worked out on the
    // text. "../shared/page2.png" leaves pet but stays under the root, so it is accepted. The name
    // that climbs out of the outside folder is refused although that file exists. From "pet/",
    // "a/../../../x.png" ends one level above the start.
    const Case cases[] = {
        {"page.png", pet, pet + "page.png"},
        {"./x/../page.png", pet, pet + "page.png"},
        {"../shared/page2.png", pet, root.path() + "shared/page2.png"},
        {"top.png", pet, root.path() + "top.png"},  // not beside: through the search paths
        {"absent.png", pet, pet + "absent.png"},     // missing: the caller reports it
        {"own.png", outside.path(), outside.path() + "own.png"},
        {"../../etc/passwd", pet, ""},
        {"../../../../../../../../etc/passwd", pet, ""},
        {"../tamvo-secret-of-another", outside.path(), ""},
        {"/etc/passwd", pet, ""},
        {"", pet, ""},
        {"../x.png", "", ""},
        {"a/../../../x.png", "pet/", ""},  // a relative folder: no climbing above its start
        {"page.png", "pet/", pet + "page.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
        std::string why;
        const std::string path = fu->resolveDataName(c.name, c.folder, &why);
        EXPECT_EQ(path, c.path);
        // The reason is set exactly when the path is empty; a missing file with an acceptable name
        // gives a path and no reason.
        EXPECT_EQ(why.empty(), !c.path.empty());
    }
    std::string why;
    EXPECT_TRUE(fu->staysInsideAssetFolders(pet + "../shared/page2.png", pet, &why));
    EXPECT_FALSE(fu->staysInsideAssetFolders(pet + "../../../etc/passwd", pet, &why));
    EXPECT_NE(why.find("leaves the asset folders"), std::string::npos);
    EXPECT_FALSE(fu->staysInsideAssetFolders("../x.tsx", "", &why));
    // Here the path is given whole, folder included: maps/.. comes back to the starting point and
    // no higher, while "../x.tsx" above goes one level up.
    EXPECT_TRUE(fu->staysInsideAssetFolders("maps/../x.tsx", "maps/", &why));
    std::remove((outside.path() + "../tamvo-secret-of-another").c_str());
}

}  // namespace
}  // namespace engine
