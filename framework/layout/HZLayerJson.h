#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/Json.h"
#include "framework/node/HZLayer.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
class TMXTiledMap;
}  // namespace engine

class HZActionTimeline;
class HZButton;
class HZScrollLayer;
class HZSkeletonAnimation;
class HZSprite;
class HZSpriteImageView;

// Node kinds of a layout file, shared by both readers.
namespace JsonNodeType {
constexpr int kNone = 0;
constexpr int kLayer = 1;
constexpr int kSprite = 2;
constexpr int kButton = 3;
constexpr int kLabel = 4;
constexpr int kSkeleton = 5;
constexpr int kBMFontLabel = 6;
constexpr int kScrollView = 7;
constexpr int kListView = 8;
constexpr int kPageView = 9;
constexpr int kImageView = 10;
constexpr int kParticle = 11;
constexpr int kLayerJson = 12;
constexpr int kTiledMap = 13;
}  // namespace JsonNodeType

// A layer holding the node tree built from a layout file, with the scenes' vocabulary for it:
// named look-ups (first match wins), typed look-ups, replacing, removing, click wiring and
// the file's animations.
//
// create(file) tells the two file generations apart (an item "widgetTree" at the root means
// the first generation) and hands the parsed file to HZLayerJson1x or HZLayerJson2x.
//
// The registry holds plain references, in the order a reader met the named nodes (a node
// before its children, siblings in file order); the layout layer itself is never in it. A
// node removed from the tree by other means than removeSubNode stays registered.
class HZLayerJson : public HZLayer {
public:
    // Tag of the layout's timeline actions (its own and every clone it plays).
    static constexpr int kTimelineActionTag = 32019;
    // Tag of a layer background in the layer's protected node.
    static constexpr int kBackgroundTag = 32020;

    using ClickCallback = HZBase::TouchCallback;

    // Reads `file`, picks the reader, initialises it. Autoreleased; nullptr when the file is
    // missing or unparsable or the reader fails.
    static HZLayerJson* create(const std::string& file);

    // --- operations added to HZLayer (slot order) -------------------------------------------------
    // The base part makes the node kinds 1 to 9 (others: nullptr). Not added to any parent.
    virtual engine::Node* createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                               const std::string& atlasFile, bool horizontal);
    // Called after every node a reader made, with its name. Does nothing here.
    virtual void readJsonNodeCompleted(const std::string& name, engine::Node* node);
    virtual void playAllAnimation(bool stopOthers, bool loop, engine::Node* target) = 0;
    virtual void playAnimation(const std::string& name, bool stopOthers, bool loop, engine::Node* target) = 0;
    // The base versions do nothing and return nullptr.
    virtual HZActionTimeline* playAnimationOnly(const std::string& name, bool stopOthers, bool loop,
                                                engine::Node* target);
    virtual HZActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name, bool stopOthers,
                                                    bool loop);
    virtual void stopAllAnimation() = 0;
    virtual float getAnimationDuration(const std::string& name) = 0;
    virtual HZActionTimeline* getActionTimeline() { return nullptr; }
    // Base part, run first by both readers: remembers the file, removes every child (with
    // clean-up) and empties the registry.
    virtual bool initFromJson(const engine::JsonItem* json, const std::string& file);

    // --- static helpers ---------------------------------------------------------------------------------
    // The file's bytes through the engine's file utilities; empty when missing.
    static std::string readJsonFileData(const std::string& file);
    // The parsed file; nullptr when it is missing or not JSON.
    static std::unique_ptr<engine::JsonDocument> readJsonFromFile(const std::string& file);
    static void disposeJson(std::unique_ptr<engine::JsonDocument>& json) { json.reset(); }
    // The root has an item "widgetTree".
    static bool isJson1x(const engine::JsonItem* json);
    static const engine::JsonItem* Json_getItemAt(const engine::JsonItem* json, int index);
    // `def` when the key is missing; true only for a JSON true (the number 1 is false).
    static bool Json_getBool(const engine::JsonItem* json, const char* key, bool def);
    // Cut to two decimals toward zero: 12.349 → 12.34, -3.999 → -3.99, -0.005 → 0. A value
    // that is exactly two decimals stays itself (2.1 is not lowered to 2.09 by the binary
    // error of ×100).
    static float roundToTwoDecimals(double value);
    // The key read as a float and cut to two decimals; `def` (uncut) when the key is missing.
    static float Json_getFloatRound2(const engine::JsonItem* json, const char* key, float def);

    // --- registry ---------------------------------------------------------------------------------------
    int getSubNodeCount() const { return static_cast<int>(_subNodes.size()); }
    int getSubNodeIndexByKey(const std::string& name) const;
    // nullptr when the node is not registered.
    const std::string* getSubKeyByNode(const engine::Node* node) const;
    // Defined for 0 <= i < count only.
    const std::string& getSubKeyByIndex(int index) const { return _subNames[static_cast<size_t>(index)]; }
    engine::Node* getSubNodeByIndex(int index) const;
    engine::Node* getSubNode(const std::string& name) const;
    HZBase* getSubBase(const std::string& name) const;
    HZSprite* getSubSprite(const std::string& name) const;
    HZSpriteImageView* getSubImageView(const std::string& name) const;
    HZLayer* getSubLayer(const std::string& name) const;
    HZButton* getSubButton(const std::string& name) const;
    engine::Label* getSubLabel(const std::string& name) const;
    HZSkeletonAnimation* getSubSkeleton(const std::string& name) const;
    HZScrollLayer* getSubScrollLayer(const std::string& name) const;
    engine::ParticleSystem* getSubParticle(const std::string& name) const;
    HZLayerJson* getSubLayerJson(const std::string& name) const;
    engine::TMXTiledMap* getSubTMXTiledMap(const std::string& name) const;
    const std::string& getJsonFileName() const { return _jsonFileName; }

    // -1 when the name is not registered, else its index. A different node takes the old
    // one's engine name (and with `copyTransform` its position, scale, rotation, opacity and
    // colour), goes into the old one's parent with its z order and tag, and the old node is
    // removed with clean-up.
    int replaceSubNode(const std::string& name, engine::Node* node, bool copyTransform);
    void removeSubNode(const std::string& name, bool cleanup);
    // Registers without adding to any parent.
    void addSubNode(const std::string& name, engine::Node* node);
    // Replaces the node of the first entry with that name, or appends.
    void setSubNode(const std::string& name, engine::Node* node);
    // The named node's click: effect mode 0 no click-move effect, 1 the default ones, other
    // values leave them. nullptr when the node is not interactive.
    HZBase* setSubNodeOnClick(const std::string& name, ClickCallback callback, int effectMode, int priority,
                              bool swallow);

protected:
    HZLayerJson() = default;
    ~HZLayerJson() override = default;

    // Appends to the registry.
    void registerSubNode(const std::string& name, engine::Node* node);
    // A vertical list starts at its top: when its first child reaches above the list's height,
    // every child moves down by the overflow (interactive ones save the new position).
    static void alignListToTop(engine::Node* list);

    std::string _jsonFileName;
    std::vector<std::string> _subNames;
    std::vector<engine::Node*> _subNodes;  // not retained (see the class comment)
};
