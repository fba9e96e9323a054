/*
 * Builds a scene in two phases, handing it to autorelease only after init succeeds.
 */
#include "engine/scene/Scene.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        // Not autoreleased yet, so nothing else would free it.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    initFullScreen();
    return true;
}

}  // namespace engine
