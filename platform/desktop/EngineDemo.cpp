/*
 * Builds the demo scene by handing createEngineDemoScene() a function that fills the free regions.
 * That function creates the text, particle and map nodes under one parent and moves the named
 * children into place.
 */
#include "platform/desktop/EngineDemo.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DemoNodes.h"
#include "platform/desktop/DemoScene.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// A child that is not there is skipped, so the others are still placed.
void place(Node* parent, const std::string& name, const Vec2& position, float scale = 1.0f) {
    if (Node* child = parent->getChildByName(name)) {
        child->setPosition(position);
        child->setScale(scale);
    }
}

void addTextEffectsAndMap(Scene* scene, const DemoRegions& regions) {
    Node* extras = createLabelsParticlesMap(regions.visible.size);
    if (!extras) return;
    const Vec2 origin = regions.visible.origin;
    // The parent sits at the visible origin, so each position below has that origin taken off.
    // With origin (0, 50), a point at (300, 400) becomes (300, 350).
    extras->setPosition(origin);
    const Rect& panel = regions.panel;
    place(extras, "title", Vec2(panel.getMidX(), panel.getMinY() + panel.size.height * 0.75f) - origin);
    place(extras, "paragraph", Vec2(panel.getMidX(), panel.getMinY() + panel.size.height * 0.32f) - origin, 0.8f);
    // The paragraph is written in white for dark backgrounds; the panel is light.
    if (Node* paragraph = extras->getChildByName("paragraph")) paragraph->setColor(Color3B(70, 60, 90));
    place(extras, "swirl", regions.effects.getCenter() - origin);
    place(extras, "fountain", Vec2(regions.effects.getMidX(), regions.effects.getMinY()) - origin);
    scene->addChild(extras, 10);
}

}  // namespace

Scene* createEngineDemo() {
    return createEngineDemoScene({addTextEffectsAndMap});
}

}  // namespace tamvo::desktop
