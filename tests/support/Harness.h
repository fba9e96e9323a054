#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/platform/GLView.h"

namespace engine {
class Application;
class Director;
class Image;
class Scene;
class SdlGLView;
enum class KeyCode;
}  // namespace engine

namespace engine::test {

struct HarnessOptions {
    // The frame (screen) in pixels and the design resolution fitted into it.
    int frameWidth = 768;
    int frameHeight = 1363;
    float designWidth = 768.0f;
    float designHeight = 1363.0f;
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    // Virtual seconds per frame.
    double frameStep = 1.0 / 60.0;
};

// The real engine, headless: an offscreen SDL window with a GLES 2.0 context (Mesa llvmpipe),
// the null audio device (sounds end when their length of virtual time has passed) and the
// virtual clock. One harness at a time per process.
//
// Frames: step() advances the virtual clock by one frame step and runs one director frame
// (events → scheduler → visit → render → swap → drain of the autorelease pool); run(seconds)
// runs round(seconds / step) frames (at least one). Virtual time does not drift: n frames are
// exactly n steps. The director gives the first frame after the harness starts, and the frame
// that starts a scene, a delta time of 0; every later frame gets one step.
//
// Between harnesses the engine is reset: scenes exit and clean up, every event listener and
// scheduled callback is removed, and the texture and program caches are emptied. The GL
// context itself lives on for the whole process.
//
// Input goes through the real SDL event path: each call pushes SDL events (fingers, mouse,
// keys) and pumps the view's event loop at once, so listeners have heard it when the call
// returns. Touch positions are in design points unless the name says pixels (frame pixels,
// origin top-left). Fingers are numbered by the caller (0, 1, …) and map to SDL fingers.
class Harness {
public:
    explicit Harness(const HarnessOptions& options = HarnessOptions());
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // False when the view could not be made (the constructor logged why).
    bool ok() const { return _view != nullptr; }
    SdlGLView* view() const;
    Director* director() const;
    const HarnessOptions& options() const { return _options; }

    // Runs `scene` (through runWithScene or replaceScene) and one frame so it is entered.
    void runScene(Scene* scene);
    // Calls the application's launch handler as run() would, with the harness's view already
    // installed (so the handler reuses it). Returns the handler's result.
    bool launch(Application& app);

    void step();
    void run(double seconds);
    int64_t frames() const { return _frames; }

    // --- touches (SDL finger events) ----------------------------------------------------------
    void touchBegan(int finger, const Vec2& point);
    void touchMoved(int finger, const Vec2& point);
    void touchEnded(int finger, const Vec2& point);
    void touchCancelled(int finger, const Vec2& point);
    void touchBeganPixels(int finger, float x, float y);
    void touchMovedPixels(int finger, float x, float y);
    void touchEndedPixels(int finger, float x, float y);
    // Down and up at one point, with one frame in between.
    void tap(const Vec2& point);
    // Down at `from`, `steps` moves (one frame each) along the line, up at `to`.
    void drag(const Vec2& from, const Vec2& to, int steps = 10);

    // --- touches given straight to the view's handlers (several fingers in one event) ----------
    void touchesBegan(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void touchesMoved(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void touchesEnded(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void touchesCancelled(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);

    // --- mouse (SDL mouse events; the left button is touch 0, Ctrl adds the mirror finger) ----
    void mouseDown(const Vec2& point);
    void mouseMove(const Vec2& point);
    void mouseUp(const Vec2& point);

    // --- keys (SDL key events with SDL key codes, e.g. SDLK_ESCAPE) ----------------------------
    void keyDown(int sdlKey);
    void keyUp(int sdlKey);
    void pressKey(int sdlKey);  // down then up
    void pressBack();           // Escape
    void pressMenu();           // F1

    // --- window ----------------------------------------------------------------------------
    // Focus loss / gain as the window manager sends it.
    void focusLost();
    void focusGained();
    void minimize();
    void restore();
    void closeWindow();

    // --- pixels ----------------------------------------------------------------------------
    // The frame buffer as drawn by the last frame: RGBA, rows from the top, frame pixels.
    // Autoreleased image; nullptr if reading failed.
    Image* screenshot();
    // One pixel of a fresh screenshot, frame pixels from the top-left corner.
    Color4B readPixel(int x, int y);
    // One pixel at a design point.
    Color4B readPixelAt(const Vec2& point);
    // Writes a PNG of the current frame buffer; false on failure.
    bool saveScreenshot(const std::string& path);

private:
    void pushFinger(uint32_t type, int finger, float x, float y);
    void pushMouse(uint32_t type, float x, float y);
    void pushKey(uint32_t type, int sdlKey);
    void pushWindowEvent(uint8_t windowEvent);
    void pump();

    HarnessOptions _options;
    RefPtr<SdlGLView> _view;
    int64_t _frames = 0;
    bool _previousVirtual = false;
};

// A GoogleTest fixture owning a Harness made from options(); override options() to choose
// the frame and design sizes.
class HarnessTest : public ::testing::Test {
protected:
    virtual HarnessOptions options() const { return HarnessOptions(); }
    void SetUp() override;
    void TearDown() override;
    Harness& harness() { return *_harness; }

private:
    Harness* _harness = nullptr;
};

}  // namespace engine::test
