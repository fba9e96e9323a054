#pragma once

#include <map>

namespace engine {
class Node;
}

// One scene's registration: its number, the function that creates its root node (taking the
// untyped data of the switch over) and, optionally, the function that starts loading its
// resources in the background. Each scene's source unit holds one as a process-wide static
// object, so every registration exists before the launch handler runs. A second registration
// of a number is ignored; the registry is never emptied.
class PLoader {
public:
    // A new, unretained scene root, or nullptr.
    using CreateSceneSelector = engine::Node* (*)(void* data);
    using AsyncLoadSceneSelector = void (*)();

    PLoader(int number, CreateSceneSelector creator, AsyncLoadSceneSelector backgroundLoader = nullptr);

    // The registration of `number`, or nullptr.
    static const PLoader* getLoader(int number);

    int getGameNumber() const { return _number; }
    CreateSceneSelector getCreateSceneSelector() const { return _creator; }
    AsyncLoadSceneSelector getAsyncLoadSceneSelector() const { return _backgroundLoader; }

private:
    struct Record {
        int number;
        CreateSceneSelector creator;
        AsyncLoadSceneSelector backgroundLoader;
    };
    // Made by the first registration (whatever the order of static initialisation); holds
    // copies, so the registry does not depend on the records' own lifetime.
    static std::map<int, PLoader>& s_loaderMap();
    explicit PLoader(const Record& record);

    int _number;
    CreateSceneSelector _creator;
    AsyncLoadSceneSelector _backgroundLoader;
};
