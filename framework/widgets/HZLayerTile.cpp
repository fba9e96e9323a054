/*
 * Fills a layer with a grid of identical sprites held by one sprite batch, then reports the grid's
 * extent to world-edge calculations. initWithTile builds everything once: the first sprite is
 * measured, and its scaled size sets the spacing of the others. That size and the counts are what
 * getTileWidth and getTileHeight multiply, so initContentRectInWorldEdge needs a successful init
 * before it.
 */
#include "framework/widgets/HZLayerTile.h"

#include <algorithm>

#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteBatchNode.h"

namespace {

constexpr const char* kTag = "HZLayerTile";
constexpr int kBatchCapacity = 29;

}  // namespace

HZLayerTile* HZLayerTile::create(const std::string& file, float scale, int columns, int rows) {
    return engine::autoreleaseIfInitialised(
        new HZLayerTile(), [&](HZLayerTile* l) { return l->initWithTile(file, scale, columns, rows); });
}

bool HZLayerTile::initWithTile(const std::string& file, float scale, int columns, int rows) {
    if (!HZLayer::init()) return false;
    if (columns <= 0 || rows <= 0) {
        ENGINE_LOGW(kTag, "a grid of %d × %d copies of %s has nothing in it", columns, rows, file.c_str());
        return false;
    }
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(file, kBatchCapacity);
    if (!batch) return false;
    _tileFileName = file;
    _tileScale = scale;
    _columns = columns;
    _rows = rows;
    _batch = batch;
    addChild(batch);

    // The first copy gives the size of one tile.
    auto copy = [&](float x, float y) {
        engine::Sprite* tile = engine::Sprite::createWithTexture(batch->getTexture());
        if (!tile) return static_cast<engine::Sprite*>(nullptr);
        tile->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        tile->setScale(scale);
        tile->setPosition(engine::Vec2(x, y));
        batch->addChild(tile);
        return tile;
    };
    engine::Sprite* first = copy(0.0f, 0.0f);
    if (!first) return false;
    // The bounding box includes the scale: a 100 × 50 picture at scale 0.5 gives tiles of 50 × 25,
    // so copy (2, 1) lands at (100, 25).
    const engine::Rect box = first->getBoundingBox();
    _oneTileWidth = box.size.width;
    _oneTileHeight = box.size.height;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if (i == 0 && j == 0) continue;
            copy(static_cast<float>(i) * _oneTileWidth, static_cast<float>(j) * _oneTileHeight);
        }
    }
    return true;
}

void HZLayerTile::initContentRectInWorldEdge(float& minX, float& minY, float& maxX, float& maxY) {
    const engine::Rect grid(0.0f, 0.0f, getTileWidth(), getTileHeight());
    const engine::Rect world = getNodeToWorldTransform().toAffine().apply(grid);
    // Each edge can only widen what the caller passed in, so several nodes can accumulate into the
    // same four values, which must be initialised first.
    minX = std::min(minX, world.getMinX());
    minY = std::min(minY, world.getMinY());
    maxX = std::max(maxX, world.getMaxX());
    maxY = std::max(maxY, world.getMaxY());
}
