/*
 * Forwards an asynchronous skeleton load to the layer preloader, wrapping the caller's callback so
 * that it also receives atlasFile; an empty callback stays empty instead of being called on
 * completion.
 */
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/skeleton/HZSkeletonDataCache.h"

void HZSkeletonDataCache::addSkeletonDataAsync(const std::string& jsonFile, const std::string& atlasFile,
                                               void* userData, AsyncCallback callback) {
    PreloadInfo::Callback done;
    if (callback) {
        done = [callback = std::move(callback), atlasFile](const std::string& file, void* data) {
            callback(file, atlasFile, data);
        };
    }
    HZLayerJsonPreload::getInstance()->asyncPreloadSpine(jsonFile, atlasFile, userData, std::move(done));
}
