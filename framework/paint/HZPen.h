#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"

// A pen turns a path into brush stamps: for every segment it is asked to draw it renders
// copies of its brush image at `drawStep` spacing into whatever render target is open (a
// canvas opens it, see HZCanvas). It chooses each stamp's size (fixed or random), colour
// (fixed, random, or cycling smoothly through a palette), rotation (fixed, random, or along
// the stroke) and blend (paint or erase), draws cubic and quadratic Bézier curves, and
// smooths a polyline through its points.
//
// Draw steps. Every drawing operation opens a step and closes it afterwards. Opening the
// outermost step starts a new path (the next segment begins at its own `from`); inside a
// continuous line (beginDrawContinuousLine … endDrawContinuousLine) the line holds the outer
// step, so segments continue from where the last stamp went and the spacing carries over
// from one segment to the next. A two-texture pen stamps into its own layer
// (setDrawContinuousLineRender) during a continuous line: the first inner step of a batch
// begins rendering into it, finishLineRender() (before the flush) ends it.
//
// Stamps. The renderer records draw commands and runs them at its next flush, so every stamp
// of one batch needs its own sprite. They come from a pool (`brushSprites`; entry 0 is the
// brush itself), and the owner resets the batch after each flush (resetBatchIndex), so no
// sprite is made once the pool is as large as the largest batch.
//
// A pen is not an interactive node and draws nothing itself; the canvas it is attached to owns
// it as a child.
class HZPen : public engine::Node {
public:
    // Autoreleased; nullptr (one log line) when the brush image cannot be loaded.
    static HZPen* create(const std::string& imageFile);

    // --- drawing operations (slot order) ----------------------------------------------------------
    virtual void beginDrawContinuousLine();
    // The first stamp of an automatically rotating line waits for a direction; a line that
    // never got one gets it here, turned a random way, inside the pen's own step.
    virtual void endDrawContinuousLine();
    virtual void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                            const engine::Vec2& p3);
    // As the cubic with c1 = p0 + (c − p0) · 2/3 and c2 = c1 + (p2 − p0) / 3.
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
    // A smooth curve through `points` (closed when the first equals the last). Tension 0
    // chooses it per point from the angle there: sharp corners stay sharp.
    virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float tension);
    // Brush scale (1 = image size); also the random size range.
    virtual void setPenSize(float size);
    virtual float getPenSize() const;
    // The smooth cycle placed at random, or else a random fixed colour.
    virtual void randomPenColor();
    // Ignored unless step > 0.
    virtual void setDrawStep(int step);
    virtual bool isDoublePen() const { return false; }
    // A new plain pen on the same image with the same size, size range, colour, opacity, blend
    // and step (autoreleased); nullptr when it cannot be made.
    virtual HZPen* clone() const;
    // Saves / restores the colour and the position in the smooth cycle.
    virtual void backupPenColor();
    virtual void restorePenColor();
    // The batch is over (the renderer was flushed): its stamp sprites may be used again.
    virtual void resetBatchIndex() { _batchIndex = -1; }
    // Ends the rendering into the continuous-line layer that this batch's stamps opened; the
    // owner calls it before it flushes the renderer.
    virtual void finishLineRender();

    // --- brush --------------------------------------------------------------------------------------
    // The larger of the brush's scaled width and height, truncated.
    int getPenTextureSize() const;
    // Each stamp is scaled within [min, max); equal values are setPenSize(min).
    void setRandomPenSize(float min, float max);
    float getRandomPenSizeMin() const { return _randomSizeMin; }
    float getRandomPenSizeMax() const { return _randomSizeMax; }
    int getDrawStep() const { return _drawStep; }
    void setPenColor(const engine::Color3B& color);
    engine::Color3B getPenColor() const;
    void setPenOpacity(uint8_t opacity);
    uint8_t getPenOpacity() const;
    void setPenRotate(float degrees);
    float getPenRotation() const;
    void setPenBlendMode(const engine::BlendFunc& blendFunc);
    engine::BlendFunc getPenBlendMode() const;
    // Paint: (ONE, ONE_MINUS_SRC_ALPHA). Erase: (ZERO, ONE_MINUS_SRC_ALPHA), which removes the
    // destination's coverage in proportion to the brush's alpha.
    void setPenEraserMode(bool eraser);
    // Linear filtering on the brush texture.
    void setAntiAliasTexParameters();
    void setPenAutoRotate(bool autoRotate) { _penAutoRotate = autoRotate; }
    bool isPenAutoRotate() const { return _penAutoRotate; }
    // Each stamp turned by a random angle in (−range, range] degrees.
    void setRandomPenRotate(bool enable, int rangeDegrees);
    bool isRandomPenRotate() const { return _randomRotate; }

    // --- colour modes -------------------------------------------------------------------------------
    void setPenColorArray(const std::vector<engine::Color3B>& colors);
    const std::vector<engine::Color3B>& getPenColorArray() const { return _penColorArray; }
    void setRandomPenColorEveryPoint(bool enable) { _randomColorEveryPoint = enable; }
    bool isRandomPenColorEveryPoint() const { return _randomColorEveryPoint; }
    // `steps` stamps per palette entry (at least 1); enabling places the cycle at random.
    void setSmoothPenColorEveryPoint(bool enable, int steps);
    bool isSmoothPenColorEveryPoint() const { return _smoothColorEveryPoint; }
    int getSmoothColorSteps() const { return _smoothColorSteps; }
    // A random palette entry, or three random bytes with an empty palette.
    engine::Color3B getPenRandomColor() const;
    // Index and step at random, then setSmoothPenColor.
    void randomSmoothPenColor();
    // The next colour of the cycle: a step further from the current entry towards the next
    // one, moving on to the next entry after `smoothColorSteps` steps. White without a palette.
    engine::Color3B getNextSmoothPenColor();
    // Places the cycle at (colorIndex, step) and takes that colour. A step beyond the range
    // carries whole entries into the index (wrapping over the palette), leaving it in
    // 1..smoothColorSteps.
    void setSmoothPenColor(int colorIndex, int step);
    int getSmoothColorIndex() const { return _smoothColorIndex; }
    int getSmoothColorStep() const { return _smoothColorStep; }

    // --- state ----------------------------------------------------------------------------------------
    const std::string& getPenImageFileName() const { return _penImageFileName; }
    bool isDrawContinuousLine() const { return _drawingContinuousLine; }
    // The layer the pen stamps into during a continuous line (two-texture pens), or none.
    void setDrawContinuousLineRender(engine::RenderTexture* render);
    engine::RenderTexture* getDrawContinuousLineRender() const { return _continuousLineRender.get(); }
    engine::Sprite* getBrushSprite() const;
    // The stamp pool, the brush first.
    const std::vector<engine::RefPtr<engine::Sprite>>& getBrushSprites() const { return _brushSprites; }
    const engine::Vec2& getLastPoint() const { return _lastPoint; }

protected:
    HZPen() = default;
    ~HZPen() override;
    bool initWithFile(const std::string& imageFile);

    void openDrawStep();
    void closeDrawStep();
    // The segment algorithm: stamps from the last stamp (or from `from` on a new path) towards
    // `to` at `drawStep` spacing. False when the segment was too short to stamp.
    bool drawSegment(const engine::Vec2& from, const engine::Vec2& to);
    void drawCubic(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
    // One stamp at `p`, turned along a → b when the pen rotates automatically.
    void stamp(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);

    template <typename Apply>
    void forEachBrush(Apply&& apply) {
        for (const engine::RefPtr<engine::Sprite>& sprite : _brushSprites) apply(sprite.get());
    }

    std::string _penImageFileName;
    std::vector<engine::RefPtr<engine::Sprite>> _brushSprites;
    int _batchIndex = -1;
    engine::Vec2 _lastPoint;
    bool _firstPointPending = true;
    int _drawStep = 1;
    int _drawStepDepth = 0;
    bool _randomColorEveryPoint = false;
    std::vector<engine::Color3B> _penColorArray;
    int _penColorCount = 0;
    bool _smoothColorEveryPoint = false;
    int _smoothColorSteps = 1;
    int _smoothColorIndex = 0;
    int _smoothColorStep = 0;
    engine::Color3B _backupColor;
    int _backupColorIndex = 0;
    int _backupColorStep = 0;
    bool _drawingContinuousLine = false;
    engine::RefPtr<engine::RenderTexture> _continuousLineRender;
    bool _randomRotate = false;
    int _randomRotateRange = 0;
    bool _penAutoRotate = false;
    bool _autoRotateFirstPending = false;
    float _randomSizeMin = 1.0f;
    float _randomSizeMax = 1.0f;
};
