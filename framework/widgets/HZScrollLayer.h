#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "framework/node/HZLayer.h"
#include "framework/widgets/HZScrollItem.h"
#include "framework/widgets/HZTrackBar.h"

namespace engine {
class FiniteTimeAction;
}

// A one-axis scrolling list. Its children are the items; it scrolls by moving itself along its
// axis under the finger inside a fixed viewport, the scroll rectangle (in the parent's space,
// optionally clipped), and it takes touches in the touch rectangle (also in the parent's space,
// so the touch area stays put while the list moves).
//
// Free mode: a quick swipe flings, drags beyond either end get stiffer the further out they go,
// and a release settles the list back into range. Page mode: a release after more than 100
// points of travel shows the neighbouring page, otherwise the current one again. Moves carry
// action tag kScrollActionTag and end with the scroll-stopped callback; a new touch stops them
// where they are.
//
// Lifecycle: built (initWithItems / initWithSubNodes) → entering the scene shows the current
// page once (loadFirstPageOnce) → idle ⇄ dragging → released → animating → stopped.
//
// HZHScrollLayer scrolls horizontally (later content to the left), HZVScrollLayer vertically
// (later content below, the list moving up).
class HZScrollLayer : public HZLayer {
public:
    using ItemClickCallback = std::function<void(engine::Node*, HZTouchEvent*)>;
    using PageChangeCallback = std::function<void(engine::Node*, int newPage, int oldPage)>;
    using ScrollStoppedCallback = std::function<void(engine::Node*)>;
    using DoneCallback = std::function<void(engine::Node*)>;

    static constexpr int kScrollActionTag = 3101;
    static constexpr int kBackgroundZOrder = -1000;
    static constexpr int kLayoutBackgroundTag = 32020;
    // Names the one-shot tasks of insertion and removal.
    static int s_scheduleNo;

    // --- set-up ------------------------------------------------------------------------------------
    bool initWithItems(const std::vector<engine::RefPtr<HZScrollItem>>& items, const engine::Rect& scrollRect,
                       const engine::Rect* touchRect = nullptr, bool lazyLoad = false, uint8_t effectOpacity = 255,
                       const engine::Color3B& effectColor = engine::Color3B::white(), bool clickable = true,
                       bool fullTouchHeight = false, bool clip = true, float spacing = 0.0f);
    // For lists whose children a layout reader has placed already.
    bool initWithSubNodes(bool clip);
    void setScrollRect(const engine::Rect& rect);
    void resetScrollRectWithBoundingBox();
    void setScrollContentLength(float length);
    void setScrollFirstLastSpace(float first, float last);
    void refreshScrollContent();
    void setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& extra);
    void setBackground(HZBase* background, float x, float y);
    HZBase* getBackground() const { return _background; }
    void lockLayerJsonBackground();
    void setPageChangedTrackbar(HZTrackBar* bar);
    void setIsPageScrollAni(bool on);
    void setLimitScroll(bool on, float after, float before);
    void setFirstPageLoaded(bool loaded) { _firstPageLoaded = loaded; }
    void setSelectOnClick(bool on) { _selectOnClick = on; }
    void setPageMode(bool on) { _pageMode = on; }
    bool isPageMode() const { return _pageMode; }
    void setOnItemClick(ItemClickCallback callback) { _onItemClick = std::move(callback); }
    void setOnPageChange(PageChangeCallback callback) { _onPageChange = std::move(callback); }
    void setOnScrollStoped(ScrollStoppedCallback callback) { _onScrollStopped = std::move(callback); }

    // --- queries ----------------------------------------------------------------------------------
    const std::vector<engine::RefPtr<HZScrollItem>>& getItems() const { return _items; }
    // Requires 0 <= index < count (nullptr otherwise).
    HZScrollItem* getItem(int index) const;
    HZScrollItem* getItem(const engine::Node* node) const;
    int getItemIndex(const engine::Node* node) const;
    int getItemCount() const { return static_cast<int>(_items.size()); }
    int getSelectedItem() const { return _selectedItem; }
    int getPreSelectedItem() const { return _preSelectedItem; }
    float getPageCount() const { return _pageCount; }
    float getCurrentPage() const;
    int getCurrentPageFirstItem() const;
    float getPageFromPosition(float position) const;
    // First and last item shown on the page and the list offset that shows it; false (first
    // and last -1) for a list without items.
    virtual bool getPageItems(int page, int* outFirst, int* outLast, float* outOffset) const;
    float getMinPosition() const;
    float getMaxPosition() const;
    const engine::Vec2& getFirstPagePosition() const { return _firstPagePosition; }
    engine::Vec2 getLastPagePosition() const;
    const engine::Rect& getScrollRect() const { return _scrollRect; }
    const engine::Rect& getTouchRect() const { return _touchRect; }
    HZTrackBar* getPageChangedTrackbar() const { return _trackBar.get(); }
    bool getIsPageScrollAni() const { return _pageScrollAnimation; }
    bool isScrollPaused() const { return _scrollPaused; }
    bool isFromLayout() const { return _fromLayout; }
    float getContentLengthX() const { return _contentLengthX; }
    float getContentLengthY() const { return _contentLengthY; }
    virtual float getItemScrollPosition(int index) const;
    virtual bool isHScrollbox() const = 0;

    // --- moving -----------------------------------------------------------------------------------
    void showPage(int page, bool async, bool animated);
    void showCurrPage(bool animated);
    void showNextPage();
    void showPrevPage();
    void loadFirstPageOnce(bool async, bool animated);
    void showPageAndHideOther(int page);
    void showLast(bool async, bool animated);
    // The release rules (fling, settle, page) for a travel of `delta` points along the axis in
    // `elapsedMs` milliseconds; (0, 0) settles the list into range.
    void updateScrollPosition(float delta, int64_t elapsedMs);
    void pauseScroll();
    void resumeScroll();

    // --- items ------------------------------------------------------------------------------------
    void setSelectedItem(int index);
    // Returns where the new item's node will stand, in the list's space.
    engine::Vec2 insertItem(int index, HZScrollItem* item, float duration, DoneCallback done = nullptr,
                            float delay = 0.0f);
    engine::Vec2 addItem(HZScrollItem* item, float duration, DoneCallback done = nullptr, float delay = 0.0f);
    void removeItem(int index, float duration, bool removeNode, DoneCallback done = nullptr);
    void removeItem(HZScrollItem* item, float duration, bool removeNode, DoneCallback done = nullptr);
    void removeItem(engine::Node* node, float duration, bool removeNode, DoneCallback done = nullptr);

    // --- touch -----------------------------------------------------------------------------------
    bool doEventTouchAble(engine::Node* node, HZTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, HZTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, HZTouchEvent* event) override;
    virtual void doEventScrollStoped(engine::Node* node);
    bool containsTouchLocation(engine::Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

    // Children ordered along x / y (ascending), as initWithSubNodes takes them.
    static bool compareNodeByPositionX(const engine::Node* a, const engine::Node* b);
    static bool compareNodeByPositionY(const engine::Node* a, const engine::Node* b);

protected:
    HZScrollLayer();
    ~HZScrollLayer() override;

    void onItemClick(engine::Node* node, HZTouchEvent* event);
    void onScrollActionEndCallback();
    void onResumeScrollTimer(float dt);
    void lazyLoadPage(int page, bool async);
    // Page count from the content length.
    void updatePageCount();
    float axisPosition() const;
    engine::Vec2 withAxisPosition(float value) const;
    float viewLength() const;
    float contentLength() const;
    engine::Vec2 parentPoint(engine::Touch* touch) const;
    void runScrollAction(engine::FiniteTimeAction* move);
    void prepareItem(HZScrollItem* item, bool clickable);

    std::vector<engine::RefPtr<HZScrollItem>> _items;
    bool _fromLayout = false;
    float _contentLengthX = 0.0f;
    float _contentLengthY = 0.0f;
    float _pageCount = 0.0f;
    float _currentPage = 0.0f;
    float _previousPage = 0.0f;
    engine::Rect _scrollRect;
    engine::Rect _touchRect;
    int _selectedItem = -1;
    int _preSelectedItem = -1;
    float _spacing = 0.0f;
    bool _lazyLoad = false;
    bool _pageScrollAnimation = true;
    bool _pageMode = false;
    bool _selectOnClick = false;
    bool _firstPageLoaded = false;
    bool _limitScroll = false;
    bool _scrollPaused = false;
    float _firstSpace = 0.0f;
    float _lastSpace = 0.0f;
    engine::Vec2 _firstPagePosition;
    engine::Vec2 _previousTouchPoint;
    std::string _itemSelectedSuffix;
    std::string _itemSelectedExtra;
    bool _itemSelectedSuffixSet = false;
    HZBase* _background = nullptr;  // a child while set
    engine::RefPtr<HZTrackBar> _trackBar;
    ItemClickCallback _onItemClick;
    PageChangeCallback _onPageChange;
    ScrollStoppedCallback _onScrollStopped;
};

class HZHScrollLayer : public HZScrollLayer {
public:
    // Autoreleased; nullptr when init fails. Initialise with initWithItems or initWithSubNodes.
    static HZHScrollLayer* create();
    bool isHScrollbox() const override { return true; }

protected:
    HZHScrollLayer();
};

class HZVScrollLayer : public HZScrollLayer {
public:
    static HZVScrollLayer* create();
    bool isHScrollbox() const override { return false; }

protected:
    HZVScrollLayer();
};
