#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "components/snapshot/KSSnapshotLayer.h"
#include "components/toolbar/KSPopupMenu.h"
#include "components/toolbar/KSToolbar.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZLayer.h"

// The root layer of every game scene. It measures the screen once, holds a layer for the
// user-interface controls above the content (z 1000), loads the scene's layout, starts the
// scene's music when it has been shown and, 0.1 s later, frees the textures, frames and
// skeleton data nothing uses. It owns the shared in-scene controls: the popup menu, the photo
// view with its share buttons and the information dialog for parents.
//
// Subclasses construct, then call init() (which asks getGameNumber()), then add their content.
class PBase : public HZLayer {
public:
    // Button tags shared with the menu, the toolbar and the photo view.
    static constexpr int kTagMenu = KSToolbar::kTagMenu;
    static constexpr int kTagMusic = KSToolbar::kTagMusic;
    static constexpr int kTagBack = KSToolbar::kTagBack;
    static constexpr int kTagClose = KSToolbar::kTagClose;
    static constexpr int kTagHome = KSToolbar::kTagHome;
    static constexpr int kTagCamera = 109;
    static constexpr int kTagInfo = 111;
    static constexpr int kTagAward = 114;
    static constexpr int kTagMoreGames = 125;
    static constexpr int kTagEmail = 102;
    static constexpr int kTagSocial = 104;
    static constexpr int kTagAlbum = 110;
    static constexpr int kTagContest = 115;
    static constexpr const char* kInfoDialogFile = "infoDialog/infoDialog.json";
    static constexpr const char* kWatermarkFile = "appIcon_vip.png";
    static constexpr const char* kAlbumName = "Furbelow";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    virtual int getGameNumber() const = 0;
    std::string getGameName() const;

    // Once: the layout centred in the window, z 0.
    virtual void initSceneJson(const std::string& file);
    virtual void initPopupMenu();
    virtual void initSnapshot();
    virtual void onPopupMenuClick(engine::Node* node, HZTouchEvent* event);
    // "" takes the photo of the scene alone; a file is laid over it full width first.
    virtual void showSnapshot(const std::string& file);
    virtual void onSnapshotClick(engine::Node* node, HZTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotAfter();
    virtual void onSnapshotClosed();
    virtual void playGameBgMusic();
    virtual void showInfoDialog();
    // The platform's answer to the contest dialog (id 115): "2…" is the "Go" button.
    void showContestMessage(int id, const std::string& answer);

    bool init() override;
    // The scene has been shown: music, then the release of unused resources 0.1 s later.
    void onEnterTransitionDidFinish() override;

    const engine::Size& getWinSize() const { return _winSize; }
    const engine::Size& getVisibleSize() const { return _visibleSize; }
    const engine::Rect& getVisibleRect() const { return _visibleRect; }
    const engine::Vec2& getVisibleOrigin() const { return _visibleOrigin; }
    HZLayer* getUiLayer() const { return _uiLayer.get(); }
    HZLayerJson* getSceneJson() const { return _sceneJson.get(); }
    KSPopupMenu* getPopupMenu() const { return _popupMenu.get(); }
    KSSnapshotLayer* getSnapshotLayer() const { return _snapshotLayer.get(); }

protected:
    PBase() = default;
    ~PBase() override;

    // The information dialog's buttons, by the clicked node's name.
    void onInfoDialogClick(const std::string& name, engine::Node* node);

    engine::Size _winSize;
    engine::Size _visibleSize;
    engine::Rect _visibleRect;
    engine::Vec2 _visibleOrigin;
    engine::RefPtr<HZLayer> _uiLayer;
    engine::RefPtr<HZLayerJson> _sceneJson;
    engine::RefPtr<KSPopupMenu> _popupMenu;
    engine::RefPtr<KSSnapshotLayer> _snapshotLayer;
};
