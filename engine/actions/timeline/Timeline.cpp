/*
 * Plays key frames on a node. The jump and the forward step both end in show(), which finds the
 * key frame for an index, enters it if it is not yet current, and lets a tween interpolate towards
 * its successor. _currentKeyFrame and _lastFrameIndex decide what acts next; changing the list
 * clears both, since stored positions may no longer fit.
 */
#include "engine/actions/timeline/Timeline.h"

#include <algorithm>

#include "engine/base/Autorelease.h"

namespace engine::timeline {

Timeline* Timeline::create() {
    return autoreleaseIfInitialised(new Timeline(), [](Timeline*) { return true; });
}

void Timeline::addFrame(Frame* frame) {
    if (!frame) return;
    frame->setTimeline(this);
    _frames.emplace_back(frame);
    reset();
}

void Timeline::removeFrame(Frame* frame) {
    auto it = std::find_if(_frames.begin(), _frames.end(), [frame](const RefPtr<Frame>& f) { return f.get() == frame; });
    if (it == _frames.end()) return;
    frame->setTimeline(nullptr);
    _frames.erase(it);
    reset();
}

void Timeline::reset() {
    _currentKeyFrame = -1;
    _lastFrameIndex = -1;
}

int Timeline::keyFrameFor(int frameIndex) const {
    // The last match wins, so of two frames at one index the later added is chosen. With frames at
    // 0, 10 and 20, index 15 gives position 1.
    int found = 0;
    for (size_t i = 0; i < _frames.size(); ++i) {
        if (_frames[i]->getFrameIndex() <= frameIndex) found = static_cast<int>(i);
    }
    return found;
}

void Timeline::gotoFrame(int frameIndex) {
    _currentKeyFrame = -1;
    show(frameIndex, false);
}

void Timeline::stepToFrame(int frameIndex) {
    // Looping back to the start: nothing between counts as passed.
    if (frameIndex < _lastFrameIndex) _currentKeyFrame = -1, _lastFrameIndex = -1;
    show(frameIndex, true);
}

void Timeline::show(int frameIndex, bool playing) {
    if (_frames.empty() || !_node) {
        _lastFrameIndex = frameIndex;
        return;
    }
    const int key = keyFrameFor(frameIndex);
    Frame* frame = _frames[static_cast<size_t>(key)].get();
    const bool reached = frameIndex >= frame->getFrameIndex();
    // Before the first frame's index a trigger waits to be reached, while other frames are entered
    // early.
    if (key != _currentKeyFrame && (reached || !frame->isTrigger())) {
        // Triggers stepped over since the last frame shown act in order.
        if (playing) {
            for (int i = _currentKeyFrame + 1; i < key; ++i) {
                Frame* passed = _frames[static_cast<size_t>(i)].get();
                // With frames at 0, 10 and 20 and index 5 shown last, a step to 25 runs a trigger
                // at 10 here; the frame at 20 is entered below.
                if (passed->isTrigger() && passed->getFrameIndex() > _lastFrameIndex)
                    passed->onEnter(_frames[static_cast<size_t>(i) + 1].get(), frameIndex);
                if (!_node) return;  // a frame's work may have ended the run
            }
        }
        _currentKeyFrame = key;
        Frame* next = static_cast<size_t>(key) + 1 < _frames.size() ? _frames[static_cast<size_t>(key) + 1].get() : nullptr;
        if (playing || frame->actsOnJump()) frame->onEnter(next, frameIndex);
        if (!_node) return;
    }
    const size_t nextIndex = static_cast<size_t>(key) + 1;
    if (frame->isTween() && nextIndex < _frames.size()) {
        const int from = frame->getFrameIndex();
        const int to = _frames[nextIndex]->getFrameIndex();
        // Frames at 10 and 20 give 0.5 at index 15. Two frames at one index have no span to divide
        // by.
        if (to > from && frameIndex >= from) {
            const double span = static_cast<double>(to) - from;
            frame->apply(static_cast<float>((static_cast<double>(frameIndex) - from) / span));
        }
    }
    _lastFrameIndex = frameIndex;
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_actionTag = _actionTag;
    for (const RefPtr<Frame>& frame : _frames) {
        if (Frame* f = frame->clone()) copy->addFrame(f);
    }
    return copy;
}

}  // namespace engine::timeline
