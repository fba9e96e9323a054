#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// How the renderer finds and reads picture files. The renderer sits below the platform
// layer, so the platform's file utilities plug themselves in here (search paths, packaged
// assets); until they do, names are used as plain file-system paths.
//
// The reader is called from the texture cache's loader threads too, several at once (always
// with a full path from the resolver), so it must be safe to call from any thread for full
// paths. It refuses files over kPictureFileMaxBytes before reading them, and on failure says
// why in *why (a sentence that names the file, e.g. "a.png is a folder, not a file").
using ResourcePathResolver = std::function<std::string(const std::string& name)>;
using ResourceFileReader =
    std::function<bool(const std::string& fullPath, std::vector<uint8_t>* outData, std::string* why)>;

// The largest picture file read at all.
inline constexpr int64_t kPictureFileMaxBytes = 64LL * 1024 * 1024;

// Empty functions restore the plain file-system behaviour.
void setResourceReader(ResourcePathResolver resolver, ResourceFileReader reader);
bool hasCustomResourceReader();

// The full path for `name` ("" when it cannot be found).
std::string resolveResourcePath(const std::string& name);
// Reads a whole file by full path (or a name the resolver could not find, to learn why); false
// (no log) when it cannot be read, with the reason in *why when given.
bool readResourceFile(const std::string& fullPath, std::vector<uint8_t>* outData, std::string* why = nullptr);

}  // namespace engine
