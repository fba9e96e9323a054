/*
 * Runs the engine in a test process without a screen, driving time, input and pixel reads by hand.
 * The constructor installs the virtual clock, a null audio device and the view, then hands the
 * view to the shared `Director`; the destructor takes all this down in a fixed order. Time moves
 * only through `step()`, one frame per call. Simulated input goes either through the SDL queue,
 * which is polled before the call returns, or directly to the view's touch handlers. Neither way
 * draws a frame, so a test must step before a screenshot can show the effect.
 */
#include "tests/support/Harness.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameCapture.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

constexpr const char* kTag = "Harness";
// The SDL touch device the harness's fingers belong to.
constexpr SDL_TouchID kTouchDevice = 4242;

}  // namespace

// The last argument 0 of `setenv` keeps a driver already chosen in the environment. If no view can
// be made, the constructor returns early with the clock and the audio device already switched; the
// destructor still puts both back.
Harness::Harness(const HarnessOptions& options) : _options(options) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Read before the switch below, since afterwards the earlier mode could no longer be told.
    // Only the mode is kept, not the earlier virtual time.
    _previousVirtual = Clock::isVirtual();
    Clock::useVirtual(0);
    // Sounds keep time with the virtual clock: they end when their length has passed.
    AudioEngine::setDevice(makeNullAudioDevice());

    SdlViewOptions viewOptions;
    viewOptions.title = "Tamvo test";
    viewOptions.width = options.frameWidth;
    viewOptions.height = options.frameHeight;
    viewOptions.headless = true;
    _view = SdlGLView::create(viewOptions);
    if (!_view) {
        ENGINE_LOGE(kTag, "no headless view; the test cannot run");
        return;
    }
    // Whatever an earlier test left queued must not reach this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    _view->setDesignResolutionSize(options.designWidth, options.designHeight, options.policy);

    Director* d = Director::getInstance();
    d->setOpenGLView(_view.get());
    // The same step `step()` advances the clock by, so the director's frame interval and the
    // virtual time per frame agree.
    d->setAnimationInterval(options.frameStep);
    d->resume();
    d->startAnimation();
}

Harness::~Harness() {
    Director* d = Director::getInstance();
    // Scenes exit and clean up; whatever a test registered globally goes with them, so the
    // next test starts from an empty engine.
    d->end();
    // Called directly rather than through `step()`: virtual time stays where it is, and the frame
    // runs even when there is no view.
    d->mainLoop();
    d->getEventDispatcher()->removeAllEventListeners();
    d->getScheduler()->unscheduleAll();
    // Frames hold textures, so they go first.
    SpriteFrameCache::destroyInstance();
    if (TextureCache::hasInstance()) TextureCache::destroyInstance();
    GLProgramCache::destroyInstance();
    d->setOpenGLView(nullptr);
    // Frees what the test left autoreleased while `_view` still holds the view.
    AutoreleasePool::current().clear();
    _view = nullptr;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    AudioEngine::setDevice(nullptr);
    // A clock that was already virtual before this harness stays virtual.
    if (!_previousVirtual) Clock::useReal();
}

SdlGLView* Harness::view() const {
    return _view.get();
}

Director* Harness::director() const {
    return Director::getInstance();
}

void Harness::runScene(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
    // The scene has only been handed to the director so far; this frame makes it the entered one.
    // Without a view `step()` returns at once and no frame runs.
    step();
}

bool Harness::launch(Application& app) {
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

void Harness::step() {
    if (!_view) return;
    // Advance to the exact microsecond of this frame, so rounding never accumulates: after
    // run(30.0) exactly 30 s of virtual time have passed.
    int64_t target = std::llround(static_cast<double>(_frames + 1) * _options.frameStep * 1e6);
    // Both ends are rounded from the frame count, not from the last advance. With a step of 1/60 s
    // the targets are 16667, 33333 and 50000 µs, so the advances are 16667, 16666 and 16667 µs,
    // and three frames make exactly 0.05 s.
    int64_t now = std::llround(static_cast<double>(_frames) * _options.frameStep * 1e6);
    Clock::advance(static_cast<double>(target - now) / 1e6);
    Director::getInstance()->mainLoop();
    ++_frames;
}

void Harness::run(double seconds) {
    // At 1/60 s, `run(0.5)` gives 30 frames. `run(0.005)` rounds 0.3 down to 0 and is raised to 1,
    // as are zero and negative times.
    int frames = static_cast<int>(std::lround(seconds / _options.frameStep));
    if (frames < 1) frames = 1;
    for (int i = 0; i < frames; ++i) step();
}

// --- SDL event injection --------------------------------------------------------------------

void Harness::pump() {
    if (_view) _view->pollEvents();
}

void Harness::pushFinger(uint32_t type, int finger, float x, float y) {
    if (!_view) return;
    const Size& frame = _view->getFrameSize();
    SDL_Event event{};
    event.type = type;
    event.tfinger.timestamp = SDL_GetTicks();
    // Must be the same device id that `touchCancelled()` passes, or a cancel would not match the
    // finger that went down.
    event.tfinger.touchId = kTouchDevice;
    event.tfinger.fingerId = finger;
    // SDL reports fingers normalised to the window.
    event.tfinger.x = x / frame.width;
    // In a frame 1363 pixels high, y = 681.5 becomes 0.5.
    event.tfinger.y = y / frame.height;
    event.tfinger.pressure = 1.0f;
    event.tfinger.windowID = _view->getWindowId();
    SDL_PushEvent(&event);
    pump();
}

void Harness::pushMouse(uint32_t type, float x, float y) {
    if (!_view) return;
    SDL_Event event{};
    event.type = type;
    // SDL mouse positions are whole pixels, so fractions are rounded here, while fingers keep
    // theirs.
    int ix = static_cast<int>(std::lround(x));
    int iy = static_cast<int>(std::lround(y));
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = _view->getWindowId();
        event.motion.which = 0;
        // Motion is reported with the left button held, whether or not `mouseDown()` came first,
        // so it stands for a drag and not a hover.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = ix;
        event.motion.y = iy;
    } else {
        event.button.windowID = _view->getWindowId();
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = ix;
        event.button.y = iy;
    }
    SDL_PushEvent(&event);
    pump();
}

void Harness::pushKey(uint32_t type, int sdlKey) {
    if (!_view) return;
    SDL_Event event{};
    event.type = type;
    // `repeat` and `keysym.mod` stay 0 from the zeroed event: each push is a first press that
    // carries no modifiers of its own.
    event.key.windowID = _view->getWindowId();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKey;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SDL_PushEvent(&event);
    pump();
}

void Harness::pushWindowEvent(uint8_t windowEvent) {
    if (!_view) return;
    // Only the notification is injected; the SDL window itself does not change state.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = _view->getWindowId();
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
    pump();
}

void Harness::touchBeganPixels(int finger, float x, float y) {
    pushFinger(SDL_FINGERDOWN, finger, x, y);
}

void Harness::touchMovedPixels(int finger, float x, float y) {
    pushFinger(SDL_FINGERMOTION, finger, x, y);
}

void Harness::touchEndedPixels(int finger, float x, float y) {
    pushFinger(SDL_FINGERUP, finger, x, y);
}

void Harness::touchBegan(int finger, const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    touchBeganPixels(finger, p.x, p.y);
}

void Harness::touchMoved(int finger, const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    touchMovedPixels(finger, p.x, p.y);
}

void Harness::touchEnded(int finger, const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    touchEndedPixels(finger, p.x, p.y);
}

void Harness::touchCancelled(int finger, const Vec2& point) {
    // SDL has no event for a finger the system takes away; the view cancels it directly.
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    _view->cancelFinger(kTouchDevice, finger, p.x, p.y);
}

// No frame follows the release, so effects that need one show after the next `step()`.
void Harness::tap(const Vec2& point) {
    touchBegan(0, point);
    step();
    touchEnded(0, point);
}

// Takes `steps` + 1 frames. From (0, 0) to (100, 0) in 4 steps, the moves land at x = 25, 50, 75
// and 100, each after a frame, and a fifth frame passes before the release.
void Harness::drag(const Vec2& from, const Vec2& to, int steps) {
    if (steps < 1) steps = 1;
    touchBegan(0, from);
    for (int i = 1; i <= steps; ++i) {
        step();
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMoved(0, from + (to - from) * t);
    }
    step();
    touchEnded(0, to);
}

// --- straight to the view ---------------------------------------------------------------------

namespace {

// Passes all fingers in one handler call, which single SDL finger events cannot do. The ids reach
// the view as given, without the harness's touch device.
template <typename Handler>
void callHandler(SdlGLView* view, Handler handler, const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    // Empty or unequal lists are logged and dropped, as the handler gets one count for all three
    // arrays.
    if (!view || ids.size() != points.size() || ids.empty()) {
        ENGINE_LOGE(kTag, "touches: %zu ids for %zu points", ids.size(), points.size());
        return;
    }
    // The handler is given a writable array, and `ids` is const.
    std::vector<intptr_t> idCopy = ids;
    std::vector<float> xs, ys;
    for (const Vec2& p : points) {
        Vec2 pixel = view->designToFrame(p);
        xs.push_back(pixel.x);
        ys.push_back(pixel.y);
    }
    (view->*handler)(static_cast<int>(ids.size()), idCopy.data(), xs.data(), ys.data());
}

}  // namespace

void Harness::touchesBegan(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    callHandler(_view.get(), &GLView::handleTouchesBegin, ids, points);
}

void Harness::touchesMoved(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    callHandler(_view.get(), &GLView::handleTouchesMove, ids, points);
}

void Harness::touchesEnded(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    callHandler(_view.get(), &GLView::handleTouchesEnd, ids, points);
}

void Harness::touchesCancelled(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    callHandler(_view.get(), &GLView::handleTouchesCancel, ids, points);
}

// --- mouse, keys, window ----------------------------------------------------------------------

void Harness::mouseDown(const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    pushMouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
}

void Harness::mouseMove(const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    pushMouse(SDL_MOUSEMOTION, p.x, p.y);
}

void Harness::mouseUp(const Vec2& point) {
    if (!_view) return;
    Vec2 p = _view->designToFrame(point);
    pushMouse(SDL_MOUSEBUTTONUP, p.x, p.y);
}

void Harness::keyDown(int sdlKey) {
    pushKey(SDL_KEYDOWN, sdlKey);
}

void Harness::keyUp(int sdlKey) {
    pushKey(SDL_KEYUP, sdlKey);
}

// Both events are delivered with no frame between them, so code that looks at key state once per
// frame does not see the key held.
void Harness::pressKey(int sdlKey) {
    keyDown(sdlKey);
    keyUp(sdlKey);
}

void Harness::pressBack() {
    pressKey(SDLK_ESCAPE);
}

void Harness::pressMenu() {
    pressKey(SDLK_F1);
}

void Harness::focusLost() {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
}

void Harness::focusGained() {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

void Harness::minimize() {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

void Harness::restore() {
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
}

void Harness::closeWindow() {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

// --- pixels -----------------------------------------------------------------------------------

Image* Harness::screenshot() {
    if (!_view) return nullptr;
    return captureFrameBuffer(_options.frameWidth, _options.frameHeight);
}

Color4B Harness::readPixel(int x, int y) {
    // Each call captures the whole frame buffer; to check many pixels, take one `screenshot()` and
    // read from it. A failed capture gives transparent black, the same as a pixel of that colour.
    Image* image = screenshot();
    return image ? image->getPixel(x, y) : Color4B(0, 0, 0, 0);
}

Color4B Harness::readPixelAt(const Vec2& point) {
    if (!_view) return Color4B(0, 0, 0, 0);
    Vec2 p = _view->designToFrame(point);
    // Rounds down to the pixel that contains the point: 10.7 is in pixel 10, and -0.3 becomes -1,
    // outside the frame, where a plain cast would give 0.
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool Harness::saveScreenshot(const std::string& path) {
    Image* image = screenshot();
    return image && image->saveToFile(path, true);
}

// --- fixture ----------------------------------------------------------------------------------

void HarnessTest::SetUp() {
    // Made here and not in the fixture's constructor, where the virtual `options()` would not yet
    // reach a derived fixture's override.
    _harness = new Harness(options());
    ASSERT_TRUE(_harness->ok()) << "the headless engine did not start";
}

void HarnessTest::TearDown() {
    // GoogleTest calls this even after a fatal failure in `SetUp()`. The engine is reset here,
    // before the fixture's own members are destroyed, so a derived fixture should release engine
    // objects before calling this.
    delete _harness;
    _harness = nullptr;
}

}  // namespace engine::test
