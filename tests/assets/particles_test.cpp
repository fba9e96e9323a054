// The particle effects read with the engine's property-list and particle readers; each has
// a texture, in a file beside it or inside the file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AssetPack.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/formats/Plist.h"
#include "engine/renderer/Image.h"
#include "engine/scene/particles/ParticlePlist.h"

namespace {

using namespace assets_test;

std::vector<std::string> effectNames() {
    std::vector<std::string> names = {"soap",  "wind",         "water",  "wipe01",    "wipe02",   "daub",
                                      "end01", "enviroment01", "step01", "correct01", "correct02"};
    // Adds `scissors01` to `scissors06`; the fixed `0` fits single-digit pet numbers only.
    for (int pet = 1; pet <= 6; ++pet) names.push_back("scissors0" + std::to_string(pet));
    return names;
}

// Failures here are non-fatal because a function with a return value cannot use ASSERT. The caller
// then gets the config as far as it was read, and its own checks run on that.
engine::ParticleConfig readEffect(const std::string& name) {
    std::string file = "particles/" + name + ".plist";
    engine::ParticleConfig config;
    engine::PlistValue plist = engine::PlistValue::readFile(packPath(file));
    EXPECT_TRUE(plist.isMap()) << file;
    std::string error;
    EXPECT_TRUE(engine::readParticleConfig(plist, &config, &error)) << file << ": " << error;
    return config;
}

TEST(Particles, EveryEffectReadsAndHasATexture) {
    ASSERT_TRUE(packPresent());
    int embedded = 0;
    for (const std::string& name : effectNames()) {
        engine::ParticleConfig config = readEffect(name);
        EXPECT_GT(config.maxParticles, 0) << name;
        EXPECT_GT(config.life, 0.0f) << name;
        // Embedded data takes precedence: the file name is looked at only when there is none.
        if (!config.textureImageData.empty()) {
            std::string error;
            engine::Image* image = engine::decodeEmbeddedParticleImage(config.textureImageData, &error);
            ASSERT_NE(image, nullptr) << name << ": " << error;
            EXPECT_GT(image->getWidth(), 0);
            ++embedded;
        } else {
            EXPECT_TRUE(loadPicture("particles/" + config.textureFileName))
                << name << " texture " << config.textureFileName;
        }
    }
    engine::AutoreleasePool::current().clear();
    // Keeps the embedded case covered: if every effect moved to a texture file, the decoding
    // branch would no longer be tested.
    EXPECT_GE(embedded, 1);
}

// One hair-clipping effect per pet, each in that pet's hair colour.
TEST(Particles, ScissorsEffectsHaveTheHairColourOfEachPet) {
    ASSERT_TRUE(packPresent());
    std::set<std::tuple<int, int, int>> colours;
    for (int pet = 1; pet <= 6; ++pet) {
        engine::ParticleConfig config = readEffect("scissors0" + std::to_string(pet));
        // Rounds each channel to the nearest whole level, so 0.5 gives 127.5 + 0.5 = 128. Colours
        // that differ by less than a level can fall together and count as one.
        colours.insert({int(config.startColor.r * 255 + 0.5f), int(config.startColor.g * 255 + 0.5f),
                        int(config.startColor.b * 255 + 0.5f)});
    }
    // A set drops duplicates, so a size of 6 means no two pets share a colour.
    EXPECT_EQ(colours.size(), 6u);
}

}  // namespace
