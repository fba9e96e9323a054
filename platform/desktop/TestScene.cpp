/*
 * Builds a small animated scene that shows drawing, touch and key input at work. init() creates
 * the quads and hangs two listeners on the scene; from then on the listeners move the markers and
 * flip _spinning, and update() reads that flag each frame. The quads are held as plain pointers
 * and belong to the scene as its children, so they must stay attached while callbacks can run.
 */
#include "platform/desktop/TestScene.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "platform/desktop/ColorQuad.h"

namespace tamvo::desktop {

using namespace engine;

// The reference from new is either handed to the autorelease pool or, when init() fails, released
// at once.
TestScene* TestScene::create() {
    auto* scene = new TestScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool TestScene::init() {
    if (!Scene::init()) return false;
    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0.12f, 0.16f, 0.22f, 1.0f));
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    Vec2 centre = origin + Vec2(visible.width * 0.5f, visible.height * 0.5f);

    auto* background = ColorQuad::create(visible, Color4B(255, 214, 165, 255), Color4B(140, 200, 235, 255));
    auto* spinner = ColorQuad::create(Size(240, 240), Color4B(250, 110, 120, 255), Color4B(255, 190, 90, 255));
    if (!background || !spinner) return false;
    background->setPosition(centre);
    spinner->setPosition(centre);
    addChild(background, -1);
    addChild(spinner);
    _spinner = spinner;

    // Both markers exist from the start but hidden, so a touch has nothing to create. They lie
    // above the spinner, which lies above the background.
    for (int i = 0; i < 2; ++i) {
        auto* marker = ColorQuad::create(Size(72, 72), i == 0 ? Color4B(60, 90, 200, 220) : Color4B(40, 160, 90, 220));
        if (!marker) return false;
        marker->setVisible(false);
        marker->setRotation(45);
        addChild(marker, 1);
        _markers[i] = marker;
    }

    auto* touches = EventListenerTouchAllAtOnce::create();
    // Touch ids index _markers directly, so the range check must match the array size: ids 0 and 1
    // have a marker, a third finger with id 2 is ignored. A cancelled touch hides its marker just
    // as an ended one does.
    auto place = [this](const std::vector<Touch*>& list, bool visible) {
        for (Touch* touch : list) {
            if (touch->getId() < 0 || touch->getId() > 1) continue;
            _markers[touch->getId()]->setPosition(touch->getLocation());
            _markers[touch->getId()]->setVisible(visible);
        }
    };
    touches->onTouchesBegan = [place](const std::vector<Touch*>& list, Event*) { place(list, true); };
    touches->onTouchesMoved = [place](const std::vector<Touch*>& list, Event*) { place(list, true); };
    touches->onTouchesEnded = [place](const std::vector<Touch*>& list, Event*) { place(list, false); };
    touches->onTouchesCancelled = [place](const std::vector<Touch*>& list, Event*) { place(list, false); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event*) {
        if (code == KeyCode::Back) Director::getInstance()->end();
        if (code == KeyCode::Menu) _spinning = !_spinning;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    scheduleUpdate();
    return true;
}

void TestScene::update(float dt) {
    // 90 degrees per second, whatever the frame rate: a step of 1/60 s turns the square by 1.5
    // degrees. While paused the angle is kept, so turning resumes where it stopped.
    if (_spinning) _spinner->setRotation(_spinner->getRotation() + 90.0f * dt);
}

}  // namespace tamvo::desktop
