#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/Image.h"
#include "framework/node/HZLayer.h"

namespace engine {
class RenderTexture;
class Sprite;
class Texture2D;
class Touch;
}  // namespace engine

class HZPen;

// What changed on a canvas's undo stack.
enum class CanvasUndoType {
    Cleared = 0,          // all snapshots dropped
    Pushed = 1,           // a snapshot was taken
    Undone = 2,           // the newest snapshot was restored and consumed
    PushedDroppedOld = 3  // a snapshot was taken after the oldest was dropped
};

// A paintable layer: an off-screen render target of a fixed pixel size, shown as a node, onto
// which the attached pen (HZPen, HZPenDouble) stamps its brush along touch strokes. It paints
// or erases (the pen's blend decides), keeps a bounded stack of snapshots for undo, can redraw
// a stroke smoothed into Bézier curves when the finger lifts, clears itself to a colour and
// hands its pixels back as an image.
//
// Children: `render` (the content, z 0), `tempRender` (the stroke in progress when it is kept
// apart, z 10, hidden otherwise), the two layers of a two-texture pen (z 98, 99, hidden, made
// on first need) and the pen (z 100). All targets are canvasWidth × canvasHeight pixels,
// centred on the canvas, with linear filtering.
//
// Strokes: doTouchBegan / doTouchMoved / doTouchEnded. The canvas calls them from its own touch
// listener while touch drawing is enabled; an owner that handles the touches itself keeps it
// off and calls them directly (after setting the offset). Each step draws only the stamps
// between the previous and the current point and flushes the renderer at endDraw; a smoothed
// stroke is redrawn once, when it ends.
//
// Undo: each stroke pushes one snapshot of `render` before it paints; undo() restores the
// newest into the texture storage and consumes it. Notifications report every change.
//
// Every drawing operation does nothing without a pen. Log lines go to the platform log with
// priority debug and tag "HZUtils".
class HZCanvas : public HZLayer {
public:
    using TouchDrawCallback = std::function<void(HZCanvas*, engine::Touch*)>;
    using UndoCallback = std::function<void(HZCanvas*, CanvasUndoType)>;

    // Autoreleased; the size is truncated to whole pixels. nullptr when the targets cannot be
    // made (a size below one pixel, or beyond what a texture holds).
    static HZCanvas* create(float width, float height);

    // --- operations added or overridden (slot order) ------------------------------------------
    // A canvas of the same size with this one's content, pen, touch settings and undo limit
    // (autoreleased); the callbacks too with `copyBehaviour`.
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override;
    virtual void doEventUndoChanged(CanvasUndoType type);
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- set-up ------------------------------------------------------------------------------------
    // Nothing when unchanged. Otherwise the targets are rebuilt at the new size with the old
    // content centred, the touch rectangle becomes the whole canvas, and the undo stack (whose
    // snapshots have the old size) and the pen layers are dropped.
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const;
    engine::RenderTexture* getRender() const { return _render.get(); }
    engine::Sprite* getCanvasSprite() const;
    engine::RenderTexture* getTempRender() const { return _tempRender.get(); }
    // When different from the current pen: the current one is removed (with clean-up), the new
    // one added as a child at z 100. nullptr detaches the pen.
    void setPen(HZPen* pen);
    HZPen* getPen() const { return _pen.get(); }

    void setTouchDrawEnabled(bool enabled, bool tempLineOnly = false, bool smoothLine = false,
                             bool beganPointOnly = false);
    bool isTouchDrawEnabled() const { return _touchDrawEnabled; }
    bool isTempLineOnly() const { return _tempLineOnly; }
    bool isSmoothLine() const { return _smoothLine; }
    bool isBeganPointOnly() const { return _beganPointOnly; }
    void setTouchDrawOutside(bool outside) { _touchDrawOutside = outside; }
    bool isTouchDrawOutside() const { return _touchDrawOutside; }
    void setTouchDrawOffset(const engine::Vec2& offset) { _touchDrawOffset = offset; }
    const engine::Vec2& getTouchDrawOffset() const { return _touchDrawOffset; }
    void setTouchDrawFlipY(bool flip) { _touchDrawFlipY = flip; }
    bool isTouchDrawFlipY() const { return _touchDrawFlipY; }
    // The area (canvas space) in which a stroke may start.
    void setCustomizeTouchRect(const engine::Rect& rect) { _touchRect = rect; }
    using HZBase::setCustomizeTouchRect;
    const engine::Rect& getTouchRect() const { return _touchRect; }
    void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) { _randomCanvasColors = colors; }
    void setOnTouchDrawBegan(TouchDrawCallback callback) { _onTouchDrawBegan = std::move(callback); }
    void setOnTouchDrawBeganAfter(TouchDrawCallback callback) { _onTouchDrawBeganAfter = std::move(callback); }
    void setOnTouchDrawEnd(TouchDrawCallback callback) { _onTouchDrawEnd = std::move(callback); }
    void setOnTouchDrawing(TouchDrawCallback callback) { _onTouchDrawing = std::move(callback); }
    void setOnUndoChanged(UndoCallback callback) { _onUndoChanged = std::move(callback); }

    bool isTouchDrawing() const { return _touchDrawing; }
    const std::vector<engine::Vec2>& getTouchDrawPoints() const { return _touchDrawPoints; }
    const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return _touchDrawSmoothPoints; }
    const engine::Vec2& getLastDrawPoint() const { return _lastDrawPoint; }
    // The touch in canvas space: node space plus the offset, y flipped when asked.
    engine::Vec2 touchDrawPosition(const engine::Touch* touch) const;

    // --- drawing primitives (bracket them with beginDraw / endDraw) -----------------------------
    void beginDraw();
    // Ends the drawing, flushes the renderer and starts the pen's next stamp batch.
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    void drawPoint(const engine::Vec2& point);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
    void drawSmoothLine(const std::vector<engine::Vec2>& points, float tension);
    // Clears `render` (components 0 … 1).
    void clear(float r, float g, float b, float a);
    // A random palette entry, or a random colour without a palette; alpha 1.
    void clearWithRandomColor();
    // Places the sprite, renders it once into `render` and removes it again (with clean-up).
    void drawSprite(engine::Sprite* sprite, const engine::Vec2& position);
    void beginRenderVisit();
    void endRenderVisit();
    // A new image of the content, rows from the top (owned by the caller: release() it), or
    // nullptr.
    engine::Image* getCanvasImageNew();
    // The content into `image` (rows from the top); false on failure.
    bool readCanvasImage(engine::Image* image);

    // --- strokes ---------------------------------------------------------------------------------------
    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);
    void beginContinuousLine(bool keepOnCanvas);
    // Ends the stroke: smoothed and merged into `render` as configured (see the source).
    void endContinuousLine(bool commit);
    // The points of a recorded stroke where it turns: more than 5° over more than 10 units,
    // the sharpest corner of each such stretch.
    static void computeSmoothKeyPoints(const std::vector<engine::Vec2>& points, std::vector<engine::Vec2>* out);

    // --- undo ------------------------------------------------------------------------------------------
    // `enable` false: disables undo and frees every snapshot. Otherwise undo is on with room
    // for `limit` snapshots, starting from `images` (adopted; the current ones are freed).
    void setEnableUndo(bool enable, int limit, std::vector<engine::RefPtr<engine::Image>> images = {});
    bool isEnableUndo() const { return _undoEnabled; }
    bool isUndoAble() const { return _undoEnabled && !_undoImages.empty(); }
    int getUndoSize() const { return static_cast<int>(_undoImages.size()); }
    int getUndoLimit() const { return _undoLimit; }
    // A snapshot of `render` onto the stack (nothing when undo is disabled). The oldest goes
    // when the stack is full, but only once the new snapshot exists.
    void pushUndo();
    // Restores and consumes the newest snapshot; false when there is none.
    bool undo();
    void clearUndo(bool notify);

    // --- copying ---------------------------------------------------------------------------------------
    // `other`'s content becomes this canvas's (centred), and it gets a clone of this pen.
    void cloneTo(HZCanvas* other);

    // --- engine layer ----------------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;

protected:
    HZCanvas() = default;
    ~HZCanvas() override;
    bool init() override;

private:
    // One routine for every target: canvasWidth × canvasHeight, linear filtering, cleared to
    // transparent, centred on the canvas.
    engine::RenderTexture* makeRenderTarget();
    void rebuildRenderTargets();
    // Draws `texture` (a render target's, so flipped) centred into `target` and flushes.
    void drawTextureInto(engine::Texture2D* texture, engine::RenderTexture* target);
    // Every target operation runs at once: a render target begun a second time before the
    // renderer ran its first commands would lose the framebuffer it has to return to.
    void clearTarget(engine::RenderTexture* target, float r, float g, float b, float a);
    void flushRenderer();
    bool isTwoTexturePen() const;

    engine::Vec2 _lastDrawPoint;
    int _canvasWidth = 0;
    int _canvasHeight = 0;
    engine::RefPtr<engine::RenderTexture> _render;
    engine::RefPtr<engine::RenderTexture> _tempRender;
    engine::RefPtr<engine::RenderTexture> _penRenderA;
    engine::RefPtr<engine::RenderTexture> _penRenderB;
    engine::RefPtr<HZPen> _pen;
    bool _touchDrawing = false;
    bool _touchDrawEnabled = false;
    bool _tempLineOnly = false;
    bool _smoothLine = false;
    bool _beganPointOnly = false;
    bool _touchDrawOutside = false;
    engine::Rect _touchRect;
    engine::Vec2 _touchDrawOffset;
    bool _touchDrawFlipY = false;
    std::vector<engine::Color3B> _randomCanvasColors;
    TouchDrawCallback _onTouchDrawBegan;
    TouchDrawCallback _onTouchDrawBeganAfter;
    TouchDrawCallback _onTouchDrawEnd;
    TouchDrawCallback _onTouchDrawing;
    bool _undoEnabled = false;
    std::vector<engine::RefPtr<engine::Image>> _undoImages;  // oldest first
    int _undoLimit = 0;
    UndoCallback _onUndoChanged;
    std::vector<engine::Vec2> _touchDrawPoints;
    std::vector<engine::Vec2> _touchDrawSmoothPoints;
    // The target beginDraw opened (endDraw closes it); nullptr for none.
    engine::RenderTexture* _drawTarget = nullptr;
    // beginDraw left the stamping to a two-texture pen's own layers.
    bool _drawingPenLayers = false;
};
