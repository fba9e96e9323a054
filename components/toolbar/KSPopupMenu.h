#pragma once

#include <string>
#include <vector>

#include "components/toolbar/KSToolbar.h"
#include "engine/base/Size.h"

// A folding menu: a main button that unfolds a row of buttons sideways and a column up or
// down, always towards the middle of the screen, and folds them back on the next tap of it
// (or, with auto close, on a tap anywhere). Fixed buttons stay next to the main button while
// folded. Folded buttons lie under the main button. The back key may click a hidden back
// button (invisibleBackKey is on).
class KSPopupMenu : public KSToolbar {
public:
    // The fold and unfold movements of the menu's buttons.
    static constexpr int kTagMoveAction = 9681;

    static KSPopupMenu* create(TouchCallback onClick);
    bool init(TouchCallback onClick) override;

    HZButton* setMainButton(const std::string& file, float x, float y, int tag = kTagMenu, float scale = 1.0f,
                            const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                            int zOrder = 100, int touchPriority = 0);
    HZButton* addHorizontalButton(const std::string& file, int tag, float scale = 1.0f,
                                  const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                                  int touchPriority = 0);
    HZButton* addVerticalButton(const std::string& file, int tag, float scale = 1.0f,
                                const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                                int touchPriority = 0);
    HZButton* addFixedHorizontalButton(const std::string& file, int tag, float scale = 1.0f,
                                       const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                                       int touchPriority = 0);
    HZButton* addFixedVerticalButton(const std::string& file, int tag, float scale = 1.0f,
                                     const std::string& selectedSuffix = "", const std::string& selectedExtra = "",
                                     int touchPriority = 0);
    // addFixedVerticalButton; the sixth argument is not used.
    HZButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale, const std::string& selectedSuffix,
                                        const std::string& selectedExtra, int ignored, int touchPriority);

    void openMenu(bool notify);
    void closeMenu(bool notify, bool immediately);
    void toggleMenu(bool notify);
    bool isOpened() const { return _opened; }

    // Replace, then fold at once.
    void setMainButtonTag(int tag);
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);

    // Removes the button (after 0.5 s while the menu folds, at once when folded) and its tag
    // from every list.
    void removeItem(int tag);
    int getHorizontalButtonCount() const { return static_cast<int>(_horizontalTags.size()); }
    int getVerticalButtonCount() const { return static_cast<int>(_verticalTags.size()); }
    int getButtonSpace() const { return _buttonSpace; }
    void setButtonSpace(int space) { _buttonSpace = space; }
    void setAutoCloseMenu(bool on) { _autoCloseMenu = on; }
    bool isAutoCloseMenu() const { return _autoCloseMenu; }
    int getMainButtonTag() const { return _mainButtonTag; }
    const engine::Size& getMainButtonSize() const { return _mainButtonSize; }
    static int getTagIndex(const std::vector<int>& list, int tag);
    // The main button's "_opened" look while open, its plain look otherwise.
    void refreshMainItem();

    // The main button toggles the menu; then the toolbar's handling.
    void onMenuButtonClick(engine::Node* node, HZTouchEvent* event) override;
    void onEnter() override;

protected:
    KSPopupMenu();

    HZButton* addListButton(std::vector<int>& list, std::vector<int>* fixedList, const std::string& file, int tag,
                            float scale, const std::string& selectedSuffix, const std::string& selectedExtra,
                            int touchPriority);
    // The signed steps towards the middle of the screen, from the main button's world position.
    engine::Vec2 unfoldSteps() const;
    void foldList(const std::vector<int>& list, const std::vector<int>& fixedList, bool horizontal, bool immediately);
    void moveButton(HZButton* button, const engine::Vec2& to, bool hideAfter);

    int _mainButtonTag = kTagMenu;
    engine::Size _mainButtonSize;
    std::vector<int> _horizontalTags;
    std::vector<int> _verticalTags;
    std::vector<int> _fixedHorizontalTags;
    std::vector<int> _fixedVerticalTags;
    int _buttonSpace = 10;
    bool _autoCloseMenu = false;
    bool _opened = false;
};
