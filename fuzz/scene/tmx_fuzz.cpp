// A TMX map, decoded and walked. Every external tileset it names reads as the input itself,
// so tileset parsing is reached through both paths.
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
    for (const engine::TMXObjectGroup& group : info.objectGroups) {
        for (const engine::TMXObject& object : group.objects) sum += object.points.size();
        group.getObject("a");
    }
    return sum == 0xFFFFFFFFFFFFull ? 1 : 0;
}
