#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoApp.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class HZButton;
class HZCanvas;
class HZPen;

namespace tamvo::desktop {

// Painting on show (`tamvo --demo paint`): a sheet of paper (a canvas) under a pen picker —
// paint, erase, a two-part pen, Bézier-smoothed strokes, palette confetti and smoothly
// cycling colours — and an undo button (grayed out while there is nothing to undo). A line at
// the top tells what the last action did.
//
// The brushes and button faces are drawn at start-up into the texture cache; no asset files
// are needed.
class DemoPaintScene : public engine::Scene {
public:
    enum PenKind { kPaint, kErase, kDouble, kBezier, kPalette, kSmooth, kPenKinds };

    // Autoreleased; nullptr when init fails.
    static DemoPaintScene* create();
    bool init() override;

    void selectPen(int kind);
    // Where the scripted finger goes, in design points.
    engine::Vec2 penButtonPoint(int kind) const;
    engine::Vec2 undoButtonPoint() const;
    // A canvas point in design points.
    engine::Vec2 canvasToDesign(const engine::Vec2& canvasPoint) const;
    HZCanvas* getCanvas() const { return _canvas; }

protected:
    DemoPaintScene() = default;

private:
    HZPen* makePen(int kind);
    void setStatus(const std::string& text);
    void updateUndoButton();

    HZCanvas* _canvas = nullptr;  // owned by the scene
    std::vector<HZButton*> _penButtons;
    HZButton* _undo = nullptr;
    engine::Sprite* _marker = nullptr;
    engine::Label* _status = nullptr;
    int _kind = kPaint;
    int _strokes = 0;
};

// The application of the demo. With autoplay a scripted finger (real SDL touch events) picks
// each pen and draws a stroke with it, scribbles twice more and undoes both scribbles, so the
// last frame shows one stroke of every pen.
class DemoPaintApp : public DemoApp {
public:
    explicit DemoPaintApp(const CommandLine& options) : DemoApp("Tamvo painting demo", options.autoplay) {}

private:
    engine::Scene* createFirstScene() override;
    void autoplayStep(int frame) override;

    DemoPaintScene* _scene = nullptr;  // owned by the director
};

}  // namespace tamvo::desktop
