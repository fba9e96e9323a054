// The layout files read with the engine's JSON reader: every node the scenes look up by name
// is there with the kind they ask for, every file a node names is in the pack, and the
// loading screen and the information dialog carry their animations.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AssetPack.h"
#include "engine/formats/Json.h"

namespace {

using namespace assets_test;
using engine::JsonDocument;
using engine::JsonItem;

// Node kinds by "ctype", as the 2.x reader tells them apart.
const std::set<std::string> kLayerKinds = {"PanelObjectData", "LayerObjectData", "SingleNodeObjectData"};
// Buttons count as sprites, so a node can change between the two without failing a check that asks
// for a sprite.
const std::set<std::string> kSpriteKinds = {"SpriteObjectData", "KSSpriteObjectData", "ButtonObjectData"};
const std::set<std::string> kSkeletonKinds = {"KSSpineObjectData"};
const std::set<std::string> kScrollKinds = {"ScrollViewObjectData", "ListViewObjectData", "PageViewObjectData"};
// Also serves as "any kind" in the grooming scene check, so a kind added to one of the sets above
// belongs here too, or nodes of that kind fail the known-kind test.
const std::set<std::string> kKnownKinds = {
    "PanelObjectData",      "LayerObjectData",      "SingleNodeObjectData",  "SpriteObjectData",
    "KSSpriteObjectData",   "ButtonObjectData",     "TextObjectData",        "KSSpineObjectData",
    "TextBMFontObjectData", "ScrollViewObjectData", "ListViewObjectData",    "PageViewObjectData",
    "ImageViewObjectData",  "ParticleObjectData",   "ProjectNodeObjectData", "GameMapObjectData"};

// A flat copy of the fields the checks need. `parent` is the parent's name, empty for the root, so
// two parents of the same name cannot be told apart.
struct Node {
    std::string name, kind, parent, skin;
    // Timelines refer to their node by this number; 0 when the file gives none.
    int actionTag = 0;
    int children = 0;
};

// Owns the parsed document: pointers from `content()` last only as long as `doc`, while `nodes`
// and `files` are copies.
struct Layout {
    std::unique_ptr<JsonDocument> doc;
    std::vector<Node> nodes;  // in file order, a node before its children
    std::vector<std::string> files;

    // Gives the first match in file order, or null. Names can repeat, as `dog` does in the pet
    // selection, and then the caller has to go through `nodes` itself.
    const Node* find(const std::string& name) const {
        for (const Node& n : nodes) {
            if (n.name == name) return &n;
        }
        return nullptr;
    }
    // The file wraps its data in two nested `Content` objects; null when the document or either
    // level is missing.
    const JsonItem* content() const {
        const JsonItem* outer = doc ? doc->getRoot()->getItem("Content") : nullptr;
        return outer ? outer->getItem("Content") : nullptr;
    }
};

// Adds the node before going down to its children, so `nodes[0]` is the root that `readLayout`
// passed in. Referenced files are gathered on the way, repeats included.
void walk(const JsonItem* item, const std::string& parent, Layout* out) {
    Node n;
    n.name = item->getString("Name", "");
    n.kind = item->getString("ctype", "");
    n.parent = parent;
    n.skin = item->getString("Skin", "");
    n.actionTag = item->getInt("ActionTag", 0);
    for (const char* key : {"FileData", "NormalFileData", "PressedFileData", "DisabledFileData", "JsonFile",
                            "LabelBMFontFile_CNB", "FontResource"}) {
        const JsonItem* ref = item->getItem(key);
        std::string path = ref ? ref->getString("Path", "") : "";
        if (!path.empty()) out->files.push_back(path);
        // A skeleton needs its atlas beside it, though the node names only the JSON: `a/dog.json`
        // adds `a/dog.atlas` to the files that must exist.
        if (!path.empty() && std::string(key) == "JsonFile")
            out->files.push_back(path.substr(0, path.rfind(".json")) + ".atlas");
    }
    const JsonItem* children = item->getItem("Children");
    n.children = children ? int(children->getSize()) : 0;
    out->nodes.push_back(n);
    // `n` is a local copy, so the name passed down stays valid while the recursion makes `nodes`
    // grow and move its elements.
    for (const JsonItem* c = children ? children->getChild() : nullptr; c; c = c->getNext()) walk(c, n.name, out);
}

// Reports a failure and returns a layout with no nodes when the file does not parse or has no root
// object, so callers must not assume that `nodes[0]` exists.
Layout readLayout(const std::string& file) {
    Layout layout;
    // In place before the parser runs, so that what the reader logs can go into the failure
    // message.
    LogCapture log;
    layout.doc = JsonDocument::create(readPackFile(file));
    if (!layout.doc) {
        ADD_FAILURE() << file << " does not parse: " << log.joined();
        return layout;
    }
    const JsonItem* content = layout.content();
    const JsonItem* root = content ? content->getItem("ObjectData") : nullptr;
    if (!root) {
        ADD_FAILURE() << file << " has no Content/Content/ObjectData";
        return layout;
    }
    walk(root, "", &layout);
    return layout;
}

// The assertion here leaves only this helper, not the calling test, which goes on to its next
// check. An empty `parent` means that the parent is not compared.
void expectNode(const Layout& layout, const std::string& file, const std::string& name,
                const std::set<std::string>& kinds, const std::string& parent = "") {
    const Node* n = layout.find(name);
    ASSERT_NE(n, nullptr) << file << " has no node " << name;
    EXPECT_TRUE(kinds.count(n->kind)) << file << ": " << name << " is a " << n->kind;
    if (!parent.empty()) {
        EXPECT_EQ(n->parent, parent) << file << ": " << name;
    }
}

const char* kLayouts[] = {"game/json/p001_welcom.json",  "game/json/p002_select.json",   "game/json/game.json",
                          "game/json/Layer_page1.json",  "game/json/Layer_page2.json",   "game/json/p004_story.json",
                          "game/json/p007_loading.json", "game/json/popup_chooseBG.json"};

TEST(Layouts, EveryNodeIsOfAKnownKindAndEveryFileExists) {
    ASSERT_TRUE(packPresent());
    for (const char* file : kLayouts) {
        Layout layout = readLayout(file);
        // Stops before `nodes[0]` is read from a layout that failed to load.
        ASSERT_FALSE(layout.nodes.empty()) << file;
        // The root is a layer with the size of the screen it lays out.
        EXPECT_TRUE(kLayerKinds.count(layout.nodes[0].kind)) << file;
        for (const Node& n : layout.nodes) {
            EXPECT_TRUE(kKnownKinds.count(n.kind)) << file << ": " << n.name << " " << n.kind;
        }
        for (const std::string& f : layout.files) {
            EXPECT_TRUE(packHas(f)) << file << " names a missing file " << f;
        }
    }
}

TEST(Layouts, WelcomeScreen) {
    ASSERT_TRUE(packPresent());
    const std::string file = "game/json/p001_welcom.json";
    Layout l = readLayout(file);
    expectNode(l, file, "KSSpine_BG", kSkeletonKinds);
    for (const char* dog : {"dog001", "dog004", "dog005", "dog006"}) {
        expectNode(l, file, dog, kSkeletonKinds);
        // Repeated because the assertion inside `expectNode` does not end this test, and the next
        // line dereferences the result.
        ASSERT_NE(l.find(dog), nullptr);
        // The skin is the number in the node's name: `dog004` without its first three characters
        // is `004`.
        EXPECT_EQ(l.find(dog)->skin, std::string(dog).substr(3)) << dog;
    }
    expectNode(l, file, "button", kSpriteKinds);
    expectNode(l, file, "frame", kSpriteKinds);
    expectNode(l, file, "layer_bg", kLayerKinds);
    expectNode(l, file, "skipTouchRect", kLayerKinds);
}

TEST(Layouts, PetSelection) {
    ASSERT_TRUE(packPresent());
    const std::string file = "game/json/p002_select.json";
    Layout l = readLayout(file);
    for (int pet = 1; pet <= 6; ++pet) {
        // Pet 3 gives `layer_dog03` and skin `003`; the layer counts with two digits, the skin
        // with three.
        char layer[16], skin[8];
        std::snprintf(layer, sizeof layer, "layer_dog%02d", pet);
        std::snprintf(skin, sizeof skin, "%03d", pet);
        expectNode(l, file, layer, kLayerKinds);
        // Each pet's skeleton is called `dog`, so `find` would give the first one for all six; the
        // parent's name picks the right one.
        bool found = false;
        for (const Node& n : l.nodes) {
            if (n.name == "dog" && n.parent == layer) {
                found = true;
                EXPECT_TRUE(kSkeletonKinds.count(n.kind)) << layer;
                EXPECT_EQ(n.skin, skin) << layer;
            }
        }
        EXPECT_TRUE(found) << layer << " has no skeleton child named dog";
    }
}

TEST(Layouts, GroomingScene) {
    ASSERT_TRUE(packPresent());
    const std::string file = "game/json/game.json";
    Layout l = readLayout(file);
    // The order follows the tool numbers where the grooming checks name them, such as 4 for the
    // dryer and 6 for the nozzle, but this check looks up names only.
    const char* tools[18] = {"ball",         "bottle",       "brush",           "clipper",  "dryer",
                             "nailClipper",  "nozzle",       "pencil",          "pipe",     "razor",
                             "scissors_all", "vail_nose",    "woodenBrush",     "vail_all", "scissors_body",
                             "clipper_face", "scissors_ear", "vail_beardBubble"};
    for (const char* tool : tools) {
        expectNode(l, file, tool, kSpriteKinds);
    }
    // For these nodes only existence and parent matter, as long as the kind is known: each must
    // stay inside its tool.
    const std::set<std::string> any = kKnownKinds;
    expectNode(l, file, "brush_rect", any, "brush");
    expectNode(l, file, "nozzle_rect", any, "nozzle");
    expectNode(l, file, "dry_rect", any, "dryer");
    expectNode(l, file, "pipe_rect", any, "pipe");
    expectNode(l, file, "bowl", any, "woodenBrush");
    for (const char* layer : {"Panel_balck", "layer_board", "layer_bg", "layer_bg_snapshot", "layer_top_snapshot",
                              "layerButton_snapshot", "Panel_camera"}) {
        expectNode(l, file, layer, kLayerKinds);
    }
    for (const char* sprite : {"dogs", "hand_BG", "desk", "normal", "button_goSelectPet"}) {
        expectNode(l, file, sprite, kSpriteKinds);
    }
    for (int part = 1; part <= 4; ++part) {
        char bg[8];
        std::snprintf(bg, sizeof bg, "bg%02d", part);
        expectNode(l, file, bg, kSpriteKinds, "layer_bg_snapshot");
    }
    for (const char* button : {"button_bgBook", "button_back", "button_camera", "button_photo"}) {
        expectNode(l, file, button, kSpriteKinds, "layerButton_snapshot");
    }
    // The six wardrobe lists hold the items; ornaments need numbers above 8.
    struct Scroll {
        const char* name;
        // Smallest number of direct children accepted; more are fine.
        int atLeast;
    };
    for (const Scroll& s :
         {Scroll{"layer_tattooScroll", 8}, Scroll{"layer_ornamentScroll", 12}, Scroll{"layer_hairScroll", 8},
          Scroll{"layer_hatScroll", 8}, Scroll{"layer_clothScroll", 8}, Scroll{"layer_shoesScroll", 8}}) {
        expectNode(l, file, s.name, kScrollKinds, "layer_board");
        int items = 0;
        for (const Node& n : l.nodes) {
            // Only direct children count; nodes nested inside an item have the item as their
            // parent.
            if (n.parent != s.name) continue;
            EXPECT_TRUE(kSpriteKinds.count(n.kind)) << s.name << " item " << n.name;
            ++items;
        }
        EXPECT_GE(items, s.atLeast) << s.name;
    }
}

TEST(Layouts, DressUpBarPages) {
    ASSERT_TRUE(packPresent());
    struct Page {
        const char* file;
        std::vector<std::string> buttons;
    };
    for (const Page& p : {Page{"game/json/Layer_page1.json", {"button_tattoo", "button_ornament", "button_hair"}},
                          Page{"game/json/Layer_page2.json", {"button_hat", "button_cloth", "button_shoes"}}}) {
        Layout l = readLayout(p.file);
        for (const std::string& b : p.buttons) {
            expectNode(l, p.file, b, kSpriteKinds);
        }
        // Both pages must carry their own `desk`.
        expectNode(l, p.file, "desk", kSpriteKinds);
    }
}

TEST(Layouts, StoryAndChooser) {
    ASSERT_TRUE(packPresent());
    std::string file = "game/json/p004_story.json";
    Layout story = readLayout(file);
    for (const char* s : {"ani_papper", "ani_papper_shadow", "ani_dog"}) {
        expectNode(story, file, s, kSkeletonKinds);
    }
    for (const char* s : {"layer_bg", "paperTouchRect", "closePaperRect"}) {
        expectNode(story, file, s, kLayerKinds);
    }
    // `file` is reused for the failure messages, so it has to change together with the layout
    // being read.
    file = "game/json/popup_chooseBG.json";
    Layout chooser = readLayout(file);
    for (int i = 1; i <= 5; ++i) {
        char book[8];
        std::snprintf(book, sizeof book, "book%02d", i);
        expectNode(chooser, file, book, kSpriteKinds);
    }
}

// The loading screen plays a small timeline: a named frame range inside the duration, and
// timelines whose frames drive nodes of the file.
TEST(Layouts, LoadingScreenHasATimeline) {
    ASSERT_TRUE(packPresent());
    Layout l = readLayout("game/json/p007_loading.json");
    // Points into the document owned by `l`, so `l` has to outlive every item read below.
    const JsonItem* content = l.content();
    ASSERT_NE(content, nullptr);
    const JsonItem* animation = content->getItem("Animation");
    ASSERT_NE(animation, nullptr);
    // A missing `Duration` reads as 0 and fails the next check.
    int duration = animation->getInt("Duration", 0);
    EXPECT_GE(duration, 1);
    const JsonItem* list = content->getItem("AnimationList");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->getSize(), 1u);
    for (const JsonItem* a = list->getChild(); a; a = a->getNext()) {
        EXPECT_STRNE(a->getString("Name", ""), "");
        // The range may be a single frame. A missing `EndIndex` reads as -1, so a range that
        // starts at 0 without an end fails.
        EXPECT_LE(a->getInt("StartIndex", -1), a->getInt("EndIndex", -1));
        // The end may equal the duration: with a duration of 30, an end of 30 passes and 31 fails.
        EXPECT_LE(a->getInt("EndIndex", 0), duration);
    }
    std::set<int> tags;
    for (const Node& n : l.nodes) tags.insert(n.actionTag);
    const JsonItem* timelines = animation->getItem("Timelines");
    ASSERT_NE(timelines, nullptr);
    ASSERT_GE(timelines->getSize(), 1u);
    for (const JsonItem* t = timelines->getChild(); t; t = t->getNext()) {
        EXPECT_TRUE(tags.count(t->getInt("ActionTag", 0))) << "a timeline drives no node";
        const JsonItem* frames = t->getItem("Frames");
        ASSERT_NE(frames, nullptr);
        // One frame alone gives nothing to move between.
        EXPECT_GE(frames->getSize(), 2u);
        for (const JsonItem* f = frames->getChild(); f; f = f->getNext()) {
            EXPECT_LE(f->getInt("FrameIndex", 0), duration);
        }
    }
}

// The first generation: widget tree with class names, options, and key-frame animations.
struct Widget {
    std::string name, classname;
};

// Here the name and files sit under `options`, while the class is on the item itself. A widget
// without `options` is still recorded, with an empty name, and its children are visited.
void walk1x(const JsonItem* item, std::vector<Widget>* out, std::vector<std::string>* files) {
    const JsonItem* options = item->getItem("options");
    Widget w{options ? options->getString("name", "") : "", item->getString("classname", "")};
    out->push_back(w);
    if (options) {
        for (const char* key : {"fileNameData", "normalData", "pressedData", "disabledData"}) {
            const JsonItem* data = options->getItem(key);
            std::string path = data ? data->getString("path", "") : "";
            if (!path.empty()) files->push_back(path);
        }
        std::string font = options->getString("fontName", "");
        // The font name is treated as a pack file, so a label naming a system font fails the file
        // check.
        if (!font.empty()) files->push_back(font);
    }
    const JsonItem* children = item->getItem("children");
    for (const JsonItem* c = children ? children->getChild() : nullptr; c; c = c->getNext()) walk1x(c, out, files);
}

TEST(Layouts, InfoDialogIsFirstGeneration) {
    ASSERT_TRUE(packPresent());
    const std::string file = "infoDialog/infoDialog.json";
    auto doc = JsonDocument::create(readPackFile(file));
    ASSERT_TRUE(doc) << file;
    const JsonItem* tree = doc->getRoot()->getItem("widgetTree");
    ASSERT_NE(tree, nullptr);
    std::vector<Widget> widgets;
    std::vector<std::string> files;
    walk1x(tree, &widgets, &files);
    std::map<std::string, std::string> byName;
    // `emplace` keeps the first class when a name repeats.
    for (const Widget& w : widgets) byName.emplace(w.name, w.classname);
    for (const char* button : {"close", "likeUs", "contactUs", "rateUs"}) {
        // Must come before `byName[button]`, which would insert a missing name and let an
        // animation that drives it pass the check below.
        ASSERT_TRUE(byName.count(button)) << file << " has no " << button;
        EXPECT_EQ(byName[button], "Button") << button;
    }
    for (const std::string& f : files) {
        EXPECT_TRUE(packHas(f)) << file << " names a missing file " << f;
    }

    const JsonItem* animation = doc->getRoot()->getItem("animation");
    ASSERT_NE(animation, nullptr);
    const JsonItem* actions = animation->getItem("actionlist");
    ASSERT_NE(actions, nullptr);
    ASSERT_GE(actions->getSize(), 1u);
    for (const JsonItem* a = actions->getChild(); a; a = a->getNext()) {
        EXPECT_STRNE(a->getString("name", ""), "");
        const JsonItem* nodes = a->getItem("actionnodelist");
        ASSERT_NE(nodes, nullptr);
        ASSERT_GE(nodes->getSize(), 1u);
        for (const JsonItem* n = nodes->getChild(); n; n = n->getNext()) {
            // This generation ties an animation to its widget by name, not by tag, so a renamed
            // widget needs its animation changed too.
            EXPECT_TRUE(byName.count(n->getString("name", ""))) << "animation drives an unknown node";
            const JsonItem* frames = n->getItem("actionframelist");
            ASSERT_NE(frames, nullptr);
            EXPECT_GE(frames->getSize(), 2u);
        }
    }
}

}  // namespace
