#pragma once

#include <vector>

#include "engine/actions/timeline/Frame.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
}

namespace engine::timeline {

class ActionTimeline;

// The key frames of one property of one node, ordered by frame index (frames are kept in the
// order added; readers add them in file order, which editors write ascending).
//
// The node is not retained: the action that runs the timeline binds it on start and the node
// runs that action, so it outlives every use here.
class Timeline : public Ref {
public:
    static Timeline* create();

    const std::vector<RefPtr<Frame>>& getFrames() const { return _frames; }
    void addFrame(Frame* frame);
    void removeFrame(Frame* frame);
    bool empty() const { return _frames.empty(); }

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    Node* getNode() const { return _node; }
    void setNode(Node* node) { _node = node; }
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }
    void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }

    // Shows frame `frameIndex` (a jump: only the key frame it lands in acts).
    void gotoFrame(int frameIndex);
    // Moves forward (or loops back) to `frameIndex` while playing: triggers between the last
    // frame shown and this one act in order.
    void stepToFrame(int frameIndex);
    // Forgets which key frame is current, so the next step enters one again.
    void reset();

    // A copy with cloned frames and the same action tag; no node, no action (autoreleased).
    Timeline* clone() const;

protected:
    Timeline() = default;

private:
    // The index in _frames of the key frame whose span holds `frameIndex` (0 before the first).
    int keyFrameFor(int frameIndex) const;
    void show(int frameIndex, bool playing);

    std::vector<RefPtr<Frame>> _frames;
    int _actionTag = 0;
    Node* _node = nullptr;
    ActionTimeline* _actionTimeline = nullptr;
    int _currentKeyFrame = -1;
    int _lastFrameIndex = -1;
};

}  // namespace engine::timeline
