#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoApp.h"

namespace engine {
class Label;
}

class HZHScrollLayer;
class HZVScrollLayer;
class HZTrackBar;

namespace tamvo::desktop {

// The scroll widgets on show (`tamvo --demo scroll`): a horizontal list of five big cards that
// pages one card at a time, with a track bar of page dots under it, and a vertical list of
// thirty generated rows that scrolls freely, flings, stretches at its ends and selects the
// row tapped. A line at the top tells the last page change or click.
//
// Its pictures are drawn at start-up into the texture cache (no asset files needed).
class DemoScrollScene : public engine::Scene {
public:
    // Autoreleased; nullptr when init fails.
    static DemoScrollScene* create();
    bool init() override;

    // Where the scripted finger goes, in design points.
    engine::Vec2 pagerPoint() const;
    engine::Vec2 listPoint() const;
    HZHScrollLayer* pager() const { return _pager; }
    HZVScrollLayer* list() const { return _list; }

protected:
    DemoScrollScene() = default;

private:
    void setStatus(const std::string& text);

    engine::Label* _status = nullptr;
    HZHScrollLayer* _pager = nullptr;
    HZVScrollLayer* _list = nullptr;
    HZTrackBar* _dots = nullptr;
};

// The demo's application. With autoplay a scripted finger (real SDL touch events) flings the
// pager twice to the left, drags the list up, flings it, and taps a row.
class DemoScrollApp : public DemoApp {
public:
    explicit DemoScrollApp(const CommandLine& options) : DemoApp("Tamvo scroll demo", options.autoplay) {}

private:
    engine::Scene* createFirstScene() override;
    void autoplayStep(int frame) override;

    DemoScrollScene* _scene = nullptr;  // owned by the director
};

}  // namespace tamvo::desktop
