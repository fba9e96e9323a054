#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "framework/paint/HZPen.h"

namespace engine {
class RenderTexture;
}

// A two-part brush: a pen with a second pen attached (a child at z 1). Every drawing
// operation, the continuous-line bracket, the size and the step apply to this pen first and
// then to the second one. During a continuous line on a canvas each part stamps into its own
// layer (setPenRender), so the second part always lies above the first.
//
// Render targets nest strictly and are begun at most once per batch, so while the parts draw
// into their layers the second part's work of a batch waits until the first part's layer has
// been ended (finishLineRender), and then runs in the same order.
class HZPenDouble : public HZPen {
public:
    // A pen on `imageFile` with `opacity`, and the second pen on `secondImageFile`.
    // Autoreleased; nullptr when either brush cannot be loaded.
    static HZPenDouble* create(const std::string& imageFile, uint8_t opacity, const std::string& secondImageFile);

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                    const engine::Vec2& p3) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2) override;
    void setPenSize(float size) override;
    void setDrawStep(int step) override;
    bool isDoublePen() const override { return true; }
    // Both parts' stamp batches (the second pen's pool would otherwise grow with every stroke).
    void resetBatchIndex() override;
    void finishLineRender() override;

    // `renderA` to this pen, `renderB` to the second one (nullptr, nullptr detaches both).
    void setPenRender(engine::RenderTexture* renderA, engine::RenderTexture* renderB);
    HZPen* getSecondPen() const { return _secondPen.get(); }

protected:
    HZPenDouble() = default;
    ~HZPenDouble() override;

private:
    // Runs `work` on the second pen now, or after this pen's layer is finished while both
    // parts draw into layers.
    void forSecondPen(std::function<void()> work);

    engine::RefPtr<HZPen> _secondPen;
    std::vector<std::function<void()>> _secondPenWork;
};
