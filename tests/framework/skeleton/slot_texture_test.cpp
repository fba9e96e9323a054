/*
 * Replaces the picture of skeleton slots and checks that the geometry stays, that one generated
 * attachment at most is left per slot, and which source the texture comes from. Pictures are
 * written to the test's files first and then named in setSlotTexture; the helpers read the result
 * back by going from slot to attachment to atlas page to texture. The texture cache hands out the
 * same pointer for the same name, so comparing pointers tells which picture a slot shows. One test
 * also reads pixels to confirm that the new picture is drawn.
 */
#include "SkeletonTestSupport.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Slot.h"

namespace skeletontest {
namespace {

using engine::spine::RegionAttachment;

// Gives null for an unknown slot, an empty slot or another attachment type, so the cast is reached
// only for regions. Do not keep the result for a generated attachment across the next replacement,
// which disposes of it.
const RegionAttachment* shown(HZSkeletonAnimation* node, const std::string& slot) {
    engine::spine::Slot* s = node->findSlot(slot);
    if (!s || !s->getAttachment() || s->getAttachment()->getType() != engine::spine::AttachmentType::Region) {
        return nullptr;
    }
    return static_cast<const RegionAttachment*>(s->getAttachment());
}

// Gives null as soon as one link from the slot to the texture is absent.
engine::Texture2D* shownTexture(HZSkeletonAnimation* node, const std::string& slot) {
    const RegionAttachment* a = shown(node, slot);
    return a && a->getRegion() && a->getRegion()->page ? a->getRegion()->page->texture : nullptr;
}

// The eight offsets are x and y for four corners, so index 5 is the y of the third corner. They
// are compared more loosely than the plain fields because they are calculated from them.
void expectSameGeometry(const RegionAttachment& expected, const RegionAttachment& actual) {
    EXPECT_FLOAT_EQ(actual.getX(), expected.getX());
    EXPECT_FLOAT_EQ(actual.getY(), expected.getY());
    EXPECT_FLOAT_EQ(actual.getScaleX(), expected.getScaleX());
    EXPECT_FLOAT_EQ(actual.getScaleY(), expected.getScaleY());
    EXPECT_FLOAT_EQ(actual.getRotation(), expected.getRotation());
    EXPECT_FLOAT_EQ(actual.getWidth(), expected.getWidth());
    EXPECT_FLOAT_EQ(actual.getHeight(), expected.getHeight());
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(actual.getOffset()[i], expected.getOffset()[i], 1e-4f) << "corner " << i;
}

using SlotTextureTest = SkeletonTest;

TEST_F(SlotTextureTest, TwoReplacementsLeaveOnePairPerSlotInTheSetupGeometry) {
    // Neither 40 × 20 nor 10 × 10 matches the hat's 16 × 8, so geometry taken from a picture
    // instead of the setup attachment would fail the comparison.
    ASSERT_TRUE(files.addPicture("blue.png", 40, 20, engine::Color4B(0, 0, 255, 255)));
    ASSERT_TRUE(files.addPicture("green.png", 10, 10, engine::Color4B(0, 255, 0, 255)));
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    const RegionAttachment* setup = shown(node, "hat");
    ASSERT_NE(setup, nullptr);

    node->setSlotTexture("hat", "blue.png");
    node->setSlotTexture("hat", "green.png");
    // The second replacement has disposed of the first one's attachment; otherwise the count would
    // be 2.
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 1u);
    const RegionAttachment* now = shown(node, "hat");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getName(), "hzattachment");
    expectSameGeometry(*setup, *now);
    EXPECT_EQ(shownTexture(node, "hat"), engine::TextureCache::getInstance()->addImage("green.png"));

    node->setSlotTexture("body", "blue.png");
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 2u);
    // Clearing empties the slot and does not bring the setup attachment back. The body keeps its
    // own generated one, hence a count of 1.
    node->clearSlotTexture("hat");
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 1u);
    EXPECT_EQ(node->findSlot("hat")->getAttachment(), nullptr);
}

// Without a setup-pose attachment the geometry comes from what the slot shows, which on the
// second replacement is the generated attachment about to be disposed.
TEST_F(SlotTextureTest, WithoutSetupAttachmentTheCurrentOneGivesTheGeometryEvenWhenGenerated) {
    ASSERT_TRUE(files.addPicture("blue.png", 40, 20, engine::Color4B(0, 0, 255, 255)));
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    node->setSlotTexture("cloth", "blue.png");  // shows nothing: no geometry to take
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 0u);
    EXPECT_EQ(node->findSlot("cloth")->getAttachment(), nullptr);

    ASSERT_TRUE(node->setAttachment("cloth", "clothA"));
    const RegionAttachment* original = shown(node, "cloth");
    ASSERT_NE(original, nullptr);
    node->setSlotTexture("cloth", "blue.png");
    // The geometry has to be copied from the current generated attachment before that one goes, or
    // the comparison with the original below would not hold.
    node->setSlotTexture("cloth", "page.png");
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 1u);
    ASSERT_NE(shown(node, "cloth"), nullptr);
    expectSameGeometry(*original, *shown(node, "cloth"));
}

TEST_F(SlotTextureTest, TheRegistryBeatsTheFile) {
    ASSERT_TRUE(files.addPicture("shirt.png", 8, 8, engine::Color4B(0, 0, 255, 255)));
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    // A real "shirt.png" exists as well, with a different texture, so finding this one in the slot
    // shows that the registry is asked before the file.
    engine::Texture2D* stand = engine::TextureCache::getInstance()->addImage("page.png");
    ASSERT_NE(stand, nullptr);
    _addSlotAttachmentTexture("shirt.png", stand);
    _addSlotAttachmentTexture("shirt.png", nullptr);  // an existing entry stays
    EXPECT_EQ(_getSlotAttachmentTexture("shirt.png"), stand);
    node->setSlotTexture("hat", "shirt.png");
    EXPECT_EQ(shownTexture(node, "hat"), stand);

    // By texture: registered for the call only.
    ASSERT_TRUE(files.addPicture("other.png", 8, 8, engine::Color4B(0, 255, 0, 255)));
    engine::Texture2D* other = engine::TextureCache::getInstance()->addImage("other.png");
    node->setSlotTexture("body", other);
    EXPECT_EQ(shownTexture(node, "body"), other);
    // The texture travels under a temporary key that is gone when the call returns, so it cannot
    // answer a later lookup.
    EXPECT_EQ(_getSlotAttachmentTexture("_slotTextureKey_"), nullptr);

    // Atlas pages of skeleton files resolve through the registry too.
    _addSlotAttachmentTexture("page.png", other);
    // The cached data must go first: with it in place, addPet() would reuse the atlas already
    // loaded and the new entry for its page would not be looked up.
    HZSkeletonDataCache::getInstance()->removeSkeletonData("pet.json");
    HZSkeletonAnimation* again = addPet();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shownTexture(again, "body"), other);
}

TEST_F(SlotTextureTest, AMissingPictureLogsAndLeavesTheSlot) {
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    const RegionAttachment* before = shown(node, "hat");
    // Created before the calls so that it collects what they log.
    HZLog log;
    node->setSlotTexture("hat", "no/such/picture.png");
    node->setSlotTexture("nosuchslot", "page.png");
    EXPECT_EQ(shown(node, "hat"), before);
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 0u);
    ASSERT_FALSE(log.lines.empty());
    // The last line still names the picture although the unknown slot was tried afterwards, so
    // that second call logged nothing.
    EXPECT_NE(log.lines.back().find("no/such/picture.png"), std::string::npos);
}

// A path longer than any fixed text buffer still makes a working atlas.
TEST_F(SlotTextureTest, ALongPathIsKeptWhole) {
    std::string folder = "d";
    // Each part adds 28 or 29 characters: 10 × 28 + 10 × 29 = 570, and with the leading "d" and
    // "/pic.png" the path has 579, well over the 512 asserted below.
    for (int i = 0; i < 20; ++i) folder += "/a_rather_long_folder_name_" + std::to_string(i);
    std::filesystem::create_directories(files.path() + folder);
    const std::string path = folder + "/pic.png";
    ASSERT_GT(path.size(), 512u);
    ASSERT_TRUE(files.addPicture(path, 4, 4, engine::Color4B(0, 255, 0, 255)));
    HZSkeletonAnimation* node = addPet();
    ASSERT_NE(node, nullptr);
    node->setSlotTexture("hat", path);
    EXPECT_EQ(node->getGeneratedAttachmentCount(), 1u);
    EXPECT_EQ(shownTexture(node, "hat"), engine::TextureCache::getInstance()->addImage(path));
}

// The replaced slot shows the new picture where the old one was.
TEST_F(SlotTextureTest, TheReplacedSlotDrawsTheNewPicture) {
    ASSERT_TRUE(files.addPicture("blue.png", 40, 20, engine::Color4B(0, 0, 255, 255)));
    HZSkeletonAnimation* node = addPet(engine::Vec2(300, 300));
    ASSERT_NE(node, nullptr);
    node->setScale(4.0f);
    harness().step();
    // body is 32 × 32 around (10, 20) in the skeleton: at 4× its centre is (340, 380).
    const engine::Vec2 bodyCentre(300 + 4 * 10, 300 + 4 * 20);
    EXPECT_EQ(harness().readPixelAt(bodyCentre), engine::Color4B(255, 0, 0, 255));
    node->setSlotTexture("body", "blue.png");
    // The swap reaches the screen with the next drawn frame, so reading the pixel without this
    // step would still see the old red.
    harness().step();
    EXPECT_EQ(harness().readPixelAt(bodyCentre), engine::Color4B(0, 0, 255, 255));
}

}  // namespace
}  // namespace skeletontest
