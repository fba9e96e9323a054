#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "framework/node/HZLayer.h"

class HZButton;

// A layer of buttons with one click callback for all of them, the built-in music switch
// (button 3102: one switch mutes and unmutes both music and effects) and the platform's back
// and menu keys. A toolbar without buttons (createBackKey) is how any component hears the
// back key.
//
// Keys are heard on release and only while the toolbar is visible up its parent chain. The
// back key clicks the toolbar's back (3103), else home (3105), else close (3104) button and
// then calls onBackKey; each key is accepted at most once per 800 ms for the whole program,
// and the back key not at all while s_backKeyEnabled is off (a scene change is loading).
class KSToolbar : public HZLayer {
public:
    static constexpr int kTagMenu = 3101;
    static constexpr int kTagMusic = 3102;
    static constexpr int kTagBack = 3103;
    static constexpr int kTagClose = 3104;
    static constexpr int kTagHome = 3105;
    static constexpr int64_t kKeyDebounceMs = 800;
    static constexpr const char* kDefaultMusicOn = "button/music_def_on.png";
    static constexpr const char* kDefaultMusicOff = "button/music_def_off.png";

    static bool s_backKeyEnabled;
    static int64_t s_keyBackClickedTime;
    static int64_t s_keyMenuClickedTime;

    // Autoreleased; nullptr on failure.
    static KSToolbar* create(TouchCallback onClick);
    static KSToolbar* createBackKey(std::function<void()> onBackKey);

    // A button from `file` at (x, y) with its scale, tag, selected look, touch priority; it
    // swallows touches and its clicks go to onMenuButtonClick. nullptr when the picture does
    // not load.
    HZButton* addButton(const std::string& file, float x, float y, int tag, float scale = 1.0f,
                        const std::string& selectedSuffix = "", const std::string& selectedExtra = "", int zOrder = 0,
                        int touchPriority = 0);
    // The child with `tag` when it is a button.
    HZButton* getButtonByTag(int tag) const;

    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    // Shows the music button's picture for the stored music mute.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    void setInvisibleBackKey(bool on) { _invisibleBackKey = on; }
    bool isInvisibleBackKey() const { return _invisibleBackKey; }
    void setOnBackKey(std::function<void()> callback) { _onBackKey = std::move(callback); }
    void setOnClick(TouchCallback callback) { _onMenuClick = std::move(callback); }
    static void setBackKeyEnabled(bool on) { s_backKeyEnabled = on; }

    // The music switch, then the owner's callback.
    virtual void onMenuButtonClick(engine::Node* node, HZTouchEvent* event);
    virtual bool init(TouchCallback onClick);

    void onEnter() override;
    // The key handler (also reached by tests and the desktop's key mapping).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

protected:
    KSToolbar() = default;
    ~KSToolbar() override;

    TouchCallback _onMenuClick;
    std::function<void()> _onBackKey;
    std::string _musicOnFile;
    std::string _musicOffFile;
    bool _invisibleBackKey = false;
    engine::RefPtr<engine::EventListenerKeyboard> _keyListener;
};
