// --sprite-frames FILE.plist: every frame of the sheet on one page, in name order, each fitted
// into a cell of a grid with its name below it.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/formats/Plist.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// Names are written only while the cells are tall enough to read them.
constexpr float kMinCellForNames = 90.0f;

}  // namespace

Scene* createSpriteFramesViewer(const std::string& file, std::string* outError) {
    const std::string full = findViewerFile("sprite-frame file", file, outError);
    if (full.empty()) return nullptr;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache->addSpriteFramesWithFile(full)) {
        *outError = cannotShowViewerFile("sprite-frame file", file);
        return nullptr;
    }
    // The frame names, as the file lists them under "frames".
    std::vector<std::string> names;
    PlistValue root = PlistValue::readFile(full);
    for (const PlistEntry& entry : root.get("frames").getMap()) {
        if (cache->getSpriteFrameByName(entry.key)) names.push_back(entry.key);
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        *outError = "sprite-frame file " + file + " has no usable frames";
        return nullptr;
    }

    Scene* scene = createViewerBackdrop();
    if (!scene) return nullptr;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // A grid whose cells are as square as the view allows.
    const float n = static_cast<float>(names.size());
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(n * visible.width / visible.height))));
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    const float cellW = visible.width / static_cast<float>(columns);
    const float cellH = visible.height / static_cast<float>(rows);
    const bool withNames = cellH >= kMinCellForNames;
    const float nameH = withNames ? std::min(28.0f, cellH * 0.18f) : 0.0f;

    for (size_t i = 0; i < names.size(); ++i) {
        const int col = static_cast<int>(i % columns);
        const int row = static_cast<int>(i / columns);
        const Vec2 cell = origin + Vec2(cellW * col, visible.height - cellH * (row + 1));
        // Checkerboard cells show where each frame's box ends.
        const uint8_t shade = (col + row) % 2 == 0 ? 60 : 70;
        LayerColor* back = LayerColor::create(Color4B(shade, shade, shade + 8, 255), cellW, cellH);
        back->setPosition(cell);
        scene->addChild(back);

        Sprite* sprite = Sprite::createWithSpriteFrame(cache->getSpriteFrameByName(names[i]));
        if (!sprite) continue;
        const Size size = sprite->getContentSize();
        const float boxW = cellW * 0.9f, boxH = (cellH - nameH) * 0.9f;
        float scale = 1.0f;
        if (size.width > 0 && size.height > 0) scale = std::min(boxW / size.width, boxH / size.height);
        sprite->setScale(scale);
        // Enlarged frames show their own pixels, not a blend with their neighbours on the sheet.
        if (scale > 1.0f && sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
        sprite->setPosition(cell + Vec2(cellW / 2, nameH + (cellH - nameH) / 2));
        scene->addChild(sprite, 1);
        if (withNames) {
            Label* name = Label::createWithSystemFont(names[i], "", nameH * 0.7f);
            if (!name) continue;
            const float width = name->getContentSize().width;
            if (width > cellW * 0.95f) name->setScale(cellW * 0.95f / width);
            name->setPosition(cell + Vec2(cellW / 2, nameH / 2));
            scene->addChild(name, 2);
        }
    }
    return scene;
}

}  // namespace tamvo::desktop
