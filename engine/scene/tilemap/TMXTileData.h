#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tmx {

// Decodes the text of a layer's <data> element into exactly `count` global tile ids (flags
// kept). `encoding` is "csv" or "base64"; with base64, `compression` is "", "zlib" or "gzip".
// Returns false with a one-line reason in `outError` when the payload does not decode or holds
// a different number of tiles. Inflated output is never allowed to grow past what `count`
// tiles need, so a hostile stream cannot make it allocate more.
bool decodeTileData(std::string_view payload, std::string_view encoding, std::string_view compression, size_t count,
                    std::vector<uint32_t>* out, std::string* outError);

}  // namespace engine::tmx
