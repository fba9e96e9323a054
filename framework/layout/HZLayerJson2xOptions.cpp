// The per-kind option readers of the second-generation layout reader.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/label/TTFConfig.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "framework/layout/HZLayerJson2x.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollLayer.h"

using engine::JsonItem;
using engine::jsonGetItem;
using engine::Node;

namespace {

constexpr const char* kTag = "HZLayerJson";

// Callers treat an empty result as "no file given" and skip the load.
std::string filePath(const JsonItem* json, const char* key) {
    return HZLayerJson2x::parseJsonFilePath(jsonGetItem(json, key));
}

// The engine node that keeps an entry's name, place and children when the file it names
// cannot be loaded.
Node* standIn(const char* what, const std::string& name, const std::string& path) {
    // The log tells an entry that named no file from one whose file failed to load.
    ENGINE_LOGW(kTag, "%s \"%s\": %s could not be loaded", what, name.c_str(), path.empty() ? "(no file)" : path.c_str());
    return Node::create();
}

// Centres the background by the layer's size at the time of the call, so the size must be set
// first: a 200 x 100 layer puts it at (100, 50). It goes into the protected node, apart from the
// layer's ordinary children.
void addBackground(HZLayer* layer, Node* background) {
    const engine::Size& size = layer->getContentSize();
    background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    layer->getProtectedNode()->addChild(background, 0, HZLayerJson::kBackgroundTag);
}

}  // namespace

// Applies the properties that the node kinds share. The touch area below is taken from the node's
// current content size, so a size given by the layout has to be applied before this runs.
void HZLayerJson2x::readJsonNodeOptionsGeneral(const JsonItem* json, Node* node, int type) {
    node->setTag(engine::jsonGetInt(json, "Tag", -1));
    const engine::Vec2 anchor = parseJsonAnchorPoint(jsonGetItem(json, "AnchorPoint"));
    node->setAnchorPoint(anchor);
    // A layer with a nonzero anchor must be told to use it for placement. At (0, 0) the position
    // means the same corner either way, so the flag is left alone.
    if (type == JsonNodeType::kLayer && (anchor.x != 0.0f || anchor.y != 0.0f)) node->setIgnoreAnchorPointForPosition(false);
    node->setPosition(parseJsonPosition(jsonGetItem(json, "Position")));
    const engine::Vec2 scale = parseJsonScale(jsonGetItem(json, "Scale"));
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    // Exports carry the two skews; a lone "Rotation" turns both.
    const float rotation = Json_getFloatRound2(json, "Rotation", 0.0f);
    // "Rotation" serves as the default for each skew on its own. With Rotation 30 and no skews
    // both become 30; with RotationSkewX 10 added, X is 10 and Y stays 30.
    node->setRotationSkewX(Json_getFloatRound2(json, "RotationSkewX", rotation));
    node->setRotationSkewY(Json_getFloatRound2(json, "RotationSkewY", rotation));
    // For a label, CColor is the text colour, which readJsonNodeOptionsLabel applies. Setting it
    // here as well would colour the node a second time.
    if (type != JsonNodeType::kLabel) node->setColor(parseJsonColor(jsonGetItem(json, "CColor")));
    node->setVisible(Json_getBool(json, "VisibleForFrame", true));
    // The mask keeps the low eight bits and does not clamp: 255 stays 255, while 256 becomes 0.
    node->setOpacity(static_cast<uint8_t>(engine::jsonGetInt(json, "Alpha", 255) & 0xff));

    HZBase* base = HZBase::convertToHZBase(node);
    // What follows needs the HZBase side; a plain engine node is finished here.
    if (!base) return;
    base->setUserString(engine::jsonGetString(json, "UserData", ""));
    base->setAnimationActionTag(engine::jsonGetInt(json, "ActionTag", 0));
    // The presence of the key is what makes the node clickable; its value is not read here. The
    // press effect is switched off for such nodes.
    if (jsonGetItem(json, "CallBackName")) {
        base->setTouchSwallowsTouches(true);
        base->setClickAble(true);
        base->noClickMoveEffect();
        const engine::Size& size = node->getContentSize();
        base->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    }
}

// The size comes first because the clip area, the colour and the nine-patch picture are all cut to
// it. The given node is returned in every case, so callers may ignore the result.
Node* HZLayerJson2x::readJsonNodeOptionsLayer(const JsonItem* json, Node* node) {
    auto* layer = dynamic_cast<HZLayer*>(node);
    if (!layer) return node;
    engine::Size size = layer->getContentSize();
    if (parseJsonSize(jsonGetItem(json, "Size"), &size)) layer->setContentSize(size);
    // Read back from the layer, so that the steps below use the size it really has, also when the
    // entry holds no usable "Size".
    size = layer->getContentSize();
    if (Json_getBool(json, "ClipAble", false)) layer->setClipArea(engine::Rect(0, 0, size.width, size.height), false);

    bool hasBackground = false;
    // 1 means a single colour and 2 a gradient along ColorVector; any other value leaves the layer
    // without a colour background.
    const int combo = engine::jsonGetInt(json, "ComboBoxIndex", 0);
    const auto alpha = static_cast<uint8_t>(engine::jsonGetInt(json, "BackColorAlpha", 255) & 0xff);
    Node* colour = nullptr;
    if (combo == 1) {
        colour = engine::LayerColor::create(engine::Color4B(parseJsonColor(jsonGetItem(json, "SingleColor")), alpha),
                                            size.width, size.height);
    } else if (combo == 2) {
        const engine::Vec2 vector = parseJsonScale(jsonGetItem(json, "ColorVector"));
        auto* gradient =
            engine::LayerGradient::create(engine::Color4B(parseJsonColor(jsonGetItem(json, "FirstColor")), alpha),
                                          engine::Color4B(parseJsonColor(jsonGetItem(json, "EndColor")), alpha), vector);
        // The gradient is created without a size, unlike the single colour above, so it gets the
        // layer's size here.
        if (gradient) gradient->setContentSize(size);
        colour = gradient;
    }
    if (colour) {
        // addBackground places the node at the layer's centre. Without a centred anchor that
        // counts for positioning, the colour would be placed by its corner and cover the wrong
        // area.
        colour->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        colour->setIgnoreAnchorPointForPosition(false);
        addBackground(layer, colour);
        hasBackground = true;
    }

    // The picture does not depend on the colour: a layer may have both. The picture is added
    // second at the same z order, so it lies over the colour and lets it show through transparent
    // parts.
    const std::string picture = filePath(json, "FileData");
    if (!picture.empty()) {
        Node* background = nullptr;
        if (Json_getBool(json, "Scale9Enable", false)) {
            const engine::Rect insets(engine::jsonGetFloat(json, "Scale9OriginX", 0.0f),
                                      engine::jsonGetFloat(json, "Scale9OriginY", 0.0f),
                                      engine::jsonGetFloat(json, "Scale9Width", 0.0f),
                                      engine::jsonGetFloat(json, "Scale9Height", 0.0f));
            auto* nine = engine::Scale9Sprite::create(picture, insets);
            // A nine-patch is stretched to the layer, while the plain sprite below keeps the size
            // of its picture.
            if (nine) nine->setContentSize(size);
            background = nine;
        } else {
            background = engine::Sprite::create(picture);
        }
        if (background) {
            addBackground(layer, background);
            hasBackground = true;
        } else {
            ENGINE_LOGW(kTag, "layer \"%s\": background %s could not be loaded", jsonGetString(json, "Name", ""),
                        picture.c_str());
        }
    }
    // The scroll layer is told only when a background was really added; a failed picture without a
    // colour does not count.
    if (hasBackground) {
        if (auto* scroll = dynamic_cast<HZScrollLayer*>(layer)) scroll->lockLayerJsonBackground();
    }
    return layer;
}

// The result decides what enters the tree: nullptr for an EditorOnly entry, a bare node for a
// LayoutOnly one, otherwise the given node. EditorOnly is tested first and wins when both are set.
Node* HZLayerJson2x::readJsonNodeOptionsSprite(const JsonItem* json, Node* node) {
    if (Json_getBool(json, "EditorOnly", false)) return nullptr;
    if (Json_getBool(json, "LayoutOnly", false)) return Node::create();
    auto* sprite = dynamic_cast<HZSprite*>(node);
    if (!sprite) return node;
    const std::string path = filePath(json, "FileData");
    // A picture that fails to load is only logged; the sprite stays and still gets its flips and
    // blend function.
    if (!path.empty() && !sprite->initWithFile(path, true)) {
        ENGINE_LOGW(kTag, "sprite \"%s\": picture %s could not be loaded", jsonGetString(json, "Name", ""), path.c_str());
    }
    sprite->setFlippedX(Json_getBool(json, "FlipX", false));
    sprite->setFlippedY(Json_getBool(json, "FlipY", false));
    const engine::BlendFunc blend = parseJsonBlendFunc(jsonGetItem(json, "BlendFunc"));
    if (auto* view = dynamic_cast<HZSpriteImageView*>(sprite)) {
        view->setBlendFunc(blend);
    } else {
        sprite->setBlendFunc(blend);
    }
    return sprite;
}

// Builds on the sprite reader, which may return nullptr or a bare node. The cast fails for both,
// and they are passed on unchanged.
Node* HZLayerJson2x::readJsonNodeOptionsImageView(const JsonItem* json, Node* node) {
    node = readJsonNodeOptionsSprite(json, node);
    auto* view = dynamic_cast<HZSpriteImageView*>(node);
    if (!view) return node;
    engine::Size size;
    // Applied after the sprite reader has loaded the picture, so the size from the layout is set
    // last and not replaced by the picture's own.
    if (parseJsonSize(jsonGetItem(json, "Size"), &size)) view->setContentSize(size);
    if (Json_getBool(json, "Scale9Enable", false)) {
        view->setCapInsets(engine::Rect(engine::jsonGetFloat(json, "Scale9OriginX", 0.0f),
                                        engine::jsonGetFloat(json, "Scale9OriginY", 0.0f),
                                        engine::jsonGetFloat(json, "Scale9Width", 0.0f),
                                        engine::jsonGetFloat(json, "Scale9Height", 0.0f)));
        view->setScale9Enabled(true);
    }
    return view;
}

// The last link of a chain: the sprite options run first, then the image view options, then these.
// An EditorOnly or LayoutOnly result from the first link fails the cast and goes straight back to
// the caller.
Node* HZLayerJson2x::readJsonNodeOptionsButton(const JsonItem* json, Node* node) {
    node = readJsonNodeOptionsImageView(json, node);
    auto* button = dynamic_cast<HZButton*>(node);
    if (!button) return node;
    const std::string name = jsonGetString(json, "Name", "");
    const std::string normal = filePath(json, "NormalFileData");
    if (!normal.empty()) {
        if (!button->initWithFile(normal, true))
            ENGINE_LOGW(kTag, "button \"%s\": picture %s could not be loaded", name.c_str(), normal.c_str());
        // The file name is recorded even when the load above failed.
        button->setNormalFileName(normal);
    }
    const std::string disabled = filePath(json, "DisabledFileData");
    if (!disabled.empty()) button->setDisabledFileName(disabled);
    const std::string pressed = filePath(json, "PressedFileData");
    if (!pressed.empty()) {
        button->setSelectedFileName(pressed);
        // A pressed picture of its own replaces the colour and opacity press effect.
        if (!normal.empty() && pressed != normal) button->noClickMoveEffect();
    }

    const std::string text = jsonGetString(json, "ButtonText", "");
    const std::string font = filePath(json, "FontResource");
    const engine::Color3B textColor = parseJsonColor(jsonGetItem(json, "TextColor"));
    const int fontSize = engine::jsonGetInt(json, "FontSize", 14);
    // A font file goes in together with the text, size and colour. Without one, the title keeps
    // the button's own font and only size and colour are set.
    if (!font.empty()) {
        button->setTitle(text, font, static_cast<float>(fontSize), textColor);
    } else {
        button->setTitle(text);
        button->setTitleFontSize(static_cast<float>(fontSize));
        button->setTitleColor(textColor);
    }
    // Done after the pictures and the title are in place, so a button that starts disabled already
    // knows its disabled picture. A missing "DisplayState" means enabled.
    button->setEnabled(Json_getBool(json, "DisplayState", true), true);
    return button;
}

Node* HZLayerJson2x::readJsonNodeOptionsLabel(const JsonItem* json, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    engine::Size size;
    // "Size" counts only when IsCustomSize is set; otherwise no dimensions are forced on the
    // label.
    if (Json_getBool(json, "IsCustomSize", false) && parseJsonSize(jsonGetItem(json, "Size"), &size))
        label->setDimensions(size.width, size.height);
    label->setAlignment(parseJsonTextHAlignment(jsonGetItem(json, "HorizontalAlignmentType")),
                        parseJsonTextVAlignment(jsonGetItem(json, "VerticalAlignmentType")));
    const int fontSize = engine::jsonGetInt(json, "FontSize", 14);
    const std::string font = filePath(json, "FontResource");
    if (!font.empty()) {
        if (!label->setTTFConfig(engine::TTFConfig(font, static_cast<float>(fontSize)))) {
            ENGINE_LOGW(kTag, "text \"%s\": font %s could not be loaded", jsonGetString(json, "Name", ""), font.c_str());
        }
        // Outline and shadow are read only for a label with a font file; for a system font these
        // keys have no effect.
        if (Json_getBool(json, "OutlineEnabled", false)) {
            label->enableOutline(engine::Color4B(parseJsonColor(jsonGetItem(json, "OutlineColor")), 255),
                                 engine::jsonGetInt(json, "OutlineSize", 2));
        }
        if (Json_getBool(json, "ShadowEnabled", false)) {
            label->enableShadow(engine::Color4B(parseJsonColor(jsonGetItem(json, "ShadowColor")), 255),
                                engine::Size(static_cast<float>(engine::jsonGetInt(json, "ShadowOffsetX", 2)),
                                             static_cast<float>(engine::jsonGetInt(json, "ShadowOffsetY", -2))),
                                0);
        }
    } else {
        label->setSystemFontSize(static_cast<float>(fontSize));
    }
    // The text colour is made fully opaque, because transparency comes separately from "Alpha" in
    // readJsonNodeOptionsGeneral.
    label->setTextColor(engine::Color4B(parseJsonColor(jsonGetItem(json, "CColor")), 255));
    // A missing "LabelText" leaves the label's string untouched, while an entry that is present
    // replaces it, even with an empty text.
    if (const JsonItem* text = jsonGetItem(json, "LabelText")) label->setString(text->asString(""));
    return label;
}

// Only the bitmap font and the text are read here. Unlike the font-file label, size, alignment and
// effects are not looked at, and a font that fails to load is logged while the text is still set.
Node* HZLayerJson2x::readJsonNodeOptionsBMFont(const JsonItem* json, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    const std::string font = filePath(json, "LabelBMFontFile_CNB");
    if (!font.empty() && !label->setBMFontFilePath(font)) {
        ENGINE_LOGW(kTag, "text \"%s\": bitmap font %s could not be loaded", jsonGetString(json, "Name", ""),
                    font.c_str());
    }
    if (const JsonItem* text = jsonGetItem(json, "LabelText")) label->setString(text->asString(""));
    return label;
}

// Takes a name and no node because the skeleton can only be created once its files are known. The
// two early returns follow the same rules as in the sprite reader.
Node* HZLayerJson2x::readJsonNodeOptionsSpine(const JsonItem* json, const std::string& name) {
    if (Json_getBool(json, "EditorOnly", false)) return nullptr;
    if (Json_getBool(json, "LayoutOnly", false)) return Node::create();
    const std::string file = filePath(json, "JsonFile");
    std::string atlas = file;
    // The atlas is expected beside the skeleton under the same base name: "hero.json" gives
    // "hero.atlas". The 5 is the length of ".json".
    if (const size_t dot = atlas.find(".json"); dot != std::string::npos) atlas.replace(dot, 5, ".atlas");
    Node* node = file.empty() ? nullptr : createJsonNodeByType(name, JsonNodeType::kSkeleton, file, atlas, false);
    auto* skeleton = dynamic_cast<HZSkeletonAnimation*>(node);
    // Covers both a missing file name and a failed creation, since the cast of a null pointer is
    // null too.
    if (!skeleton) return standIn("skeleton", name, file);
    if (const char* skin = engine::jsonGetString(json, "Skin", ""); skin[0]) skeleton->setSkin(skin);
    const std::string animation = engine::jsonGetString(json, "Animation", "");
    // AutoPlay and Loop both default to true, so an entry that merely names an animation starts it
    // and repeats it. The skin is chosen before this.
    if (Json_getBool(json, "AutoPlay", true) && !animation.empty())
        skeleton->playAnimation(animation, Json_getBool(json, "Loop", true), 0);
    return skeleton;
}

Node* HZLayerJson2x::readJsonNodeOptionsScrollLayer(const JsonItem* json, const std::string& name, int type) {
    // Scroll views store their direction under a different key than the other scrolling kinds.
    const char* key = type == JsonNodeType::kScrollView ? "ScrollDirectionType" : "DirectionType";
    // Only the exact text "Vertical" counts; a missing or different value makes the layer
    // horizontal. The direction is passed at creation, so it has to be read before the node
    // exists.
    const bool vertical = std::string_view(engine::jsonGetString(json, key, "")) == "Vertical";
    Node* node = createJsonNodeByType(name, type, "", "", !vertical);
    if (!node) return nullptr;
    // Adds size, clipping and background in place; the returned pointer is this same node.
    readJsonNodeOptionsLayer(json, node);
    if (type == JsonNodeType::kPageView) {
        if (auto* scroll = dynamic_cast<HZScrollLayer*>(node)) scroll->setPageMode(true);
    }
    return node;
}

Node* HZLayerJson2x::readJsonNodeOptionsParticle(const JsonItem* json, const std::string& name) {
    const std::string file = filePath(json, "FileData");
    Node* node = file.empty() ? nullptr : createJsonNodeByType(name, JsonNodeType::kParticle, file, "", false);
    auto* particle = dynamic_cast<engine::ParticleSystem*>(node);
    if (!particle) return standIn("particle", name, file);
    particle->setBlendFunc(parseJsonBlendFunc(jsonGetItem(json, "BlendFunc")));
    return particle;
}

Node* HZLayerJson2x::readJsonNodeOptionsTMXTiledMap(const JsonItem* json, const std::string& name) {
    const std::string file = filePath(json, "FileData");
    Node* node = file.empty() ? nullptr : createJsonNodeByType(name, JsonNodeType::kTiledMap, file, "", false);
    // A null check is enough here, as no map-specific option is set afterwards.
    if (!node) return standIn("tiled map", name, file);
    return node;
}

// Fills the nested layout from its own file, which runs these readers again one level deeper. When
// there is no file, or it cannot be read, the nested node is still returned and keeps its place.
Node* HZLayerJson2x::readJsonNodeOptionsLayerJson(const JsonItem* json, Node* node) {
    auto* nested = dynamic_cast<HZLayerJson2x*>(node);
    if (!nested) return node;
    const std::string file = filePath(json, "FileData");
    if (file.empty()) return nested;
    std::vector<std::string> chain = _enclosingFiles;
    chain.push_back(_jsonFileName);
    // If A nests B and B names A, the chain while reading B is {A, B}; A is found in it and the
    // inner node stays empty.
    if (std::find(chain.begin(), chain.end(), file) != chain.end()) {
        // A layout inside itself (directly or through others) would never end.
        ENGINE_LOGW(kTag, "nested layout %s skipped: it encloses itself", file.c_str());
        return nested;
    }
    // Must be set before initFromJsonFile, because layouts nested further down build their chain
    // from it during that call.
    nested->_enclosingFiles = std::move(chain);
    if (!nested->initFromJsonFile(file)) ENGINE_LOGW(kTag, "nested layout %s could not be read", file.c_str());
    return nested;
}
