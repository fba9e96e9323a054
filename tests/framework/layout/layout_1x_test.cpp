// The first-generation reader: detection, positions from the parent's anchor point, the
// options of every kind, atlas mode, and the key-frame animations.
#include "LayoutTestSupport.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/label/SystemFont.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZLayerJson1x.h"
#include "framework/node/HZButton.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollLayer.h"

namespace layouttest {
namespace {

using Reader1xTest = LayoutTest;

// Builds one widget object as text. The class name is written twice, beside "options" and inside
// it. The options argument is pasted in after a comma, so it must be bare members without outer
// braces or a trailing comma: widget("Button", "\"x\": 1") gives {"classname": "Button",
// "options": {"classname": "Button", "x": 1}}. Nothing is escaped here; callers pass text that is
// already valid JSON.
std::string widget(const std::string& classname, const std::string& options, const std::vector<std::string>& children = {}) {
    std::string out = "{\"classname\": \"" + classname + "\", \"options\": {\"classname\": \"" + classname + "\"";
    if (!options.empty()) out += ", " + options;
    out += "}";
    // A widget without children gets no "children" key at all, rather than an empty array, so the
    // leaves of these trees also test the reader on a missing key.
    if (!children.empty()) {
        out += ", \"children\": [";
        for (size_t i = 0; i < children.size(); ++i) out += (i ? ", " : "") + children[i];
        out += "]";
    }
    return out + "}";
}

// Wraps a widget tree into a whole file. The rest argument is again bare members, and it is
// written ahead of "widgetTree", so a test can put other top-level keys in front of the tree.
std::string layout1x(const std::string& tree, const std::string& rest = "") {
    return "{" + (rest.empty() ? std::string() : rest + ", ") + "\"widgetTree\": " + tree + "}";
}

// The cast gives null both for a failed load and for a layout of another generation, so the
// ASSERT_NE after each use checks loading and detection at once.
HZLayerJson1x* as1x(HZLayerJson* layout) { return dynamic_cast<HZLayerJson1x*>(layout); }

// A child's x and y count from its parent's anchor point, so the reader adds the parent's size
// times its anchor. "parent" has no anchor keys, and the expected (110, 45) shows that it then
// counts as (0.5, 0.5).
TEST_F(Reader1xTest, DetectionAndPositionsFromTheParentsAnchor) {
    HZLayerJson1x* layout = as1x(load("one.json", layout1x(
        widget("Panel", R"("name": "root", "width": 400, "height": 300, "anchorPointX": 0, "anchorPointY": 0)",
               {widget("Panel", R"("name": "parent", "width": 200, "height": 100, "x": 50, "y": 20)",
                       {widget("ImageView", R"("name": "child", "x": 10, "y": -5, "ZOrder": 3,
                                               "fileNameData": {"path": "red.png"}, "scaleX": 2, "tag": 9)")})}),
        R"("Content": {"Content": {}})")));
    ASSERT_NE(layout, nullptr);  // "widgetTree" wins over "Content"
    EXPECT_EQ(layout->getContentSize(), engine::Size(400, 300));
    engine::Node* parent = layout->getSubNode("parent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getPosition(), engine::Vec2(50, 20));  // the root's anchor is (0, 0)
    HZSprite* child = layout->getSubSprite("child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getPosition(), engine::Vec2(110, 45));  // 200 × 0.5 + 10, 100 × 0.5 - 5
    // The saved position has to hold the converted value too, not the raw (10, -5) of the file.
    EXPECT_EQ(child->getSavedPosition(), engine::Vec2(110, 45));
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(child->getTag(), 9);
    EXPECT_FLOAT_EQ(child->getScaleX(), 2.0f);
    // The options carry no anchor keys, so this is the default of this generation.
    // Second-generation sprites without an anchor fall back to (0, 0) instead.
    EXPECT_EQ(child->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The content size stays that of the picture; the horizontal scale of 2 is kept apart and does
    // not widen it to 16.
    EXPECT_EQ(child->getContentSize(), engine::Size(8, 8));
}

TEST_F(Reader1xTest, KindsAndTheirOptions) {
    const std::string font = engine::getSystemFontPath();  // a TrueType file every test machine has
    // The root has no anchor keys here, so its children are placed from its centre, 400 × 0.5 =
    // 200 on both axes. The raw string of the first button is closed and reopened around the font
    // path, which is known only at run time.
    HZLayerJson1x* layout = as1x(load("kinds.json", layout1x(widget("Panel", R"("name": "root", "width": 400, "height": 400)", {
        widget("Button", R"("name": "same", "normalData": {"path": "red.png"}, "pressedData": {"path": "red.png"},
                             "text": "Go", "fontName": ")" + font + R"(", "fontSize": 18, "opacity": 128, "flipY": true)"),
        widget("Button", R"("name": "noFont", "normalData": {"path": "red.png"}, "text": "Go")"),
        widget("Button", R"("name": "plain", "normalData": {"path": "red.png"})"),
        widget("Label", R"("name": "label", "text": "hello", "areaWidth": 100.9, "areaHeight": 40.2,
                            "hAlignment": 2, "vAlignment": 0, "colorR": 10, "colorG": 20, "colorB": 30)"),
        widget("ListView", R"("name": "list", "direction": 1, "width": 100, "height": 100, "editorClipAble": true)",
               {widget("ImageView", R"("name": "row", "y": 80, "fileNameData": {"path": "red.png"})")}),
        widget("PageView", R"("name": "pages", "width": 50, "height": 50)"),
        widget("KSSpineView", R"("name": "pet", "customProperty": "{\"JsonFile\": \"pet.json\", \"AtlasFile\": \"pet.atlas\", \"Animation\": \"walk\", \"AniLoop\": true}",
                                  "ignoreSize": false, "width": 30, "height": 40)"),
        widget("KSSpineView", R"("name": "noAtlas", "customProperty": "{\"JsonFile\": \"pet.json\"}")",
               {widget("ImageView", R"("name": "underNoAtlas")")}),
        widget("CheckBox", R"("name": "unknown")"),
        widget("ImageView", R"("name": "sized", "ignoreSize": false, "width": 30, "height": 12, "fileNameData": {"path": "red.png"})"),
    }))));
    ASSERT_NE(layout, nullptr);
    HZButton* same = layout->getSubButton("same");
    ASSERT_NE(same, nullptr);
    // Both states show red.png here, and the effect goes all the same. The second-generation
    // reader differs: it keeps the effect when the two pictures are equal.
    EXPECT_FALSE(same->getEffectColorEnabled());  // a pressed picture always drops the effect
    EXPECT_EQ(same->getOpacity(), 128);
    EXPECT_TRUE(same->isFlippedY());
    ASSERT_NE(same->getTitleControl(), nullptr);
    EXPECT_EQ(same->getTitleControl()->getString(), "Go");
    // Without "pressedData" there is no second picture to show the press, and the colour effect
    // stays on.
    EXPECT_TRUE(layout->getSubButton("plain")->getEffectColorEnabled());
    EXPECT_EQ(layout->getSubButton("noFont")->getTitleControl(), nullptr);  // a title needs text and font

    engine::Label* label = layout->getSubLabel("label");
    ASSERT_NE(label, nullptr);
    // The area is cut to whole numbers, not rounded: 100.9 gives 100, where rounding would give
    // 101.
    EXPECT_EQ(label->getDimensions(), engine::Size(100, 40));
    // The alignments are plain numbers in this format: horizontal 2 is right and vertical 0 is
    // top. The second generation writes them as names.
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Right);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Top);
    // The three colour keys carry no alpha, so the text colour comes out opaque.
    EXPECT_EQ(label->getTextColor(), engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(label->getString(), "hello");

    HZScrollLayer* list = layout->getSubScrollLayer("list");
    // Direction 1 has to give the vertical list class, which is also what makes the overflow shift
    // of the row below apply.
    ASSERT_NE(dynamic_cast<HZVScrollLayer*>(list), nullptr);
    EXPECT_TRUE(list->isClipAreaEnabled());
    // The row stands at 50 + 80 = 130 and reaches 134: the list moves it down by 34.
    EXPECT_FLOAT_EQ(layout->getSubNode("row")->getPositionY(), 96.0f);
    HZScrollLayer* pages = layout->getSubScrollLayer("pages");
    // A page view has no direction key here and becomes a horizontal scroll layer with paging on.
    ASSERT_NE(dynamic_cast<HZHScrollLayer*>(pages), nullptr);
    EXPECT_TRUE(pages->isPageMode());

    // The skeleton's settings sit in "customProperty", a string that holds JSON of its own. It has
    // to be parsed a second time, and its quotes are escaped in the test data for that reason.
    HZSkeletonAnimation* pet = layout->getSubSkeleton("pet");
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getAnimationName(), "walk");
    EXPECT_TRUE(pet->isAnimationLoop());
    // A skeleton view whose property names no atlas makes no node, and its child goes with it. A
    // class name the reader does not know is dropped as well, without failing the load.
    EXPECT_EQ(layout->getSubNode("noAtlas"), nullptr);
    EXPECT_EQ(layout->getSubNode("underNoAtlas"), nullptr);
    EXPECT_EQ(layout->getSubNode("unknown"), nullptr);
    // With "ignoreSize" false the width and height of the options win over the 8 × 8 size of the
    // picture.
    EXPECT_EQ(layout->getSubNode("sized")->getContentSize(), engine::Size(30, 12));
}

TEST_F(Reader1xTest, AtlasModeButtonsShowSpriteFrames) {
    // A 16 × 8 atlas: its left half (red) is the frame "btn".
    ASSERT_TRUE(files.picture("atlas.png", 16, 8, engine::Color4B(255, 0, 0, 255)));
    // The frame covers only 8 × 8 of the 16 × 8 picture, so a widget that showed the whole texture
    // by mistake would fail the size checks below.
    ASSERT_TRUE(files.text("atlas.plist",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                           "<key>btn</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
                           "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
                           "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>"));
    // The root's anchor is (0, 0), so the children's x and y are their positions in the layout,
    // and the pixels read further down can use the same numbers.
    HZLayerJson1x* layout = as1x(load("atlas1x.json", layout1x(
        widget("Panel", R"("name": "root", "width": 400, "height": 400, "anchorPointX": 0, "anchorPointY": 0)",
               {widget("Button", R"("name": "btn", "normalData": {"path": "btn"}, "x": 100, "y": 100)"),
                widget("ImageView", R"("name": "img", "fileNameData": {"path": "btn"}, "x": 200, "y": 100)")}),
        R"("textures": ["atlas.plist"], "texturesPng": ["atlas.png"])")));
    ASSERT_NE(layout, nullptr);
    // The top-level texture lists switch atlas mode on. The "path" of a widget then names a sprite
    // frame, here "btn", instead of a picture file.
    EXPECT_TRUE(layout->isAtlasMode());
    HZButton* button = layout->getSubButton("btn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), engine::Size(8, 8));
    EXPECT_EQ(button->getNormalFileName(), "btn");
    EXPECT_EQ(layout->getSubSprite("img")->getContentSize(), engine::Size(8, 8));
    // A frame has to be drawn before its pixels can be read back.
    harness().step();
    EXPECT_EQ(harness().readPixelAt(engine::Vec2(100, 100)), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(engine::Vec2(200, 100)), engine::Color4B(255, 0, 0, 255));
    // The frame cache is a singleton that outlives this test, so "btn" is taken out again to keep
    // it from being found by later ones.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// Follows one key-frame list from the file to the moving node: which animations are kept, how
// frame numbers become seconds, and how several animations on one node are played and stopped.
TEST_F(Reader1xTest, KeyFrameAnimations) {
    const std::string frames = R"([
        {"frameid": 0, "positionx": 0, "positiony": 0},
        {"frameid": 10, "positionx": 10, "positiony": 0, "tweenType": 23},
        {"frameid": 25, "positionx": 40, "positiony": 0, "opacity": 100, "scalex": 2}])";
    // The root is 200 wide with its anchor at (0.5, 0), so 100 is added to the horizontal frame
    // positions and nothing to the vertical ones. "slide" and "spin" drive the same node under
    // different action tags, which the stopping checks below rely on.
    HZLayerJson1x* layout = as1x(load("anim.json", layout1x(
        widget("Panel", R"("name": "root", "width": 200, "height": 100, "anchorPointX": 0.5, "anchorPointY": 0)",
               {widget("ImageView", R"("name": "dot", "fileNameData": {"path": "red.png"})")}),
        R"("animation": {"actionlist": [
            {"name": "slide", "unittime": 0.1, "actionnodelist": [
                {"name": "dot", "ActionTag": 77, "actionframelist": )" + frames + R"(},
                {"name": "nobody", "ActionTag": 5, "actionframelist": )" + frames + R"(}]},
            {"name": "spin", "loop": true, "actionnodelist": [
                {"name": "dot", "ActionTag": 78, "actionframelist": [{"frameid": 5, "rotation": 90}]}]},
            {"name": "empty", "actionnodelist": []},
            {"actionnodelist": [{"name": "dot", "actionframelist": [{"frameid": 1}]}]}]})")));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getJsonAnimations().size(), 2u);  // no empty list, no nameless one
    HZJsonAnimation* slide = layout->getJsonAnimation("slide");
    ASSERT_NE(slide, nullptr);
    // Only the entry for the unknown node is left out; the animation itself stays, with the entry
    // for "dot".
    ASSERT_EQ(slide->getNodeCount(), 1u);  // "nobody" is not registered
    // The last frame number times the unit time gives the length: 25 × 0.1 = 2.5 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("slide"), 2.5f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("missing"), 0.0f);
    // "slide" has no "loop" key, which reads as false.
    EXPECT_FALSE(layout->isAnimationLoop("slide"));
    EXPECT_TRUE(layout->isAnimationLoop("spin"));
    auto* sequence = dynamic_cast<engine::FiniteTimeAction*>(slide->getAction(0));
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 2.5f);  // steps of 0, 1.0 and 1.5 s
    EXPECT_EQ(sequence->getTag(), 77);

    engine::Node* dot = layout->getSubNode("dot");
    layout->playAnimation("slide", true, false, nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    harness().run(1.0);
    harness().step();
    EXPECT_NEAR(dot->getPositionX(), 110.0f, 0.01f);  // frame 10: 200 × 0.5 + 10
    harness().run(1.5);
    harness().step();
    EXPECT_NEAR(dot->getPositionX(), 140.0f, 0.01f);
    EXPECT_EQ(dot->getOpacity(), 100);
    EXPECT_FLOAT_EQ(dot->getScaleX(), 2.0f);
    // 1.0 + 1.5 s have run by now, the full length of "slide", and as it does not loop it counts
    // as finished.
    EXPECT_FALSE(layout->isAnimationPlaying("slide"));

    // With stopOthers, "spin" (played after "slide", in name order) would stop the dot's slide.
    layout->playAllAnimation(true, false, nullptr);
    EXPECT_FALSE(layout->isAnimationPlaying("slide"));
    EXPECT_TRUE(layout->isAnimationPlaying("spin"));
    layout->playAllAnimation(false, false, nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    EXPECT_TRUE(layout->isAnimationPlaying("spin"));
    layout->stopAnimation("spin");
    // Both animations run on "dot", so stopping one must pick out its own action and leave the
    // other alone.
    EXPECT_FALSE(layout->isAnimationPlaying("spin"));
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    layout->stopAllAnimation();
    EXPECT_FALSE(layout->isAnimationPlaying("slide"));
    EXPECT_EQ(layout->playAnimationOnly("slide", true, false, nullptr), nullptr);  // not in this generation
}

// Checks the class of the returned action. Types outside the known range must hand back the move
// itself, unwrapped: an ease around a MoveTo is not a MoveTo, so the last cast would then give
// null. 27 still eases, while 28 and -1 lie just outside.
TEST_F(Reader1xTest, TweenTypesPickTheirEasing) {
    auto make = [](int type) {
        return HZLayerJson1x::easeByTweenType(type, engine::MoveTo::create(1.0f, engine::Vec2(1, 1)));
    };
    EXPECT_NE(dynamic_cast<engine::EaseBackOut*>(make(23)), nullptr);  // back out, not an elastic
    EXPECT_NE(dynamic_cast<engine::EaseElasticIn*>(make(22)), nullptr);
    EXPECT_NE(dynamic_cast<engine::EaseSineIn*>(make(1)), nullptr);
    EXPECT_NE(dynamic_cast<engine::EaseBounceInOut*>(make(27)), nullptr);
    for (int linear : {0, 28, -1}) EXPECT_NE(dynamic_cast<engine::MoveTo*>(make(linear)), nullptr) << linear;
}

}  // namespace
}  // namespace layouttest
