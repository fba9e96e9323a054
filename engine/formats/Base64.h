#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /"), padded with "=".
std::string base64Encode(const void* data, size_t size);

// Decodes `text` into `*out`. Whitespace (space, tab, CR, LF) is skipped anywhere, as in the
// wrapped lines of property lists; the final "=" padding may be present or left out. Returns
// false, with `*out` cleared and one log line, on any other character, on padding that is not
// at the end, or on a length that no encoding produces.
bool base64Decode(std::string_view text, std::vector<uint8_t>* out);

// The same without the log line, for readers that report the failure themselves together
// with the name of the file it came from.
bool base64DecodeQuiet(std::string_view text, std::vector<uint8_t>* out);

}  // namespace engine
