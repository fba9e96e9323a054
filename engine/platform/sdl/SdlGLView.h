#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/GLView.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// Which GL the view's context speaks. The engine's GL code is OpenGL ES 2.0 throughout; a
// desktop compatibility context runs the same calls and adds quad primitives, which software
// rasterisers fill far faster than triangles when no depth buffer is attached. The desktop
// surface therefore has no depth or stencil buffer: 3D meshes draw through a depth target of
// their own. Phones always take ES 2.0.
enum class GLApi {
    // TAMVO_GL from the environment ("desktop" or "gles2") when set, otherwise desktop GL
    // where a context can be made and ES 2.0 where not.
    Auto,
    Desktop,
    GLES2,
};

// "auto", "desktop", "gles2"; parseGLApi takes the same names and fails on any other.
const char* glApiName(GLApi api);
bool parseGLApi(const std::string& name, GLApi* out);

struct SdlViewOptions {
    std::string title = "Tamvo";
    int width = 540;  // frame pixels
    int height = 960;
    // Use SDL's offscreen video driver: no window appears, GL renders into a pbuffer.
    bool headless = false;
    bool resizable = false;
    GLApi api = GLApi::Auto;
};

// The SDL2 backend of the view: a window (or an offscreen surface) with a GL context (see
// GLApi for which).
//
// Input mapping: the left mouse button is touch 0; SDL touch fingers are touches of their own;
// holding Ctrl while the mouse is down adds a second touch mirrored through the window centre,
// so pinch (move towards or away from the centre) and twist (circle around it) can be tried on
// a desktop. Escape and the Android back key are KeyCode::Back, F1 and the menu key are
// KeyCode::Menu. Closing the window asks the loop to end; losing focus or minimising sends
// the application to the background (cancelling every touch), and regaining focus or
// restoring brings it back.
//
// All views of a process share one GL context, kept alive from the first view to the end of
// the process: programs, textures and buffers made for one view stay valid when a new view
// replaces it (a re-created window, or the next test's harness).
class SdlGLView : public GLView {
public:
    // Platform ids handed to GLView: the mouse and its mirror have fixed ids, SDL fingers get
    // ids from kFirstFingerPlatformId on, so the three sources never collide.
    static constexpr intptr_t kMousePlatformId = 0;
    static constexpr intptr_t kMirrorPlatformId = 1;
    static constexpr intptr_t kFirstFingerPlatformId = 16;

    // Returns an autoreleased view, or nullptr (with a log line) when SDL or GL cannot start.
    static SdlGLView* create(const SdlViewOptions& options);

    // What GLView::create(title) uses for everything but the title; the desktop main sets it
    // from its command line before the game creates its view.
    static void setDefaultOptions(const SdlViewOptions& options);
    static SdlViewOptions getDefaultOptions();

    bool isOpenGLReady() const override { return _context != nullptr && _window != nullptr; }
    void swapBuffers() override;
    void pollEvents() override;
    void end() override;
    void setFrameSize(float width, float height) override;

    // Translates one SDL event into touches, keys and lifecycle calls. pollEvents() calls it for
    // every queued event; tests that push events with SDL_PushEvent reach it the same way.
    void handleEvent(const SDL_Event& event);

    // Cancels one SDL finger at (x, y) frame pixels, as when the system takes a touch away
    // (SDL has no event for that). Unknown fingers are ignored.
    void cancelFinger(int64_t touchDevice, int64_t finger, float x, float y);

    SDL_Window* getWindow() const { return _window; }
    bool isHeadless() const { return _headless; }
    // What the process's context speaks: GLApi::Desktop or GLApi::GLES2.
    GLApi getGLApi() const { return _api; }
    uint32_t getWindowId() const { return _windowId; }

protected:
    SdlGLView() = default;
    ~SdlGLView() override;

private:
    bool init(const SdlViewOptions& options);
    bool createWindow(const SdlViewOptions& options, GLApi api);
    bool createSharedContext(GLApi api);
    Vec2 windowToFrame(int x, int y) const;
    Vec2 mirrored(const Vec2& p) const;
    void mouseDown(const Vec2& p);
    void mouseMove(const Vec2& p);
    void mouseUp(const Vec2& p);
    void setMirrorActive(bool active);
    void refreshFrameSize();
    intptr_t fingerPlatformId(int64_t touchDevice, int64_t finger, bool allocate);
    void releaseFinger(int64_t touchDevice, int64_t finger);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    uint32_t _windowId = 0;
    bool _headless = false;
    GLApi _api = GLApi::GLES2;
    static constexpr unsigned kHeadlessFramesPerFinish = 8;
    unsigned _framesSinceFinish = 0;

    // Mouse emulation state.
    bool _mouseDown = false;
    bool _ctrlHeld = false;
    bool _mirrorActive = false;
    Vec2 _mousePosition;

    struct Finger {
        int64_t device;
        int64_t finger;
        intptr_t platformId;
    };
    std::vector<Finger> _fingers;
    intptr_t _nextFingerId = kFirstFingerPlatformId;
};

}  // namespace engine
