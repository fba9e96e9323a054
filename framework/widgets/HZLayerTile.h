#pragma once

#include <string>

#include "framework/node/HZLayer.h"

namespace engine {
class SpriteBatchNode;
}

// A layer covered by a grid of copies of one picture, drawn through one sprite batch: copy
// (i, j) sits at (i × one tile width, j × one tile height), anchored at its lower-left corner,
// every copy at the same scale. The layer's world edges are those of the whole grid.
class HZLayerTile : public HZLayer {
public:
    // Autoreleased; nullptr when the picture cannot be loaded or the counts are not positive.
    static HZLayerTile* create(const std::string& file, float scale, int columns, int rows);

    // The scaled size of one copy.
    float getOneTileWidth() const { return _oneTileWidth; }
    float getOneTileHeight() const { return _oneTileHeight; }
    // The whole grid: columns × one tile width, rows × one tile height.
    float getTileWidth() const { return static_cast<float>(_columns) * _oneTileWidth; }
    float getTileHeight() const { return static_cast<float>(_rows) * _oneTileHeight; }
    const std::string& getTileSpriteFileName() const { return _tileFileName; }
    int getColumns() const { return _columns; }
    int getRows() const { return _rows; }
    float getTileScale() const { return _tileScale; }
    engine::SpriteBatchNode* getBatch() const { return _batch; }

    // The grid rectangle through the node-to-world transform.
    void initContentRectInWorldEdge(float& minX, float& minY, float& maxX, float& maxY) override;

protected:
    HZLayerTile() = default;
    bool initWithTile(const std::string& file, float scale, int columns, int rows);

    std::string _tileFileName;
    float _tileScale = 1.0f;
    int _columns = 0;
    int _rows = 0;
    float _oneTileWidth = 0.0f;
    float _oneTileHeight = 0.0f;
    engine::SpriteBatchNode* _batch = nullptr;  // a child
};
