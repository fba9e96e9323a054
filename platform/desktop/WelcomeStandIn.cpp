/*
 * Provides a scene for number 1 and registers its factory while the program's static objects are
 * constructed. The registered createSceneNode() leads through create() to init(), which lays out
 * the nodes. The play button asks the loading code for scene 1 again, so pressing it repeats that
 * path.
 */
#include "platform/desktop/WelcomeStandIn.h"

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"

namespace tamvo::desktop {

namespace {

const PLoader kWelcomeStandIn(1, &WelcomeStandIn::createSceneNode);

}  // namespace

// Also tells whether the registration took effect: some loader must be found under 1 and the one
// here must carry that number.
bool welcomeStandInRegistered() {
    return PLoader::getLoader(1) != nullptr && kWelcomeStandIn.getGameNumber() == 1;
}

WelcomeStandIn* WelcomeStandIn::create() {
    auto* scene = new WelcomeStandIn();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

engine::Node* WelcomeStandIn::createSceneNode(void* data) {
    // The factory takes ownership of the data, which must be an int from new or null; deleting
    // null does nothing.
    delete static_cast<int*>(data);  // the welcome scene takes no data
    return create();
}

bool WelcomeStandIn::init() {
    if (!PBase::init()) return false;
    addChild(engine::LayerGradient::create(engine::Color4B(255, 214, 226, 255), engine::Color4B(176, 222, 255, 255)),
             -1);
    if (HZSprite* title = HZSprite::create("game/p001_welcome/title.png", true)) {
        title->setPosition(engine::Vec2(_winSize.width / 2, _winSize.height * 0.68f));
        addChild(title);
    }
    // When the picture does not load, _play stays null and the scene comes up without a button, so
    // getPlayButton() can return null.
    _play = HZButton::create("game/p001_welcome/play.png");
    if (_play) {
        _play->setPosition(engine::Vec2(_winSize.width / 2, _winSize.height * 0.3f));
        _play->setClickAniType(ClickAniType::Pulse);
        _play->setOnClick([](engine::Node*, HZTouchEvent*) {
            Common::sound.play("P001:button");
            Loading::gotoScene(1);
        });
        addChild(_play);
    }
    if (engine::Label* note = engine::Label::createWithTTF("stand-in welcome", "fonts/DroidSansFallback.ttf", 28)) {
        note->setPosition(engine::Vec2(_winSize.width / 2, _visibleOrigin.y + 60));
        note->setColor(engine::Color3B(90, 90, 120));
        addChild(note);
    }
    return true;
}

}  // namespace tamvo::desktop
