// The pictures of the pack: every one decodes, every name the game opens is there, the
// dress-up categories have enough items, and the Chinese search path shadows a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetPack.h"
#include "engine/platform/FileUtils.h"

namespace {

using namespace assets_test;

// Walks the pack folder recursively and decodes each ".png" by its path relative to the pack root,
// the form loadPicture is given throughout these tests.
TEST(Pictures, EveryPictureDecodes) {
    ASSERT_TRUE(packPresent());
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(packRoot())) {
        // The extension is compared with its case, so a file ending in ".PNG" is passed over and
        // not counted.
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        std::string relative = std::filesystem::relative(entry.path(), packRoot()).string();
        auto picture = loadPicture(relative);
        // A null picture ends the test at the first file that fails, because the next line reads
        // through the pointer.
        ASSERT_TRUE(picture) << relative << " does not decode";
        EXPECT_GT(picture->getWidth(), 0) << relative;
        ++count;
    }
    // The loop alone would succeed on a folder without pictures; this bound keeps a nearly empty
    // pack from passing.
    EXPECT_GT(count, 300);
}

TEST(Pictures, EveryNamedPictureExists) {
    ASSERT_TRUE(packPresent());
    std::vector<std::string> names = {
        "base/none.png",
        "button/menu.png",
        "button/menu_opened.png",
        "button/home.png",
        "button/back.png",
        "button/music_on.png",
        "button/music_off.png",
        "button/music_def_on.png",
        "button/music_def_off.png",
        "button/camera.png",
        "button/rate.png",
        "button/award.png",
        "button/next.png",
        "button/forParents.png",
        "button/uiButton014.png",
        "button/uiButton015.png",
        "button/uiButton016.png",
        "button/uiButton017.png",
        "snapshotBg.png",
        "snapshotEffect.png",
        "appIcon_vip.png",
        "dotGray.png",
        "dotWhite.png",
        "pen/solid_32.png",
        "pen/razor.png",
        "game/p003_game/clean/bubbles.png",
        "game/p003_game/clean/pet_water02.png",
        "game/p003_game/clean/arrowhead.png",
    };
    for (const char* share : {"close", "contest", "facebook", "email", "photos"}) {
        names.push_back(std::string("button/snapshot/") + share + ".png");
        names.push_back(std::string("button/snapshot/") + share + "_selected.png");
    }
    char buf[96];
    for (int n = 1; n <= 3; ++n) {
        std::snprintf(buf, sizeof buf, "game/p003_game/clean/dirty%02d.png", n);
        names.push_back(buf);
    }
    // The pipe pictures start at 0 and carry a plain digit, unlike the two-digit names around
    // them.
    for (int n = 0; n <= 6; ++n) {
        std::snprintf(buf, sizeof buf, "game/p003_game/clean/pipe_%d.png", n);
        names.push_back(buf);
    }
    for (int pet = 1; pet <= 6; ++pet) {
        std::snprintf(buf, sizeof buf, "game/p003_game/face/%02dface.png", pet);
        names.push_back(buf);
    }
    // Five backgrounds of four parts give twenty names, from "01_01.png" to "05_04.png".
    for (int bg = 1; bg <= 5; ++bg) {
        for (int part = 1; part <= 4; ++part) {
            std::snprintf(buf, sizeof buf, "game/p003_game/camera/%02d_%02d.png", bg, part);
            names.push_back(buf);
        }
    }
    // EXPECT rather than ASSERT, so a single run lists all the missing names.
    for (const std::string& name : names) {
        EXPECT_TRUE(packHas(name)) << name;
    }
}

// Items are numbered from 01 without gaps; the scenes open them by number.
int countItems(const char* pattern) {
    int n = 0;
    char buf[128];
    // n is the number of items found so far and n + 1 the number tried next. With 01 to 10
    // present, n reaches 10, 11 is missing and 10 is returned. A gap ends the count, so later
    // items are not seen. The pattern must hold exactly one integer conversion.
    for (;; ++n) {
        std::snprintf(buf, sizeof buf, pattern, n + 1);
        if (!packHas(buf)) return n;
    }
}

// Counts garments like countItems, but a number counts as present when at least one of the slots
// has a picture for it. The count stops at the first number that no slot has.
int countGarments(const std::vector<std::string>& slots) {
    int n = 0;
    for (;; ++n) {
        bool any = false;
        for (const std::string& slot : slots) {
            char buf[128];
            // The slot name goes in twice: slot "dress02" with n = 0 gives
            // "clothes/dress02/cloth01_dress02.png".
            std::snprintf(buf, sizeof buf, "game/skeleton/dog/clothes/%s/cloth%02d_%s.png", slot.c_str(), n + 1,
                          slot.c_str());
            any = any || packHas(buf);
        }
        if (!any) return n;
    }
}

TEST(Pictures, DressUpCategoriesHaveEnoughItems) {
    ASSERT_TRUE(packPresent());
    EXPECT_GE(countItems("game/p003_game/hat/%02d.png"), 8);
    EXPECT_GE(countItems("game/p003_game/tattoo/%02d.png"), 8);
    EXPECT_GE(countItems("game/p003_game/ornament/%02d.png"), 12);
    // The welcome dogs wear clothes, shoes and hats up to number 10.
    EXPECT_GE(countItems("game/p003_game/hat/%02d.png"), 10);
    EXPECT_GE(countGarments({"dress02", "dress03", "dress04", "dress05", "dress10", "dress11", "dress12", "dress13",
                             "dress14", "dress15", "dress16", "dress17"}),
              10);
    // Each call looks at its own group of slots, so a number missing from this group ends the
    // count even if other slots have it.
    EXPECT_GE(countGarments({"dress06", "dress07", "dress08", "dress09"}), 10);
    EXPECT_GE(countGarments({"dress01"}), 8);
}

// A garment covers only some of the twelve clothes slots, as real garments do.
TEST(Pictures, GarmentsCoverOnlySomeSlots) {
    ASSERT_TRUE(packPresent());
    const std::vector<std::string> slots = {"dress02", "dress03", "dress04", "dress05", "dress10", "dress11",
                                            "dress12", "dress13", "dress14", "dress15", "dress16", "dress17"};
    for (int n = 1; n <= 8; ++n) {
        int covered = 0;
        for (const std::string& slot : slots) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "game/skeleton/dog/clothes/%s/cloth%02d_%s.png", slot.c_str(), n,
                          slot.c_str());
            covered += packHas(buf) ? 1 : 0;
        }
        EXPECT_GT(covered, 0) << "cloth " << n;
        // With twelve slots, between 1 and 11 may be covered; a garment filling all twelve fails.
        EXPECT_LT(covered, int(slots.size())) << "cloth " << n;
    }
}

// The soft round brush the canvas stamps: opaque in the middle, clear at the corners.
TEST(Pictures, PenIsASoftRoundBrush) {
    ASSERT_TRUE(packPresent());
    auto pen = loadPicture("pen/solid_32.png");
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->getWidth(), 32);
    EXPECT_EQ(pen->getHeight(), 32);
    EXPECT_EQ(pen->getPixel(16, 16).a, 255);
    EXPECT_EQ(pen->getPixel(0, 0).a, 0);
    // This point lies 14 pixels from the middle of a 32-pixel picture. An alpha strictly between 0
    // and 255 here shows that the brush fades out; a hard-edged disc would fail one of the two
    // checks.
    EXPECT_GT(pen->getPixel(16, 2).a, 0);
    EXPECT_LT(pen->getPixel(16, 2).a, 255);
}

TEST(Pictures, ChineseCopyIsFoundFirstAndLooksDifferent) {
    ASSERT_TRUE(packPresent());
    const std::string name = "game/p001_welcome/title.png";
    ASSERT_TRUE(packHas("zh-cn/" + name));
    auto plain = loadPicture(name), chinese = loadPicture("zh-cn/" + name);
    ASSERT_TRUE(plain && chinese);
    // Equal sizes are required before the comparison, since one x and y index both pictures.
    ASSERT_EQ(plain->getWidth(), chinese->getWidth());
    ASSERT_EQ(plain->getHeight(), chinese->getHeight());
    int differing = 0;
    // Stepping by 2 both ways samples about a quarter of the pixels.
    for (int y = 0; y < plain->getHeight(); y += 2) {
        for (int x = 0; x < plain->getWidth(); x += 2) {
            auto a = plain->getPixel(x, y), b = chinese->getPixel(x, y);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ? 1 : 0;
        }
    }
    // Dividing by 4 gives roughly the number of samples and by 20 a twentieth of them. For a 400
    // by 200 picture that is 20000 samples, so more than 1000 must differ.
    EXPECT_GT(differing, plain->getWidth() * plain->getHeight() / 4 / 20) << "the two titles look alike";

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(packRoot());
    // The order decides the result: the Chinese folder is searched before the root. Joining the
    // strings this way relies on packRoot() ending in a slash.
    files->setSearchPaths({packRoot() + "zh-cn/", packRoot()});
    std::string resolved = files->fullPathForFilename(name);
    std::string other = files->fullPathForFilename("game/p001_welcome/play.png");
    // The shared instance is dropped before the checks, so these search paths do not stay behind
    // for later tests; both results are already held in local strings.
    engine::FileUtils::destroyInstance();
    EXPECT_NE(resolved.find("zh-cn/" + name), std::string::npos) << resolved;
    EXPECT_EQ(other.find("zh-cn/"), std::string::npos) << other;
    // An empty result also contains no "zh-cn/", so the check above would pass for a file that was
    // not found at all.
    EXPECT_FALSE(other.empty());
}

}  // namespace
