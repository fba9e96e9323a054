#pragma once

namespace engine {
class Scene;
class TransitionScene;
}  // namespace engine

// Start-up bookkeeping and scene changes of the toolbox (reached as HZUtils::name), on the
// main loop.
class HZUtilsStartup {
public:
    // Marks the framework started and keeps the first-run bookkeeping in the stored settings,
    // so that isFirstRunAfterInstall() holds for the whole first run after installation and
    // for no later run.
    static void start();
    static bool isStarted();
    static bool isFirstRunAfterInstall();
    static void onAppResume(bool longAbsence);
    // Replaces the running scene, through a fade of `duration` seconds when it is not 0.
    static void showScene(engine::Scene* scene, float duration);
    static void showScene(engine::TransitionScene* transition);
};
