#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/label/TextAlignment.h"
#include "framework/layout/HZActionTimeline.h"
#include "framework/layout/HZLayerJson.h"

// The second-generation layout reader: nodes tagged with "ctype", capitalised keys, the
// animation under "Content"/"Content" (HZActionTimeline). Keys are matched without regard to
// letter case; anything the reader does not know is ignored; a missing object takes its
// default; a missing picture, font or nested file is logged by name and the rest shows.
//
// Nested layouts (kind 12) read their own file; a file already being read further up the
// chain is skipped with a log line, so a layout that nests itself cannot recurse forever.
class HZLayerJson2x : public HZLayerJson {
public:
    static HZLayerJson2x* create(const std::string& file);

    // --- HZLayerJson ------------------------------------------------------------------------------
    engine::Node* createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                       const std::string& atlasFile, bool horizontal) override;
    void playAllAnimation(bool stopOthers, bool loop, engine::Node* target) override;
    void playAnimation(const std::string& name, bool stopOthers, bool loop, engine::Node* target) override;
    HZActionTimeline* playAnimationOnly(const std::string& name, bool stopOthers, bool loop,
                                        engine::Node* target) override;
    HZActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name, bool stopOthers,
                                            bool loop) override;
    void stopAllAnimation() override;
    float getAnimationDuration(const std::string& name) override;
    HZActionTimeline* getActionTimeline() override { return _timeline.get(); }
    bool initFromJson(const engine::JsonItem* json, const std::string& file) override;

    // --- option readers (slot order) --------------------------------------------------------------
    virtual void readJsonNodeOptionsGeneral(const engine::JsonItem* json, engine::Node* node, int type);
    virtual engine::Node* readJsonNodeOptionsLayer(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsSprite(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsImageView(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsButton(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsParticle(const engine::JsonItem* json, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsSpine(const engine::JsonItem* json, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsLabel(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsBMFont(const engine::JsonItem* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsScrollLayer(const engine::JsonItem* json, const std::string& name,
                                                         int type);
    virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const engine::JsonItem* json, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsLayerJson(const engine::JsonItem* json, engine::Node* node);
    virtual bool initFromJsonFile(const std::string& file);

    // --- reading --------------------------------------------------------------------------------------
    static int getJsonNodeType(const engine::JsonItem* json);
    engine::Node* createAndReadJsonNode(const engine::JsonItem* json, int kind);
    engine::Node* readJsonNode(const engine::JsonItem* json, engine::Node* node);
    engine::Node* readJsonNodeOptions(const engine::JsonItem* json, engine::Node* node, int kind);

    // --- value objects ----------------------------------------------------------------------------------
    static engine::Color3B parseJsonColor(const engine::JsonItem* json);
    // The "Path" of a file reference; "" when missing.
    static std::string parseJsonFilePath(const engine::JsonItem* json);
    static engine::Vec2 parseJsonPosition(const engine::JsonItem* json);
    // False (size untouched) when there is no size object.
    static bool parseJsonSize(const engine::JsonItem* json, engine::Size* size);
    static engine::Vec2 parseJsonScale(const engine::JsonItem* json);
    static engine::Vec2 parseJsonAnchorPoint(const engine::JsonItem* json);
    static engine::BlendFunc parseJsonBlendFunc(const engine::JsonItem* json);
    static engine::TextHAlignment parseJsonTextHAlignment(const engine::JsonItem* item);
    static engine::TextVAlignment parseJsonTextVAlignment(const engine::JsonItem* item);

protected:
    friend class HZLayerJson;
    HZLayerJson2x() = default;
    ~HZLayerJson2x() override;

    // Gives the clone its target and runs it (on the target or the layout).
    HZActionTimeline* runClone(HZActionTimeline* clone, engine::Node* target);
    void stopLayoutTimelines();

    engine::RefPtr<HZActionTimeline> _timeline;
    // The files of the layouts this one is nested in, outermost first.
    std::vector<std::string> _enclosingFiles;
};
