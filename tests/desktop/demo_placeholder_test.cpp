#include "platform/desktop/DemoFrameworkScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/node/HZSprite.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using tamvo::desktop::DemoFrameworkScene;

// The placeholder picture of lazy sprites, missing or broken, is no reason for the demo not to
// start: a missing one gets the demo's stand-in, a broken one shows nothing in its place.
TEST(DemoPlaceholderTest, TheFrameworkDemoStartsWhateverThePlaceholderPicture) {
    test::Harness harness;
    ASSERT_TRUE(harness.ok());
    const std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    for (const char* contents : {"", "\x89PNG\r\n\x1a\n broken", "not a picture at all"}) {
        SCOPED_TRACE(contents);
        test::TempFolder folder;
        if (*contents) {
            std::filesystem::create_directories(folder.path() + "base");
            std::ofstream(folder.path() + HZSprite::kPlaceholderFileName, std::ios::binary) << contents;
        }
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        TextureCache::getInstance()->removeAllTextures();
        DemoFrameworkScene* scene = DemoFrameworkScene::create();
        ASSERT_NE(scene, nullptr);
        harness.runScene(scene);
        harness.run(0.5);
    }
    FileUtils::getInstance()->setSearchPaths(saved);
}

}  // namespace
}  // namespace engine
