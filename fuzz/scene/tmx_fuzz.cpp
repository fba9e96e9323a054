// A TMX map, decoded and walked, in any orientation: every cell is placed and drawn once.
// Every external tileset it names reads as the input itself, so tileset parsing is reached
// through both paths.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/tilemap/TMXMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::TMXMapInfo::FileReader reader = [&text](const std::string&, std::string* out) {
        *out = text;
        return true;
    };
    engine::TMXMapInfo info;
    std::string error;
    if (!engine::TMXMapInfo::parse(text, "maps/", reader, &info, &error)) return 0;

    uint64_t sum = 0;
    for (const engine::TMXLayerInfo& layer : info.layers) {
        if (layer.gids.size() != static_cast<size_t>(layer.width) * layer.height) __builtin_trap();
        for (uint32_t gid : layer.gids) {
            const engine::TMXTilesetInfo* ts = info.tilesetForGid(gid);
            if (ts) sum += ts->columnsFor(ts->imageWidth) + ts->rowsFor(ts->imageHeight);
        }
    }
    // Placing cells: each once in the drawing order, at finite positions inside the map's box
    // (small maps only; the cost grows with the cells, not the risk).
    engine::TMXGeometry geometry = info.geometry;
    for (const engine::TMXLayerInfo& layer : info.layers) {
        if (static_cast<size_t>(layer.width) * layer.height > 4096) continue;
        geometry.width = layer.width;
        geometry.height = layer.height;
        const auto order = geometry.drawOrder();
        if (order.size() != layer.gids.size()) __builtin_trap();
        const engine::Size box = geometry.pixelSize();
        // Float sums of large tile sizes round; allow for it.
        const float slack = 0.5f + 1e-5f * (box.width + box.height);
        for (const auto& [col, row] : order) {
            if (col < 0 || row < 0 || col >= layer.width || row >= layer.height) __builtin_trap();
            const engine::Vec2 p = geometry.cellOrigin(col, row);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
            if (p.x < -slack || p.y < -slack || p.x + geometry.tileWidth > box.width + slack ||
                p.y + geometry.tileHeight > box.height + slack) {
                __builtin_trap();
            }
        }
    }
    for (const engine::TMXObjectGroup& group : info.objectGroups) {
        for (const engine::TMXObject& object : group.objects) sum += object.points.size();
        group.getObject("a");
    }
    return sum == 0xFFFFFFFFFFFFull ? 1 : 0;
}
