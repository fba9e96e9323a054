// The grooming data: the tool sequences of game/PetClearTool.txt make sense, and every tool a
// pet gets finds layer images of that pet to work on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetPack.h"

namespace {

using namespace assets_test;

std::vector<std::vector<int>> readSequences() {
    std::vector<std::vector<int>> lines;
    std::istringstream in(readPackFile("game/PetClearTool.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream tokens(line);
        std::vector<int> ids;
        std::string token;
        while (tokens >> token) ids.push_back(std::atoi(token.c_str()));
        lines.push_back(ids);
    }
    return lines;
}

int position(const std::vector<int>& seq, int id) {
    auto it = std::find(seq.begin(), seq.end(), id);
    return it == seq.end() ? -1 : int(it - seq.begin());
}

TEST(Grooming, ToolSequencesAreSensible) {
    ASSERT_TRUE(packPresent());
    std::vector<std::vector<int>> lines = readSequences();
    ASSERT_EQ(lines.size(), 6u);
    std::set<int> used;
    for (size_t pet = 0; pet < lines.size(); ++pet) {
        const std::vector<int>& seq = lines[pet];
        ASSERT_FALSE(seq.empty()) << "pet " << pet + 1;
        EXPECT_EQ(std::set<int>(seq.begin(), seq.end()).size(), seq.size()) << "pet " << pet + 1 << " repeats a tool";
        for (int id : seq) {
            EXPECT_GE(id, 0);
            EXPECT_LT(id, 18);
            used.insert(id);
        }
        auto before = [&](int first, int second) {
            int a = position(seq, first), b = position(seq, second);
            if (a >= 0 && b >= 0) {
                EXPECT_LT(a, b) << "pet " << pet + 1 << ": tool " << first << " after " << second;
            }
        };
        before(0, 6);  // soap before the nozzle
        before(6, 4);  // the nozzle before the dryer
        before(0, 4);
        for (int cutter : {3, 10, 14, 15}) before(1, cutter);  // mist before what cuts it
        before(12, 9);                                         // foam before the razor that shaves it off
        before(12, 17);                                        // foam before the beard bubble it leaves
        // A soaped pet is rinsed and a rinsed one dried.
        if (position(seq, 0) >= 0) {
            EXPECT_GE(position(seq, 6), 0) << "pet " << pet + 1;
        }
        if (position(seq, 6) >= 0) {
            EXPECT_GE(position(seq, 4), 0) << "pet " << pet + 1;
        }
    }
    // Every tool is used except the nail clipper, which never finishes.
    EXPECT_EQ(used.count(5), 0u);
    for (int id = 0; id < 18; ++id) {
        if (id != 5) {
            EXPECT_EQ(used.count(id), 1u) << "tool " << id << " is in no sequence";
        }
    }
}

std::string layerImage(int pet, const std::string& image) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "game/skeleton/dog/longhair/%02d%s", pet, image.c_str());
    return buf;
}

// The share of sampled points (every fifth pixel each way) that are transparent, as the game
// measures a layer's progress.
double blankFraction(const engine::Image& image) {
    int blank = 0, total = (image.getWidth() / 5 + 1) * (image.getHeight() / 5 + 1);
    for (int y = 0; y < image.getHeight(); y += 5) {
        for (int x = 0; x < image.getWidth(); x += 5) blank += image.getPixel(x, y).a <= 10 ? 1 : 0;
    }
    return double(blank) / total;
}

TEST(Grooming, EveryToolOfAPetHasLayersToWorkOn) {
    ASSERT_TRUE(packPresent());
    // The images each painting tool works on.
    const std::map<int, std::vector<std::string>> lists = {
        {1, {"20.png", "21.png", "22.png", "23.png", "24.png", "26.png", "27.png", "28.png"}},
        {3, {"01.png"}},
        {15, {"01.png"}},
        {9, {"01.png"}},
        {10, {"01.png", "02.png", "03.png", "04.png"}},
        {14, {"02.png", "03.png", "04.png", "05.png", "06.png", "17.png", "18.png"}},
        {16, {"07.png", "08.png", "09.png", "10.png"}},
        {13, {"01.png", "03.png", "04.png"}},
        {11, {"12.png"}},
        {12, {"15.png"}},
        {17, {"14.png"}},
        {7, {"41.png"}},
    };
    std::vector<std::vector<int>> lines = readSequences();
    ASSERT_EQ(lines.size(), 6u);
    for (int pet = 1; pet <= 6; ++pet) {
        for (int id : lines[size_t(pet - 1)]) {
            auto it = lists.find(id);
            if (it == lists.end()) continue;
            int present = 0;
            for (const std::string& image : it->second) {
                if (!packHas(layerImage(pet, image))) continue;
                auto picture = loadPicture(layerImage(pet, image));
                ASSERT_TRUE(picture) << layerImage(pet, image);
                // A fully clear layer would divide the progress by zero.
                EXPECT_LT(blankFraction(*picture), 0.97) << layerImage(pet, image) << " is nearly empty";
                ++present;
            }
            EXPECT_GT(present, 0) << "pet " << pet << ": tool " << id << " has nothing to do";
        }
    }
    // Read by the game whatever the pet: a preload, and the mesh images of pets 2, 4 and 5.
    for (const char* image : {"0109.png", "0218.png", "0227.png", "0409.png", "0410.png", "0417.png", "0428.png",
                              "0509.png", "0510.png", "0526.png"}) {
        EXPECT_TRUE(packHas(std::string("game/skeleton/dog/longhair/") + image)) << image;
    }
}

}  // namespace
