/*
 * Keeps a process-wide map from scene number to registration, filled by constructing a PLoader and
 * read by getLoader().
 */
#include "app/loading/PLoader.h"

std::map<int, PLoader>& PLoader::s_loaderMap() {
    static std::map<int, PLoader> loaders;
    return loaders;
}

PLoader::PLoader(const Record& record)
    : _number(record.number), _creator(record.creator), _backgroundLoader(record.backgroundLoader) {}

PLoader::PLoader(int number, CreateSceneSelector creator, AsyncLoadSceneSelector backgroundLoader)
    : _number(number), _creator(creator), _backgroundLoader(backgroundLoader) {
    // The copy goes through the Record constructor, which does not register; using the public one
    // here would recurse endlessly.
    s_loaderMap().emplace(number, PLoader(Record{number, creator, backgroundLoader}));
}

const PLoader* PLoader::getLoader(int number) {
    auto found = s_loaderMap().find(number);
    return found == s_loaderMap().end() ? nullptr : &found->second;
}
