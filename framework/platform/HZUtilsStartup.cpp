/*
 * Tracks the first run after installation with two stored flags and hands scene changes to the
 * Director. Call start() once per process, before isFirstRunAfterInstall() is asked.
 */
#include "framework/platform/HZUtilsStartup.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scene/nodes/TransitionFade.h"

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kFirstRunKey = "isFirstRunAfterInstall";
constexpr const char* kFirstRunKey2 = "isFirstRunAfterInstall2";

// Main-loop state: set by start().
bool g_started = false;

}  // namespace

void HZUtilsStartup::start() {
    g_started = true;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // The second flag delays the first by one run. Run 1 finds kFirstRunKey2 unset and clears only
    // that, so kFirstRunKey still reads true; run 2 finds it false and clears kFirstRunKey for
    // good. A second call within run 1 would take the else branch and end the first run early.
    if (settings->getBoolForKey(kFirstRunKey2, true)) {
        settings->setBoolForKey(kFirstRunKey2, false);
    } else {
        settings->setBoolForKey(kFirstRunKey, false);
    }
    settings->flush();
}

bool HZUtilsStartup::isStarted() {
    return g_started;
}

bool HZUtilsStartup::isFirstRunAfterInstall() {
    return engine::UserDefault::getInstance()->getBoolForKey(kFirstRunKey, true);
}

void HZUtilsStartup::onAppResume(bool /*longAbsence*/) {
    // Nothing to refresh on this platform; the session chores live in the app shell.
}

void HZUtilsStartup::showScene(engine::Scene* scene, float duration) {
    if (!scene) {
        ENGINE_LOGD(kTag, "%s: %s", "showScene", "no scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (duration != 0.0f) {
        // If no fade can be created, control falls through to the plain replacement, so the scene
        // is still shown.
        if (engine::TransitionFade* fade = engine::TransitionFade::create(duration, scene)) {
            director->replaceScene(fade);
            return;
        }
    }
    director->replaceScene(scene);
}

void HZUtilsStartup::showScene(engine::TransitionScene* transition) {
    if (!transition) {
        ENGINE_LOGD(kTag, "%s: %s", "showScene", "no transition");
        return;
    }
    engine::Director::getInstance()->replaceScene(transition);
}
