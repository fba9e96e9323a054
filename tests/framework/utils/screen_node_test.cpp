/*
 * Checks the HZUtils helpers that deal with screen coordinates, the node tree, particles, device
 * classes and folder listings. The coordinate and particle tests run inside a harness with a
 * director, while the node tests work on loose nodes and need none. The device and folder tests
 * put a RecordingPlatform behind the bridge and set its answers before asking HZUtils, because the
 * bridge remembers the device type until it is reset.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/utils/UtilsTestSupport.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// A 200 × 100 design in a 300 × 300 frame, covered without borders: scale 3, the viewport is
// 600 × 300 pixels and starts 150 pixels left of the frame.
class HZUtilsDesignTest : public engine::test::HarnessTest {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        // Covering takes the larger of 300 / 200 = 1.5 and 300 / 100 = 3. At scale 3 the width is
        // 600, so 300 pixels too many, half of them on each side.
        o.frameWidth = 300;
        o.frameHeight = 300;
        o.designWidth = 200;
        o.designHeight = 100;
        return o;
    }
};

TEST_F(HZUtilsDesignTest, Design2RuntimeFollowsTheAlignment) {
    // The numbers in the table are worked out from these two values, so the test stops here if the
    // view is set up differently.
    ASSERT_FLOAT_EQ(harness().director()->getOpenGLView()->getScaleX(), 3.0f);
    ASSERT_FLOAT_EQ(harness().director()->getOpenGLView()->getViewPortRect().origin.x, -150.0f);
    struct Case {
        float value;
        int alignment;
        int x;
        int y;
    };
    // For 50 the scaled value is 150. A design position adds the viewport's start: 150 - 150 = 0.
    // Low counts from the frame's left edge and adds nothing, and High subtracts the whole surplus
    // width: 150 - 300 = -150, which puts design x 200 on the frame's right edge. The y values are
    // the same for each alignment because the height fits exactly.
    const Case cases[] = {
        {50.0f, HZAlignmentDesign, 0, 150},
        {50.0f, HZAlignmentLow, 150, 150},
        {50.0f, HZAlignmentHigh, -150, 150},
        {100.5f, HZAlignmentDesign, 151, 301},  // truncated: 301.5 - 150, 301.5
        {10.0f, 7, -120, 30},                   // an unknown alignment counts as a design position
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HZUtils::design2RuntimeX(c.value, c.alignment), c.x) << c.value << "/" << c.alignment;
        EXPECT_EQ(HZUtils::design2RuntimeY(c.value, c.alignment), c.y) << c.value << "/" << c.alignment;
    }
    // Without an alignment the value counts as a design position; Low would give 150 here.
    EXPECT_EQ(HZUtils::design2RuntimeX(50.0f), 0);
    // Sizes are only scaled, never shifted by the viewport's start: 10.5 × 3 = 31.5, truncated to
    // 31.
    EXPECT_EQ(HZUtils::design2RuntimeW(10.5f), 31);
    EXPECT_EQ(HZUtils::design2RuntimeH(10.5f), 31);
    EXPECT_FLOAT_EQ(HZUtils::runtime2DesignW(30.0f), 10.0f);
    EXPECT_FLOAT_EQ(HZUtils::runtime2DesignH(45.0f), 15.0f);
}

TEST(HZUtilsNodes, SearchVisibilityScaleAndRotation) {
    RefPtr<Node> root = Node::create();
    Node* a = Node::create();
    Node* a1 = Node::create();
    Node* b = Node::create();
    Node* deep = Node::create();
    root->addChild(a, 0, "panel_a");
    a->addChild(a1, 0, "item");
    a1->addChild(deep, 0, "target_deep");
    root->addChild(b, 0, "target_b");
    a1->setTag(7);
    // Two nodes share tag 9 at different depths, and two names share the prefix "target", so the
    // results below depend on the order of the search.
    deep->setTag(9);
    b->setTag(9);

    // A direct child wins over an earlier child's descendant.
    EXPECT_EQ(HZUtils::findChildByTag(root.get(), 9), b);
    EXPECT_EQ(HZUtils::findChildByTag(root.get(), 7), a1);
    // Started from a, the search covers only what is below a, so b is out of reach and the deeper
    // node is found.
    EXPECT_EQ(HZUtils::findChildByTag(a, 9), deep);
    EXPECT_EQ(HZUtils::findChildByTag(root.get(), 42), nullptr);
    EXPECT_EQ(HZUtils::findChildByNameStartWith(root.get(), "target"), b);
    EXPECT_EQ(HZUtils::findChildByNameStartWith(a, "target"), deep);
    EXPECT_EQ(HZUtils::findChildByNameStartWith(nullptr, "x"), nullptr);

    EXPECT_TRUE(HZUtils::isVisibleInParent(deep));
    a->setVisible(false);
    // The node's own flag is still set; one hidden ancestor is enough. The sibling branch is not
    // affected.
    EXPECT_FALSE(HZUtils::isVisibleInParent(deep));
    EXPECT_TRUE(HZUtils::isVisibleInParent(b));
    EXPECT_FALSE(HZUtils::isVisibleInParent(nullptr));

    root->setScale(2.0f, 3.0f);
    a->setScale(0.5f);
    deep->setScaleX(4.0f);
    // The scales multiply along the chain of parents, separately for each axis: x is 2 × 0.5 × 4 =
    // 4 and y is 3 × 0.5 = 1.5.
    EXPECT_EQ(HZUtils::getNodeToWorldScale(deep), Vec2(4.0f, 1.5f));
    root->setRotation(10.0f);
    a1->setRotationSkewX(25.0f);
    a1->setRotationSkewY(90.0f);
    // Rotations add up along the chain, and only the x skew counts: 10 + 25 = 35, with the 90
    // degrees of y skew left out.
    EXPECT_FLOAT_EQ(HZUtils::getNodeToWorldRotation(deep), 35.0f);
}

TEST(HZUtilsNodes, AnchorChangeKeepsTheNodeInPlaceAndBoxesInWorld) {
    RefPtr<Node> parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize(engine::Size(40, 20));
    node->setScale(2.0f, 3.0f);
    node->setPosition(100, 50);
    Vec2 corner = node->convertToWorldSpace(Vec2(0, 0));
    HZUtils::setNodeAnchorPoint(node, Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The position moves by anchor change × size × scale, which keeps the corner still: 0.5 × 40 ×
    // 2 = 40 to the right and 0.5 × 20 × 3 = 30 up.
    EXPECT_EQ(node->getPosition(), Vec2(140, 80));
    EXPECT_TRUE(node->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(corner, 1e-3f));

    parent->setPosition(10, 20);
    parent->setScale(0.5f);
    // Box in the parent: (100, 50, 80, 60); through the parent to the world.
    engine::Rect world = HZUtils::calculateAABBInWorld(node);
    // The parent halves the box and then moves it: x is 100 × 0.5 + 10 = 60, y is 50 × 0.5 + 20 =
    // 45, and the size becomes 40 × 30.
    EXPECT_NEAR(world.origin.x, 60.0f, 1e-3f);
    EXPECT_NEAR(world.origin.y, 45.0f, 1e-3f);
    EXPECT_NEAR(world.size.width, 40.0f, 1e-3f);
    EXPECT_NEAR(world.size.height, 30.0f, 1e-3f);
    // A node without a parent has its bounding box in world coordinates already.
    EXPECT_EQ(HZUtils::calculateAABBInWorld(parent.get()), parent->getBoundingBox());
    EXPECT_EQ(HZUtils::calculateAABBInWorld(nullptr), engine::Rect());

    Node* other = Node::create();
    parent->addChild(other);
    other->setContentSize(engine::Size(10, 10));
    other->setPosition(-20, -20);  // world (0, 10, 5, 5)
    // The union runs from the corner of the small box, (0, 10), to the far corner of the large
    // one, (100, 75). The null entry is skipped, and the parent's empty box at (10, 20) lies
    // inside, so it changes nothing.
    engine::Rect both = HZUtils::combineAABBInWorld({node, other, nullptr, parent.get()});
    EXPECT_NEAR(both.origin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(both.origin.y, 10.0f, 1e-3f);
    EXPECT_NEAR(both.getMaxX(), 100.0f, 1e-3f);
    EXPECT_NEAR(both.getMaxY(), 75.0f, 1e-3f);
    // With no node to add, the rectangle comes back unchanged.
    EXPECT_EQ(HZUtils::combineAABBInWorld(world, nullptr), world);
    EXPECT_EQ(HZUtils::combineAABBInWorld({}), engine::Rect());
}

class HZUtilsParticleTest : public engine::test::HarnessTest {};

// An interactive node whose content rectangle is off its origin, as a layer's can be.
class OffsetHZNode : public engine::Node, public HZBase {
public:
    // The node is autoreleased, so a caller that wants it beyond the current frame has to retain
    // it or add it to a parent.
    static OffsetHZNode* create() {
        auto* node = new OffsetHZNode();
        node->init();
        node->autorelease();
        return node;
    }
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override { return engine::Size(100, 40); }
    engine::Rect getContentRectInWorld() override { return getContentRectInNode(); }
    // The centre of this rectangle is (10 + 50, 20 + 20) = (60, 40), well away from the centre of
    // the 500 × 500 content size the test sets. The two can therefore not be confused.
    engine::Rect getContentRectInNode() override { return engine::Rect(10, 20, 100, 40); }
    engine::Node* clone(bool, bool) override { return create(); }
    void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}

protected:
    int hzInstanceType() const override { return kHZInstanceLayer; }
};

TEST_F(HZUtilsParticleTest, PlayParticleNamesAndPlacesIt) {
    engine::test::TempFolder temp;
    std::vector<uint8_t> rgba(8 * 8 * 4, 255);
    RefPtr<engine::Image> dot = RefPtr<engine::Image>::adopt(new engine::Image());
    ASSERT_TRUE(dot->initWithRawData(rgba.data(), rgba.size(), 8, 8, 4, false));
    // The plist names its texture without a folder, so the picture is put in the same folder as
    // the plist.
    ASSERT_TRUE(dot->saveToFile(temp.path() + "dot.png"));
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    // Emission lasts 0.1 seconds and a particle lives for 1, so the effect is over after about 1.1
    // seconds. The source position (30, 40) differs from each position expected below, which shows
    // that the one in the file is overridden.
    const std::map<std::string, float> numbers = {
        {"maxParticles", 10},     {"particleLifespan", 1},       {"duration", 0.1f},      {"emitterType", 0},
        {"startParticleSize", 4}, {"finishParticleSize", 4},     {"startColorAlpha", 1},  {"finishColorAlpha", 1},
        {"blendFuncSource", 770}, {"blendFuncDestination", 771}, {"sourcePositionx", 30}, {"sourcePositiony", 40}};
    for (const auto& [key, value] : numbers) {
        plist += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
    }
    plist += "<key>textureFileName</key><string>dot.png</string>\n</dict></plist>\n";
    std::string file = temp.path() + "spark.plist";
    utils_test::writeText(file, plist);

    engine::Scene* scene = engine::Scene::create();
    harness().runScene(scene);
    Node* parent = Node::create();
    parent->setContentSize(engine::Size(200, 100));
    scene->addChild(parent);

    // The first flag asks for removal when the effect is done, the second for the centre of the
    // parent: half of 200 × 100 is (100, 50).
    engine::ParticleSystem* centred = HZUtils::playParticle(file, parent, 5, true, true);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getParent(), parent);
    // The child is named after its file, which is how callers can find it again.
    EXPECT_EQ(parent->getChildByName(file), centred);
    EXPECT_EQ(centred->getLocalZOrder(), 5);
    EXPECT_EQ(centred->getPosition(), Vec2(100, 50));
    EXPECT_TRUE(centred->isAutoRemoveOnFinish());

    engine::ParticleSystem* placed = HZUtils::playParticle(file, parent, -1, false, false, Vec2(7, 8), 2.0f, 30.0f);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), Vec2(7, 8));
    EXPECT_FLOAT_EQ(placed->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(placed->getRotation(), 30.0f);
    EXPECT_FALSE(placed->isAutoRemoveOnFinish());

    OffsetHZNode* interactive = OffsetHZNode::create();
    interactive->setContentSize(engine::Size(500, 500));
    // For an interactive node the centre comes from its content rectangle and not from its content
    // size, which would give (250, 250).
    engine::ParticleSystem* inRect = HZUtils::playParticle(file, interactive, 0, false, true);
    ASSERT_NE(inRect, nullptr);
    EXPECT_EQ(inRect->getPosition(), Vec2(60, 40));

    // The auto-removed one leaves when it is done; the other stays.
    harness().run(1.5);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren().front(), placed);

    utils_test::LogLines log;
    EXPECT_EQ(HZUtils::playParticle(file, nullptr, 0, true, true), nullptr);
    EXPECT_EQ(HZUtils::playParticle(temp.path() + "absent.plist", parent, 0, true, true), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // At least one line for each of the two refusals.
    EXPECT_GE(log.lines.size(), 2u);
    // The cache outlives the test, so the textures loaded from the temporary folder are dropped
    // while the harness is still running.
    engine::TextureCache::getInstance()->removeAllTextures();
}

class HZUtilsDeviceTest : public ::testing::Test {};

TEST_F(HZUtilsDeviceTest, DeviceClassesFromTheDeviceType) {
    utils_test::RecordingPlatform platform;
    // The answer has to be in place before the first question, since it is kept from then on.
    platform.answers[HZBridgeCode::kDeviceType] = "iPhone5";
    EXPECT_TRUE(HZUtils::isIPhone5());
    EXPECT_TRUE(HZUtils::isSmallScreen());
    EXPECT_FALSE(HZUtils::isLowPerformanceDevice());
    EXPECT_FALSE(HZUtils::isIosLowPerformanceDevice());
    EXPECT_FALSE(HZUtils::isIosLowPerformanceDeviceIPad2());
    EXPECT_EQ(HZUtils::getDeviceOSVersion(), 0);
    EXPECT_TRUE(HZUtils::isIosRetina());

    // The answers are worked out once per device type: a later answer of the platform side is
    // not asked for until the bridge is reset, and the reset forgets the cached classes too.
    platform.answers[HZBridgeCode::kDeviceType] = "iPhone";
    // The table now says "iPhone", which on a fresh bridge means neither this class nor a fast
    // device, as the last block shows. Both answers still belong to the type asked for first.
    EXPECT_TRUE(HZUtils::isIPhone5());
    EXPECT_FALSE(HZUtils::isLowPerformanceDevice());
    HZUtilsBridge::reset();
    platform.answers[HZBridgeCode::kDeviceType] = "iPadMini1";
    EXPECT_FALSE(HZUtils::isSmallScreen());
    // The combined check covers this device, while the narrower one below does not.
    EXPECT_TRUE(HZUtils::isIosLowPerformanceDeviceIPad2Mini1());
    EXPECT_FALSE(HZUtils::isIosLowPerformanceDeviceIPad2());
    EXPECT_FALSE(HZUtils::isIPhone5());
    EXPECT_FALSE(HZUtils::isLowPerformanceDevice());
    HZUtilsBridge::reset();
    platform.answers[HZBridgeCode::kDeviceType] = "iPhone";
    EXPECT_TRUE(HZUtils::isSmallScreen());
    EXPECT_FALSE(HZUtils::isIPhone5());
    EXPECT_TRUE(HZUtils::isLowPerformanceDevice());
    EXPECT_TRUE(HZUtils::isIosLowPerformanceDevice());
}

TEST(HZUtilsFolders, FolderFilesFromThePlatformOrTheFolder) {
    utils_test::RecordingPlatform platform;
    // The list comes in no particular order and ends with a separator, which must not produce an
    // empty entry.
    platform.answers[HZBridgeCode::kFolderFiles] = "b.png|a.png|c.png|";
    std::vector<std::string> files = {"kept"};
    HZUtils::getFolderFiles("pen", &files, ".png", 1);
    // Mode 1 sorts by name. The results are appended after what the list already held, each with
    // the folder in front.
    EXPECT_EQ(files, (std::vector<std::string>{"kept", "pen/a.png", "pen/b.png", "pen/c.png"}));
    ASSERT_EQ(platform.requestsWith(HZBridgeCode::kFolderFiles).size(), 1u);
    // Folder and ending travel in one text, separated by a bar.
    EXPECT_EQ(platform.requestsWith(HZBridgeCode::kFolderFiles)[0].text, "pen|.png");

    files.clear();
    HZUtils::getFolderFiles("pen", &files, ".png", 2);
    // Mode 2 reverses the order of the answer, b a c to c a b; sorting downwards would give c b a.
    EXPECT_EQ(files, (std::vector<std::string>{"pen/c.png", "pen/a.png", "pen/b.png"}));
    files.clear();
    HZUtils::getFolderFiles("pen", &files, ".png", 0);
    // Mode 0 leaves the files in the order the platform side gave them.
    EXPECT_EQ(files, (std::vector<std::string>{"pen/b.png", "pen/a.png", "pen/c.png"}));
}

}  // namespace
