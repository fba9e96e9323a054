/*
 * Shows the engine's frame in an SDL window and turns SDL's events into the engine's touches, keys
 * and pause calls. A view is made by create(), which runs init(): it starts SDL video if needed,
 * opens the window and either adopts the process-wide GL context or makes it. After that
 * pollEvents() drains SDL's queue into handleEvent(), which converts positions to frame pixels
 * before passing them to the handleTouches calls, while swapBuffers() presents what was drawn. The
 * GL context is shared state that outlives the views, so its API, once chosen, binds later views
 * too.
 */
#include "engine/platform/sdl/SdlGLView.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/AllocatorSettings.h"
#include "engine/platform/Application.h"

#if defined(__SANITIZE_THREAD__)
// GCC announces ThreadSanitizer with a predefined macro, Clang through __has_feature. The Clang
// test is nested because a preprocessor without __has_feature could not parse it in the same
// condition.
#define TAMVO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAMVO_THREAD_SANITIZER 1
#endif
#endif

namespace engine {
namespace {

constexpr const char* kTag = "GLView";

// The GL context of the process and the API it was made for. `api` means something only while
// `context` is not null; init() reads it to give a further window matching attributes.
struct SharedContext {
    SDL_GLContext context = nullptr;
    GLApi api = GLApi::GLES2;
};

// A function-local static, built on first use and kept until the process exits. Its fields are
// read and written without a lock, unlike g_defaults.
SharedContext& sharedContext() {
    static SharedContext shared;
    return shared;
}

// Guards g_defaults, which is copied in and out whole, so a reader never sees half of a new set of
// options.
std::mutex g_defaultsMutex;
SdlViewOptions g_defaults;

// Maps an SDL key to the engine's code. The range branches rely on consecutive values on both
// sides: SDLK_c is SDLK_a + 2 and so becomes KeyCode::A + 2. Reordering the letters, digits or
// F-keys in KeyCode would break them silently.
KeyCode translateKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (key - SDLK_0));
    }
    // The range starts at F2 because F1 is taken as the Menu key in the switch below. F5 gives
    // KeyCode::F2 + 3.
    if (key >= SDLK_F2 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F2) + (key - SDLK_F2));
    }
    switch (key) {
        // Escape stands in for the Android back button, so both run the same handler on desktop
        // and device.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KeyCode::Ctrl;
        case SDLK_LALT:
        case SDLK_RALT:
            return KeyCode::Alt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        // handleEvent() drops None, so a key missing from this table produces no key event at all.
        default:
            return KeyCode::None;
    }
}

// Auto resolved through the environment; Auto again when the environment leaves the choice.
GLApi requestedApi(GLApi api) {
    // An API named in the options wins over the environment; TAMVO_GL is consulted only for Auto.
    if (api != GLApi::Auto) return api;
    const char* name = std::getenv("TAMVO_GL");
    if (!name || !name[0]) return GLApi::Auto;
    GLApi chosen = GLApi::Auto;
    // A misspelt value costs a warning, not the view: the choice falls back to Auto.
    if (!parseGLApi(name, &chosen)) {
        ENGINE_LOGW(kTag, "TAMVO_GL=\"%s\" is not one of auto, desktop, gles2; ignored", name);
        return GLApi::Auto;
    }
    return chosen;
}

// The attributes SDL reads when it makes the next window and context. Windows that share a
// context must be made with the same ones.
void setContextAttributes(GLApi api, const GLContextAttrs& attrs) {
    // Desktop asks for a 2.1 compatibility context and takes just the colour bits from `attrs`;
    // the depth and stencil sizes given there apply to the ES branch alone.
    if (api == GLApi::Desktop) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        // 2D never tests depth, and an attached depth buffer costs the quads their fast path.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

const char* glApiName(GLApi api) {
    switch (api) {
        case GLApi::Auto:
            return "auto";
        case GLApi::Desktop:
            return "desktop";
        case GLApi::GLES2:
            return "gles2";
    }
    // Reached only by a value outside the enumerators, such as a bad cast. Having no default in
    // the switch lets the compiler warn when an enumerator is added without a name.
    return "auto";
}

// Compares against glApiName(), so the two can't drift apart. The match is exact and
// case-sensitive: "gles2" is accepted, "GLES2" is not. On failure `*out` keeps its old value.
bool parseGLApi(const std::string& name, GLApi* out) {
    for (GLApi api : {GLApi::Auto, GLApi::Desktop, GLApi::GLES2}) {
        if (name == glApiName(api)) {
            *out = api;
            return true;
        }
    }
    return false;
}

// Starts from the process defaults and replaces the title. A display variable that is set but
// empty counts as absent, and headless is only ever switched on here, never off, so a default of
// headless stays in force.
GLView* GLView::create(const std::string& title) {
    SdlViewOptions options = SdlGLView::getDefaultOptions();
    options.title = title;
    // Without a display a window cannot appear anyway.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x11 && x11[0]) && !(wayland && wayland[0])) options.headless = true;
    return SdlGLView::create(options);
}

void SdlGLView::setDefaultOptions(const SdlViewOptions& options) {
    std::lock_guard lock(g_defaultsMutex);
    g_defaults = options;
}

// Returns a copy taken under the lock; changing it has no effect until it is passed to
// setDefaultOptions().
SdlViewOptions SdlGLView::getDefaultOptions() {
    std::lock_guard lock(g_defaultsMutex);
    return g_defaults;
}

// Null when init() fails. The release() then runs the destructor, which also destroys a window
// that init() had already opened. A view that succeeds is autoreleased, so the caller has to
// retain it to keep it.
SdlGLView* SdlGLView::create(const SdlViewOptions& options) {
    auto* view = new SdlGLView();
    if (!view->init(options)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The order matters: hints before SDL video starts, video before the window, the window before the
// context, and a current context before any GL call. On failure it returns at once and leaves the
// cleanup to the destructor.
bool SdlGLView::init(const SdlViewOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        ENGINE_LOGE(kTag, "invalid frame size %dx%d", options.width, options.height);
        return false;
    }
    _headless = options.headless;
    // Before the driver's first allocation: the heap settings decide where its per-frame
    // scratch memory lives.
    applyFrameAllocatorSettings();
    SharedContext& shared = sharedContext();
#if defined(TAMVO_THREAD_SANITIZER)
    // Mesa's software rasteriser hands work to threads of its own that are not instrumented;
    // ThreadSanitizer takes their hand-offs for races. Rasterise on the calling thread.
    ::setenv("LP_NUM_THREADS", "0", 0);
#endif
    // Touches are produced here from both sources; SDL must not synthesise one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as an SDLK_AC_BACK key event, which translateKey() maps
    // to Back, instead of letting the system close the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Someone shut SDL's video down (or it never ran): a context from before is gone.
        shared.context = nullptr;
        // SDL picks its video driver during initialisation, so the hint has to be set before the
        // next call.
        if (_headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            ENGINE_LOGE(kTag, "cannot start SDL video: %s", SDL_GetError());
            return false;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver can't be swapped while video runs. A headless view created after a visible one
    // therefore continues with SDL_WINDOW_HIDDEN on the existing driver.
    if (_headless && driver && std::strcmp(driver, "offscreen") != 0) {
        ENGINE_LOGW(kTag, "video already runs on \"%s\"; the headless view is a hidden window", driver);
    }

    GLApi api = requestedApi(options.api);
    if (shared.context) {
        // The context outlives views; a new window must match it.
        if (api != GLApi::Auto && api != shared.api) {
            ENGINE_LOGW(kTag, "the process's GL context is %s; the view uses it instead of %s",
                        glApiName(shared.api), glApiName(api));
        }
        // From here on the request no longer counts: a window made with other attributes could be
        // refused by SDL_GL_MakeCurrent.
        api = shared.api;
        if (!createWindow(options, api)) return false;
        if (SDL_GL_MakeCurrent(_window, shared.context) != 0) {
            ENGINE_LOGE(kTag, "cannot use the GL context with the new window: %s", SDL_GetError());
            return false;
        }
    } else {
        // Remembered before Auto is resolved, because only an open choice may fall back. With
        // TAMVO_GL=desktop and no desktop GL, init() fails instead of quietly drawing with ES.
        const bool fallBack = api == GLApi::Auto;
#if defined(__ANDROID__)
        if (api == GLApi::Auto) api = GLApi::GLES2;
#else
        if (api == GLApi::Auto) api = GLApi::Desktop;
#endif
        // The && keeps createSharedContext() from running without a window, which it needs to
        // create the context on.
        bool made = createWindow(options, api) && createSharedContext(api);
        if (!made && fallBack && api == GLApi::Desktop) {
            ENGINE_LOGI(kTag, "no desktop GL context here; drawing with OpenGL ES 2.0");
            // Pixel format attributes are fixed when a window is created, so the desktop window
            // can't be reused for ES. It must go before createWindow() overwrites `_window`, or it
            // would leak.
            if (_window) SDL_DestroyWindow(_window);
            _window = nullptr;
            api = GLApi::GLES2;
            made = createWindow(options, api) && createSharedContext(api);
        }
        if (!made) return false;
    }
    _api = api;
    _context = shared.context;
    // The application paces frames itself; waiting for vsync as well would halve the rate.
    SDL_GL_SetSwapInterval(0);
    // Reads the size back rather than trusting the options: on a high-density display an 800x600
    // window may have a 1600x1200 drawable.
    refreshFrameSize();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ENGINE_LOGI(kTag, "%s view %dx%d on %s, %s GL %s", _headless ? "headless" : "window",
                static_cast<int>(getFrameSize().width), static_cast<int>(getFrameSize().height),
                SDL_GetCurrentVideoDriver(), glApiName(_api), version ? version : "?");
    return true;
}

// Attributes are set first because SDL reads them while creating the window. Overwrites `_window`
// without destroying an older one, so the caller must have cleared it.
bool SdlGLView::createWindow(const SdlViewOptions& options, GLApi api) {
    setContextAttributes(api, getGLContextAttrs());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_headless) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!_window) {
        ENGINE_LOGE(kTag, "cannot create the window: %s", SDL_GetError());
        return false;
    }
    // handleEvent() compares this id to ignore window events meant for other windows.
    _windowId = SDL_GetWindowID(_window);
    return true;
}

// One GL context serves every view of the process: programs, textures and buffers made for an
// earlier view stay valid when a new view replaces it.
bool SdlGLView::createSharedContext(GLApi api) {
    SharedContext& shared = sharedContext();
    // SDL unloads the GL library (and with it every context) when the last GL window is
    // destroyed; one reference of our own keeps the shared context alive between views.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        ENGINE_LOGE(kTag, "cannot load the GL library: %s", SDL_GetError());
        return false;
    }
    shared.context = SDL_GL_CreateContext(_window);
    if (!shared.context) {
        if (api == GLApi::Desktop) {
            ENGINE_LOGI(kTag, "cannot create a desktop GL context: %s", SDL_GetError());
        } else {
            ENGINE_LOGE(kTag, "cannot create a GLES 2.0 context: %s", SDL_GetError());
        }
        // Gives back the reference taken above, so a failed desktop attempt doesn't hold the
        // library when init() tries ES. After success the reference is kept on purpose.
        SDL_GL_UnloadLibrary();
        return false;
    }
    // Recorded only once the context exists, so a failed attempt leaves nothing for a later view
    // to match.
    shared.api = api;
    SDL_GL_MakeCurrent(_window, shared.context);
    return true;
}

SdlGLView::~SdlGLView() {
    // The shared context stays alive for the next view (SDL detaches it from the window).
    _context = nullptr;
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
}

// Ends input and asks for closing, but destroys nothing: the window is merely hidden and lives
// until the destructor. With `_fingers` emptied, late motion or lift events of those fingers find
// no id and are ignored.
void SdlGLView::end() {
    cancelAllTouches();
    _fingers.clear();
    _mouseDown = false;
    _mirrorActive = false;
    setWindowShouldClose(true);
    if (_window && !_headless) SDL_HideWindow(_window);
}

void SdlGLView::swapBuffers() {
    // Makes the call harmless on a view whose init() did not complete.
    if (!_window || !_context) return;
    SDL_GL_SwapWindow(_window);
    // A headless frame is shown nowhere, so nothing ever waits for the driver: a rasteriser
    // with worker threads queues frame after frame (over a gigabyte within seconds). Waiting
    // for every few frames keeps the footprint of the program itself.
    if (_headless && ++_framesSinceFinish >= kHeadlessFramesPerFinish) {
        glFinish();
        _framesSinceFinish = 0;
    }
}

// Calls the base class's setFrameSize() by qualified name. The override would resize the window
// and call back here, recursing without end. The window size serves as a substitute when SDL
// reports no drawable size.
void SdlGLView::refreshFrameSize() {
    if (!_window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(_window, &w, &h);
    GLView::setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// With a window, the arguments are a request in window units, cut to whole numbers (800.9 becomes
// 800), and the frame then takes the drawable size SDL reports. Without one they become the frame
// size directly.
void SdlGLView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE(kTag, "invalid frame size %gx%g", width, height);
        return;
    }
    if (_window) {
        SDL_SetWindowSize(_window, static_cast<int>(width), static_cast<int>(height));
        refreshFrameSize();
    } else {
        GLView::setFrameSize(width, height);
    }
}

// Scales each axis by frame size over window size: with a window 800 wide and a frame 1600 wide, x
// = 100 becomes 200. A missing or zero window size gives a factor of 1, avoiding a division by
// zero.
Vec2 SdlGLView::windowToFrame(int x, int y) const {
    // Window coordinates are in screen points; the frame is in drawable pixels (they differ on
    // high-density displays).
    int ww = 0, wh = 0;
    if (_window) SDL_GetWindowSize(_window, &ww, &wh);
    const Size& frame = getFrameSize();
    float sx = ww > 0 ? frame.width / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? frame.height / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Reflects a point through the centre of the frame, so two fingers can pinch or rotate about it.
// In an 800x600 frame (100, 50) becomes (700, 550).
Vec2 SdlGLView::mirrored(const Vec2& p) const {
    const Size& frame = getFrameSize();
    return {frame.width - p.x, frame.height - p.y};
}

// Starts the mouse's touch, plus a mirrored second one while Ctrl is held. Both entries of the
// arrays are always filled; the count passed on decides whether the mirror is used. A second press
// without a release is ignored, which keeps begin and end paired.
void SdlGLView::mouseDown(const Vec2& p) {
    if (_mouseDown) return;
    _mouseDown = true;
    _mousePosition = p;
    // SDL's modifier state is asked as well, to catch a Ctrl press that reached no key event of
    // this view.
    _mirrorActive = _ctrlHeld || (SDL_GetModState() & KMOD_CTRL) != 0;
    intptr_t ids[2] = {kMousePlatformId, kMirrorPlatformId};
    Vec2 m = mirrored(p);
    float xs[2] = {p.x, m.x};
    float ys[2] = {p.y, m.y};
    handleTouchesBegin(_mirrorActive ? 2 : 1, ids, xs, ys);
}

// Hovering without a pressed button makes no touch. The position is stored so that
// setMirrorActive() can place the mirror later without a mouse event.
void SdlGLView::mouseMove(const Vec2& p) {
    if (!_mouseDown) return;
    _mousePosition = p;
    intptr_t ids[2] = {kMousePlatformId, kMirrorPlatformId};
    Vec2 m = mirrored(p);
    float xs[2] = {p.x, m.x};
    float ys[2] = {p.y, m.y};
    handleTouchesMove(_mirrorActive ? 2 : 1, ids, xs, ys);
}

void SdlGLView::mouseUp(const Vec2& p) {
    if (!_mouseDown) return;
    _mouseDown = false;
    intptr_t ids[2] = {kMousePlatformId, kMirrorPlatformId};
    Vec2 m = mirrored(p);
    float xs[2] = {p.x, m.x};
    float ys[2] = {p.y, m.y};
    handleTouchesEnd(_mirrorActive ? 2 : 1, ids, xs, ys);
    // Cleared only after the call above, which still needs the flag to lift the mirror together
    // with the mouse's touch.
    _mirrorActive = false;
}

// Touches just the mirror finger; the mouse's own touch goes on undisturbed. Returning when
// nothing changes also absorbs the repeated key-down events of a held Ctrl.
void SdlGLView::setMirrorActive(bool active) {
    // Pressing or releasing Ctrl while the mouse is down puts the second finger down or lifts it.
    if (!_mouseDown || active == _mirrorActive) return;
    _mirrorActive = active;
    intptr_t id = kMirrorPlatformId;
    Vec2 m = mirrored(_mousePosition);
    if (active) {
        handleTouchesBegin(1, &id, &m.x, &m.y);
    } else {
        handleTouchesEnd(1, &id, &m.x, &m.y);
    }
}

// Finds the engine's id for a finger, identified by device and finger together since two devices
// may use the same finger number. Only a finger-down passes `allocate`; otherwise an unknown
// finger yields -1. Ids count upwards and are not reused after a release.
intptr_t SdlGLView::fingerPlatformId(int64_t touchDevice, int64_t finger, bool allocate) {
    for (const auto& f : _fingers) {
        if (f.device == touchDevice && f.finger == finger) return f.platformId;
    }
    if (!allocate) return -1;
    intptr_t id = _nextFingerId++;
    _fingers.push_back({touchDevice, finger, id});
    return id;
}

void SdlGLView::releaseFinger(int64_t touchDevice, int64_t finger) {
    _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(),
                                  [&](const Finger& f) { return f.device == touchDevice && f.finger == finger; }),
                   _fingers.end());
}

// Ends a finger's touch as cancelled rather than lifted, then forgets it. The position goes on
// unscaled, so it must already be in frame pixels. An unknown finger is ignored.
void SdlGLView::cancelFinger(int64_t touchDevice, int64_t finger, float x, float y) {
    intptr_t id = fingerPlatformId(touchDevice, finger, false);
    if (id < 0) return;
    handleTouchesCancel(1, &id, &x, &y);
    releaseFinger(touchDevice, finger);
}

void SdlGLView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// The application can be null, so its pause and resume calls are guarded. Touches are cancelled
// before enterBackground(), so that none is still open when the application pauses.
void SdlGLView::handleEvent(const SDL_Event& event) {
    Application* app = Application::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            end();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            cancelAllTouches();
            if (app) app->enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (app) app->enterForeground();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != _windowId) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    end();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The button-up will never arrive once another window has the mouse.
                    _mouseDown = false;
                    _mirrorActive = false;
                    cancelAllTouches();
                    if (app) app->enterBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (app) app->enterForeground();
                    break;
                // SDL sends this for resizes by the program as well as by the user, so the frame
                // follows both.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    refreshFrameSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown(windowToFrame(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseMove(windowToFrame(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseUp(windowToFrame(event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, already a touch of its own
            // Finger positions are normalised to the window.
            const Size& frame = getFrameSize();
            // For example 0.25 across an 800-pixel frame is 200. The result is already in frame
            // pixels and needs no windowToFrame().
            float x = f.x * frame.width;
            float y = f.y * frame.height;
            if (event.type == SDL_FINGERDOWN) {
                intptr_t id = fingerPlatformId(f.touchId, f.fingerId, true);
                handleTouchesBegin(1, &id, &x, &y);
            } else if (event.type == SDL_FINGERMOTION) {
                intptr_t id = fingerPlatformId(f.touchId, f.fingerId, false);
                // A finger with no id, such as one still down when end() cleared the list, is
                // dropped here instead of moving a touch that never began.
                if (id >= 0) handleTouchesMove(1, &id, &x, &y);
            } else {
                intptr_t id = fingerPlatformId(f.touchId, f.fingerId, false);
                if (id >= 0) handleTouchesEnd(1, &id, &x, &y);
                // Frees the entry so that the same finger gets a fresh id at its next press.
                releaseFinger(f.touchId, f.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode key = event.key.keysym.sym;
            // Ctrl steers the mirror finger and is still reported as a key below.
            if (key == SDLK_LCTRL || key == SDLK_RCTRL) {
                _ctrlHeld = event.type == SDL_KEYDOWN;
                setMirrorActive(_ctrlHeld);
            }
            // A held key reaches handleKey() once, at its first press; the system's auto-repeats
            // stop here.
            if (event.key.repeat) break;
            KeyCode code = translateKey(key);
            if (code != KeyCode::None) handleKey(code, event.type == SDL_KEYDOWN);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
