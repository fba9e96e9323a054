#pragma once

// A grooming stage for the pet: the real engine on the virtual clock, the generated asset pack
// as the resource root, a scene standing in for the grooming scene, and a finger that holds a
// tool sprite and strokes with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "framework/skeleton/HZSlotTextureRegistry.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Skin.h"
#include "engine/spine/Slot.h"
#include "pet/Pet.h"
#include "tests/support/Harness.h"

namespace pettest {

inline std::string packRoot() {
    const char* dir = std::getenv("TAMVO_BINARY_DIR");
    std::filesystem::path base = (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::current_path();
    return std::filesystem::absolute(base / "assets").string() + "/";
}

inline const engine::Vec2 kPetPosition(384.0f, 300.0f);

// The alpha of a layer target at a picture point (x from the left, y from the top of the layer
// picture): the targets hold their picture upside down, so GL's bottom-up rows are picture rows.
inline int targetAlpha(engine::RenderTexture* target, int x, int y) {
    engine::RefPtr<engine::Image> image =
        engine::RefPtr<engine::Image>::adopt(target ? target->newImage(false) : nullptr);
    if (!image || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return -1;
    return image->getPixel(x, y).a;
}

// The picture point of a layer target under a world point.
inline engine::Vec2 targetPoint(engine::RenderTexture* target, const engine::Vec2& world) {
    const engine::Vec2 p = target->getPosition();
    const engine::Size s = target->getContentSize();
    return engine::Vec2(world.x - (p.x - s.width / 2.0f), (p.y + s.height / 2.0f) - world.y);
}

class PetStage : public engine::test::HarnessTest {
protected:
    // The design of the game on a half-size frame: the layer targets keep their pixel sizes, the
    // screen costs a quarter.
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 384;
        o.frameHeight = 682;
        return o;
    }
    void SetUp() override {
        engine::test::HarnessTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(packRoot());
        files->setSearchPaths({packRoot()});
        ASSERT_TRUE(files->isFileExist(Pet::kSkeletonJson)) << "no asset pack under " << packRoot();
        _scene = engine::Scene::create();
        harness().runScene(_scene.get());
        _layout = HZLayer::create();
        _scene->addChild(_layout.get(), 10);
    }

    void TearDown() override {
        if (_pet) _pet->removeMeshTexture();
        _pet = nullptr;
        _tool = nullptr;
        _layout = nullptr;
        _scene = nullptr;
        HZSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::test::HarnessTest::TearDown();
    }

    // The grooming scene's set-up of the pet: skeleton in the layout layer, bound layers above.
    Pet* makePet(int petIndex) {
        if (_pet) _pet->removeMeshTexture();
        _pet = engine::RefPtr<Pet>::adopt(
            new Pet(_scene.get(), Pet::kSkeletonJson, Pet::kSkeletonAtlas, petIndex, kPetPosition));
        Pet::Hooks hooks;
        hooks.playSound = [this](const std::string& name) { sounds.push_back(name); };
        hooks.schedulePipeArrow = [this] { ++pipeArrowRequests; };
        _pet->setHooks(hooks);
        if (_pet->getSprite()) {
            _layout->addChild(_pet->getSprite(), 5);
            _pet->bindAndInitLayer(_layout.get(), 6);
            _pet->getSprite()->update(0.0f);
            _pet->clearWaterSlot();
        }
        return _pet.get();
    }

    // A tool sprite in the scene (the tool pictures of the pack, or a small stand-in).
    HZSprite* makeTool(const std::string& picture = "game/p003_game/tool/clipper.png") {
        if (_tool) _tool->removeFromParent();
        HZSprite* tool = HZSprite::create(picture, true);
        if (!tool) tool = HZSprite::create();
        _tool = tool;
        _scene->addChild(tool, 200);
        return tool;
    }

    // Where the tool must be for its tip (T + d) to be at `tip`; the finger holds the tool at its
    // position, so the stroke is drawn at the tip.
    engine::Vec2 toolFor(int toolId, const engine::Vec2& tip) const {
        const engine::Size s = _tool->getContentSize();
        engine::Vec2 d;
        switch (toolId) {
            case kToolBottle:
                d = engine::Vec2(-s.width / 2 - 50, s.height / 2);
                break;
            case kToolClipper:
            case kToolClipperFace:
                d = engine::Vec2(-s.width / 2 + 20, s.height / 2 - 20);
                break;
            case kToolPencil:
                d = engine::Vec2(0, s.height / 2 - 10);
                break;
            case kToolRazor:
                d = engine::Vec2(20, 70);
                break;
            case kToolScissorsAll:
            case kToolScissorsBody:
            case kToolScissorsEar:
                d = engine::Vec2(-s.width / 3, s.height / 3);
                break;
            case kToolVailNose:
            case kToolVailAll:
            case kToolVailBeardBubble: {
                // The pen is size 4 during the stroke.
                const int p = _pet->getCanvas()->getPen()->getPenTextureSize();
                const HZPen* pen = _pet->getCanvas()->getPen();
                const int p4 = static_cast<int>(p / pen->getPenSize() * 4.0f);
                d = engine::Vec2(0, s.height / 2 - static_cast<float>(p4 / 2));
                break;
            }
            default:
                break;
        }
        return tip - d;
    }

    HZTouchEvent eventAt(const engine::Vec2& location) {
        _touch->setTouchInfo(0, location, location);
        HZTouchEvent event;
        event.touch = _touch.get();
        return event;
    }

    // One touch of a painting tool whose tip follows `tips`, one frame per point.
    void stroke(int toolId, const std::vector<engine::Vec2>& tips) {
        ASSERT_FALSE(tips.empty());
        ASSERT_TRUE(_tool);
        engine::Vec2 at = toolFor(toolId, tips.front());
        _tool->setPosition(at);
        HZTouchEvent begin = eventAt(at);
        _pet->onCanvasTouchAble(toolId, _tool.get(), &begin);
        for (size_t i = 1; i < tips.size(); ++i) {
            at = toolFor(toolId, tips[i]);
            _tool->setPosition(at);
            HZTouchEvent move = eventAt(at);
            _pet->onCanvasTouchMove(toolId, _tool.get(), &move);
            harness().step();
        }
        HZTouchEvent end = eventAt(at);
        _pet->onCanvasTouchEnd(toolId, _tool.get(), &end);
    }

    // Rows `spacing` apart across a world rectangle as one zigzag path: the pen draws the line
    // between consecutive points, so each row needs only its two ends.
    static std::vector<engine::Vec2> sweep(const engine::Rect& area, float spacing) {
        std::vector<engine::Vec2> points;
        bool right = true;
        for (float y = area.getMinY(); y <= area.getMaxY() + spacing / 2; y += spacing) {
            points.emplace_back(right ? area.getMinX() : area.getMaxX(), y);
            points.emplace_back(right ? area.getMaxX() : area.getMinX(), y);
            right = !right;
        }
        return points;
    }

    // The world rectangle a slot's layer target covers.
    static engine::Rect targetRect(engine::RenderTexture* target) {
        const engine::Vec2 p = target->getPosition();
        const engine::Size s = target->getContentSize();
        return engine::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
    }

    engine::RenderTexture* target(const std::string& slot) const { return _pet->getSlotRenderTexture(slot); }
    engine::Scene* scene() const { return _scene.get(); }
    Pet* pet() const { return _pet.get(); }
    HZSprite* tool() const { return _tool.get(); }

    std::vector<std::string> sounds;
    int pipeArrowRequests = 0;

private:
    std::vector<std::string> _savedPaths;
    engine::RefPtr<engine::Scene> _scene;
    engine::RefPtr<HZLayer> _layout;
    engine::RefPtr<Pet> _pet;
    engine::RefPtr<HZSprite> _tool;
    engine::RefPtr<engine::Touch> _touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
};

}  // namespace pettest
