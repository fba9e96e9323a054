// The second-generation reader: node kinds, the keys of every kind, z steps, backgrounds,
// editor-only entries, list alignment, nested layouts, and what real exports throw at it.
#include "LayoutTestSupport.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollLayer.h"

namespace layouttest {
namespace {

using Reader2xTest = LayoutTest;

// Four entries go in and two nodes come out. "first" carries the general keys with awkward values,
// the two in the middle must vanish without failing the load, and "third" shows what the dropped
// ones leave behind in the z order.
TEST_F(Reader2xTest, GeneralKeysCutToTwoDecimalsAndZStepsSkipDroppedEntries) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("SpriteObjectData", "first",
             R"("Position": {"X": 12.349, "Y": -3.999}, "Scale": {"ScaleX": 0.5, "ScaleY": 2},
                "AnchorPoint": {"ScaleX": 0.25, "ScaleY": 1}, "RotationSkewX": 30.555, "RotationSkewY": 10,
                "CColor": {"R": 256, "G": 128, "B": 64}, "Alpha": 300, "VisibleForFrame": false,
                "Tag": 42, "UserData": "hello", "ActionTag": 77, "UnknownKey": {"x": [1, 2]})"),
        node("NoSuchObjectData", "dropped", "", {node("SpriteObjectData", "underDropped")}),
        node("spriteobjectdata", "wrongCaseKind"),
        node("SpriteObjectData", "third"),
    })));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getContentSize(), engine::Size(400, 300));
    // "dropped" has an unknown kind and takes its child along. "wrongCaseKind" shows that the
    // names of kinds are compared with their case, although the names of keys are not.
    EXPECT_EQ(layout->getSubNodeCount(), 2);
    EXPECT_EQ(layout->getSubNode("dropped"), nullptr);
    EXPECT_EQ(layout->getSubNode("underDropped"), nullptr);

    HZSprite* first = layout->getSubSprite("first");
    ASSERT_NE(first, nullptr);
    // The digits after the second are cut towards zero. Rounding would give 12.35 and -4.0 in
    // place of 12.34 and -3.99.
    EXPECT_FLOAT_EQ(first->getPositionX(), 12.34f);
    EXPECT_FLOAT_EQ(first->getPositionY(), -3.99f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(first->getScaleY(), 2.0f);
    // The anchor object names its two parts "ScaleX" and "ScaleY", just like the scale object, so
    // the two must not be mixed up in the reader.
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0.25f, 1.0f));
    EXPECT_FLOAT_EQ(first->getRotationSkewX(), 30.55f);
    EXPECT_FLOAT_EQ(first->getRotationSkewY(), 10.0f);
    EXPECT_EQ(first->getColor(), engine::Color3B(0, 128, 64));  // low 8 bits
    // The value is masked, not clamped: 300 & 0xff is 44, where clamping would give 255.
    EXPECT_EQ(first->getOpacity(), 300 & 0xff);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getTag(), 42);
    EXPECT_EQ(first->getName(), "first");
    EXPECT_EQ(first->getUserString(), "hello");
    // The action tag is stored apart from the node's tag; the 77 here must not overwrite the 42
    // above.
    EXPECT_EQ(first->getAnimationActionTag(), 77);
    // Nothing in the entry asks for cascading, yet a loaded sprite has it on for both colour and
    // opacity.
    EXPECT_TRUE(first->isCascadeColorEnabled());
    EXPECT_TRUE(first->isCascadeOpacityEnabled());

    // The z order grows by 10 for each kept entry. "third" is fourth in the file but gets 20,
    // because the two dropped entries before it use up no step.
    EXPECT_EQ(first->getLocalZOrder(), 10);
    EXPECT_EQ(layout->getSubNode("third")->getLocalZOrder(), 20);
    // Without a "Tag" key the tag is -1, so 0 remains usable as a real tag.
    EXPECT_EQ(layout->getSubNode("third")->getTag(), -1);
}

// Covers looser input: keys in lower case, whole numbers where fractions are expected, a fraction
// where a whole number is expected, and entries with hardly any keys.
TEST_F(Reader2xTest, RealExportsIntegersForFloatsMissingObjectsLowerCaseKeys) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("SpriteObjectData", "ints", R"("position": {"x": 5, "y": 7}, "scale": {"scalex": 2}, "Alpha": 99.7)"),
        node("SpriteObjectData", "bare"),
    })));
    ASSERT_NE(layout, nullptr);
    engine::Node* ints = layout->getSubNode("ints");
    EXPECT_EQ(ints->getPosition(), engine::Vec2(5, 7));
    EXPECT_FLOAT_EQ(ints->getScaleX(), 2.0f);
    // Each half of an object has its own default. Only "scalex" is given, so the vertical scale
    // stays 1 and does not follow the 2.
    EXPECT_FLOAT_EQ(ints->getScaleY(), 1.0f);
    EXPECT_EQ(ints->getOpacity(), 99);  // an integer key holding 99.7 reads 99
    engine::Node* bare = layout->getSubNode("bare");
    // With no anchor object the anchor is (0, 0), the lower left corner, and not the centre as in
    // the first generation.
    EXPECT_EQ(bare->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(bare->getColor(), engine::Color3B::white());
    EXPECT_TRUE(bare->isVisible());
    EXPECT_EQ(bare->getOpacity(), 255);
}

// Compares two flags. "EditorOnly" leaves an entry out together with its children, while
// "LayoutOnly" keeps its place in the tree but makes a plain node in place of the sprite.
TEST_F(Reader2xTest, SpritesEditorOnlyAndLayoutOnly) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("SpriteObjectData", "pic", R"("FileData": {"Path": "red.png"}, "FlipX": true, "BlendFunc": {"Src": 770, "Dst": 771})"),
        node("SpriteObjectData", "editor", R"("EditorOnly": true)", {node("SpriteObjectData", "editorChild")}),
        node("SpriteObjectData", "stand", R"("LayoutOnly": true, "Position": {"X": 3, "Y": 4})",
             {node("SpriteObjectData", "standChild")}),
        node("KSSpineObjectData", "spineEditor", R"("EditorOnly": true, "JsonFile": {"Path": "pet.json"})"),
    })));
    ASSERT_NE(layout, nullptr);
    HZSprite* pic = layout->getSubSprite("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getContentSize(), engine::Size(8, 8));
    EXPECT_TRUE(pic->isFlippedX());
    // The blend factors are passed on as the numbers in the file.
    EXPECT_EQ(pic->getBlendFunc().src, 770u);
    EXPECT_EQ(layout->getSubNode("editor"), nullptr);
    // The child has no flag of its own; it is gone because its parent is.
    EXPECT_EQ(layout->getSubNode("editorChild"), nullptr);
    // The flag works for other kinds too, here a skeleton, so it is not tied to sprites.
    EXPECT_EQ(layout->getSubNode("spineEditor"), nullptr);
    engine::Node* stand = layout->getSubNode("stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(layout->getSubSprite("stand"), nullptr);  // a plain engine node
    EXPECT_EQ(stand->getName(), "stand");
    EXPECT_EQ(stand->getPosition(), engine::Vec2(3, 4));
    // The children of a layout-only entry are still built and registered, and they hang under the
    // plain node, so their positions keep counting from it.
    ASSERT_NE(layout->getSubNode("standChild"), nullptr);
    EXPECT_EQ(layout->getSubNode("standChild")->getParent(), stand);
    // "pic" takes 10, the editor-only entry takes no step, and so "stand" gets 20.
    EXPECT_EQ(stand->getLocalZOrder(), 20);
}

// The press effect depends on the two pictures: equal ones keep it, because the change of picture
// would not be visible, and different ones switch it off. The third button checks what a callback
// name alone sets up.
TEST_F(Reader2xTest, ButtonsAndTheirPressedLook) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("ButtonObjectData", "same", R"("NormalFileData": {"Path": "red.png"}, "PressedFileData": {"Path": "red.png"})"),
        node("ButtonObjectData", "other",
             R"("NormalFileData": {"Path": "red.png"}, "PressedFileData": {"Path": "blue.png"},
                "DisabledFileData": {"Path": "blue.png"}, "DisplayState": false,
                "ButtonText": "Go", "FontSize": 20, "TextColor": {"R": 10, "G": 20, "B": 30})"),
        node("ButtonObjectData", "callback", R"("NormalFileData": {"Path": "red.png"}, "CallBackName": "onGo")"),
    })));
    ASSERT_NE(layout, nullptr);
    HZButton* same = layout->getSubButton("same");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->getEffectColorEnabled());  // keeps the colour and opacity press effect
    EXPECT_EQ(same->getNormalFileName(), "red.png");
    EXPECT_EQ(same->getContentSize(), engine::Size(8, 8));
    HZButton* other = layout->getSubButton("other");
    ASSERT_NE(other, nullptr);
    // Blue replaces red while the button is pressed, so both the colour and the opacity effect are
    // off.
    EXPECT_FALSE(other->getEffectColorEnabled());
    EXPECT_FALSE(other->getEffectOpacityEnabled());
    EXPECT_EQ(other->getSelectedSpriteExtra(), "blue.png");
    EXPECT_EQ(other->getDisabledSpriteExtra(), "blue.png");
    // "DisplayState" false gives a disabled button, not a hidden one.
    EXPECT_FALSE(other->isEnabled());
    // The entry has a text and a size but names no font, and the title exists all the same. In the
    // first generation a button without a font gets no title.
    ASSERT_NE(other->getTitleControl(), nullptr);
    EXPECT_EQ(other->getTitleControl()->getString(), "Go");
    EXPECT_EQ(other->getTitleControl()->getTextColor(), engine::Color4B(10, 20, 30, 255));

    HZButton* callback = layout->getSubButton("callback");
    ASSERT_NE(callback, nullptr);
    // A callback name makes the button clickable at load time, with touches swallowed, the click
    // effect off and a touch area of its own.
    EXPECT_TRUE(callback->isClickAble());
    EXPECT_TRUE(callback->isTouchSwallowsTouches());
    EXPECT_FALSE(callback->getClickEffect());
    EXPECT_TRUE(callback->isCustomizeTouchRectSet());
    EXPECT_TRUE(callback->isCustomizeTouchRectInNodeSpace());
    // The touch area is the button's own 8 × 8 size starting at (0, 0). It is given in the
    // button's coordinates, so it stays right wherever the button is moved.
    EXPECT_EQ(callback->getCustomizeTouchRect(), engine::Rect(0, 0, 8, 8));
}

TEST_F(Reader2xTest, TextsImageViewsAndSkeletons) {
    // The skeleton files go into a subdirectory, so the atlas path worked out from the JSON path
    // has a directory it could lose. The directory is made before anything is written into it.
    std::filesystem::create_directories(files.path() + "a");
    ASSERT_TRUE(files.addText("a/b.json", skeletontest::kJson));
    ASSERT_TRUE(files.addText("a/b.atlas", skeletontest::kAtlas));
    ASSERT_TRUE(files.addPicture("a/page.png", 64, 64, engine::Color4B(255, 0, 0, 255)));
    // "pet" and "still" name the same files and the same animation. They differ in the loop and
    // autoplay keys, which lets the checks at the end tell the effects of those apart.
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("TextObjectData", "text",
             R"("LabelText": "Hi", "FontSize": 30, "HorizontalAlignmentType": "HT_Center",
                "VerticalAlignmentType": "VT_Bottom", "IsCustomSize": true, "Size": {"X": 100, "Y": 40},
                "CColor": {"R": 1, "G": 2, "B": 3})"),
        node("TextObjectData", "plainText", R"("LabelText": "x")"),
        node("ImageViewObjectData", "view",
             R"("FileData": {"Path": "red.png"}, "Size": {"X": 30, "Y": 20}, "Scale9Enable": true,
                "Scale9OriginX": 2, "Scale9OriginY": 2, "Scale9Width": 4, "Scale9Height": 4)"),
        node("KSSpineObjectData", "pet", R"("JsonFile": {"Path": "a/b.json"}, "Animation": "walk", "Loop": false)"),
        node("KSSpineObjectData", "still", R"("JsonFile": {"Path": "a/b.json"}, "Animation": "walk", "AutoPlay": false)"),
    })));
    ASSERT_NE(layout, nullptr);
    engine::Label* text = layout->getSubLabel("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hi");
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(text->getVerticalAlignment(), engine::TextVAlignment::Bottom);
    // The label takes these dimensions from "Size" with "IsCustomSize" set to true.
    EXPECT_EQ(text->getDimensions(), engine::Size(100, 40));
    EXPECT_EQ(text->getTextColor(), engine::Color4B(1, 2, 3, 255));
    // No font file is named, so the size is read from the system font settings of the label.
    EXPECT_FLOAT_EQ(text->getSystemFontSize(), 30.0f);
    engine::Label* plain = layout->getSubLabel("plainText");
    // The defaults of a text with nothing but its string: left, top and a size of 14.
    EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::Left);
    EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::Top);
    EXPECT_FLOAT_EQ(plain->getSystemFontSize(), 14.0f);

    HZSpriteImageView* view = layout->getSubImageView("view");
    ASSERT_NE(view, nullptr);
    // The size in the entry wins over the 8 × 8 of the picture.
    EXPECT_EQ(view->getContentSize(), engine::Size(30, 20));
    EXPECT_TRUE(view->isScale9Enabled());
    // The four scale-9 keys form the stretched middle: origin (2, 2) and size 4 × 4 in an 8 × 8
    // picture leave a border of 2 on each side.
    EXPECT_EQ(view->getCapInsets(), engine::Rect(2, 2, 4, 4));

    HZSkeletonAnimation* pet = layout->getSubSkeleton("pet");
    ASSERT_NE(pet, nullptr);
    // The entry names only the JSON file. The atlas path is the same path with its ending swapped,
    // "a/b.json" to "a/b.atlas".
    EXPECT_EQ(pet->getAtlasFile(), "a/b.atlas");
    EXPECT_EQ(pet->getAnimationName(), "walk");
    EXPECT_FALSE(pet->isAnimationLoop());
    // With "AutoPlay" false the skeleton is loaded but nothing is started, so the animation name
    // stays empty although the entry gives one.
    EXPECT_EQ(layout->getSubSkeleton("still")->getAnimationName(), "");
}

// A layer's background is made of extra nodes that the file does not list. They go into the
// protected node, so code that walks or counts the layer's children does not meet them.
TEST_F(Reader2xTest, LayerBackgroundsGoIntoTheProtectedNode) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("PanelObjectData", "colour",
             R"("Size": {"X": 100, "Y": 50}, "ComboBoxIndex": 1, "SingleColor": {"R": 0, "G": 255, "B": 0},
                "BackColorAlpha": 255, "FileData": {"Path": "blue.png"}, "Position": {"X": 0, "Y": 0})"),
        node("PanelObjectData", "gradient",
             R"("Size": {"X": 40, "Y": 40}, "ComboBoxIndex": 2, "ClipAble": true, "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5},
                "Position": {"X": 300, "Y": 200})"),
    })));
    ASSERT_NE(layout, nullptr);
    HZLayer* colour = layout->getSubLayer("colour");
    ASSERT_NE(colour, nullptr);
    // This has to hold before the protected node is used on the next line, hence an ASSERT and not
    // an EXPECT.
    ASSERT_TRUE(colour->hasProtectedNode());
    const auto& parts = colour->getProtectedNode()->getChildren();
    ASSERT_EQ(parts.size(), 2u);  // the colour layer and the picture
    // Both parts share one tag and z order 0. Their order in the list therefore decides which is
    // drawn on top: first the fill, then the picture over it.
    for (engine::Node* part : parts) {
        EXPECT_EQ(part->getTag(), HZLayerJson::kBackgroundTag);
        EXPECT_EQ(part->getLocalZOrder(), 0);
    }
    auto* fill = dynamic_cast<engine::LayerColor*>(parts[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getContentSize(), engine::Size(100, 50));
    // The picture is centred, at half of 100 × 50, and is not moved to the layer's corner.
    EXPECT_EQ(parts[1]->getPosition(), engine::Vec2(50, 25));
    EXPECT_EQ(colour->getChildrenCount(), 0u);  // children stay the file's

    HZLayer* gradient = layout->getSubLayer("gradient");
    EXPECT_TRUE(gradient->isClipAreaEnabled());
    // The clip area starts at (0, 0) with the layer's own size. The position (300, 200) and the
    // centred anchor do not enter into it.
    EXPECT_EQ(gradient->getClipArea(), engine::Rect(0, 0, 40, 40));
    EXPECT_FALSE(gradient->isIgnoreAnchorPointForPosition());  // a non-zero anchor positions by it

    // Pixels: green fill with the blue picture in its centre.
    harness().step();
    // The layer stands at (0, 0), so its own coordinates can be used for the screen. (10, 10) lies
    // outside the picture and shows the fill; (50, 25) is the picture's centre.
    EXPECT_EQ(harness().readPixelAt(engine::Vec2(10, 10)), engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(engine::Vec2(50, 25)), engine::Color4B(0, 0, 255, 255));
}

// Rows that reach above the top of a vertical list are brought down as one block. The list is 100
// high; "row0" overflows it, while the rows of "low" fit and must stay where they are.
TEST_F(Reader2xTest, ScrollKindsAndVerticalListAlignment) {
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("ListViewObjectData", "list", R"("DirectionType": "Vertical", "Size": {"X": 100, "Y": 100})",
             {node("SpriteObjectData", "row0", R"("FileData": {"Path": "red.png"}, "Position": {"X": 0, "Y": 126},
                                               "AnchorPoint": {"ScaleX": 0, "ScaleY": 0.5})"),
              node("SpriteObjectData", "row1", R"("Position": {"X": 0, "Y": 60})")}),
        node("ListViewObjectData", "low", R"("DirectionType": "Vertical", "Size": {"X": 100, "Y": 100})",
             {node("SpriteObjectData", "lowRow", R"("Position": {"X": 0, "Y": 10})")}),
        node("PageViewObjectData", "pages", R"("Size": {"X": 100, "Y": 100})"),
        node("ScrollViewObjectData", "scroll", R"("ScrollDirectionType": "Vertical", "DirectionType": "Horizontal")"),
    })));
    ASSERT_NE(layout, nullptr);
    HZScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(dynamic_cast<HZVScrollLayer*>(list), nullptr);
    // row0 reaches 126 + 8 × 0.5 = 130, 30 above the list's top: everything moves down by 30.
    EXPECT_FLOAT_EQ(layout->getSubNode("row0")->getPositionY(), 96.0f);
    // The shift applies to all rows, not just the one that sticks out: 60 - 30 = 30. The distance
    // of 66 between the two rows is kept.
    EXPECT_FLOAT_EQ(layout->getSubNode("row1")->getPositionY(), 30.0f);
    // The saved position is shifted with the live one; if it still held 60, the two would
    // disagree.
    EXPECT_FLOAT_EQ(layout->getSubBase("row1")->getSavedPosition().y, 30.0f);
    EXPECT_FLOAT_EQ(layout->getSubNode("lowRow")->getPositionY(), 10.0f);  // no overflow, no move
    HZScrollLayer* pages = layout->getSubScrollLayer("pages");
    // The page view's entry names no direction; the kind alone gives a horizontal layer with
    // paging on.
    ASSERT_NE(dynamic_cast<HZHScrollLayer*>(pages), nullptr);
    EXPECT_TRUE(pages->isPageMode());
    EXPECT_FALSE(list->isPageMode());
    // A scroll view takes its direction from "ScrollDirectionType". The entry also has a contrary
    // "DirectionType", the key that list views use, to show that it does not count here.
    EXPECT_NE(dynamic_cast<HZVScrollLayer*>(layout->getSubScrollLayer("scroll")), nullptr);
}

// One entry for each kind that loads a file, all pointing at names that do not exist. A lost file
// must cost no more than its own picture, font or skeleton, and must be findable from the log.
TEST_F(Reader2xTest, MissingFilesAreLoggedByNameAndTheRestShows) {
    // The log catcher has to exist before the load, since the messages are written while the
    // layout is being read.
    LogLines log;
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("SpriteObjectData", "ghost", R"("FileData": {"Path": "no-such.png"})"),
        node("KSSpineObjectData", "ghostPet", R"("JsonFile": {"Path": "no-such-pet.json"})",
             {node("SpriteObjectData", "underPet", R"("FileData": {"Path": "red.png"})")}),
        node("TextObjectData", "ghostText", R"("FontResource": {"Path": "no-such.ttf"}, "LabelText": "t")"),
        node("TextBMFontObjectData", "ghostBm", R"("LabelBMFontFile_CNB": {"Path": "no-such.fnt"})"),
        node("ParticleObjectData", "ghostFx", R"("FileData": {"Path": "no-such.plist"})"),
        node("GameMapObjectData", "ghostMap", R"("FileData": {"Path": "no-such.tmx"})"),
        node("ProjectNodeObjectData", "ghostNest", R"("FileData": {"Path": "no-such-layout.json"})"),
        node("SpriteObjectData", "fine", R"("FileData": {"Path": "red.png"})"),
    })));
    ASSERT_NE(layout, nullptr);
    for (const char* file : {"no-such.png", "no-such-pet.json", "no-such.ttf", "no-such.fnt", "no-such.plist",
                             "no-such.tmx", "no-such-layout.json"}) {
        // The message must contain the file's name; a general note that something failed would not
        // pass.
        EXPECT_TRUE(log.contains(file)) << file;
    }
    for (const char* name : {"ghost", "ghostPet", "underPet", "ghostText", "ghostBm", "ghostFx", "ghostMap", "ghostNest",
                             "fine"}) {
        // The nodes are made and registered even when their file is missing, so look-ups by name
        // still work. "underPet" shows that the children of a skeleton that failed to load are
        // kept too.
        EXPECT_NE(layout->getSubNode(name), nullptr) << name;
    }
    EXPECT_EQ(layout->getSubSprite("fine")->getContentSize(), engine::Size(8, 8));
}

// Covers a plain nested layout first, then files that enclose themselves directly or through
// another file, where reading has to end by itself.
TEST_F(Reader2xTest, NestedLayoutsAndLayoutsThatNestThemselves) {
    ASSERT_TRUE(files.addText("inner.json", layout2x(root({node("SpriteObjectData", "innerPic", R"("FileData": {"Path": "red.png"})")}))));
    // self.json nests itself; ping.json and pong.json nest each other.
    ASSERT_TRUE(files.addText("self.json", layout2x(root({node("ProjectNodeObjectData", "again", R"("FileData": {"Path": "self.json"})")}))));
    // Each file is valid alone. The loop appears only when "ping.json" is met again while it is
    // still being read, as the content of "pong.json".
    ASSERT_TRUE(files.addText("ping.json", layout2x(root({node("ProjectNodeObjectData", "pong", R"("FileData": {"Path": "pong.json"})")}))));
    ASSERT_TRUE(files.addText("pong.json", layout2x(root({node("ProjectNodeObjectData", "ping", R"("FileData": {"Path": "ping.json"})")}))));
    HZLayerJson2x* layout = load2x(layout2x(root({
        node("ProjectNodeObjectData", "nest", R"("FileData": {"Path": "inner.json"}, "Position": {"X": 50, "Y": 60})"),
    })));
    ASSERT_NE(layout, nullptr);
    HZLayerJson* nest = layout->getSubLayerJson("nest");
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->getPosition(), engine::Vec2(50, 60));  // the entry's keys win over the nested root's
    // The nested layout keeps the path from the entry as its own file name.
    EXPECT_EQ(nest->getJsonFileName(), "inner.json");
    EXPECT_NE(nest->getSubSprite("innerPic"), nullptr);
    EXPECT_EQ(layout->getSubNode("innerPic"), nullptr);  // registered in the nested layout only

    // Each file gets a fresh log catcher, so the message from "self.json" cannot satisfy the check
    // for "ping.json".
    for (const char* file : {"self.json", "ping.json"}) {
        SCOPED_TRACE(file);
        LogLines log;
        HZLayerJson* looped = HZLayerJson::create(file);
        // A loop is not a failed load: the outer layout still comes back, and only the repeated
        // file inside it is cut off.
        ASSERT_NE(looped, nullptr);
        EXPECT_TRUE(log.contains("encloses itself"));
    }
    HZLayerJson* ping = HZLayerJson::create("ping.json");
    HZLayerJson* pong = ping->getSubLayerJson("pong");
    ASSERT_NE(pong, nullptr);
    ASSERT_NE(pong->getSubLayerJson("ping"), nullptr);
    // The chain is ping, pong, then ping again. The second ping is still registered as a layout,
    // but it is left empty, and that is where the nesting ends.
    EXPECT_EQ(pong->getSubLayerJson("ping")->getSubNodeCount(), 0);
}

}  // namespace
}  // namespace layouttest
