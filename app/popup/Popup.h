#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "framework/node/HZLayer.h"

class HZLayerJson;

// The background chooser of the photo mode: a layout with five numbered books in a modal
// dialog. Tapping book i reports i and closes the chooser; tapping anywhere else on the
// layout closes it without a choice. It plays its sounds through the game's audio
// controller, which is why it sits with the shell and not with the plain components.
class Popup : public HZLayer {
public:
    static constexpr const char* kLayoutFile = "game/json/popup_chooseBG.json";
    static constexpr int kItemCount = 5;

    // Opens a new chooser on the running scene (nothing when the layout does not load).
    static void show(int tag, std::function<void(int)> onItemClick);
    // Autoreleased; nullptr when the layout does not load.
    static Popup* create();
    bool init() override;

    void setItemClickSelector(std::function<void(int)> callback) { _onItemClick = std::move(callback); }
    void setPopupTag(int tag) { _popupTag = tag; }
    int getPopupTag() const { return _popupTag; }
    HZLayerJson* getLayout() const { return _layout.get(); }
    void close(bool chosen);

protected:
    Popup() = default;

    std::function<void(int)> _onItemClick;
    int _popupTag = 0;
    engine::RefPtr<HZLayerJson> _layout;
};
