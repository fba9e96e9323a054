/*
 * Turns skeleton and atlas files into shared entries by two routes: a direct load on the main
 * thread, or a texture-free parse that waits in a queue until its page pictures are attached. Both
 * end in storeOrDiscard, where the first entry for a key wins. One mutex guards the map and the
 * queue; it is not recursive, so a method holding it must not call another that takes it.
 */
#include "framework/skeleton/HZSkeletonDataCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"
#include "framework/skeleton/HZSlotTextureRegistry.h"

using engine::spine::Atlas;
using engine::spine::SkeletonData;
using engine::spine::SkeletonJson;

namespace {

constexpr const char* kTag = "HZUtils";

// Each format passed in needs exactly two %s, filled with the skeleton file first and the atlas
// file second.
void logFailure(const char* format, const std::string& jsonFile, const std::string& atlasFile) {
    engine::logPrint(engine::LogPriority::Debug, kTag, format, jsonFile.c_str(), atlasFile.c_str());
}

// Reads the skeleton file against `atlas`; nullptr after the matching failure line.
std::unique_ptr<SkeletonData> readSkeleton(const Atlas* atlas, const std::string& jsonFile,
                                           const std::string& atlasFile) {
    std::unique_ptr<SkeletonJson> reader = SkeletonJson::create(atlas);
    if (!reader) {
        logFailure("create spine json failed: %s, %s", jsonFile, atlasFile);
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data = reader->readSkeletonDataFile(jsonFile);
    if (!data) logFailure("create spine data failed: %s, %s", jsonFile, atlasFile);
    return data;
}

}  // namespace

HZSkeletonDataCache* HZSkeletonDataCache::getInstance() {
    // Never destroyed during a run (entries may still be held by nodes at exit).
    static HZSkeletonDataCache* instance = new HZSkeletonDataCache();
    return instance;
}

HZSkeletonDataCache::~HZSkeletonDataCache() {
    removeUnusedSkeletonData();
}

HZSkeletonData* HZSkeletonDataCache::getSkeletonData(const std::string& key) {
    // The lock covers the lookup only. The pointer returned carries no reference, so a caller
    // keeping it beyond a possible removal has to retain it.
    std::lock_guard<std::mutex> lock(_lock);
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : it->second;
}

size_t HZSkeletonDataCache::getSkeletonDataCount() {
    std::lock_guard<std::mutex> lock(_lock);
    return _entries.size();
}

HZSkeletonData* HZSkeletonDataCache::storeOrDiscard(const std::string& key, HZSkeletonData* data) {
    HZSkeletonData* stored = nullptr;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // emplace leaves an existing entry alone, so it->second is either data or the earlier
        // holder, and inserted tells which.
        auto [it, inserted] = _entries.emplace(key, data);
        stored = it->second;
        if (inserted) return stored;
    }
    // Another load of the same key won the race: its entry may already be in use, so it stays
    // and this one goes (replacing it would free or leak an entry handed out).
    data->release();
    return stored;
}

HZSkeletonData* HZSkeletonDataCache::addSkeletonData(const std::string& jsonFile, const std::string& atlasFile) {
    if (HZSkeletonData* existing = getSkeletonData(jsonFile)) return existing;
    // takeQueued has already removed the parse from the queue, so if finish fails, control falls
    // through and both files are read afresh.
    if (std::unique_ptr<HZParsedSkeletonData> queued = takeQueued(jsonFile)) {
        if (HZSkeletonData* finished = finish(std::move(queued))) return finished;
    }
    // Installed before the atlas is created, so that its page pictures can come from the slot
    // texture registry.
    installSlotTextureAtlasPageLoader();
    std::unique_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) {
        logFailure("create spine atlas failed: %s, %s", jsonFile, atlasFile);
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data = readSkeleton(atlas.get(), jsonFile, atlasFile);
    if (!data) return nullptr;
    // Moving the unique_ptr does not move the Atlas itself, so the attachments' pointers into its
    // regions stay valid. The new holder's initial count of 1 becomes the map's reference.
    return storeOrDiscard(jsonFile, new HZSkeletonData(std::move(data), std::move(atlas)));
}

bool HZSkeletonDataCache::addSkeletonData(const std::string& key, std::unique_ptr<SkeletonData>&& skeletonData,
                                          std::unique_ptr<Atlas>&& atlas) {
    std::lock_guard<std::mutex> lock(_lock);
    // Tested before anything is moved: the rvalue reference parameters still leave both objects
    // with the caller when this returns false.
    if (_entries.count(key)) return false;
    _entries.emplace(key, new HZSkeletonData(std::move(skeletonData), std::move(atlas)));
    return true;
}

void HZSkeletonDataCache::removeSkeletonData(const std::string& key) {
    HZSkeletonData* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_lock);
        auto it = _entries.find(key);
        if (it == _entries.end()) return;
        removed = it->second;
        _entries.erase(it);
    }
    // Dropping the last reference destroys the skeleton data and atlas, so it happens after the
    // lock is released.
    removed->release();
}

void HZSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(_lock);
    std::vector<std::string> unused;
    for (auto& [key, data] : _entries) {
        // An entry held by one node has a count of 2 and stays.
        if (data->getReferenceCount() != 1) continue;
        data->release();
        // Keys are collected because erasing inside the range loop would invalidate its iterator.
        // Until the second loop the map may hold pointers to destroyed entries, which the lock
        // keeps out of sight.
        unused.push_back(key);
    }
    for (const std::string& key : unused) _entries.erase(key);
}

void HZSkeletonDataCache::removeAllSkeletonData() {
    std::map<std::string, HZSkeletonData*> all;
    {
        std::lock_guard<std::mutex> lock(_lock);
        all.swap(_entries);
    }
    for (auto& [key, data] : all) data->release();
}

// --- the worker path --------------------------------------------------------------------------------

std::unique_ptr<HZParsedSkeletonData> HZSkeletonDataCache::parseSkeletonData(const std::string& jsonFile,
                                                                             const std::string& atlasFile) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::unique_ptr<Atlas> atlas;
    // A file that does not exist leaves atlas null and ends in the same failure branch as unusable
    // pages.
    if (files->isFileExist(atlasFile))
        atlas = Atlas::createWithoutTextures(files->getStringFromFile(atlasFile, engine::file_limits::kAtlas));
    // Needs at least one page, and a positive width and height on each: pages of 512x512 and 0x0
    // give false.
    bool sized = atlas && !atlas->getPages().empty();
    if (atlas) {
        for (const engine::spine::AtlasPage& page : atlas->getPages())
            sized = sized && page.width > 0 && page.height > 0;
    }
    if (!sized) {
        logFailure("create spine atlas failed: %s, %s", jsonFile, atlasFile);
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data = readSkeleton(atlas.get(), jsonFile, atlasFile);
    if (!data) return nullptr;
    auto parsed = std::make_unique<HZParsedSkeletonData>();
    parsed->jsonFile = jsonFile;
    parsed->atlasFile = atlasFile;
    parsed->atlas = std::move(atlas);
    parsed->skeletonData = std::move(data);
    return parsed;
}

void HZSkeletonDataCache::addParsedSkeletonData(std::unique_ptr<HZParsedSkeletonData> parsed) {
    if (!parsed) return;
    std::lock_guard<std::mutex> lock(_lock);
    _parsed.push_back(std::move(parsed));
}

std::unique_ptr<HZParsedSkeletonData> HZSkeletonDataCache::takeQueued(const std::string& key) {
    std::lock_guard<std::mutex> lock(_lock);
    for (auto it = _parsed.begin(); it != _parsed.end(); ++it) {
        if ((*it)->jsonFile != key) continue;
        std::unique_ptr<HZParsedSkeletonData> found = std::move(*it);
        _parsed.erase(it);
        return found;
    }
    return nullptr;
}

int HZSkeletonDataCache::finishParsedSkeletonData() {
    std::vector<std::unique_ptr<HZParsedSkeletonData>> queued;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // Swapping the queue out frees the lock for finish, which takes it again. Parses queued
        // meanwhile wait for the next call.
        queued.swap(_parsed);
    }
    int stored = 0;
    for (auto& parsed : queued) {
        const std::string key = parsed->jsonFile;
        // Also keeps the count right, since finish returns an existing entry as success: queued
        // keys a, a, b on an empty cache give 2.
        if (getSkeletonData(key)) continue;  // the first load of a key wins
        if (finish(std::move(parsed))) ++stored;
    }
    return stored;
}

HZSkeletonData* HZSkeletonDataCache::finish(std::unique_ptr<HZParsedSkeletonData> parsed) {
    if (HZSkeletonData* existing = getSkeletonData(parsed->jsonFile)) return existing;
    installSlotTextureAtlasPageLoader();
    // The folder of the file as found, never "": page names read from it are data.
    const std::string atlasFull = engine::FileUtils::getInstance()->fullPathForFilename(parsed->atlasFile);
    const std::string dir = engine::FileUtils::getDirectoryPart(atlasFull.empty() ? parsed->atlasFile : atlasFull);
    // Textures are attached before the entry is stored, so no node can get one whose pages lack
    // pictures.
    if (!parsed->atlas->attachPageTextures(dir, engine::spine::getAtlasPageLoader())) {
        logFailure("create spine atlas failed: %s, %s", parsed->jsonFile, parsed->atlasFile);
        return nullptr;
    }
    return storeOrDiscard(parsed->jsonFile,
                          new HZSkeletonData(std::move(parsed->skeletonData), std::move(parsed->atlas)));
}
