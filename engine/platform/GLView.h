#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Touch;
enum class KeyCode;

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    // Uniform scale until the frame is covered; what overflows is cropped (no borders).
    NoBorder,
    // Uniform scale until the design fits entirely; the rest of the frame is left as borders.
    ShowAll,
    // Independent x and y scales; the design fills the frame exactly, distorted if need be.
    ExactFit,
};

// Bits requested for the drawing surface before it is created.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The drawing surface and the bridge between frame pixels and design points.
//
// Frame pixels have their origin at the top-left corner of the window (y down), as input
// devices report them. Design points are GL-style: origin lower-left, y up. The viewport is
// the rectangle, in frame pixels measured from the lower-left corner, onto which the design
// area is mapped; under NoBorder it is at least as large as the frame and centred on it.
//
// Platform backends (engine/platform/sdl) derive from this class and provide the window,
// the GL context, buffer swaps and event polling. Everything else, the resolution maths and
// the touch bookkeeping, lives here so every backend behaves the same.
class GLView : public Ref {
public:
    // A view from the platform backend with its default frame size, or nullptr (with a log
    // line) when no surface can be made. Returns an autoreleased object.
    static GLView* create(const std::string& title);

    // Surface attributes used by backends when they create their context.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // --- backend ----------------------------------------------------------------------------
    virtual bool isOpenGLReady() const = 0;
    virtual void swapBuffers() = 0;
    // Drains the platform's input and window events and dispatches them.
    virtual void pollEvents() = 0;
    // Closes the window; windowShouldClose() turns true.
    virtual void end() = 0;
    bool windowShouldClose() const { return _shouldClose; }
    void setWindowShouldClose(bool value) { _shouldClose = value; }

    // --- resolution ---------------------------------------------------------------------------
    const Size& getFrameSize() const { return _frameSize; }
    // Backends resize their window and call the base to recompute the mapping.
    virtual void setFrameSize(float width, float height);

    // Ignored (with a log line) when either size is not positive.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // The part of the design area that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const;

    // Frame pixels per design point.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area in frame pixels (lower-left origin).
    const Rect& getViewPortRect() const { return _viewPortRect; }

    // GL viewport and scissor given in design points.
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    // The current GL scissor box converted back to design points.
    Rect getScissorRect() const;

    // Frame pixels (top-left origin) → design points (lower-left origin), and back.
    Vec2 frameToDesign(float x, float y) const;
    Vec2 designToFrame(const Vec2& point) const;

    // --- input ------------------------------------------------------------------------------
    // Touches and keys are dispatched at once through the engine context's event dispatcher.
    // `ids` are the platform's ids for the fingers, xs/ys are frame pixels. Each platform id is
    // given the lowest free engine touch id on began and keeps it until ended or cancelled;
    // updates for unknown ids are ignored. At most kMaxTouches fingers are tracked.
    static constexpr int kMaxTouches = 10;
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // Ends every tracked touch as cancelled (used when the window loses focus).
    void cancelAllTouches();
    int getActiveTouchCount() const;

    void handleKey(KeyCode code, bool pressed);

protected:
    GLView();
    ~GLView() override;

private:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void updateDesignResolution();
    void dispatchTouches(TouchPhase phase, int num, intptr_t ids[], float xs[], float ys[]);

    Size _frameSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::NoBorder;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewPortRect;
    bool _shouldClose = false;

    struct TouchSlot {
        bool used = false;
        intptr_t platformId = 0;
        Touch* touch = nullptr;  // retained while used
    };
    TouchSlot _touches[kMaxTouches];
};

}  // namespace engine
