// --particle FILE.plist: the effect emitting in the middle of the view, started again whenever
// it has run its course, so that an authored burst keeps showing.

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

Scene* createParticleViewer(const std::string& file, std::string* outError) {
    if (findViewerFile("particle file", file, outError).empty()) return nullptr;
    ParticleSystem* system = ParticleSystem::create(file);
    if (!system) {
        *outError = cannotShowViewerFile("particle file", file);
        return nullptr;
    }
    Scene* scene = createViewerBackdrop();
    if (!scene) return nullptr;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    system->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    scene->addChild(system);
    system->schedule(
        [system](float) {
            if (!system->isActive() && system->getParticleCount() == 0) system->resetSystem();
        },
        "viewer-restart");
    return scene;
}

}  // namespace tamvo::desktop
