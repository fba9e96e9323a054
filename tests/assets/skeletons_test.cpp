// The skeletons of the pack read with the engine's skeleton runtime: every bone, slot, skin,
// animation and event the game asks for by name exists, every atlas page resolves to a
// picture of the announced size, and the readers skip nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AssetPack.h"
#include "engine/spine/Animation.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/Attachment.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"
#include "engine/spine/Skin.h"
#include "engine/spine/Timeline.h"

namespace {

using namespace assets_test;
using engine::spine::Atlas;
using engine::spine::AttachmentType;
using engine::spine::SkeletonData;

// Members are destroyed in reverse order, so the skeleton data goes before the atlas it was read
// with. Keep atlas declared ahead of data: mesh attachments hand out region pointers that the
// tests look up in this atlas.
struct LoadedSkeleton {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::string log;
};

// Keeps the trailing slash: "game/skeleton/dog/dog" gives "game/skeleton/dog/". Without a slash,
// npos + 1 wraps to 0 and the result is empty.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/') + 1);
}

// Reads "<base>.atlas" and "<base>.json". Checks on the way that each page picture exists
// beside the atlas with the size the atlas announces and that each region lies on its page.
LoadedSkeleton loadSkeleton(const std::string& base) {
    // Failures are recorded but do not stop the calling test, and data can come back null, so
    // callers must assert on it before use.
    LoadedSkeleton out;
    // The capture starts before the atlas is parsed, so the log compared at the end covers both
    // the atlas and the JSON.
    LogCapture log;
    std::string atlasText = readPackFile(base + ".atlas");
    EXPECT_FALSE(atlasText.empty()) << base << ".atlas";
    out.atlas = Atlas::createWithoutTextures(atlasText);
    if (!out.atlas) {
        // ADD_FAILURE with a return stands in for ASSERT, which GoogleTest allows only in
        // functions returning void.
        ADD_FAILURE() << base << ".atlas does not parse: " << log.joined();
        return out;
    }
    for (const auto& page : out.atlas->getPages()) {
        std::string file = folderOf(base) + page.name;
        auto picture = loadPicture(file);
        if (!picture) {
            ADD_FAILURE() << "atlas page " << file << " is missing or does not decode";
            // A bad page is skipped so that the remaining pages are still checked in the same run.
            continue;
        }
        EXPECT_EQ(picture->getWidth(), page.width) << file;
        EXPECT_EQ(picture->getHeight(), page.height) << file;
    }
    for (const auto& region : out.atlas->getRegions()) {
        const auto& page = out.atlas->getPage(region);
        // A region may touch the edge: x = 96 with width 32 just fits a page 128 wide, while x =
        // 97 does not.
        EXPECT_LE(region.x + region.width, page.width) << region.name;
        EXPECT_LE(region.y + region.height, page.height) << region.name;
    }
    // The reader gets a plain pointer; ownership of the atlas stays with out.
    auto reader = engine::spine::SkeletonJson::create(out.atlas.get());
    out.data = reader->readSkeletonData(readPackFile(base + ".json"));
    EXPECT_TRUE(out.data) << base << ".json: " << reader->getError();
    out.log = log.joined();
    // The reader logs every element it has to skip (a region missing from the atlas, a key
    // naming an unknown bone ...): a clean pack reads without a single line.
    EXPECT_EQ(out.log, "") << base;
    return out;
}

// Both ends are included: "point%02d" from 1 to 22 gives "point01" to "point22", and from greater
// than to gives an empty list. Names are cut to 31 characters by the buffer.
std::vector<std::string> numbered(const char* pattern, int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, pattern, i);
        names.push_back(buf);
    }
    return names;
}

void expectAnimations(const SkeletonData& data, const std::vector<std::string>& names, const std::string& file) {
    for (const std::string& name : names) {
        const auto* animation = data.findAnimation(name);
        // A failed ASSERT leaves only this helper: the remaining names go unchecked, but the
        // calling test carries on.
        ASSERT_NE(animation, nullptr) << file << " has no animation " << name;
        // An animation that exists but lasts no time would pass the lookup, so the length is
        // checked too.
        EXPECT_GT(animation->getDuration(), 0.0f) << file << " " << name;
    }
}

TEST(DogSkeleton, HasEveryNamedBoneSlotSkinAndAnimation) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton dog = loadSkeleton("game/skeleton/dog/dog");
    ASSERT_TRUE(dog.data);
    std::vector<std::string> bones = {"root", "face01", "face02", "bone9", "bone10", "clean01", "clean03", "clean15"};
    for (const std::string& b : numbered("point%02d", 1, 22)) bones.push_back(b);
    for (const std::string& b : bones) {
        EXPECT_NE(dog.data->findBone(b), nullptr) << "bone " << b;
    }

    std::vector<std::string> slots = {"01face", "clean41", "box"};
    for (const std::string& s : numbered("dress%02d", 1, 17)) slots.push_back(s);
    for (const std::string& s : numbered("clean%02d", 1, 28)) slots.push_back(s);
    // Adds the ear slots of the six pets, "01erL" and "01erR" up to "06erR".
    for (int pet = 1; pet <= 6; ++pet) {
        char l[8], r[8];
        std::snprintf(l, sizeof l, "%02derL", pet);
        std::snprintf(r, sizeof r, "%02derR", pet);
        slots.push_back(l);
        slots.push_back(r);
    }
    for (const std::string& s : slots) {
        EXPECT_NE(dog.data->findSlot(s), nullptr) << "slot " << s;
    }
    for (const std::string& skin : numbered("%03d", 1, 6)) {
        EXPECT_NE(dog.data->findSkin(skin), nullptr) << "skin " << skin;
    }

    expectAnimations(*dog.data,
                     {"aniIdle", "aniIdle01", "aniRoar", "aniUnhappy", "aniHappy", "aniLook", "aniCloseeye01",
                      "aniCloseeye02", "aniCloseeye03"},
                     "dog.json");
}

TEST(DogSkeleton, SoapOutlineIsABoundingBox) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton dog = loadSkeleton("game/skeleton/dog/dog");
    ASSERT_TRUE(dog.data && dog.data->defaultSkin);
    int slot = dog.data->findSlotIndex("box");
    // Must come before the index is cast to size_t, where a negative value would turn into a huge
    // position.
    ASSERT_GE(slot, 0);
    // Attachments are looked up by slot index and name together; the name used is the one the slot
    // carries in the setup pose.
    const auto* box = dog.data->defaultSkin->getAttachment(slot, dog.data->slots[size_t(slot)]->attachmentName);
    ASSERT_NE(box, nullptr) << "the box slot shows nothing in the setup pose";
    EXPECT_EQ(box->getType(), AttachmentType::BoundingBox);
}

// Each skin shows its own ears, and only its own: the ear slots are named after the pets.
TEST(DogSkeleton, EachSkinHasItsOwnEarsAndFace) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton dog = loadSkeleton("game/skeleton/dog/dog");
    ASSERT_TRUE(dog.data);
    for (int pet = 1; pet <= 6; ++pet) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", pet);
        const auto* skin = dog.data->findSkin(name);
        ASSERT_NE(skin, nullptr);
        // A set, so several attachments in the same ear slot count once.
        std::set<std::string> earSlots;
        for (const auto* entry : skin->getEntries()) {
            const std::string& slot = dog.data->slots[size_t(entry->slotIndex)]->name;
            // Picks slot names of the form two characters, "er", one character, such as "03erL".
            // The length test comes first and keeps longer names that also have "er" in that place
            // out.
            if (slot.size() == 5 && slot.compare(2, 2, "er") == 0) earSlots.insert(slot);
        }
        char l[8], r[8];
        std::snprintf(l, sizeof l, "%02derL", pet);
        std::snprintf(r, sizeof r, "%02derR", pet);
        // Comparing whole sets catches both mistakes: for skin "003", a missing "03erR" and an
        // extra "04erL" each make the sets differ.
        EXPECT_EQ(earSlots, (std::set<std::string>{l, r})) << "skin " << name;
        // The face slot has the same name for all six pets; what differs is the skin asked for the
        // attachment.
        int face = dog.data->findSlotIndex("01face");
        EXPECT_NE(skin->getAttachment(face, dog.data->slots[size_t(face)]->attachmentName), nullptr) << name;
    }
}

// The layer images the game stamps into the dog's slots replace the skin's attachment at the
// attachment's size, so each image must exist at exactly that size; the mesh images live on
// atlas pages of their own whose path is the image's path.
TEST(DogSkeleton, LayerAttachmentsMatchTheirImageFiles) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton dog = loadSkeleton("game/skeleton/dog/dog");
    ASSERT_TRUE(dog.data);
    std::set<std::string> meshes;
    int layerCount = 0;
    for (int pet = 1; pet <= 6; ++pet) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", pet);
        const auto* skin = dog.data->findSkin(name);
        ASSERT_NE(skin, nullptr);
        for (const auto* entry : skin->getEntries()) {
            const std::string& slot = dog.data->slots[size_t(entry->slotIndex)]->name;
            // rfind with position 0 can match only at the start, so this keeps slots whose names
            // begin with "clean".
            if (slot.rfind("clean", 0) != 0) continue;
            const auto* a = entry->attachment.get();
            std::string path;
            float w = 0, h = 0;
            // Path and size are read from whichever of the two types the attachment has. The type
            // is checked before each static_cast, which does no checking of its own; any other
            // type ends the test.
            if (a->getType() == AttachmentType::Region) {
                const auto* region = static_cast<const engine::spine::RegionAttachment*>(a);
                path = region->getPath();
                w = region->getWidth();
                h = region->getHeight();
            } else {
                ASSERT_EQ(a->getType(), AttachmentType::Mesh) << slot;
                const auto* mesh = static_cast<const engine::spine::MeshAttachment*>(a);
                path = mesh->getPath();
                w = mesh->getWidth();
                h = mesh->getHeight();
                const auto* region = mesh->getRegion();
                ASSERT_NE(region, nullptr);
                const auto& page = dog.atlas->getPage(*region);
                // The page is the image itself: atlas folder + page name is the image's path, and
                // the one region covers the whole page.
                EXPECT_EQ(page.name, path + ".png") << slot;
                EXPECT_EQ(region->x, 0);
                EXPECT_EQ(region->y, 0);
                EXPECT_EQ(region->width, page.width) << slot;
                EXPECT_EQ(region->height, page.height) << slot;
                // Drops the folder up to the first slash, so "longhair/0218" is stored as
                // "0218.png" for the comparison at the end.
                meshes.insert(path.substr(path.find('/') + 1) + ".png");
            }
            // Asserted before the pet number is read further down, because that step counts on the
            // nine characters of "longhair/" coming first.
            ASSERT_EQ(path.rfind("longhair/", 0), 0u) << "skin " << name << " slot " << slot << " shows " << path;
            std::string file = "game/skeleton/dog/" + path + ".png";
            auto picture = loadPicture(file);
            ASSERT_TRUE(picture) << file;
            // The attachment stores its size as floats, so it is rounded to the nearest whole
            // pixel before comparing.
            EXPECT_EQ(picture->getWidth(), int(std::lround(w))) << file;
            EXPECT_EQ(picture->getHeight(), int(std::lround(h))) << file;
            // The two digits after the folder name the pet: "longhair/0218" gives "02", which must
            // equal skin "002" without its first digit.
            EXPECT_EQ(path.substr(9, 2), std::string(name).substr(1))
                << "skin " << name << " shows another pet's layer";
            ++layerCount;
        }
    }
    // Guards against a pass in which the slot filter matched few or no attachments.
    EXPECT_GT(layerCount, 30);
    // The set must match exactly, so turning a layer into a mesh, or a mesh back into a region,
    // means changing this list as well.
    EXPECT_EQ(meshes, (std::set<std::string>{"0218.png", "0227.png", "0409.png", "0410.png", "0417.png", "0428.png",
                                             "0509.png", "0510.png", "0526.png"}));
}

// Garments are stretched to the dress slot's attachment, so every garment picture has that
// slot's size.
TEST(DogSkeleton, GarmentPicturesMatchTheirSlots) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton dog = loadSkeleton("game/skeleton/dog/dog");
    ASSERT_TRUE(dog.data && dog.data->defaultSkin);
    int pictures = 0;
    for (int d = 1; d <= 17; ++d) {
        char slot[16];
        std::snprintf(slot, sizeof slot, "dress%02d", d);
        int index = dog.data->findSlotIndex(slot);
        ASSERT_GE(index, 0);
        // The attachment is taken from the default skin, so the same expected size holds for all
        // pets.
        const auto* a = dog.data->defaultSkin->getAttachment(index, dog.data->slots[size_t(index)]->attachmentName);
        ASSERT_NE(a, nullptr) << slot << " has no placeholder to give garments their size";
        ASSERT_EQ(a->getType(), AttachmentType::Region);
        const auto* region = static_cast<const engine::spine::RegionAttachment*>(a);
        // Numbers without a picture are skipped instead of ending the loop, since a garment leaves
        // some slots uncovered. Pictures numbered above 12 are not looked at.
        for (int n = 1; n <= 12; ++n) {
            char file[96];
            std::snprintf(file, sizeof file, "game/skeleton/dog/clothes/%s/cloth%02d_%s.png", slot, n, slot);
            if (!packHas(file)) continue;
            auto picture = loadPicture(file);
            ASSERT_TRUE(picture) << file;
            EXPECT_EQ(picture->getWidth(), int(std::lround(region->getWidth()))) << file;
            EXPECT_EQ(picture->getHeight(), int(std::lround(region->getHeight()))) << file;
            ++pictures;
        }
    }
    // Because missing files are skipped, the loops could finish without comparing anything; this
    // bound rules that out.
    EXPECT_GT(pictures, 40);
}

TEST(ToolSkeletons, HaveTheirAnimations) {
    ASSERT_TRUE(packPresent());
    struct Case {
        const char* base;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {"game/skeleton/bottle/bottle", {"aniWater"}},
        {"game/skeleton/pipe/pipe", {"aniWild"}},
        {"game/skeleton/scissors/scissors", {"animation"}},
    };
    for (const Case& c : cases) {
        // Loading already checks the atlas pages, the regions and the empty log, so each case
        // tests more than its animation names.
        LoadedSkeleton s = loadSkeleton(c.base);
        ASSERT_TRUE(s.data) << c.base;
        expectAnimations(*s.data, c.animations, c.base);
    }
}

TEST(SceneSkeletons, HaveTheirAnimations) {
    ASSERT_TRUE(packPresent());
    struct Case {
        const char* base;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {"game/skeleton/welcome/welcome", {"aniStart2", "aniStart", "aniLoop"}},
        {"game/skeleton/story/paper", {"aniXin01", "aniXin02", "aniXin03", "aniXin05"}},
        {"game/skeleton/story/paper_shadow", {"aniXin01yin"}},
        {"game/skeleton/story/dog", {"aniGou02", "aniGou03"}},
    };
    for (const Case& c : cases) {
        // The skeleton lives for one pass of the loop, so just one scene is held in memory at a
        // time.
        LoadedSkeleton s = loadSkeleton(c.base);
        ASSERT_TRUE(s.data) << c.base;
        expectAnimations(*s.data, c.animations, c.base);
    }
}

// The welcome intro sends "on" at each of its eight lightning steps, all within the intro.
TEST(SceneSkeletons, WelcomeIntroSendsEightLightningEvents) {
    ASSERT_TRUE(packPresent());
    LoadedSkeleton s = loadSkeleton("game/skeleton/welcome/welcome");
    ASSERT_TRUE(s.data);
    const auto* intro = s.data->findAnimation("aniStart");
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(s.data->findEvent("on"), nullptr);
    std::vector<float> times;
    // Events may be spread over several timelines. The times are gathered in timeline order and
    // not sorted, so the increasing order checked below must already hold across timelines.
    for (const auto* timeline : intro->getEventTimelines()) {
        for (int i = 0; i < timeline->getFrameCount(); ++i) {
            const auto& event = timeline->getEvent(i);
            // An event without data is passed over before its name is read, and events with other
            // names do not count.
            if (event.data && event.data->name == "on") times.push_back(event.time);
        }
    }
    // Fatal on purpose: back() below needs at least one entry.
    ASSERT_EQ(times.size(), 8u);
    // Strictly increasing, so two lightning steps at the same moment fail even though the count is
    // right.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
    EXPECT_LT(times.back(), intro->getDuration());
}

}  // namespace
