// The layout front: reading and detection, the registry and its look-ups, the changes to it,
// click wiring and the JSON helpers.
#include "LayoutTestSupport.h"
#include "engine/formats/Json.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"

namespace layouttest {
namespace {

using FrontTest = LayoutTest;

// Entries are registered parent first, then its children, then the next sibling. That gives button
// 0, inner button 1, twin 2, twin 3 and plain 4. Look-ups by name return the first match in this
// order.
TEST_F(FrontTest, LookUpsTakeTheFirstEntryAndTheRequestedKind) {
    // "button" twice nested (outer first), "twin" twice as siblings, one plain sprite.
    HZLayerJson* layout = load2x(layout2x(root({
        node("ButtonObjectData", "button", R"("Tag": 1)",
             {node("ButtonObjectData", "button", R"("Tag": 2)")}),
        node("SpriteObjectData", "twin", R"("Tag": 3)"),
        node("SpriteObjectData", "twin", R"("Tag": 4)"),
        node("SpriteObjectData", "plain"),
    })));
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->getSubNodeCount(), 5);
    EXPECT_EQ(layout->getSubNode("button")->getTag(), 1);
    EXPECT_EQ(layout->getSubNode("twin")->getTag(), 3);
    // Index 2, not 1, because the inner button is registered before its parent's siblings.
    EXPECT_EQ(layout->getSubNodeIndexByKey("twin"), 2);
    // Names must match in case and in full length; a different capital or a mere beginning gives
    // -1.
    EXPECT_EQ(layout->getSubNodeIndexByKey("Twin"), -1);
    EXPECT_EQ(layout->getSubNodeIndexByKey("twi"), -1);
    // The count is one past the last index, so it gives null, just as a negative index does.
    EXPECT_EQ(layout->getSubNodeByIndex(layout->getSubNodeCount()), nullptr);
    EXPECT_EQ(layout->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layout->getSubKeyByIndex(4), "plain");
    // The key comes back as a pointer that is null for an unregistered node, so it is checked
    // before it is read.
    ASSERT_NE(layout->getSubKeyByNode(layout->getSubNode("plain")), nullptr);
    EXPECT_EQ(*layout->getSubKeyByNode(layout->getSubNode("plain")), "plain");
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);  // the root is not registered

    // A button is a sprite; a sprite is not a button.
    EXPECT_EQ(layout->getSubSprite("button"), layout->getSubNode("button"));
    EXPECT_EQ(layout->getSubButton("plain"), nullptr);
    EXPECT_NE(layout->getSubSprite("plain"), nullptr);
    EXPECT_EQ(layout->getSubLayer("plain"), nullptr);
    EXPECT_EQ(layout->getSubLabel("missing"), nullptr);
    EXPECT_EQ(layout->getJsonFileName(), "layout.json");
}

// Walks through replacing, removing, adding and setting. Some of these calls touch the node tree
// as well as the registry and others only the registry, and the checks on parents and child counts
// keep the two apart.
TEST_F(FrontTest, ChangingTheRegistry) {
    HZLayerJson* layout = load2x(layout2x(root({
        node("SpriteObjectData", "a", R"("Tag": 7, "Position": {"X": 10, "Y": 20}, "Alpha": 100)"),
        node("SpriteObjectData", "b"),
    })));
    ASSERT_NE(layout, nullptr);
    engine::Node* oldA = layout->getSubNode("a");
    ASSERT_NE(oldA, nullptr);
    // Read before the replacement, as the old node should not be used once it has been taken out.
    const int zA = oldA->getLocalZOrder();

    // Replacing: the new node takes name, z order, tag and (asked) the transform.
    HZSprite* fresh = HZSprite::create();
    // The return value is the index of the entry in the registry, here 0 for "a"; an unknown name
    // gives -1.
    EXPECT_EQ(layout->replaceSubNode("a", fresh, true), 0);
    EXPECT_EQ(layout->getSubNode("a"), fresh);
    EXPECT_EQ(fresh->getParent(), layout);
    EXPECT_EQ(fresh->getName(), "a");
    EXPECT_EQ(fresh->getTag(), 7);
    EXPECT_EQ(fresh->getLocalZOrder(), zA);
    EXPECT_EQ(fresh->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(fresh->getOpacity(), 100);
    // Still two children: the old node has left the layout as the new one came in.
    EXPECT_EQ(layout->getChildrenCount(), 2u);
    EXPECT_EQ(layout->replaceSubNode("a", fresh, true), 0);  // the same node: nothing changes
    EXPECT_EQ(layout->replaceSubNode("nobody", HZSprite::create(), false), -1);

    // Without copying, the transform stays the new node's own.
    HZSprite* other = HZSprite::create();
    EXPECT_EQ(layout->replaceSubNode("b", other, false), 1);
    EXPECT_EQ(other->getPosition(), engine::Vec2(0, 0));

    layout->removeSubNode("a", true);
    EXPECT_EQ(layout->getSubNode("a"), nullptr);
    EXPECT_EQ(layout->getSubNodeCount(), 1);
    EXPECT_EQ(layout->getChildrenCount(), 1u);

    HZSprite* loose = HZSprite::create();
    // Adding only registers the node under a name. It gets no parent, so showing it is left to the
    // caller.
    layout->addSubNode("loose", loose);
    EXPECT_EQ(layout->getSubNode("loose"), loose);
    EXPECT_EQ(loose->getParent(), nullptr);
    HZSprite* swapped = HZSprite::create();
    layout->setSubNode("loose", swapped);
    // Setting a known name swaps the node of that entry, and an unknown name is appended. After
    // "b" and "loose", "new" gets index 2.
    layout->setSubNode("new", loose);
    EXPECT_EQ(layout->getSubNode("loose"), swapped);
    EXPECT_EQ(layout->getSubNodeIndexByKey("new"), 2);
}

TEST_F(FrontTest, ClickWiringSetsTheEffectModeSwallowAndPriority) {
    HZLayerJson* layout = load2x(layout2x(root({
        node("SpriteObjectData", "s", R"("FileData": {"Path": "red.png"}, "Position": {"X": 100, "Y": 100})"),
        node("TextObjectData", "t"),
    })));
    ASSERT_NE(layout, nullptr);
    struct Case {
        int mode;
        bool clickEffect;
        bool colorEffect;
    };
    // Mode 0 turns the click and colour effects off and mode 1 turns them on. Mode 1 runs last,
    // and the checks after the loop rely on its effects still being set.
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.mode);
        int clicks = 0;
        // The callback refers to the counter of this pass, so no tap may reach the sprite between
        // the end of one pass and the next wiring.
        HZBase* base = layout->setSubNodeOnClick("s", [&](engine::Node*, HZTouchEvent*) { ++clicks; }, c.mode, 0, false);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getClickEffect(), c.clickEffect);
        EXPECT_EQ(base->getEffectColorEnabled(), c.colorEffect);
        EXPECT_FALSE(base->isTouchSwallowsTouches());
        EXPECT_TRUE(base->isClickAble());
        harness().tap(engine::Vec2(100, 100));
        harness().step();
        EXPECT_EQ(clicks, 1);
    }
    // Another mode leaves the effects as they are.
    HZBase* base = layout->setSubNodeOnClick("s", nullptr, 5, 3, true);
    EXPECT_TRUE(base->getClickEffect());
    // The swallow argument applies in any case; only the effects are left alone by the unknown
    // mode.
    EXPECT_TRUE(base->isTouchSwallowsTouches());
    EXPECT_EQ(layout->setSubNodeOnClick("t", nullptr, 0, 0, true), nullptr);  // a label is not interactive
}

TEST_F(FrontTest, JsonHelpers) {
    auto doc = engine::JsonDocument::create(R"({"one": 1, "yes": true, "no": false, "text": "true", "ScaleX": 2})");
    ASSERT_NE(doc, nullptr);
    const engine::JsonItem* json = doc->getRoot();
    struct Case {
        const char* key;
        bool def;
        bool expected;
    };
    // Only a real true reads as true. The number 1 and the text "true" are present but read false,
    // even with a default of true; the default counts only for a missing key. "YES" finds "yes",
    // as case is ignored.
    for (const Case& c : {Case{"one", true, false}, Case{"yes", false, true}, Case{"no", true, false},
                          Case{"text", true, false}, Case{"missing", true, true}, Case{"missing", false, false},
                          Case{"YES", false, true}}) {
        EXPECT_EQ(HZLayerJson::Json_getBool(json, c.key, c.def), c.expected) << c.key;
    }
    EXPECT_EQ(HZLayerJson::Json_getItemAt(json, 1)->getNameView(), "yes");
    // The object has five members, so index 5 is the first one outside.
    EXPECT_EQ(HZLayerJson::Json_getItemAt(json, 5), nullptr);
    EXPECT_EQ(HZLayerJson::Json_getItemAt(json, -1), nullptr);
    // There is no "widgetTree" key at the top level.
    EXPECT_FALSE(HZLayerJson::isJson1x(json));
    EXPECT_EQ(HZLayerJson::Json_getFloatRound2(json, "scalex", 0.0f), 2.0f);  // case ignored, integer read as float
}

TEST_F(FrontTest, TwoDecimalCut) {
    struct Case {
        double in;
        float out;
    };
    // The digits are cut towards zero, so -0.005 gives 0. Some values guard against a bare
    // multiply and cut: 0.29 × 100 is 28.999… in a double and would give 0.28, and 2.1f widened to
    // a double lies just below 2.1 and would give 2.09. 1e30 is far beyond any integer type and
    // must come back unchanged.
    const Case cases[] = {
        {12.349, 12.34f}, {-3.999, -3.99f}, {-0.005, 0.0f}, {2.1, 2.1f},     {0.29, 0.29f},  {-2.1, -2.1f},
        {1.005, 1.0f},    {681.5, 681.5f},  {0.0, 0.0f},    {99.999, 99.99f}, {1e30, 1e30f}, {static_cast<float>(2.1f), 2.1f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(HZLayerJson::roundToTwoDecimals(c.in), c.out) << c.in;
}

TEST_F(FrontTest, MissingOrBrokenFilesGiveNone) {
    LogLines log;
    EXPECT_EQ(HZLayerJson::create("nothing-here.json"), nullptr);
    EXPECT_TRUE(log.contains("nothing-here.json"));
    ASSERT_TRUE(files.addText("broken.json", "{\"Content\": "));
    EXPECT_EQ(HZLayerJson::create("broken.json"), nullptr);
    // This is valid JSON, but a layout has to be an object at the top, so an array is refused like
    // a broken file.
    ASSERT_TRUE(files.addText("array.json", "[1, 2]"));
    EXPECT_EQ(HZLayerJson::create("array.json"), nullptr);
    // An object without content is an empty layout.
    ASSERT_TRUE(files.addText("empty.json", "{}"));
    HZLayerJson* empty = HZLayerJson::create("empty.json");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSubNodeCount(), 0);
    // With no content there is no timeline either, so callers must expect null from a layout that
    // loaded well.
    EXPECT_EQ(empty->getActionTimeline(), nullptr);
}

}  // namespace
}  // namespace layouttest
