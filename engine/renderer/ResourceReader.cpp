/*
 * Resolves names to paths and reads whole files through two replaceable callbacks, using stat and
 * stdio for whichever one is not set. Both callbacks are shared state behind one mutex. A call
 * copies its callback under the lock and runs the copy after unlocking, so a slow read does not
 * hold up other threads.
 */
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

bool readPlainFile(const std::string& path, std::vector<uint8_t>* out, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return refuse(path + " not found");
    if (S_ISDIR(info.st_mode)) return refuse(path + " is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return refuse(path + " is not a regular file");
    if (info.st_size > kPictureFileMaxBytes) return refuse(path + " is over the limit for picture files");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refuse("cannot open " + path);
    out->clear();
    uint8_t chunk[1 << 16];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
        // The file may have grown since stat, so the limit is checked again after each chunk.
        ok = static_cast<int64_t>(out->size()) <= kPictureFileMaxBytes;
    }
    // fread returns 0 at the end of the file and on an error alike; ferror separates them, so an
    // empty file succeeds with no bytes.
    ok = ok && !std::ferror(file);
    std::fclose(file);
    if (!ok) out->clear();
    return ok || refuse("cannot read " + path);
}

}  // namespace

// Does not wait for running calls: one that has already copied the old callback still finishes
// with it.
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
        // Calling the copy without the lock lets a resolver use these functions itself without
        // deadlocking on g_mutex.
        resolver = g_resolver;
    }
    if (resolver) return resolver(name);
    return isRegularFile(name) ? name : std::string();
}

bool readResourceFile(const std::string& fullPath, std::vector<uint8_t>* outData, std::string* why) {
    if (!outData || fullPath.empty()) {
        if (why) *why = "no file name given";
        return false;
    }
    ResourceFileReader reader;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        reader = g_reader;
    }
    if (reader) return reader(fullPath, outData, why);
    return readPlainFile(fullPath, outData, why);
}

}  // namespace engine
