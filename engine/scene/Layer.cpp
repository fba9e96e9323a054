/*
 * Creates layers in two steps: construction, then init(), which makes them full-screen.
 */
#include "engine/scene/Layer.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        // Not autoreleased yet, so nothing else would free it.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    initFullScreen();
    return true;
}

}  // namespace engine
