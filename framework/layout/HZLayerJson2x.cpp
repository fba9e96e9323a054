/*
 * Builds a live node tree from parsed layout JSON and prepares the timeline that animates it.
 * Loading goes from the file to initFromJson, which reads the root object into the layout itself;
 * readJsonNode and createAndReadJsonNode then call each other down through "Children". At each
 * node the "ctype" string is mapped to a kind, and the kind picks both how the node is made and
 * which option reader fills it. The timeline comes after the tree, because showing its first frame
 * needs the nodes in place. The parseJson helpers at the end turn small value objects into engine
 * types and supply the defaults.
 */
#include "framework/layout/HZLayerJson2x.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "framework/layout/HZActionTimeline.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/widgets/HZScrollLayer.h"

using engine::JsonItem;
using engine::Node;
using engine::jsonGetInt;
using engine::jsonGetString;

namespace {

constexpr const char* kTag = "HZLayerJson";

struct KindName {
    const char* ctype;
    int kind;
};

// Several ctypes may share a kind: the panel, layer and single-node objects are all built as plain
// layers. A new ctype needs a row here, or its node and everything below it is skipped.
const KindName kKinds[] = {
    {"PanelObjectData", JsonNodeType::kLayer},
    {"LayerObjectData", JsonNodeType::kLayer},
    {"SingleNodeObjectData", JsonNodeType::kLayer},
    {"SpriteObjectData", JsonNodeType::kSprite},
    {"KSSpriteObjectData", JsonNodeType::kSprite},
    {"ButtonObjectData", JsonNodeType::kButton},
    {"TextObjectData", JsonNodeType::kLabel},
    {"KSSpineObjectData", JsonNodeType::kSkeleton},
    {"TextBMFontObjectData", JsonNodeType::kBMFontLabel},
    {"ScrollViewObjectData", JsonNodeType::kScrollView},
    {"ListViewObjectData", JsonNodeType::kListView},
    {"PageViewObjectData", JsonNodeType::kPageView},
    {"ImageViewObjectData", JsonNodeType::kImageView},
    {"ParticleObjectData", JsonNodeType::kParticle},
    {"ProjectNodeObjectData", JsonNodeType::kLayerJson},
    {"GameMapObjectData", JsonNodeType::kTiledMap},
};

// List and page views are built and finished like scroll views, so the checks below treat the
// three kinds as one.
bool isScrollKind(int kind) {
    return kind == JsonNodeType::kScrollView || kind == JsonNodeType::kListView || kind == JsonNodeType::kPageView;
}

}  // namespace

HZLayerJson2x* HZLayerJson2x::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZLayerJson2x(), [&](HZLayerJson2x* l) { return l->initFromJsonFile(file); });
}

HZLayerJson2x::~HZLayerJson2x() = default;

bool HZLayerJson2x::initFromJsonFile(const std::string& file) {
    std::unique_ptr<engine::JsonDocument> json = readJsonFromFile(file);
    if (!json) return false;
    // The items read here belong to the document, so all reading has to end before it is disposed
    // of.
    const bool ok = initFromJson(json->getRoot(), file);
    disposeJson(json);
    return ok;
}

bool HZLayerJson2x::initFromJson(const JsonItem* json, const std::string& file) {
    if (!init()) return false;
    HZLayerJson::initFromJson(json, file);
    // When the layout is initialised again, a timeline still running from the earlier load is
    // stopped by its tag before the reference to it is dropped.
    stopAllActionsByTag(kTimelineActionTag);
    _timeline = nullptr;
    const JsonItem* content = engine::jsonGetItem(engine::jsonGetItem(json, "Content"), "Content");
    // The root object creates no node of its own: its options and children are applied to this
    // layout.
    if (const JsonItem* objectData = engine::jsonGetItem(content, "ObjectData"); objectData && objectData->isObject()) {
        readJsonNode(objectData, this);
    }
    if (HZActionTimeline* timeline = HZActionTimeline::createActionTimeline(content)) {
        timeline->setTag(kTimelineActionTag);
        _timeline = timeline;
        // The layout shows the first frame of its animation from the start.
        _timeline->gotoFrame(this, 0);
        // Only clones run; the layout's own timeline keeps no hold on the tree.
        _timeline->stop();
    }
    // A file with no tree or no timeline still counts as loaded. Only a failing init() gives
    // false.
    return true;
}

Node* HZLayerJson2x::createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                          const std::string& atlasFile, bool horizontal) {
    Node* node = nullptr;
    switch (type) {
    case JsonNodeType::kImageView:
        node = HZSpriteImageView::create();
        break;
    case JsonNodeType::kParticle:
        node = engine::ParticleSystem::create(file);
        break;
    // The nested layout is only initialised here and stays empty; readJsonNodeOptionsLayerJson
    // receives it later together with its JSON. It is autoreleased only once init() succeeds, and
    // otherwise the reference from `new` is released at once.
    case JsonNodeType::kLayerJson: {
        auto* layout = new HZLayerJson2x();
        if (layout->init()) {
            layout->autorelease();
            node = layout;
        } else {
            layout->release();
        }
        break;
    }
    case JsonNodeType::kTiledMap:
        node = engine::TMXTiledMap::create(file);
        break;
    default:
        node = HZLayerJson::createJsonNodeByType(name, type, file, atlasFile, horizontal);
        break;
    }
    // Cascading makes a parent's tint and opacity reach its children, so fading a panel fades what
    // is inside it.
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

int HZLayerJson2x::getJsonNodeType(const JsonItem* json) {
    // A null object or a missing "ctype" gives an empty string, which matches no row and ends as
    // kNone.
    const std::string_view ctype = engine::jsonGetItem(json, "ctype") ? json->getItem("ctype")->asStringView() : "";
    for (const KindName& k : kKinds) {
        if (ctype == k.ctype) return k.kind;
    }
    return JsonNodeType::kNone;
}

// Makes one child with its whole subtree. Returns nullptr for an unknown kind or a node that could
// not be made, and the caller then goes on with the next sibling.
Node* HZLayerJson2x::createAndReadJsonNode(const JsonItem* json, int kind) {
    if (kind == JsonNodeType::kNone || !json || !json->isObject()) return nullptr;
    const std::string name = jsonGetString(json, "Name", "");
    Node* node = nullptr;
    // These kinds are created by their option readers, which take the JSON and return the node.
    // For them a null node is passed on to readJsonNode on purpose.
    const bool readerMakesNode = kind == JsonNodeType::kSkeleton || isScrollKind(kind) ||
                                 kind == JsonNodeType::kParticle || kind == JsonNodeType::kTiledMap;
    if (!readerMakesNode) {
        node = createJsonNodeByType(name, kind, "", "", false);
        if (!node) return nullptr;
    }
    node = readJsonNode(json, node);
    // Called once the node's options and all its descendants have been read.
    if (node) readJsonNodeCompleted(name, node);
    return node;
}

Node* HZLayerJson2x::readJsonNode(const JsonItem* json, Node* node) {
    const int kind = getJsonNodeType(json);
    // The option reader may return a node it created itself, so the children below must be added
    // to the returned node, not to the one passed in.
    node = readJsonNodeOptions(json, node, kind);
    if (!node) return nullptr;

    const JsonItem* children = engine::jsonGetItem(json, "Children");
    int zOrder = 0;
    for (const JsonItem* child = children ? children->getChild() : nullptr; child; child = child->getNext()) {
        const int childKind = getJsonNodeType(child);
        Node* made = createAndReadJsonNode(child, childKind);
        if (!made) continue;
        // Only children that were made advance the order: if the second of three fails, the others
        // get 10 and 20. File order therefore stays drawing order.
        zOrder += 10;
        node->addChild(made, zOrder);
        if (HZBase* base = HZBase::convertToHZBase(made)) base->saveCurrentProperties();
        // Runs after the child's own subtree has been read, because the scroll layer sets itself
        // up from the nodes it already contains.
        if (isScrollKind(childKind)) {
            if (auto* scroll = dynamic_cast<HZScrollLayer*>(made)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
        }
    }

    // Has to wait until the children exist, since they are what gets aligned.
    if (kind == JsonNodeType::kListView) alignListToTop(node);
    return node;
}

Node* HZLayerJson2x::readJsonNodeOptions(const JsonItem* json, Node* node, int kind) {
    const bool isRoot = node == this;
    // A root of unknown kind is left as it is, without name or options, but it is not an error and
    // its children are still read. The range test relies on kLayer and kTiledMap being the lowest
    // and highest kinds.
    if (isRoot && (kind < JsonNodeType::kLayer || kind > JsonNodeType::kTiledMap)) return node;
    const std::string name = jsonGetString(json, "Name", "");

    if (isRoot) {
        // The layout layer is a layer whatever the file calls its root; only what a layer can
        // take applies to it.
        if (kind == JsonNodeType::kLayer || isScrollKind(kind)) node = readJsonNodeOptionsLayer(json, node);
    } else {
        switch (kind) {
        case JsonNodeType::kLayer:
            node = readJsonNodeOptionsLayer(json, node);
            break;
        case JsonNodeType::kSprite:
            node = readJsonNodeOptionsSprite(json, node);
            break;
        case JsonNodeType::kButton:
            node = readJsonNodeOptionsButton(json, node);
            break;
        case JsonNodeType::kLabel:
            node = readJsonNodeOptionsLabel(json, node);
            break;
        case JsonNodeType::kSkeleton:
            node = readJsonNodeOptionsSpine(json, name);
            break;
        case JsonNodeType::kBMFontLabel:
            node = readJsonNodeOptionsBMFont(json, node);
            break;
        case JsonNodeType::kScrollView:
        case JsonNodeType::kListView:
        case JsonNodeType::kPageView:
            node = readJsonNodeOptionsScrollLayer(json, name, kind);
            break;
        case JsonNodeType::kImageView:
            node = readJsonNodeOptionsImageView(json, node);
            break;
        case JsonNodeType::kParticle:
            node = readJsonNodeOptionsParticle(json, name);
            break;
        case JsonNodeType::kLayerJson:
            node = readJsonNodeOptionsLayerJson(json, node);
            break;
        case JsonNodeType::kTiledMap:
            node = readJsonNodeOptionsTMXTiledMap(json, name);
            break;
        default:
            // For a child, unlike the root, an unknown kind means no node at all.
            return nullptr;
        }
    }
    if (!node) return nullptr;
    node->setName(name);
    // The options shared by all kinds come last, when the node certainly exists, including one
    // made by its own reader.
    readJsonNodeOptionsGeneral(json, node, kind);
    // The root is the layout itself, so only the nodes beneath it are entered for lookup by name.
    if (!isRoot) registerSubNode(name, node);
    return node;
}

// --- value objects ---------------------------------------------------------------------------------

engine::Color3B HZLayerJson2x::parseJsonColor(const JsonItem* json) {
    // A missing channel counts as 255, so a missing colour is white. The mask keeps the low byte:
    // 256 becomes 0 and does not saturate.
    return engine::Color3B(static_cast<uint8_t>(jsonGetInt(json, "R", 255) & 0xff),
                           static_cast<uint8_t>(jsonGetInt(json, "G", 255) & 0xff),
                           static_cast<uint8_t>(jsonGetInt(json, "B", 255) & 0xff));
}

std::string HZLayerJson2x::parseJsonFilePath(const JsonItem* json) { return jsonGetString(json, "Path", ""); }

engine::Vec2 HZLayerJson2x::parseJsonPosition(const JsonItem* json) {
    return engine::Vec2(Json_getFloatRound2(json, "X", 0.0f), Json_getFloatRound2(json, "Y", 0.0f));
}

bool HZLayerJson2x::parseJsonSize(const JsonItem* json, engine::Size* size) {
    if (!json || !json->isObject()) return false;
    *size = engine::Size(Json_getFloatRound2(json, "X", 0.0f), Json_getFloatRound2(json, "Y", 0.0f));
    return true;
}

engine::Vec2 HZLayerJson2x::parseJsonScale(const JsonItem* json) {
    return engine::Vec2(Json_getFloatRound2(json, "ScaleX", 1.0f), Json_getFloatRound2(json, "ScaleY", 1.0f));
}

// Uses the same key names as a scale, but a missing axis is 0 here and 1 in parseJsonScale.
engine::Vec2 HZLayerJson2x::parseJsonAnchorPoint(const JsonItem* json) {
    return engine::Vec2(Json_getFloatRound2(json, "ScaleX", 0.0f), Json_getFloatRound2(json, "ScaleY", 0.0f));
}

engine::BlendFunc HZLayerJson2x::parseJsonBlendFunc(const JsonItem* json) {
    engine::BlendFunc blend;
    // Each factor has its own default, so an object giving only "Src" still gets 771 for the
    // other.
    blend.src = static_cast<uint32_t>(jsonGetInt(json, "Src", 1));
    blend.dst = static_cast<uint32_t>(jsonGetInt(json, "Dst", 771));
    return blend;
}

// A missing item means Left. A present one is compared only with "HT_Center", and any other text
// gives Right.
engine::TextHAlignment HZLayerJson2x::parseJsonTextHAlignment(const JsonItem* item) {
    if (!item) return engine::TextHAlignment::Left;
    return item->asStringView() == "HT_Center" ? engine::TextHAlignment::Center : engine::TextHAlignment::Right;
}

// Works like the horizontal case, with Top for a missing item and Bottom for any text but
// "VT_Center".
engine::TextVAlignment HZLayerJson2x::parseJsonTextVAlignment(const JsonItem* item) {
    if (!item) return engine::TextVAlignment::Top;
    return item->asStringView() == "VT_Center" ? engine::TextVAlignment::Center : engine::TextVAlignment::Bottom;
}
