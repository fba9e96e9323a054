/*
 * Loads a layout file, picks the reader for its format and gives callers access to the finished
 * nodes by name. create parses the file and passes the root to the reader's initFromJson, which
 * runs the base version here to reset the layer and then fills the registry through
 * registerSubNode. The registry is two parallel lists, names and plain node pointers, that have to
 * change together. The typed look-ups go through getSubNode and cast its result, so an unknown
 * name and a node of another type both give nullptr.
 */
#include "framework/layout/HZLayerJson.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "framework/layout/HZLayerJson1x.h"
#include "framework/layout/HZLayerJson2x.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZSpriteImageView.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "framework/widgets/HZScrollLayer.h"

using engine::JsonItem;
using engine::Node;

namespace {
constexpr const char* kTag = "HZLayerJson";
}

HZLayerJson* HZLayerJson::create(const std::string& file) {
    // The parsed document is destroyed when create returns, so a reader has to copy what it wants
    // to keep from the items.
    std::unique_ptr<engine::JsonDocument> json = readJsonFromFile(file);
    if (!json) return nullptr;
    HZLayerJson* layer = nullptr;
    if (isJson1x(json->getRoot())) {
        layer = new HZLayerJson1x();
    } else {
        layer = new HZLayerJson2x();
    }
    // Until autorelease the new layer is owned here, so a failed reader has to be released by
    // hand.
    if (!layer->initFromJson(json->getRoot(), file)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The file names matter only for skeletons and the direction only for the three scroll kinds. A
// kind without a case, or a skeleton that fails to load, gives nullptr, so callers have to check
// the result.
Node* HZLayerJson::createJsonNodeByType(const std::string& /*name*/, int type, const std::string& file,
                                        const std::string& atlasFile, bool horizontal) {
    Node* node = nullptr;
    switch (type) {
    case JsonNodeType::kLayer:
        node = HZLayer::create();
        break;
    case JsonNodeType::kSprite:
        node = HZSprite::create();
        break;
    case JsonNodeType::kButton:
        node = HZButton::create();
        break;
    case JsonNodeType::kLabel:
    case JsonNodeType::kBMFontLabel:
        node = engine::Label::create();
        break;
    case JsonNodeType::kSkeleton: {
        HZSkeletonAnimation* skeleton = nullptr;
        // Skeleton data already in the cache is used first, and the two files are read only when
        // it has none. Both file names are stored on the node either way.
        if (HZSkeletonData* data = HZSkeletonDataCache::getInstance()->getSkeletonData(file)) {
            skeleton = HZSkeletonAnimation::createWithData(data);
        } else {
            skeleton = HZSkeletonAnimation::createWithFile(file, atlasFile, 1.0f);
        }
        if (skeleton) {
            skeleton->setSkeletonDataFile(file);
            skeleton->setAtlasFile(atlasFile);
        } else {
            ENGINE_LOGW(kTag, "skeleton %s (atlas %s) could not be loaded", file.c_str(), atlasFile.c_str());
        }
        node = skeleton;
        break;
    }
    case JsonNodeType::kScrollView:
    case JsonNodeType::kListView:
    case JsonNodeType::kPageView:
        if (horizontal) {
            node = HZHScrollLayer::create();
        } else {
            node = HZVScrollLayer::create();
        }
        break;
    default:
        break;
    }
    return node;
}

void HZLayerJson::readJsonNodeCompleted(const std::string& /*name*/, Node* /*node*/) {}

HZActionTimeline* HZLayerJson::playAnimationOnly(const std::string&, bool, bool, Node*) { return nullptr; }

HZActionTimeline* HZLayerJson::playAnimationRelative(Node*, const std::string&, bool, bool) { return nullptr; }

bool HZLayerJson::initFromJson(const JsonItem* /*json*/, const std::string& file) {
    _jsonFileName = file;
    removeAllChildrenWithCleanup(true);
    // The registry does not retain its nodes, so it has to be emptied along with the children or
    // it would keep pointers to nodes that may be gone.
    _subNames.clear();
    _subNodes.clear();
    return true;
}

// --- static helpers ------------------------------------------------------------------------------

std::string HZLayerJson::readJsonFileData(const std::string& file) {
    // An empty name returns early, without a search and without the warning.
    if (file.empty()) return {};
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(file);
    if (fullPath.empty()) {
        ENGINE_LOGW(kTag, "layout file %s not found", file.c_str());
        return {};
    }
    return files->getStringFromFile(fullPath);
}

std::unique_ptr<engine::JsonDocument> HZLayerJson::readJsonFromFile(const std::string& file) {
    const std::string text = readJsonFileData(file);
    // An empty file ends here just like a missing one, before the parser sees it.
    if (text.empty()) return nullptr;
    std::unique_ptr<engine::JsonDocument> json = engine::JsonDocument::create(text);
    // Only an object is accepted as root, because the readers look up their keys directly on it.
    if (!json || !json->getRoot() || !json->getRoot()->isObject()) {
        ENGINE_LOGW(kTag, "layout file %s is not a JSON object", file.c_str());
        return nullptr;
    }
    return json;
}

bool HZLayerJson::isJson1x(const JsonItem* json) { return json && json->getItem("widgetTree") != nullptr; }

const JsonItem* HZLayerJson::Json_getItemAt(const JsonItem* json, int index) {
    // The negative check comes before the cast, which would turn -1 into a huge index.
    if (!json || index < 0) return nullptr;
    return json->getAt(static_cast<size_t>(index));
}

bool HZLayerJson::Json_getBool(const JsonItem* json, const char* key, bool def) {
    const JsonItem* item = engine::jsonGetItem(json, key);
    if (!item) return def;
    // An item that is present decides alone: a string or a null gives false even when def is true.
    return item->getType() == engine::JsonType::True;
}

float HZLayerJson::roundToTwoDecimals(double value) {
    // Infinity and NaN have no decimals to cut and become 0.
    if (!std::isfinite(value)) return 0.0f;
    double hundredths = value * 100.0;
    // ×100 of a value that is exactly two decimals lands a hair below the whole number as
    // often as above it (2.1 → 209.99999…); a nudge toward the magnitude, far smaller than the
    // third decimal, keeps such values while 12.349 still becomes 12.34.
    const double nudge = std::max(1.0, std::fabs(hundredths)) * 1e-6;
    // The nudge follows the sign, so negative values are treated like positive ones. For example
    // 0.29 × 100 gives 28.999999999999996; adding about 0.000029 lifts it over 29, and the cut
    // gives 0.29 instead of 0.28.
    hundredths += hundredths < 0.0 ? -nudge : nudge;
    // Around this size a double has no room left for a fraction, so there is nothing to cut and
    // the value goes back unchanged.
    if (std::fabs(hundredths) > 9.0e15) return static_cast<float>(value);
    return static_cast<float>(std::trunc(hundredths) / 100.0);
}

float HZLayerJson::Json_getFloatRound2(const JsonItem* json, const char* key, float def) {
    const JsonItem* item = engine::jsonGetItem(json, key);
    // A key that holds something other than a number counts as missing.
    if (!item || !item->isNumber()) return def;
    return roundToTwoDecimals(item->asDouble(def));
}

// --- registry ------------------------------------------------------------------------------------

void HZLayerJson::alignListToTop(Node* list) {
    // The cast lets through vertical lists only, and it also turns away a null list.
    if (!dynamic_cast<HZVScrollLayer*>(list) || list->getChildren().empty()) return;
    const Node* first = list->getChildren().front();
    // Top edge of the first child, with its anchor taken into account but not its scale. At y 350,
    // with height 100 and anchor 0.5, the edge is at 400; in a list 300 high the overflow is 100,
    // and each child moves down by that much. Only the first child is measured, so it has to be
    // the topmost one.
    const float top = first->getPositionY() + first->getContentSize().height * (1.0f - first->getAnchorPoint().y);
    const float overflow = top - list->getContentSize().height;
    // Written as a negation so that a NaN also leaves the list as it is.
    if (!(overflow > 0.0f)) return;
    for (Node* child : list->getChildren()) {
        child->setPositionY(child->getPositionY() - overflow);
        if (HZBase* base = HZBase::convertToHZBase(child)) base->saveCurrentPosition();
    }
}

// Names are not checked for duplicates. A second node with the same name is stored too, but a
// look-up by name finds the first; the later one can be reached by index or by node.
void HZLayerJson::registerSubNode(const std::string& name, Node* node) {
    _subNames.push_back(name);
    _subNodes.push_back(node);
}

int HZLayerJson::getSubNodeIndexByKey(const std::string& name) const {
    for (size_t i = 0; i < _subNames.size(); ++i) {
        const std::string& key = _subNames[i];
        if (key.size() == name.size() && key == name) return static_cast<int>(i);
    }
    return -1;
}

// The result points into the name list, so it is valid only until the registry next changes.
const std::string* HZLayerJson::getSubKeyByNode(const Node* node) const {
    for (size_t i = 0; i < _subNodes.size(); ++i) {
        if (_subNodes[i] == node) return &_subNames[i];
    }
    return nullptr;
}

Node* HZLayerJson::getSubNodeByIndex(int index) const {
    // This check also catches the -1 of a failed name search, which is why getSubNode can pass the
    // index on unchecked.
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return _subNodes[static_cast<size_t>(index)];
}

Node* HZLayerJson::getSubNode(const std::string& name) const { return getSubNodeByIndex(getSubNodeIndexByKey(name)); }

HZBase* HZLayerJson::getSubBase(const std::string& name) const { return HZBase::convertToHZBase(getSubNode(name)); }

HZSprite* HZLayerJson::getSubSprite(const std::string& name) const { return dynamic_cast<HZSprite*>(getSubNode(name)); }

HZSpriteImageView* HZLayerJson::getSubImageView(const std::string& name) const {
    return dynamic_cast<HZSpriteImageView*>(getSubNode(name));
}

HZLayer* HZLayerJson::getSubLayer(const std::string& name) const { return dynamic_cast<HZLayer*>(getSubNode(name)); }

HZButton* HZLayerJson::getSubButton(const std::string& name) const { return dynamic_cast<HZButton*>(getSubNode(name)); }

engine::Label* HZLayerJson::getSubLabel(const std::string& name) const {
    return dynamic_cast<engine::Label*>(getSubNode(name));
}

HZSkeletonAnimation* HZLayerJson::getSubSkeleton(const std::string& name) const {
    return dynamic_cast<HZSkeletonAnimation*>(getSubNode(name));
}

HZScrollLayer* HZLayerJson::getSubScrollLayer(const std::string& name) const {
    return dynamic_cast<HZScrollLayer*>(getSubNode(name));
}

engine::ParticleSystem* HZLayerJson::getSubParticle(const std::string& name) const {
    return dynamic_cast<engine::ParticleSystem*>(getSubNode(name));
}

HZLayerJson* HZLayerJson::getSubLayerJson(const std::string& name) const {
    return dynamic_cast<HZLayerJson*>(getSubNode(name));
}

engine::TMXTiledMap* HZLayerJson::getSubTMXTiledMap(const std::string& name) const {
    return dynamic_cast<engine::TMXTiledMap*>(getSubNode(name));
}

int HZLayerJson::replaceSubNode(const std::string& name, Node* node, bool copyTransform) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return -1;
    Node* old = _subNodes[static_cast<size_t>(index)];
    // A null or identical node changes nothing, yet the index is still returned, so the result
    // alone does not tell whether a swap took place.
    if (!node || node == old) return index;
    // The old node may go away with its removal below.
    engine::RefPtr<Node> keepOld(old);
    node->setName(old->getName());
    if (copyTransform) {
        node->setPosition(old->getPosition());
        node->setScaleX(old->getScaleX());
        node->setScaleY(old->getScaleY());
        node->setRotationSkewX(old->getRotationSkewX());
        node->setRotationSkewY(old->getRotationSkewY());
        node->setOpacity(old->getOpacity());
        node->setColor(old->getColor());
    }
    // An old node without a parent is replaced in the registry only, and the new node then stays
    // wherever it is.
    if (Node* parent = old->getParent()) {
        // The new node has to leave its present parent before it can be added to another.
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        // The z order and tag are read from the old node here, while it is still in the tree.
        parent->addChild(node, old->getLocalZOrder(), old->getTag());
        old->removeFromParentAndCleanup(true);
    }
    _subNodes[static_cast<size_t>(index)] = node;
    return index;
}

void HZLayerJson::removeSubNode(const std::string& name, bool cleanup) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return;
    Node* node = _subNodes[static_cast<size_t>(index)];
    // Both lists lose the same index, and later entries move down by one, so indexes held by
    // callers go stale. If the name was registered twice, the second node now answers to it.
    _subNames.erase(_subNames.begin() + index);
    _subNodes.erase(_subNodes.begin() + index);
    // The entry is already gone at this point, so the registry holds no pointer to the node if the
    // removal destroys it.
    if (node) node->removeFromParentAndCleanup(cleanup);
}

void HZLayerJson::addSubNode(const std::string& name, Node* node) { registerSubNode(name, node); }

void HZLayerJson::setSubNode(const std::string& name, Node* node) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) {
        registerSubNode(name, node);
    } else {
        // Only the reference changes: the former node stays in the tree and the new one is not
        // added to it.
        _subNodes[static_cast<size_t>(index)] = node;
    }
}

HZBase* HZLayerJson::setSubNodeOnClick(const std::string& name, ClickCallback callback, int effectMode, int priority,
                                       bool swallow) {
    HZBase* base = getSubBase(name);
    // An unknown name and a node that is not an HZBase both end here, with the callback unused.
    if (!base) return nullptr;
    base->setOnClick(std::move(callback));
    if (effectMode == 0) {
        base->noClickMoveEffect();
    } else if (effectMode == 1) {
        base->defaultClickMoveEffect();
    }
    // Touch swallowing and priority are set for any effect mode, including the values that leave
    // the move effect alone.
    base->setTouchSwallowsTouches(swallow);
    base->setTouchPriority(priority);
    return base;
}
