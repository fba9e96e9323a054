#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The engine's language numbers; stored settings keep these values, so never renumber.
enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
    Norwegian = 13,
    Polish = 14,
    Turkish = 15,
    Ukrainian = 16,
    Romanian = 17,
    Bulgarian = 18,
};

// How Application::run drives the frames.
struct RunOptions {
    // Stop after this many frames; 0 runs until the window closes or quit() is called.
    int64_t maxFrames = 0;
    // Headless runs do not wait for the frame interval: each frame advances the virtual clock
    // by one interval instead, so a run is deterministic and as fast as the machine allows.
    bool virtualTime = false;
};

// The one application object. The game derives from it; constructing the subclass makes it
// the instance returned by getInstance() (and destroying it clears that).
//
// Lifecycle: run() calls initGLContextAttrs(), then applicationDidFinishLaunching() (which
// creates the view if there is none and starts the first scene), then runs one frame of the
// engine context's frame loop (the director) per animation interval until the window closes.
// The view reports focus loss and minimising as applicationDidEnterBackground() and the return
// as applicationWillEnterForeground(), each once per transition.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called before the view is created; the default keeps the engine's surface attributes
    // (RGBA 8888, depth 24, stencil 8).
    virtual void initGLContextAttrs() {}
    // Returns false to abort the start-up (run() then returns 1).
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Launches and loops; returns the process exit status.
    int run(const RunOptions& options = RunOptions());
    // Ends run() after the current frame.
    void quit() { _quitRequested = true; }

    // Platform side of the lifecycle: calls the handlers once per transition, ignoring repeats
    // (focus loss followed by minimising is one trip to the background).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

    // Seconds between frames: the engine clock's interval, shared with the director.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const;

    // The device language, from the locale environment (LC_ALL, LC_MESSAGES, then LANG).
    LanguageType getCurrentLanguage() const;
    // The two-letter ISO 639-1 code of the device language ("zh", "en" …); "en" when unknown.
    std::string getCurrentLanguageCode() const;

private:
    bool _quitRequested = false;
    bool _inBackground = false;
};

}  // namespace engine
