// --pet N: pet N on the bath backdrop, dressed with one item of each kind (clothes, shoes,
// hair, a hat, an ornament and a tattoo), with its life chain running. With --autoplay a
// scripted finger first shaves a stripe of the long coat off with the scissors.
#include <cstdio>

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "pet/Pet.h"
#include "platform/desktop/Viewers.h"

using namespace engine;

namespace tamvo::desktop {

namespace {

// A self-contained scene that keeps the pet, the layer it stands on and, with autoplay, the
// scissors alive through RefPtr members. setUp() does the building once, and update() runs just
// for the scripted stroke, which it ends by unscheduling itself. Update dereferences _pet and
// _tool without checks, so it must not be scheduled before both exist.
class PetViewerScene : public Scene {
public:
    // On failure the release() drops the reference from new, which destroys the half-built scene
    // together with whatever its RefPtr members hold. outError is filled by setUp(); a failing
    // init() leaves it as it was.
    static PetViewerScene* create(int petIndex, bool autoplay, std::string* outError) {
        auto* scene = new PetViewerScene();
        if (!scene->init() || !scene->setUp(petIndex, autoplay, outError)) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    // The mesh texture is given up when the scene leaves the stage, not when the pet is destroyed,
    // since the scene's own references can outlive the exit.
    void onExit() override {
        if (_pet) _pet->removeMeshTexture();
        Scene::onExit();
    }

private:
    // The order matters: the skeleton must be in the layer and posed before dress() reads bone and
    // layer positions from it.
    bool setUp(int petIndex, bool autoplay, std::string* outError) {
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        const Size visible = Director::getInstance()->getVisibleSize();
        if (Sprite* backdrop = Sprite::create("game/p003_game/bg_bath.png")) {
            backdrop->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
            const Size size = backdrop->getContentSize();
            if (size.width > 0 && size.height > 0) {
                // Taking the larger ratio covers the view and lets the rest stick out. A 480x480
                // picture in a 960x640 view gets max(2, 1.33) = 2, so it is 960 high and 320 of
                // that lies outside.
                backdrop->setScale(std::max(visible.width / size.width, visible.height / size.height));
            }
            addChild(backdrop, -1);
        }
        _layout = HZLayer::create();
        addChild(_layout.get(), 10);
        const Vec2 at = origin + Vec2(visible.width / 2, visible.height * 0.22f);
        _pet = RefPtr<Pet>::adopt(new Pet(this, Pet::kSkeletonJson, Pet::kSkeletonAtlas, petIndex, at));
        HZSkeletonAnimation* skeleton = _pet->getSprite();
        if (!skeleton) {
            *outError = "pet " + std::to_string(petIndex) + ": the dog skeleton did not load";
            return false;
        }
        _layout->addChild(skeleton, 5);
        _pet->bindAndInitLayer(_layout.get(), 6);
        // A zero step advances no animation time; it brings the skeleton up to date in its new
        // place before dress() asks for the position of a bone.
        skeleton->update(0.0f);
        _pet->clearWaterSlot();
        if (autoplay) {
            _pet->initClearTool(kToolScissorsAll);
            // If the picture does not load, scheduleUpdate() is not reached and the pet is shown
            // without the stroke.
            _tool = HZSprite::create("game/p003_game/tool/scissors_all.png", true);
            if (_tool) {
                addChild(_tool.get(), 200);
                _tool->setVisible(false);
                _frame = 0;
                scheduleUpdate();
            }
        }
        dress();
        return true;
    }

    // The world position is set as a local one, which works because the item is a direct child of
    // the scene and the scene itself is not moved.
    HZSprite* itemAt(const std::string& picture, const Vec2& world, float tag) {
        HZSprite* item = HZSprite::create(picture, true);
        if (!item) return nullptr;
        addChild(item);
        item->setPosition(world);
        item->setUserTag(tag);
        return item;
    }

    void dress() {
        HZSkeletonAnimation* skeleton = _pet->getSprite();
        _pet->changeCloth(3);
        _pet->changeShoes(1);
        _pet->changeHair(2);
        const Vec2 head = skeleton->getBoneWorldPosition("face02");
        // The item is still in the scene while the pet takes it, so its position there can be
        // read; afterwards the loose item is removed. A picture that did not load is skipped and
        // the other items still go on.
        auto wear = [this](HZSprite* item, auto put) {
            if (!item) return;
            put(item);
            item->removeFromParent();
        };
        wear(itemAt("game/p003_game/hat/01.png", head + Vec2(0, 170), 1),
             [this](HZSprite* item) { _pet->addHat(item, nullptr); });
        wear(itemAt("game/p003_game/ornament/03.png", head + Vec2(0, 32), 3),
             [this](HZSprite* item) { _pet->addOrnament(item, nullptr); });
        HZLayer* face = _pet->getTattooLayer();
        const Vec2 cheek =
            face->convertToWorldSpace(Vec2(face->getContentSize().width * 0.3f, face->getContentSize().height * 0.4f));
        wear(itemAt("game/p003_game/tattoo/01.png", cheek, 1), [this](HZSprite* item) { _pet->addTattoo(item); });
    }

    // The scripted finger: the scissors' tip goes back and forth across the body, one touch.
    void update(float dt) override {
        // Counts frames, not seconds: frame 10 puts the finger down, frames 11 to 129 move it and
        // frame 130 lifts it.
        Scene::update(dt);
        ++_frame;
        const Vec2 body = _pet->getSprite()->getPosition() + Vec2(0, 330);
        // The tip moves 8 units to the right per frame, jumps back after 40 frames and then runs 8
        // units higher. At frame 55 the phase is 45: 360 wraps to 40, so x is -120, and one full
        // row puts y at -32.
        const float phase = static_cast<float>(_frame - 10);
        const Vec2 tip =
            body + Vec2(-160.0f + std::fmod(phase * 8.0f, 320.0f), -40.0f + 8.0f * std::floor(phase / 40.0f));
        const Size size = _tool->getContentSize();
        // Subtracting the negative x moves the tool right and down from the tip: with a 90x60
        // picture it sits at tip + (30, -20), so that its upper left part does the cutting.
        const Vec2 toolAt = tip - Vec2(-size.width / 3, size.height / 3);
        _touch->setTouchInfo(0, toolAt, toolAt);
        HZTouchEvent event;
        event.touch = _touch.get();
        _tool->setPosition(toolAt);
        if (_frame == 10) {
            _tool->setVisible(true);
            _pet->onCanvasTouchAble(kToolScissorsAll, _tool.get(), &event);
        } else if (_frame > 10 && _frame < 130) {
            _pet->onCanvasTouchMove(kToolScissorsAll, _tool.get(), &event);
        } else if (_frame == 130) {
            _pet->onCanvasTouchEnd(kToolScissorsAll, _tool.get(), &event);
            // A negative measurement is printed as 0 %.
            std::printf("pet %d: long coat cut %.0f %%\n", _pet->getPetIndex(),
                        100.0f * std::max(0.0f, _pet->measureProgress(LayerList::AllHair, false)));
            _tool->setVisible(false);
            unscheduleUpdate();
        }
    }

    RefPtr<HZLayer> _layout;
    RefPtr<Pet> _pet;
    RefPtr<HZSprite> _tool;
    // One touch object serves the whole stroke, so the pet sees the same finger from start to end.
    RefPtr<Touch> _touch = RefPtr<Touch>::adopt(new Touch());
    int _frame = 0;
};

}  // namespace

Scene* createPetViewer(int petIndex, bool autoplay, std::string* outError) {
    // Checked before anything is built, so a wrong number costs no loading.
    if (petIndex < 1 || petIndex > 6) {
        *outError = "--pet needs a pet from 1 to 6";
        return nullptr;
    }
    return PetViewerScene::create(petIndex, autoplay, outError);
}

}  // namespace tamvo::desktop
