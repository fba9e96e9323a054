#include "engine/renderer/ResourceReader.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace engine {

namespace {

std::mutex g_mutex;
ResourcePathResolver g_resolver;
ResourceFileReader g_reader;

bool isRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readPlainFile(const std::string& path, std::vector<uint8_t>* out) {
    if (!isRegularFile(path)) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    out->clear();
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) out->insert(out->end(), chunk, chunk + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

void setResourceReader(ResourcePathResolver resolver, ResourceFileReader reader) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_resolver = std::move(resolver);
    g_reader = std::move(reader);
}

bool hasCustomResourceReader() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<bool>(g_resolver) || static_cast<bool>(g_reader);
}

std::string resolveResourcePath(const std::string& name) {
    if (name.empty()) return std::string();
    ResourcePathResolver resolver;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        resolver = g_resolver;
    }
    if (resolver) return resolver(name);
    return isRegularFile(name) ? name : std::string();
}

bool readResourceFile(const std::string& fullPath, std::vector<uint8_t>* outData) {
    if (!outData || fullPath.empty()) return false;
    ResourceFileReader reader;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        reader = g_reader;
    }
    if (reader) return reader(fullPath, outData);
    return readPlainFile(fullPath, outData);
}

}  // namespace engine
