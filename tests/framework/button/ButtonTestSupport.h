#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "framework/node/HZButton.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

namespace buttontest {

// A scene with the sprite fixtures, a registered click sound "button-test:click" and a way to
// count the sounds started since a mark: audio ids increase by one per play and are never
// reused, so a probe play after the action tells how many plays came in between.
class ButtonTest : public spritetest::SceneTest {
protected:
    void SetUp() override {
        spritetest::SceneTest::SetUp();
        _soundFile = pictures.path() + "click.wav";
        ASSERT_TRUE(spritetest::writeWav(_soundFile, 2.0));
        HZUtils::addEffect(kClickSound, _soundFile);
        ASSERT_GE(HZUtils::getEffectIndexByKey(kClickSound), 0);
        HZButton::setDefaultClickAniType(ClickAniType::None);
        HZButton::setDefaultNormalAniType(NormalAniType::None);
        HZButton::setDefaultClickSoundName("");
    }
    void TearDown() override {
        engine::AudioEngine::stopAll();
        HZUtils::clearEffect();
        spritetest::SceneTest::TearDown();
    }

    // A mark for soundsSince().
    int soundMark() { return probe(); }
    // The sounds started after `mark` was taken (the probes themselves not counted).
    int soundsSince(int mark) { return probe() - mark - 1; }

    // A button on pic.png (40 × 30) centred at (200, 200), in the scene, with click and
    // touch-ended callbacks appending to `events`.
    HZButton* addButton(ClickAniType clickType, NormalAniType normalType = NormalAniType::None) {
        HZButton* button = HZButton::create("pic.png");
        if (!button) return nullptr;
        button->setPosition(engine::Vec2(200, 200));
        button->setClickAniType(clickType);
        button->setNormalAniType(normalType);
        button->setClickSoundName(kClickSound);
        button->setOnClick([this](engine::Node*, HZTouchEvent*) { events.push_back("click"); });
        button->setOnTouchEnded([this](engine::Node*, HZTouchEvent*) { events.push_back("ended"); });
        scene->addChild(button);
        return button;
    }

    static constexpr const char* kClickSound = "button-test:click";
    std::vector<std::string> events;

private:
    int probe() {
        const int id = engine::AudioEngine::play(_soundFile);
        engine::AudioEngine::stop(id);
        return id;
    }
    std::string _soundFile;
};

}  // namespace buttontest
