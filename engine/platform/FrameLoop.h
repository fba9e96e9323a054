#pragma once

namespace engine {

class GLView;

// What the application's loop drives once per frame interval. The scene's director implements
// it and installs itself in the engine context, so the platform runs frames without knowing
// what a frame does.
class FrameLoop {
public:
    virtual ~FrameLoop() = default;
    // One frame (events, logic, drawing); nothing while stopped.
    virtual void mainLoop() = 0;
    // False while frames are stopped (the app is in the background).
    virtual bool isAnimating() const = 0;
    virtual GLView* getOpenGLView() const = 0;
};

}  // namespace engine
