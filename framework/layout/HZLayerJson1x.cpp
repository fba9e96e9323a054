/*
 * Builds the node tree of a first-generation layout file. initFromJson resets the layer, loads the
 * sprite sheets and reads the root widget into the layer itself, then the animations. For the
 * children, createAndReadJsonNode makes a node, readJsonNode applies its options through
 * readJsonNodeOptions and then recurses, and the parent adds and places the finished child.
 * _atlasMode, set before the tree is read, decides whether picture names mean sprite frames or
 * files. Positions in the file count from the parent's anchor point, so they are shifted once the
 * parent is known.
 */
#include "framework/layout/HZLayerJson1x.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollLayer.h"

using engine::JsonItem;
using engine::jsonGetFloat;
using engine::jsonGetInt;
using engine::jsonGetItem;
using engine::jsonGetString;
using engine::Node;

namespace {

constexpr const char* kTag = "HZLayerJson";

struct ClassName {
    const char* name;
    int kind;
};

// Names have to match exactly, including case. An "ImageView" becomes the plain sprite kind here,
// not kImageView.
const ClassName kClasses[] = {
    {"Panel", JsonNodeType::kLayer},          {"ImageView", JsonNodeType::kSprite},
    {"Button", JsonNodeType::kButton},        {"Label", JsonNodeType::kLabel},
    {"KSSpineView", JsonNodeType::kSkeleton}, {"LabelBMFont", JsonNodeType::kBMFontLabel},
    {"ScrollView", JsonNodeType::kScrollView}, {"ListView", JsonNodeType::kListView},
    {"PageView", JsonNodeType::kPageView},
};

bool isScrollKind(int kind) {
    return kind == JsonNodeType::kScrollView || kind == JsonNodeType::kListView || kind == JsonNodeType::kPageView;
}

// A missing channel counts as 255. Larger numbers keep only their low eight bits instead of being
// clamped, so 256 becomes 0 and -1 becomes 255.
engine::Color3B colorOf(const JsonItem* options, const char* r, const char* g, const char* b) {
    return engine::Color3B(static_cast<uint8_t>(jsonGetInt(options, r, 255) & 0xff),
                           static_cast<uint8_t>(jsonGetInt(options, g, 255) & 0xff),
                           static_cast<uint8_t>(jsonGetInt(options, b, 255) & 0xff));
}

uint8_t opacityOf(const JsonItem* options) { return static_cast<uint8_t>(jsonGetInt(options, "opacity", 255) & 0xff); }

// Where the parent's anchor point lies in the parent's space: 1.x positions start there.
engine::Vec2 anchorOffset(const Node* parent) {
    // A parent 200 by 100 with its anchor at the centre gives the offset (100, 50); no parent
    // gives zero.
    if (!parent) return engine::Vec2();
    const engine::Size& size = parent->getContentSize();
    return engine::Vec2(size.width * parent->getAnchorPoint().x, size.height * parent->getAnchorPoint().y);
}

// Cuts toward zero, so 20.9 becomes 20, and turns infinity or NaN into 0.
float wholeNumber(float value) { return std::isfinite(value) ? std::trunc(value) : 0.0f; }

}  // namespace

HZLayerJson1x* HZLayerJson1x::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZLayerJson1x(), [&](HZLayerJson1x* l) { return l->initFromJsonFile(file); });
}

bool HZLayerJson1x::initFromJsonFile(const std::string& file) {
    std::unique_ptr<engine::JsonDocument> json = readJsonFromFile(file);
    if (!json) return false;
    const bool ok = initFromJson(json->getRoot(), file);
    disposeJson(json);
    return ok;
}

bool HZLayerJson1x::initFromJson(const JsonItem* json, const std::string& file) {
    if (!init()) return false;
    // The base part removes the children and registry entries of an earlier load, so the same
    // layer can be read again.
    HZLayerJson::initFromJson(json, file);
    stopAllAnimation();
    _animations.clear();
    _atlasMode = false;

    const JsonItem* textures = jsonGetItem(json, "textures");
    const JsonItem* pictures = jsonGetItem(json, "texturesPng");
    const size_t count = engine::jsonGetSize(textures);
    // Sheets are used only when both lists have the same, non-zero length, since they are paired
    // by index. Otherwise picture names are loaded as files.
    if (count > 0 && count == engine::jsonGetSize(pictures)) {
        _atlasMode = true;
        // Sheet paths in the file are relative to the folder of the layout file.
        const std::string folder = engine::FileUtils::getDirectoryPart(file);
        for (size_t i = 0; i < count; ++i) {
            const std::string plist = folder + textures->getAt(i)->asString("");
            const std::string picture = folder + pictures->getAt(i)->asString("");
            // A sheet that fails to load is only logged and atlas mode stays on, so its pictures
            // will later be reported one by one as not loadable.
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, picture))
                ENGINE_LOGW(kTag, "%s: sprite frames %s (%s) could not be loaded", file.c_str(), plist.c_str(), picture.c_str());
        }
    }
    // The root widget gets no node of its own: its options and children go straight to this layer.
    // Without a widget tree the layer stays empty, but loading still succeeds.
    if (const JsonItem* tree = jsonGetItem(json, "widgetTree"); tree && tree->isObject()) readJsonNode(tree, this);
    // An animation ties actions to nodes, so the tree has to be complete first.
    readAllJsonAnimation(jsonGetItem(json, "animation"));
    return true;
}

int HZLayerJson1x::getJsonNodeType(const JsonItem* json) {
    const std::string_view name = jsonGetString(json, "classname", "");
    for (const ClassName& c : kClasses) {
        if (name == c.name) return c.kind;
    }
    return JsonNodeType::kNone;
}

std::string HZLayerJson1x::getJsonOptionsPath(const JsonItem* json, const char* key) {
    return jsonGetString(jsonGetItem(json, key), "path", "");
}

Node* HZLayerJson1x::createAndReadJsonNode(const JsonItem* json) {
    if (!json || !json->isObject()) return nullptr;
    const int kind = getJsonNodeType(json);
    if (kind == JsonNodeType::kNone) return nullptr;
    const std::string name = jsonGetString(jsonGetItem(json, "options"), "name", "");
    Node* node = nullptr;
    // Skeletons and scroll layers need file names or a direction from their options before they
    // can be made, so readJsonNodeOptions creates them and node stays null until then.
    if (kind != JsonNodeType::kSkeleton && !isScrollKind(kind)) {
        node = createJsonNodeByType(name, kind, "", "", false);
        if (!node) return nullptr;
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    node = readJsonNode(json, node);
    // By now the node has its whole subtree, but it is not yet in its parent and its position
    // still counts from the parent's anchor.
    if (node) readJsonNodeCompleted(name, node);
    return node;
}

Node* HZLayerJson1x::readJsonNode(const JsonItem* json, Node* node) {
    const JsonItem* options = jsonGetItem(json, "options");
    // A class name in the options wins over the one on the item itself.
    int kind = getJsonNodeType(options);
    if (kind == JsonNodeType::kNone) kind = getJsonNodeType(json);
    // The returned node can differ from the one passed in, so only the result may be used from
    // here on.
    node = readJsonNodeOptions(options, node, kind);
    if (!node) return nullptr;

    const JsonItem* children = jsonGetItem(json, "children");
    for (const JsonItem* child = children ? children->getChild() : nullptr; child; child = child->getNext()) {
        Node* made = createAndReadJsonNode(child);
        // A child that cannot be made is skipped with its whole subtree, and its siblings are
        // still read.
        if (!made) continue;
        node->addChild(made, made->getLocalZOrder());
        // With a parent 200 by 100 anchored at its centre, a child at (-20, 10) in the file ends
        // up at (80, 60).
        made->setPosition(anchorOffset(node) + made->getPosition());
        // readJsonNodeOptions saved the unshifted position, so it has to be saved again after the
        // move.
        if (HZBase* base = HZBase::convertToHZBase(made)) base->saveCurrentPosition();
        // The scroll layer takes over its content only now, when its own children have been read
        // and placed.
        if (auto* scroll = dynamic_cast<HZScrollLayer*>(made)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
    }
    // The children have their final positions here, and the parent's loop calls initWithSubNodes
    // on the list only after this returns.
    if (kind == JsonNodeType::kListView) alignListToTop(node);
    return node;
}

bool HZLayerJson1x::showPicture(HZSprite* sprite, const std::string& name) {
    if (name.empty()) return false;
    // Without sheets the name is a file path and is passed on as it stands.
    if (!_atlasMode) return sprite->initWithFile(name, true);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // In atlas mode an unknown frame is a failure; the name is not tried as a file.
    if (!frame) return false;
    if (auto* view = dynamic_cast<HZSpriteImageView*>(sprite)) {
        // An image view shows its picture through its nine-slice child.
        engine::Scale9Sprite* child = view->getScale9Sprite();
        if (!child || !child->initWithSpriteFrame(frame, view->getCapInsets())) return false;
        child->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        view->loadTextureAfter(name);
        return true;
    }
    return sprite->initWithSpriteFrameName(name);
}

Node* HZLayerJson1x::readJsonNodeOptions(const JsonItem* options, Node* node, int kind) {
    // The root is this layer and already exists, so the cases that create their own node leave it
    // alone.
    const bool isRoot = node == this;
    const std::string name = jsonGetString(options, "name", "");
    const float width = jsonGetFloat(options, "width", 0.0f);
    const float height = jsonGetFloat(options, "height", 0.0f);

    switch (kind) {
    case JsonNodeType::kLayer:
        if (auto* layer = dynamic_cast<HZLayer*>(node)) {
            layer->setContentSize(engine::Size(width, height));
            if (Json_getBool(options, "clipAble", false)) layer->setClipArea(engine::Rect(0, 0, width, height), false);
        }
        break;
    case JsonNodeType::kSprite:
    case JsonNodeType::kButton: {
        auto* sprite = dynamic_cast<HZSprite*>(node);
        if (!sprite) break;
        if (kind == JsonNodeType::kSprite) {
            const std::string path = getJsonOptionsPath(options, "fileNameData");
            // An empty path means no picture and gives no warning.
            if (!path.empty() && !showPicture(sprite, path))
                ENGINE_LOGW(kTag, "image \"%s\": picture %s could not be loaded", name.c_str(), path.c_str());
        } else if (auto* button = dynamic_cast<HZButton*>(sprite)) {
            const std::string normal = getJsonOptionsPath(options, "normalData");
            if (!normal.empty()) {
                button->setNormalFileName(normal);
                if (!showPicture(button, normal))
                    ENGINE_LOGW(kTag, "button \"%s\": picture %s could not be loaded", name.c_str(), normal.c_str());
            }
            // The mere presence of this key turns the click-move effect off, even when its path is
            // empty and no pressed picture is set.
            if (jsonGetItem(options, "pressedData")) {
                const std::string pressed = getJsonOptionsPath(options, "pressedData");
                if (!pressed.empty()) button->setSelectedFileName(pressed);
                button->noClickMoveEffect();
            }
            const std::string disabled = getJsonOptionsPath(options, "disabledData");
            if (!disabled.empty()) button->setDisabledFileName(disabled);
            const JsonItem* text = jsonGetItem(options, "text");
            const JsonItem* font = jsonGetItem(options, "fontName");
            // A title needs both its text and its font; with only one of them the button gets
            // none.
            if (text && font) {
                button->setTitle(text->asString(""), font->asString(""), jsonGetFloat(options, "fontSize", 20.0f),
                                 colorOf(options, "textColorR", "textColorG", "textColorB"));
            }
        }
        sprite->setColor(colorOf(options, "colorR", "colorG", "colorB"));
        sprite->setOpacity(opacityOf(options));
        sprite->setFlippedX(Json_getBool(options, "flipX", false));
        sprite->setFlippedY(Json_getBool(options, "flipY", false));
        break;
    }
    case JsonNodeType::kLabel:
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            const float areaWidth = jsonGetFloat(options, "areaWidth", 0.0f);
            const float areaHeight = jsonGetFloat(options, "areaHeight", 0.0f);
            // Both sides have to be non-zero, so a width alone does not fix the label's area.
            // Fractions are cut: 120.7 becomes 120.
            if (areaWidth != 0.0f && areaHeight != 0.0f) label->setDimensions(wholeNumber(areaWidth), wholeNumber(areaHeight));
            label->setTextColor(engine::Color4B(colorOf(options, "colorR", "colorG", "colorB"), 255));
            label->setOpacity(opacityOf(options));
            const float fontSize = wholeNumber(jsonGetFloat(options, "fontSize", 20.0f));
            const std::string font = jsonGetString(options, "fontName", "");
            // Clamped to 0 to 2 before the cast to the enum, so a 5 in the file counts as 2.
            const int h = std::clamp(jsonGetInt(options, "hAlignment", 1), 0, 2);
            const int v = std::clamp(jsonGetInt(options, "vAlignment", 1), 0, 2);
            label->setAlignment(static_cast<engine::TextHAlignment>(h), static_cast<engine::TextVAlignment>(v));
            if (const JsonItem* text = jsonGetItem(options, "text")) label->setString(text->asString(""));
            // Without a font file the label keeps what it has.
            if (!font.empty()) {
                // Starting from the current configuration keeps the label's other font settings.
                engine::TTFConfig config = label->getTTFConfig();
                config.fontFilePath = font;
                config.fontSize = fontSize;
                if (!label->setTTFConfig(config))
                    ENGINE_LOGW(kTag, "label \"%s\": font %s could not be loaded", name.c_str(), font.c_str());
            }
        }
        break;
    case JsonNodeType::kSkeleton: {
        if (isRoot) break;
        // The skeleton's settings are a JSON text inside a string value, so they are parsed a
        // second time. The document has to outlive settings and the items taken from it, hence its
        // place at the top of the case.
        std::unique_ptr<engine::JsonDocument> custom;
        if (const JsonItem* property = jsonGetItem(options, "customProperty"); property && property->isString())
            custom = engine::JsonDocument::create(property->asStringView());
        const JsonItem* settings = custom ? custom->getRoot() : nullptr;
        const JsonItem* jsonFile = jsonGetItem(settings, "JsonFile");
        const JsonItem* atlasFile = jsonGetItem(settings, "AtlasFile");
        // Without both file names the widget is dropped, together with its children.
        if (!jsonFile || !atlasFile) return nullptr;
        node = createJsonNodeByType(name, kind, jsonFile->asString(""), atlasFile->asString(""), false);
        auto* skeleton = dynamic_cast<HZSkeletonAnimation*>(node);
        if (!skeleton) {
            ENGINE_LOGW(kTag, "skeleton \"%s\": %s could not be loaded", name.c_str(), jsonFile->asString(""));
            // When the files are named but do not load, an empty node takes the skeleton's place,
            // so its children and its registered name survive.
            node = Node::create();
            break;
        }
        if (const char* skin = jsonGetString(settings, "Skin", ""); skin[0]) skeleton->setSkin(skin);
        if (const char* animation = jsonGetString(settings, "Animation", ""); animation[0])
            skeleton->playAnimation(animation, Json_getBool(settings, "AniLoop", false), 0);
        break;
    }
    case JsonNodeType::kBMFontLabel:
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            label->setColor(colorOf(options, "colorR", "colorG", "colorB"));
            label->setOpacity(opacityOf(options));
            const std::string font = getJsonOptionsPath(options, "fileNameData");
            if (!font.empty() && !label->setBMFontFilePath(font))
                ENGINE_LOGW(kTag, "label \"%s\": bitmap font %s could not be loaded", name.c_str(), font.c_str());
            if (const JsonItem* text = jsonGetItem(options, "text")) label->setString(text->asString(""));
        }
        break;
    case JsonNodeType::kScrollView:
    case JsonNodeType::kListView:
    case JsonNodeType::kPageView: {
        if (isRoot) break;
        // Direction 1 is vertical; any other value, or a missing key, is horizontal.
        node = createJsonNodeByType(name, kind, "", "", jsonGetInt(options, "direction", 2) != 1);
        auto* scroll = dynamic_cast<HZScrollLayer*>(node);
        if (!scroll) return nullptr;
        scroll->setContentSize(engine::Size(width, height));
        if (Json_getBool(options, "editorClipAble", false)) scroll->setClipEnabled(true);
        if (kind == JsonNodeType::kPageView) scroll->setPageMode(true);
        break;
    }
    default:
        // A root of unknown kind still takes the common keys below.
        if (!isRoot) return nullptr;
        break;
    }
    if (!node) return nullptr;
    if (!isRoot) {
        // Nodes created inside the switch missed these settings in createAndReadJsonNode; for the
        // others this only repeats them.
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }

    // Common keys.
    node->setName(name);
    node->setLocalZOrder(jsonGetInt(options, "ZOrder", 0));
    // For a child this is still relative to the parent's anchor, and readJsonNode adds the offset
    // later. The root keeps it as given.
    node->setPosition(engine::Vec2(jsonGetFloat(options, "x", 0.0f), jsonGetFloat(options, "y", 0.0f)));
    node->setScaleX(jsonGetFloat(options, "scaleX", 1.0f));
    node->setScaleY(jsonGetFloat(options, "scaleY", 1.0f));
    node->setAnchorPoint(engine::Vec2(jsonGetFloat(options, "anchorPointX", 0.5f), jsonGetFloat(options, "anchorPointY", 0.5f)));
    node->setRotation(jsonGetFloat(options, "rotation", 0.0f));
    node->setTag(jsonGetInt(options, "tag", 0));
    node->setVisible(Json_getBool(options, "visible", true));
    // Only an explicit false applies the file's size; otherwise the node keeps the size it got
    // from its content. This comes after the pictures and fonts are loaded, so the file's size has
    // the last word. A skeleton takes it as its touch area only.
    if (!Json_getBool(options, "ignoreSize", true)) {
        if (kind == JsonNodeType::kSprite || kind == JsonNodeType::kButton || kind == JsonNodeType::kBMFontLabel) {
            node->setContentSize(engine::Size(width, height));
        } else if (auto* skeleton = dynamic_cast<HZSkeletonAnimation*>(node)) {
            skeleton->setTouchAbleSize(engine::Size(width, height));
        }
    }
    // Saved after the last property is set, so the stored state is the complete one from the file.
    if (HZBase* base = HZBase::convertToHZBase(node)) base->saveCurrentProperties();
    // Registering here, before readJsonNode reaches the children, puts a parent ahead of them in
    // the registry. A node with an empty name is entered as well.
    if (!isRoot) registerSubNode(name, node);
    return node;
}
