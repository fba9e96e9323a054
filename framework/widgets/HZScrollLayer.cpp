/*
 * Scrolls a row or column of items by moving the layer itself behind a fixed view rectangle,
 * either freely with flings or page by page. initWithItems lays out given nodes, while
 * initWithSubNodes adopts children already placed; both fill _items and set each node's tag to its
 * index, which selection and removal rely on. A drag passes through doEventTouchAble,
 * doEventWillMoveTo and doEventMoveEnded, and the last hands its travel to updateScrollPosition,
 * which flings, pulls back or turns a page. Scroll motions share one action tag, so a new one
 * replaces the old.
 */
#include "framework/widgets/HZScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Autorelease.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

// Shared by all lists and raised for each insertion or removal, so that overlapping ones get
// different scheduler keys and their pending tasks stay apart.
int HZScrollLayer::s_scheduleNo = 0;

namespace {

// How far a release must have travelled to turn the page, and the fling's rules.
constexpr float kPageTurnTravel = 100.0f;
constexpr float kFlingMinTravel = 30.0f;
constexpr int64_t kFlingMaxMs = 299;
constexpr float kOvershoot = 50.0f;
constexpr float kEaseRate = 2.0f;

engine::FiniteTimeAction* easeOutMove(float duration, const Vec2& target) {
    return engine::EaseOut::create(engine::MoveTo::create(duration, target), kEaseRate);
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------

HZScrollLayer::HZScrollLayer() {
    _moveAble = true;
    _clickAble = false;
    _swallowsTouches = true;
    _relativeMove = false;
    _moveEffect = false;
}

HZScrollLayer::~HZScrollLayer() = default;

HZHScrollLayer::HZHScrollLayer() {
    _horizontalMove = true;
    _verticalMove = false;
}

HZVScrollLayer::HZVScrollLayer() {
    _horizontalMove = false;
    _verticalMove = true;
}

HZHScrollLayer* HZHScrollLayer::create() {
    return engine::autoreleaseIfInitialised(new HZHScrollLayer(), [](HZHScrollLayer* l) { return l->init(); });
}

HZVScrollLayer* HZVScrollLayer::create() {
    return engine::autoreleaseIfInitialised(new HZVScrollLayer(), [](HZVScrollLayer* l) { return l->init(); });
}

bool HZScrollLayer::compareNodeByPositionX(const Node* a, const Node* b) {
    return a->getPositionX() < b->getPositionX();
}

bool HZScrollLayer::compareNodeByPositionY(const Node* a, const Node* b) {
    return a->getPositionY() < b->getPositionY();
}

// --- axis helpers ------------------------------------------------------------------------------------

float HZScrollLayer::axisPosition() const {
    return isHScrollbox() ? getPositionX() : getPositionY();
}

Vec2 HZScrollLayer::withAxisPosition(float value) const {
    return isHScrollbox() ? Vec2(value, getPositionY()) : Vec2(getPositionX(), value);
}

float HZScrollLayer::viewLength() const {
    return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height;
}

float HZScrollLayer::contentLength() const {
    return isHScrollbox() ? _contentLengthX : _contentLengthY;
}

// Touches are measured in the parent's space because the list itself moves while it is dragged; in
// its own space the finger would seem to stand still. Without a touch the last known point comes
// back, which makes the next delta zero.
Vec2 HZScrollLayer::parentPoint(engine::Touch* touch) const {
    if (!touch) return _previousTouchPoint;
    const Vec2 world = touch->getLocation();
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

// A row scrolls towards smaller x, so its last page sets the low end; a column scrolls towards
// larger y, so its low end is the first page. With a first position of 0, a content length of 1000
// and a view of 400, a row's low end is -600. Content shorter than the view falls back to the
// first position.
float HZScrollLayer::getMinPosition() const {
    const Vec2& f = _firstPagePosition;
    if (isHScrollbox()) return std::min(f.x, f.x - (_contentLengthX - _scrollRect.size.width)) - _lastSpace;
    return f.y - _firstSpace;
}

// Mirror of getMinPosition: a row has its first page here, while a column's last page lies content
// minus view above the start, 600 in the same example.
float HZScrollLayer::getMaxPosition() const {
    const Vec2& f = _firstPagePosition;
    if (isHScrollbox()) return f.x + _firstSpace;
    return std::max(f.y, f.y + (_contentLengthY - _scrollRect.size.height)) + _lastSpace;
}

Vec2 HZScrollLayer::getLastPagePosition() const {
    return isHScrollbox() ? Vec2(getMinPosition(), getPositionY()) : Vec2(getPositionX(), getMaxPosition());
}

// A leftover of up to a twentieth of a view adds no page: with a view of 400, a content length of
// 810 gives 2.025 and so 2 pages, while 900 gives 2.25 and so 3.
void HZScrollLayer::updatePageCount() {
    const float view = viewLength();
    const float pages = view > 0.0f ? contentLength() / view : 0.0f;
    const float whole = std::floor(pages);
    _pageCount = whole + (pages - whole > 0.05f ? 1.0f : 0.0f);
    // A list with items always has a page to show.
    if (!_items.empty() && _pageCount < 1.0f) _pageCount = 1.0f;
}

// --- set-up ------------------------------------------------------------------------------------------

void HZScrollLayer::prepareItem(HZScrollItem* item, bool clickable) {
    HZBase* base = item->getContentBase();
    base->saveCurrentProperties();
    // The item lets touches through so that the list can still be dragged by a finger that lands
    // on it.
    base->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
    base->setClickAble(clickable);
    if (_itemSelectedSuffixSet) base->setSelectedSpriteSuffix(_itemSelectedSuffix, _itemSelectedExtra, false);
    if (clickable) {
        // Found through the parent rather than captured: an item taken out of the list (and
        // kept elsewhere) must not reach a list that may be gone.
        base->setOnClick([](Node* node, HZTouchEvent* event) {
            if (auto* list = dynamic_cast<HZScrollLayer*>(node->getParent())) list->onItemClick(node, event);
        });
    }
}

// Rebuilds the list: selection, page, children and lengths are reset, then the items are placed
// end to end, from the left edge of scrollRect for a row and from its top for a column. Items
// without a node are dropped, so indices count the ones that remain. With no usable items it still
// succeeds, leaving a page count of zero and the clip area untouched.
bool HZScrollLayer::initWithItems(const std::vector<RefPtr<HZScrollItem>>& items, const Rect& scrollRect,
                                  const Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                                  const engine::Color3B& effectColor, bool clickable, bool fullTouchHeight, bool clip,
                                  float spacing) {
    _fromLayout = false;
    _scrollRect = scrollRect;
    _touchRect = touchRect ? *touchRect : scrollRect;
    _lazyLoad = lazyLoad;
    _preSelectedItem = -2;
    _selectedItem = -1;
    setCustomizeTouchRect(_touchRect, true);
    _spacing = std::max(spacing, 0.0f);
    if (_selectOnClick) clickable = true;

    _items.clear();
    for (const RefPtr<HZScrollItem>& item : items) {
        if (item && item->getContentNode()) _items.push_back(item);
    }
    removeAllChildrenWithCleanup(true);
    // The background was a child too and has just been removed, so setBackground must not try to
    // remove it again.
    _background = nullptr;
    _contentLengthX = _contentLengthY = 0.0f;
    _currentPage = _previousPage = 0.0f;
    _firstPageLoaded = false;
    if (_items.empty()) {
        _pageCount = 0.0f;
        return true;
    }
    if (clip) setClipArea(_scrollRect, true);

    const bool horizontal = isHScrollbox();
    float cursor = horizontal ? _scrollRect.origin.x : _scrollRect.getMaxY();
    for (size_t i = 0; i < _items.size(); ++i) {
        HZScrollItem* item = _items[i].get();
        Node* node = item->getContentNode();
        if (horizontal) {
            // With spacing the anchor moves to the leading edge and needs no offset; without it
            // the anchor is kept and compensated. An item 100 wide with anchor 0.5 at cursor 20 is
            // placed at 70 and covers 20 to 120.
            float offset = 0.0f;
            if (_spacing > 0.0f) {
                node->setAnchorPoint(Vec2(0.0f, node->getAnchorPoint().y));
            } else {
                offset = item->getWidth() * node->getAnchorPoint().x;
            }
            node->setPosition(Vec2(cursor + offset, node->getPositionY()));
            cursor += item->getWidth() + _spacing;
            // The gap counts after the last item as well: three items of 100 with a spacing of 10
            // make 330.
            _contentLengthX += item->getWidth() + _spacing;
        } else {
            float offset = 0.0f;
            if (_spacing > 0.0f) {
                node->setAnchorPoint(Vec2(node->getAnchorPoint().x, 1.0f));
            } else {
                offset = item->getHeight() * (1.0f - node->getAnchorPoint().y);
            }
            node->setPosition(Vec2(node->getPositionX(), cursor - offset));
            cursor -= item->getHeight() + _spacing;
            _contentLengthY += item->getHeight() + _spacing;
        }
        node->setTag(static_cast<int>(i));
    }
    if (horizontal) {
        _contentLengthY = _scrollRect.size.height;
    } else {
        _contentLengthX = _scrollRect.size.width;
    }

    for (const RefPtr<HZScrollItem>& item : _items) {
        HZBase* base = item->getContentBase();
        prepareItem(item.get(), clickable);
        if (effectOpacity == 255 && effectColor == engine::Color3B::white()) {
            base->noClickMoveEffect();
        } else {
            base->setEffectOpacity(effectOpacity);
            base->setEffectColor(effectColor);
        }
        Node* node = item->getContentNode();
        if (fullTouchHeight && HZBase::nodeHZInstanceType(node) == kHZInstanceLayer) {
            // Across the axis the item takes the whole touch rectangle; the list only moves
            // along its axis, so this holds while it scrolls.
            if (horizontal) {
                const float y0 = _touchRect.origin.y - getPositionY() - node->getPositionY();
                base->setCustomizeTouchRect(Rect(0.0f, y0, item->getWidth(), _touchRect.size.height), true);
            } else {
                const float x0 = _touchRect.origin.x - getPositionX() - node->getPositionX();
                base->setCustomizeTouchRect(Rect(x0, 0.0f, _touchRect.size.width, item->getHeight()), true);
            }
        }
        addChild(node);
    }
    // Item sizes are unscaled, whereas the view is measured in the parent's space, so the lengths
    // are scaled before pages are counted.
    _contentLengthX *= getScaleX();
    _contentLengthY *= getScaleY();
    updatePageCount();
    return true;
}

// Adopts children that a layout has already placed: they keep their positions and click handlers,
// while tags, swallowing and perhaps priority change. The view is the list's own bounding box, and
// its present position becomes the first page's, so call this before the list is scrolled.
bool HZScrollLayer::initWithSubNodes(bool clip) {
    _fromLayout = true;
    _scrollRect = getBoundingBox();
    if (clip) setClipArea(_scrollRect, true);
    _touchRect = _scrollRect;
    setCustomizeTouchRect(_touchRect, true);
    _preSelectedItem = -2;
    _selectedItem = -1;
    _items.clear();

    const bool horizontal = isHScrollbox();
    std::vector<Node*> children;
    for (Node* child : getChildren()) {
        if (HZBase::convertToHZBase(child) && child != getProtectedNode()) children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(), horizontal ? compareNodeByPositionX : compareNodeByPositionY);
    if (!horizontal) std::reverse(children.begin(), children.end());

    const engine::Size size = getContentSize();
    float furthest = horizontal ? 0.0f : 99999.0f;
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        HZBase* base = HZBase::convertToHZBase(child);
        base->setTouchSwallowsTouches(false);
        if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
        const Rect box = child->getBoundingBox();
        float from = 0.0f, to = 0.0f;
        if (horizontal) {
            // Neighbours share the gap between them: boxes from 10 to 110 and from 130 to 230 meet
            // at 120, so the first item runs from 0 to 120 and the last from 120 to its own right
            // edge, 230.
            from = i == 0 ? 0.0f : (children[i - 1]->getBoundingBox().getMaxX() + box.getMinX()) / 2.0f;
            to = i + 1 == children.size() ? box.getMaxX()
                                          : (box.getMaxX() + children[i + 1]->getBoundingBox().getMinX()) / 2.0f;
            furthest = std::max(furthest, to);
        } else {
            from = i == 0 ? size.height : (children[i - 1]->getBoundingBox().getMinY() + box.getMaxY()) / 2.0f;
            to = i + 1 == children.size() ? box.getMinY()
                                          : (box.getMinY() + children[i + 1]->getBoundingBox().getMaxY()) / 2.0f;
            furthest = std::min(furthest, to);
        }
        const float extent = std::fabs(to - from);
        HZScrollItem* item = horizontal ? HZScrollItem::create(base, extent, size.height)
                                        : HZScrollItem::create(base, size.width, extent);
        if (!item) continue;
        // Numbered by the items kept, not by i, so tags stay equal to indices when a child yields
        // no item.
        child->setTag(static_cast<int>(_items.size()));
        _items.emplace_back(item);
    }
    if (horizontal) {
        _contentLengthX = furthest * getScaleX();
        _contentLengthY = _scrollRect.size.height;
    } else {
        _contentLengthX = _scrollRect.size.width;
        // furthest is the lowest bottom edge reached, negative when it lies under the list: a
        // height of 400 and a bottom at -300 make 700 at scale 1.
        _contentLengthY = _scrollRect.size.height + (-furthest) * getScaleY();
        if (_items.empty()) _contentLengthY = 0.0f;
    }
    _firstPagePosition = getPosition();
    updatePageCount();
    _currentPage = 0.0f;
    _firstPageLoaded = false;
    return true;
}

// The rectangle is in the parent's space and serves for viewing, clipping and touching alike, so
// it stays still while the list moves. The last call brings the list back between its ends, which
// depend on the view's size.
void HZScrollLayer::setScrollRect(const Rect& rect) {
    _scrollRect = rect;
    _clipRect = rect;
    _clipInParentSpace = true;
    _touchRect = rect;
    setCustomizeTouchRect(rect, true);
    updateScrollPosition(0.0f, 0);
}

// The present position becomes the first page's, so the list should be at its start when this is
// called. It is stored first because setScrollRect settles the list against ends counted from it.
void HZScrollLayer::resetScrollRectWithBoundingBox() {
    _firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

void HZScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox()) {
        _contentLengthX = length;
    } else {
        _contentLengthY = length;
    }
}

void HZScrollLayer::setScrollFirstLastSpace(float first, float last) {
    _firstSpace = first;
    _lastSpace = last;
    updateScrollPosition(0.0f, 0);
}

void HZScrollLayer::refreshScrollContent() {
    float length = 0.0f;
    for (const RefPtr<HZScrollItem>& item : _items) {
        length += (isHScrollbox() ? item->getWidth() : item->getHeight()) + _spacing;
    }
    setScrollContentLength(length * (isHScrollbox() ? getScaleX() : getScaleY()));
    if (!_scrollPaused) updateScrollPosition(0.0f, 0);
}

void HZScrollLayer::setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& extra) {
    _itemSelectedSuffix = suffix;
    _itemSelectedExtra = extra;
    _itemSelectedSuffixSet = true;
    for (const RefPtr<HZScrollItem>& item : _items) {
        item->getContentBase()->setSelectedSpriteSuffix(suffix, extra, false);
    }
}

// Replaces the former background, or just removes it when none is given. As a child it scrolls
// with the items, and it must be set after initWithItems, which removes every child.
void HZScrollLayer::setBackground(HZBase* background, float x, float y) {
    if (_background) {
        _background->nodeInstance()->removeFromParentAndCleanup(true);
        _background = nullptr;
    }
    if (!background || !background->nodeInstance()) return;
    Node* node = background->nodeInstance();
    node->setPosition(Vec2(x, y));
    addChild(node, kBackgroundZOrder);
    _background = background;
}

void HZScrollLayer::lockLayerJsonBackground() {
    scheduleUpdate();
}

void HZScrollLayer::update(float /*dt*/) {
    if (!hasProtectedNode()) return;
    const Vec2 centre(_scrollRect.getMidX(), _scrollRect.getMidY());
    const Vec2 world = getParent() ? getParent()->convertToWorldSpace(centre) : centre;
    // The view's centre goes through the world into the list's own space, which undoes the scroll:
    // in an unscaled row with the centre at 200, moving the list from 0 to -100 gives a local x of
    // 300.
    const Vec2 local = convertToNodeSpace(world);
    for (Node* child : getProtectedNode()->getChildren()) {
        if (child->getTag() == kLayoutBackgroundTag) child->setPosition(local);
    }
}

// The count is copied here, so set the bar after the list has been filled; showPage later updates
// just the selected index.
void HZScrollLayer::setPageChangedTrackbar(HZTrackBar* bar) {
    _trackBar = bar;
    if (!bar) return;
    bar->setCount(static_cast<int>(_pageCount));
    bar->setSelectIndex(static_cast<int>(_currentPage));
    bar->setVisible(_pageCount > 1.0f);
}

// Turning this off does more than drop the easing: dragging stops, updateScrollPosition returns at
// once, and showPage wraps round at the ends instead of stopping there.
void HZScrollLayer::setIsPageScrollAni(bool on) {
    _pageScrollAnimation = on;
    setMoveAble(on);
}

void HZScrollLayer::setLimitScroll(bool on, float after, float before) {
    _limitScroll = on;
    if (!on) {
        setMoveAbleRect(Rect());
        return;
    }
    // The ends are worked out once, here, so call this again after the content length or the
    // spaces change. Across the axis the rectangle is 20000 wide, so in practice it limits one
    // coordinate.
    const float low = getMinPosition() - before;
    const float high = getMaxPosition() + after;
    if (isHScrollbox()) {
        setMoveAbleRect(Rect(low, -10000.0f, high - low, 20000.0f));
    } else {
        setMoveAbleRect(Rect(-10000.0f, low, 20000.0f, high - low));
    }
}

// --- queries ------------------------------------------------------------------------------------------

HZScrollItem* HZScrollLayer::getItem(int index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return _items[static_cast<size_t>(index)].get();
}

HZScrollItem* HZScrollLayer::getItem(const Node* node) const {
    for (const RefPtr<HZScrollItem>& item : _items) {
        if (item->getContentNode() == node) return item.get();
    }
    return nullptr;
}

int HZScrollLayer::getItemIndex(const Node* node) const {
    // Works because tags follow indices through filling, insertion and removal; for a node outside
    // the list the result is simply its own tag.
    return node ? node->getTag() : -1;
}

float HZScrollLayer::getCurrentPage() const {
    if (_pageMode) return _currentPage;
    return getPageFromPosition(axisPosition());
}

int HZScrollLayer::getCurrentPageFirstItem() const {
    int first = -1, last = -1;
    float offset = 0.0f;
    getPageItems(static_cast<int>(getCurrentPage()), &first, &last, &offset);
    return first;
}

float HZScrollLayer::getPageFromPosition(float position) const {
    const float view = viewLength();
    if (view <= 0.0f) return 0.0f;
    // Scrolling forward lowers x in a row but raises y in a column, hence the swapped terms. A row
    // at -600 with its start at 0 and a view of 400 is on page 1.5. Before the first page the
    // result is negative, as just the upper end is limited.
    float page = isHScrollbox() ? (_firstPagePosition.x - position) / view : (position - _firstPagePosition.y) / view;
    if (page >= _pageCount) page = _pageCount - 1.0f;
    return page;
}

// Finds a page's items and how far to scroll to it. With a view of 300 and items of 100 without
// spacing, page 1 starts with item 3, the first with more than half its length beyond 300, and
// ends with item 5, where the sum of 600 reaches the page end of 599. The offset already includes
// the first page's position, so showPage can use it directly. An empty list gives false and -1 for
// both indices.
bool HZScrollLayer::getPageItems(int page, int* outFirst, int* outLast, float* outOffset) const {
    int first = -1, last = -1;
    float offset = 0.0f;
    const bool horizontal = isHScrollbox();
    const float view = viewLength();
    const float scale = horizontal ? getScaleX() : getScaleY();
    const float base = horizontal ? _firstPagePosition.x : _firstPagePosition.y;
    const float pageEnd = view * (page + 1) - 1.0f;
    float sum = 0.0f, widths = 0.0f;
    for (int i = 0; i < getItemCount(); ++i) {
        const float length = (horizontal ? _items[i]->getWidth() : _items[i]->getHeight()) * scale;
        const float before = sum;
        sum += length + _spacing * scale;
        widths += length;
        if (first < 0 && widths - view * page > length / 2.0f) {
            first = i;
            offset = horizontal ? before - base : before + base;
        }
        if (first >= 0 && pageEnd <= sum) {
            last = i;
            break;
        }
    }
    if (!_items.empty()) {
        if (last < 0) last = getItemCount() - 1;
        if (first < 0) {
            // A page past the content: its last item is all there is to show.
            first = last;
            float before = 0.0f;
            for (int i = 0; i < first; ++i) {
                before += ((horizontal ? _items[i]->getWidth() : _items[i]->getHeight()) + _spacing) * scale;
            }
            offset = horizontal ? before - base : before + base;
        }
    }
    if (outFirst) *outFirst = first;
    if (outLast) *outLast = last;
    if (outOffset) *outOffset = offset;
    return first >= 0;
}

float HZScrollLayer::getItemScrollPosition(int index) const {
    float sum = 0.0f;
    const bool horizontal = isHScrollbox();
    for (int i = 0; i <= index && i < getItemCount(); ++i) {
        sum += ((horizontal ? _items[i]->getWidth() : _items[i]->getHeight()) + _spacing) *
               (horizontal ? getScaleX() : getScaleY());
    }
    if (horizontal) return std::max(-sum, getMinPosition());
    return std::min(sum, getMaxPosition());
}

// --- moving -------------------------------------------------------------------------------------------

void HZScrollLayer::runScrollAction(engine::FiniteTimeAction* move) {
    // The callback is part of the tagged sequence, so a motion that is stopped or replaced does
    // not report its end; code that stops one for good calls onScrollActionEndCallback itself, as
    // showPage does.
    stopActionByTag(kScrollActionTag);
    engine::Action* action =
        engine::Sequence::create(move, engine::CallFunc::create([this] { onScrollActionEndCallback(); }));
    action->setTag(kScrollActionTag);
    runAction(action);
}

void HZScrollLayer::onScrollActionEndCallback() {
    doEventScrollStoped(this);
}

void HZScrollLayer::doEventScrollStoped(Node* node) {
    if (_onScrollStopped) {
        // A copy is called, so the callback may replace or clear _onScrollStopped while it is
        // still running.
        ScrollStoppedCallback callback = _onScrollStopped;
        callback(node);
    }
}

// Settles the list after a drag, or after a change of its ends when called with zeros. In page
// mode the travel picks a page: a row dragged by -120 turns to the next one, by -80 returns to the
// current one. A free list flings, eases back to the end it has passed, or reports at once that it
// has stopped.
void HZScrollLayer::updateScrollPosition(float delta, int64_t elapsedMs) {
    if (!_pageScrollAnimation) return;
    const bool horizontal = isHScrollbox();
    if (_pageMode) {
        if (delta < -kPageTurnTravel) {
            horizontal ? showNextPage() : showPrevPage();
        } else if (delta > kPageTurnTravel) {
            horizontal ? showPrevPage() : showNextPage();
        } else {
            showCurrPage(true);
        }
        return;
    }
    const float position = axisPosition();
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    const float margin = horizontal ? screen.width : screen.height;
    const float low = getMinPosition(), high = getMaxPosition();
    float final = position;
    // The time is a divisor below, so it must be at least 1; the zero passed by the setters leads
    // to the plain bounds check instead.
    if (elapsedMs >= 1 && elapsedMs <= kFlingMaxMs && std::fabs(delta) > kFlingMinTravel) {
        // Whole-number division: a release after 60 ms gives 3, so a travel of -50 carries a row
        // another 150 to the left; from 201 ms on it gives 0 and the target starts from the
        // present position.
        const int64_t factor = 200 / elapsedMs;
        float target = position + static_cast<float>(factor) * delta;
        target = std::clamp(target, low - margin, high + margin);
        if (target < low || target > high) {
            const float bound = target < low ? low : high;
            const float past = target < low ? bound - kOvershoot : bound + kOvershoot;
            // With _limitScroll a zero delay stands in for the overshoot, so the list eases
            // straight to the end instead of running 50 past it and back.
            engine::FiniteTimeAction* out =
                _limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0.0f))
                             : engine::EaseIn::create(engine::MoveTo::create(0.1f, withAxisPosition(past)), kEaseRate);
            runScrollAction(engine::Sequence::create(out, easeOutMove(0.3f, withAxisPosition(bound))));
            final = bound;
        } else {
            runScrollAction(easeOutMove(0.3f, withAxisPosition(target)));
            final = target;
        }
    } else if (position < low || position > high) {
        final = position < low ? low : high;
        runScrollAction(easeOutMove(0.2f, withAxisPosition(final)));
    } else {
        stopActionByTag(kScrollActionTag);
        onScrollActionEndCallback();
    }
    // Loads for the place where the motion will end, so pictures are requested while the list is
    // still on its way.
    if (_lazyLoad) lazyLoadPage(static_cast<int>(getPageFromPosition(final)), true);
}

// Animated lists stop at the first and last page, others wrap round: with 3 pages, page 3 becomes
// 2 or 0, and page -1 becomes 0 or 2. An immediate move runs the stop callback before the
// page-change callback; an animated one runs it when the easing ends.
void HZScrollLayer::showPage(int page, bool async, bool animated) {
    if (_items.empty()) return;
    const int count = static_cast<int>(_pageCount);
    if (_pageScrollAnimation) {
        if (page < 0) page = 0;
        if (page >= count) page = count - 1;
    } else {
        if (page < 0) page = count - 1;
        if (page >= count) page = 0;
    }
    _currentPage = static_cast<float>(page);
    int first = -1, last = -1;
    float offset = 0.0f;
    getPageItems(page, &first, &last, &offset);
    if (_lazyLoad) lazyLoadPage(page, async);
    const Vec2 target = isHScrollbox() ? Vec2(-offset, getPositionY()) : Vec2(getPositionX(), offset);
    if (_pageScrollAnimation && animated) {
        runScrollAction(easeOutMove(0.3f, target));
    } else {
        stopActionByTag(kScrollActionTag);
        setPosition(target);
        onScrollActionEndCallback();
    }
    if (_currentPage != _previousPage) {
        const int newPage = static_cast<int>(_currentPage), oldPage = static_cast<int>(_previousPage);
        if (_trackBar) _trackBar->setSelectIndex(newPage);
        if (_onPageChange) {
            PageChangeCallback callback = _onPageChange;
            callback(this, newPage, oldPage);
        }
    }
    _previousPage = _currentPage;
    // An empty list returns before this, so loadFirstPageOnce can try again once there are items.
    _firstPageLoaded = true;
}

void HZScrollLayer::showCurrPage(bool animated) {
    showPage(static_cast<int>(_currentPage), true, animated);
}

void HZScrollLayer::showNextPage() {
    showPage(static_cast<int>(_currentPage) + 1, true, true);
}

void HZScrollLayer::showPrevPage() {
    showPage(static_cast<int>(_currentPage) - 1, true, true);
}

void HZScrollLayer::loadFirstPageOnce(bool async, bool animated) {
    if (_firstPageLoaded) return;
    showPage(static_cast<int>(_currentPage), async, animated);
}

// Loads the page and one neighbour on each side and hides the rest: page 2 covers the items of
// pages 1 to 3. Hidden items are not unloaded here.
void HZScrollLayer::lazyLoadPage(int page, bool async) {
    int first = -1, last = -1;
    float offset = 0.0f;
    if (!getPageItems(page, &first, &last, &offset)) return;
    if (page > 0) {
        int previousFirst = -1, previousLast = -1;
        if (getPageItems(page - 1, &previousFirst, &previousLast, &offset)) first = std::min(first, previousFirst);
    }
    if (page < static_cast<int>(_pageCount) - 1) {
        int nextFirst = -1, nextLast = -1;
        if (getPageItems(page + 1, &nextFirst, &nextLast, &offset)) last = std::max(last, nextLast);
    }
    for (int i = 0; i < getItemCount(); ++i) {
        HZScrollItem* item = _items[static_cast<size_t>(i)].get();
        if (i >= first && i <= last) {
            item->getContentBase()->loadSpriteTexture(async);
            item->getContentNode()->setVisible(true);
        } else {
            item->getContentNode()->setVisible(false);
        }
    }
}

void HZScrollLayer::showPageAndHideOther(int page) {
    showPage(page, _lazyLoad, false);
    int first = -1, last = -1;
    float offset = 0.0f;
    // showPage may have clamped or wrapped the number, so the range comes from _currentPage. Lazy
    // loading has also made the neighbouring pages visible, and the loop hides them again.
    if (!getPageItems(static_cast<int>(_currentPage), &first, &last, &offset)) return;
    for (int i = 0; i < getItemCount(); ++i) {
        if (i < first || i > last) _items[static_cast<size_t>(i)]->getContentNode()->setVisible(false);
    }
}

// Outside page mode the list jumps to its end whatever the two arguments say, and the settling
// call then takes care of lazy loading and the stop callback.
void HZScrollLayer::showLast(bool async, bool animated) {
    if (_pageMode) {
        showPage(static_cast<int>(_pageCount) - 1, async, animated);
        return;
    }
    setPosition(withAxisPosition(isHScrollbox() ? getMinPosition() : getMaxPosition()));
    updateScrollPosition(0.0f, 0);
}

void HZScrollLayer::pauseScroll() {
    _scrollPaused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false, false);
}

// Scrolling comes back 0.1 seconds later; until then _scrollPaused still holds, so
// doEventMoveEnded ignores a release that falls in between.
void HZScrollLayer::resumeScroll() {
    scheduleOnce([this](float dt) { onResumeScrollTimer(dt); }, 0.1f, "onResumeScrollTimer");
}

void HZScrollLayer::onResumeScrollTimer(float /*dt*/) {
    _scrollPaused = false;
    if (isHScrollbox()) {
        setHorizontalMove(true);
    } else {
        setVerticalMove(true);
    }
    setEnabled(true, false);
}

// --- items ----------------------------------------------------------------------------------------------

void HZScrollLayer::setSelectedItem(int index) {
    // The former index is kept before it is overwritten; a new index outside the list, such as -1,
    // leaves nothing selected.
    _preSelectedItem = _selectedItem;
    if (_selectedItem >= 0 && _selectedItem < getItemCount()) {
        _items[static_cast<size_t>(_selectedItem)]->getContentBase()->setIsSelected(false);
    }
    _selectedItem = index;
    if (index >= 0 && index < getItemCount()) _items[static_cast<size_t>(index)]->getContentBase()->setIsSelected(true);
}

void HZScrollLayer::onItemClick(Node* node, HZTouchEvent* event) {
    // An item can reach beyond the view, so a click counts only inside the touch rectangle, which
    // is in the parent's space.
    if (!event || !_touchRect.containsPoint(parentPoint(event->touch))) return;
    if (_selectOnClick) setSelectedItem(node->getTag());
    if (_onItemClick) {
        ItemClickCallback callback = _onItemClick;
        callback(node, event);
    }
}

// The item joins _items and the tags shift at once, while later nodes glide aside and the new node
// is placed after delay plus duration, when the content length is refreshed too. An index out of
// range is clamped. The result is the centre worked out for the item, or a zero vector when there
// is no node to insert.
Vec2 HZScrollLayer::insertItem(int index, HZScrollItem* item, float duration, DoneCallback done, float delay) {
    if (!item || !item->getContentNode()) return Vec2();
    index = std::clamp(index, 0, getItemCount());
    RefPtr<HZScrollItem> keepItem(item);
    _items.insert(_items.begin() + index, keepItem);
    Node* node = item->getContentNode();
    // Retained until the task below has placed it.
    RefPtr<Node> keepNode(node);

    const bool horizontal = isHScrollbox();
    const Vec2 base = horizontal ? Vec2(_fromLayout ? 0.0f : _scrollRect.origin.x, 0.0f)
                                 : Vec2(0.0f, _fromLayout ? getContentSize().height : _scrollRect.getMaxY());
    float sumW = 0.0f, sumH = 0.0f;
    for (int i = 0; i < index; ++i) {
        sumW += _items[static_cast<size_t>(i)]->getWidth();
        sumH += _items[static_cast<size_t>(i)]->getHeight();
    }
    const engine::Size scaled = item->getContentBase()->getContentScaleSize();
    Vec2 centre;
    // At the front the content sits against the leading edge, at the back against the trailing
    // one, and elsewhere in the middle of its slot. In a row starting at 0 with two items of 100,
    // an item of width 120 whose content is 80 wide gets x 40, 280 or 160.
    if (index == 0) {
        centre = Vec2(base.x + scaled.width / 2.0f, base.y - scaled.height / 2.0f);
    } else if (index == getItemCount() - 1) {
        centre = Vec2(base.x + sumW + item->getWidth() - scaled.width / 2.0f,
                      base.y - sumH - item->getHeight() + scaled.height / 2.0f);
    } else {
        centre = Vec2(base.x + sumW + item->getWidth() / 2.0f, base.y - sumH - item->getHeight() / 2.0f);
    }
    if (horizontal) {
        centre.y = node->getPositionY();
    } else {
        centre.x = node->getPositionX();
    }
    node->setTag(index);

    const Vec2 shift = horizontal ? Vec2(item->getWidth(), 0.0f) : Vec2(0.0f, -item->getHeight());
    for (int i = index + 1; i < getItemCount(); ++i) {
        HZScrollItem* later = _items[static_cast<size_t>(i)].get();
        Node* laterNode = later->getContentNode();
        HZBase* laterBase = later->getContentBase();
        laterNode->setTag(laterNode->getTag() + 1);
        laterNode->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::MoveBy::create(duration, shift),
                                     engine::CallFunc::create([laterBase] { laterBase->saveCurrentPosition(); })));
    }

    const std::string key = "scrollInsertItemKey" + std::to_string(++s_scheduleNo);
    scheduleOnce(
        [this, keepNode, keepItem, centre, horizontal, done](float) {
            Node* placed = keepNode.get();
            if (placed->getParent() != this) {
                if (placed->getParent()) placed->removeFromParentAndCleanup(false);
                addChild(placed);
            }
            placed->setPosition(horizontal ? Vec2(centre.x, placed->getPositionY())
                                           : Vec2(placed->getPositionX(), centre.y));
            keepItem->getContentBase()->saveCurrentPosition();
            refreshScrollContent();
            if (done) done(this);
        },
        delay + duration, key);
    return centre;
}

Vec2 HZScrollLayer::addItem(HZScrollItem* item, float duration, DoneCallback done, float delay) {
    return insertItem(getItemCount(), item, duration, std::move(done), delay);
}

// Tags, _items and the node change at once; the content length is refreshed after the glide, so
// the list is not pulled back while items are still moving. The local reference keeps the item
// alive once it has been erased.
void HZScrollLayer::removeItem(int index, float duration, bool removeNode, DoneCallback done) {
    if (index < 0 || index >= getItemCount()) return;
    RefPtr<HZScrollItem> item = _items[static_cast<size_t>(index)];
    const bool horizontal = isHScrollbox();
    if (index != getItemCount() - 1) {
        const Vec2 shift = horizontal ? Vec2(-item->getWidth(), 0.0f) : Vec2(0.0f, item->getHeight());
        for (int i = index + 1; i < getItemCount(); ++i) {
            Node* laterNode = _items[static_cast<size_t>(i)]->getContentNode();
            HZBase* laterBase = _items[static_cast<size_t>(i)]->getContentBase();
            laterNode->setTag(laterNode->getTag() - 1);
            laterNode->runAction(
                engine::Sequence::create(engine::MoveBy::create(duration, shift),
                                         engine::CallFunc::create([laterBase] { laterBase->saveCurrentPosition(); })));
        }
    }
    if (removeNode && item->getContentNode()->getParent() == this) {
        item->getContentNode()->removeFromParentAndCleanup(true);
    }
    _items.erase(_items.begin() + index);
    if (_selectedItem == index) _selectedItem = -1;
    const std::string key = "scrollRemoveItemKey" + std::to_string(++s_scheduleNo);
    scheduleOnce(
        [this, done](float) {
            refreshScrollContent();
            if (done) done(this);
        },
        duration, key);
}

void HZScrollLayer::removeItem(HZScrollItem* item, float duration, bool removeNode, DoneCallback done) {
    for (int i = 0; i < getItemCount(); ++i) {
        if (_items[static_cast<size_t>(i)].get() == item) {
            removeItem(i, duration, removeNode, std::move(done));
            return;
        }
    }
}

void HZScrollLayer::removeItem(Node* node, float duration, bool removeNode, DoneCallback done) {
    // The tag serves as the index only once the node is known to belong here; a foreign node's tag
    // could name another item.
    if (!node || !getItem(node)) return;
    removeItem(node->getTag(), duration, removeNode, std::move(done));
}

// --- touch -------------------------------------------------------------------------------------------------

bool HZScrollLayer::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    if (isCustomizeTouchRectSet()) {
        // A rectangle set with this flag is compared in the parent's space, so it stays put while
        // the list scrolls beneath it.
        const Vec2 point = isCustomizeTouchRectInNodeSpace() ? parentPoint(touch) : touch->getLocation();
        return getCustomizeTouchRect().containsPoint(point);
    }
    return getContentRectInNode().containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool HZScrollLayer::doEventTouchAble(Node* node, HZTouchEvent* event) {
    // A touch catches a moving list; as the motion is dropped whole, its stop callback does not
    // run.
    stopActionByTag(kScrollActionTag);
    _previousTouchPoint = parentPoint(event ? event->touch : nullptr);
    return HZLayer::doEventTouchAble(node, event);
}

bool HZScrollLayer::doEventWillMoveTo(Node* node, HZTouchEvent* event) {
    if (_limitScroll || !event) return HZLayer::doEventWillMoveTo(node, event);
    const bool horizontal = isHScrollbox();
    const Vec2 point = parentPoint(event->touch);
    const float delta = horizontal ? point.x - _previousTouchPoint.x : point.y - _previousTouchPoint.y;
    _previousTouchPoint = point;
    const float position = axisPosition();
    const float low = getMinPosition(), high = getMaxPosition();
    const bool outside = position < low || position > high;
    if (outside) {
        // Beyond an end the list follows the finger the less the further out it is.
        const float overshoot = std::fabs(position - (position < low ? low : high));
        // With the list 50 past an end, a step of 20 moves it by 10; 150 past it, by 5.
        const float proposed = position + delta * kOvershoot / (overshoot + kOvershoot);
        if (horizontal) {
            event->point.x = proposed;
        } else {
            event->point.y = proposed;
        }
    }
    if (!HZLayer::doEventWillMoveTo(node, event)) return false;
    if (!outside) return true;
    // The touch model moves the node to its own proposal when this returns true; the
    // stiffened one is applied here instead, with the moving step it would have run.
    setPosition(event->point);
    doEventMoving(node, event);
    return false;
}

void HZScrollLayer::doEventMoveEnded(Node* node, HZTouchEvent* event) {
    HZLayer::doEventMoveEnded(node, event);
    if (!event || !isEnabled() || _scrollPaused) return;
    const float delta = isHScrollbox() ? event->worldOffsetFromStart.x : event->worldOffsetFromStart.y;
    updateScrollPosition(delta, event->elapsedMs);
}

void HZScrollLayer::onEnter() {
    HZLayer::onEnter();
    // The flag limits this to the first entry that finds items; later ones keep the scrolled
    // position until an init call clears the flag.
    loadFirstPageOnce(true, false);
}
