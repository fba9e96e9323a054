/*
 * Turns one layer of a tile map into textured quads, grouped into batches that each use one
 * tileset. create copies the layer's tile ids and the tilesets, and changing an id only raises
 * _quadsDirty. The next draw or tile count then rebuilds every quad from the ids, the geometry and
 * the displayed colour. draw hands the batches to the renderer in the order they were built, which
 * is what keeps overlapping tiles right.
 */
#include "engine/scene/tilemap/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Scales each channel by the opacity for premultiplied blending, rounding down: 200 at opacity 128
// gives 25600 / 255 = 100.
Color4B premultipliedTint(const Color3B& color, uint8_t opacity) {
    auto channel = [opacity](uint8_t c) { return static_cast<uint8_t>(static_cast<unsigned>(c) * opacity / 255u); };
    return Color4B(channel(color.r), channel(color.g), channel(color.b), opacity);
}

}  // namespace

TMXLayer::~TMXLayer() = default;

TMXLayer* TMXLayer::create(const TMXMapInfo& map, size_t layerIndex,
                           const std::vector<RefPtr<Texture2D>>& tilesetTextures) {
    // The textures must match the tilesets one for one, since both are read with the same index. A
    // single entry may still be null.
    if (layerIndex >= map.layers.size() || tilesetTextures.size() != map.tilesets.size()) {
        return nullptr;
    }
    auto* layer = new TMXLayer();
    layer->init();
    layer->_info = map.layers[layerIndex];
    layer->_mapTileSize = Size(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
    layer->_geometry = map.geometry;
    // The layer's own size replaces the map's, because the ids are laid out by the layer's width
    // and drawOrder must visit just the cells the layer has.
    layer->_geometry.width = layer->_info.width;
    layer->_geometry.height = layer->_info.height;
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        Tileset ts;
        ts.info = map.tilesets[i];
        ts.texture = tilesetTextures[i];
        // A tileset without a texture still takes its place in the list; rebuildQuads skips its
        // tiles.
        if (ts.texture) {
            ts.columns = ts.info.columnsFor(ts.texture->getPixelsWide());
            ts.rows = ts.info.rowsFor(ts.texture->getPixelsHigh());
        }
        layer->_tilesets.push_back(std::move(ts));
    }
    layer->setName(layer->_info.name);
    layer->setContentSize(layer->_geometry.pixelSize());
    // The file measures the offset with y down, so y changes sign for node space.
    layer->setPosition(layer->_info.offset.x, -layer->_info.offset.y);
    // Rounded, not cut off: an opacity of 0.5 is 127.5 and becomes 128.
    layer->setOpacity(static_cast<uint8_t>(std::lround(layer->_info.opacity * 255.0f)));
    layer->setVisible(layer->_info.visible);
    layer->autorelease();
    return layer;
}

bool TMXLayer::index(const Vec2& tileCoordinate, size_t* outIndex) const {
    if (!(tileCoordinate.x >= 0.0f) || !(tileCoordinate.y >= 0.0f)) return false;  // NaN too
    // The range is tested on the floats, before the casts, because converting an out-of-range
    // float to an integer is undefined.
    if (tileCoordinate.x >= static_cast<float>(_info.width) || tileCoordinate.y >= static_cast<float>(_info.height)) {
        return false;
    }
    // Fractions are dropped, so any point within a cell names it: (2.7, 1.2) in a layer 10 wide is
    // column 2, row 1, entry 12.
    const size_t col = static_cast<size_t>(tileCoordinate.x);
    const size_t row = static_cast<size_t>(tileCoordinate.y);
    *outIndex = row * static_cast<size_t>(_info.width) + col;
    return true;
}

// An entry holds the tile id and its flip flags together, and the masks part them. Outside the
// layer both come back as 0, the same as an empty cell.
uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* outFlags) const {
    size_t i = 0;
    uint32_t raw = index(tileCoordinate, &i) ? _info.gids[i] : 0;
    if (outFlags) *outFlags = raw & tmx::kFlagsMask;
    return raw & tmx::kGidMask;
}

// The value is stored whole, so flip flags belong in `gid`. Coordinates outside the layer are
// ignored, and writing the value already there avoids a rebuild.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    size_t i = 0;
    if (!index(tileCoordinate, &i) || _info.gids[i] == gid) return;
    _info.gids[i] = gid;
    _quadsDirty = true;
}

// Coordinates outside the layer are allowed and give positions beyond it. Rounding is downwards,
// so -0.5 belongs to cell -1 and not to cell 0.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    // Clamped so far-away coordinates stay representable as int.
    const float col = std::clamp(std::floor(tileCoordinate.x), -1.0e6f, 1.0e6f);
    const float row = std::clamp(std::floor(tileCoordinate.y), -1.0e6f, 1.0e6f);
    // The clamp has already turned infinities into its limits, but NaN passes through it and must
    // not reach the integer cast.
    if (!std::isfinite(col) || !std::isfinite(row)) return Vec2::zero();
    return _geometry.cellOrigin(static_cast<int>(col), static_cast<int>(row));
}

// Counts quads, so empty cells and ids without a picture are left out. It rebuilds first when
// needed, to reflect the latest ids.
int TMXLayer::getDrawnTileCount() {
    if (_quadsDirty) rebuildQuads();
    size_t n = 0;
    for (const Batch& b : _batches) n += b.quads.size();
    return static_cast<int>(n);
}

void TMXLayer::rebuildQuads() {
    _quadsDirty = false;
    _batches.clear();
    std::vector<int> batchOfTileset(_tilesets.size(), -1);
    // The tint is stored in every vertex, so quads built earlier keep the colour and opacity of
    // their time until the next rebuild.
    const Color4B color = premultipliedTint(_displayedColor, _displayedOpacity);

    // Orthogonal tiles do not overlap their neighbours' cells: one batch per tileset. Other
    // orientations overlap, so a new batch starts whenever the tileset changes on the way.
    const bool keepOrder = _geometry.orientation != TMXOrientation::Orthogonal;
    int lastBatch = -1;
    for (const auto& [col, row] : _geometry.drawOrder()) {
        {
            // The same row-by-row layout that index() uses.
            const uint32_t raw = _info.gids[static_cast<size_t>(row) * _info.width + col];
            const uint32_t gid = raw & tmx::kGidMask;
            if (gid == 0) continue;
            // The tileset with the largest first gid not above this gid.
            size_t which = _tilesets.size();
            // The last match is kept, which is the largest first gid as long as the tilesets are
            // listed in ascending order. With first gids 1 and 101, gid 150 finds the second,
            // where it is tile 49.
            for (size_t t = 0; t < _tilesets.size(); ++t) {
                if (_tilesets[t].info.firstGid <= gid) which = t;
            }
            if (which == _tilesets.size()) continue;
            const Tileset& ts = _tilesets[which];
            // Zero columns must be turned away here, before the division below.
            if (!ts.texture || ts.columns <= 0) continue;
            const uint32_t local = gid - ts.info.firstGid;
            // Tiles are numbered along the rows of the picture: with 10 columns, tile 49 is column
            // 9, row 4.
            const uint32_t tileCol = local % static_cast<uint32_t>(ts.columns);
            const uint32_t tileRow = local / static_cast<uint32_t>(ts.columns);
            if (tileRow >= static_cast<uint32_t>(ts.rows)) continue;  // past the picture

            const float tw = static_cast<float>(ts.info.tileWidth);
            const float th = static_cast<float>(ts.info.tileHeight);
            const float texW = static_cast<float>(ts.texture->getPixelsWide());
            const float texH = static_cast<float>(ts.texture->getPixelsHigh());
            // The margin comes once and the spacing after each tile: with margin 1, spacing 2 and
            // tiles 32 wide, column 3 starts at 1 + 3 * 34 = 103.
            const float px = static_cast<float>(ts.info.margin) +
                             static_cast<float>(tileCol) * (tw + static_cast<float>(ts.info.spacing));
            const float py = static_cast<float>(ts.info.margin) +
                             static_cast<float>(tileRow) * (th + static_cast<float>(ts.info.spacing));
            const float u0 = px / texW, u1 = (px + tw) / texW;
            const float v0 = py / texH, v1 = (py + th) / texH;

            // Larger tiles grow up and right from the cell's bottom-left corner.
            const Vec2 cell = getPositionAt(Vec2(static_cast<float>(col), static_cast<float>(row)));
            const float x0 = cell.x + ts.info.tileOffset.x;
            // The tileset's offset also counts y downwards, hence the minus.
            const float y0 = cell.y - ts.info.tileOffset.y;
            // The quad has the size of the tileset's tiles, which may differ from the map's cells.
            const float x1 = x0 + tw;
            const float y1 = y0 + th;

            // Texture coordinate of a screen corner (sx, sy in {0, 1}, y down): undo the
            // vertical flip, then the horizontal one, then the diagonal (which the editor
            // applies first).
            auto tex = [&](float sx, float sy) {
                // The order matters once the diagonal flip is combined with another. With
                // horizontal and diagonal set, the top-left corner (0, 0) becomes (1, 0) and then
                // (0, 1), the picture's bottom-left: a quarter turn clockwise.
                if (raw & tmx::kFlippedVertically) sy = 1.0f - sy;
                if (raw & tmx::kFlippedHorizontally) sx = 1.0f - sx;
                if (raw & tmx::kFlippedDiagonally) std::swap(sx, sy);
                return Tex2F(u0 + (u1 - u0) * sx, v0 + (v1 - v0) * sy);
            };
            V3F_C4B_T2F_Quad q;
            q.tl = {Vec3(x0, y1, 0), color, tex(0, 0)};
            q.bl = {Vec3(x0, y0, 0), color, tex(0, 1)};
            q.tr = {Vec3(x1, y1, 0), color, tex(1, 0)};
            q.br = {Vec3(x1, y0, 0), color, tex(1, 1)};

            int& b = batchOfTileset[which];
            // Tiles from tilesets A, B, A make two batches in an orthogonal map, where the third
            // joins the first. Elsewhere they make three, because joining would draw the last tile
            // under the B tile it may overlap.
            const bool startBatch =
                keepOrder ? lastBatch < 0 || _batches[static_cast<size_t>(lastBatch)].tileset != which : b < 0;
            if (startBatch) {
                b = static_cast<int>(_batches.size());
                _batches.emplace_back();
                _batches.back().tileset = which;
            }
            // When order is kept the current batch is always the newest one; otherwise it is the
            // one remembered for this tileset.
            lastBatch = keepOrder ? static_cast<int>(_batches.size()) - 1 : b;
            _batches[static_cast<size_t>(lastBatch)].quads.push_back(q);
        }
    }
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (_quadsDirty) rebuildQuads();
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    for (const Batch& batch : _batches) {
        // Never null here: a batch is started only for a tile that passed the texture test in
        // rebuildQuads.
        Texture2D* texture = _tilesets[batch.tileset].texture.get();
        renderer->addQuads(_globalZOrder, texture->getName(), state, _blendFunc, batch.quads.data(),
                           static_cast<int>(batch.quads.size()), transform);
    }
}

}  // namespace engine
