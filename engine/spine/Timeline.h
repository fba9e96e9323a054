#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/spine/Event.h"

namespace engine::spine {

class Attachment;
class Skeleton;

enum class TimelineType {
    Rotate,
    Translate,
    Scale,
    Color,
    Attachment,
    Event,
    DrawOrder,
    Deform,
    IkConstraint,
    FlipX,
    FlipY
};

// Keys of one animated property. apply() poses a skeleton at `time`, blending from the
// current pose (alpha 0) to the keyed one (alpha 1); `lastTime` is the time it was last
// applied at (greater than `time` after a loop wrapped, -1 before the first application), for
// the stepped properties that only change when a key is crossed. Before the first key a
// timeline leaves the pose alone. Indices into the skeleton are checked: a timeline applied
// to a skeleton of other data with fewer bones or slots does nothing.
class Timeline {
public:
    virtual ~Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    TimelineType getType() const { return _type; }
    virtual int getFrameCount() const = 0;
    virtual float getFrameTime(int frame) const = 0;
    virtual void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const = 0;

protected:
    explicit Timeline(TimelineType type) : _type(type) {}

private:
    TimelineType _type;
};

// Keyed values interpolated between keys: linearly, stepped (holding the earlier key), or
// along a cubic Bezier from (0, 0) to (1, 1) with two control points, which is sampled once
// into line segments so lookups stay cheap.
class CurveTimeline : public Timeline {
public:
    static constexpr int kBezierSegments = 10;

    int getFrameCount() const override { return _frameCount; }
    float getFrameTime(int frame) const override { return _frames[frame * _stride]; }

    // The curve from `frame` to the next frame.
    void setLinear(int frame);
    void setStepped(int frame);
    void setCurve(int frame, float cx1, float cy1, float cx2, float cy2);
    // Maps a linear progress 0..1 between `frame` and the next through that curve.
    float getCurvePercent(int frame, float percent) const;

protected:
    CurveTimeline(TimelineType type, int frameCount, int stride);
    // The index of the first frame whose time is after `time`: frameCount when none is.
    int frameAfter(float time) const;
    // Progress between frame - 1 and frame at `time`, through frame - 1's curve.
    float percentBetween(int frame, float time) const;

    int _frameCount;
    int _stride;  // floats per frame, the time first
    std::vector<float> _frames;

private:
    enum : uint8_t { kLinear, kStepped, kBezier };
    std::vector<uint8_t> _curveTypes;
    std::vector<float> _samples;  // (kBezierSegments - 1) points per frame, allocated on first use
};

class RotateTimeline : public CurveTimeline {
public:
    RotateTimeline(int frameCount, int boneIndex);
    void setFrame(int frame, float time, float angle);
    int getBoneIndex() const { return _boneIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _boneIndex;
};

// Translate adds to the setup position; scale multiplies the setup scale.
class TranslateTimeline : public CurveTimeline {
public:
    TranslateTimeline(int frameCount, int boneIndex);
    void setFrame(int frame, float time, float x, float y);
    int getBoneIndex() const { return _boneIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

protected:
    TranslateTimeline(TimelineType type, int frameCount, int boneIndex);
    void valueAt(float time, float* outX, float* outY) const;
    int _boneIndex;
};

class ScaleTimeline : public TranslateTimeline {
public:
    ScaleTimeline(int frameCount, int boneIndex);
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;
};

class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(int frameCount, int slotIndex);
    void setFrame(int frame, float time, float r, float g, float b, float a);
    int getSlotIndex() const { return _slotIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _slotIndex;
};

class IkConstraintTimeline : public CurveTimeline {
public:
    IkConstraintTimeline(int frameCount, int ikConstraintIndex);
    void setFrame(int frame, float time, float mix, int bendDirection);
    int getIkConstraintIndex() const { return _ikIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _ikIndex;
};

// Mesh vertex keys (for one attachment in one slot), written into the slot's deform while the
// slot shows that attachment.
class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(int frameCount, int slotIndex, const Attachment* attachment);
    // Every frame's vertices must have the same length.
    void setFrame(int frame, float time, std::vector<float> vertices);
    int getSlotIndex() const { return _slotIndex; }
    const Attachment* getAttachment() const { return _attachment; }
    const std::vector<float>& getFrameVertices(int frame) const { return _vertices[frame]; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _slotIndex;
    const Attachment* _attachment;
    std::vector<std::vector<float>> _vertices;
};

// Shows an attachment by name (empty: none) when a key is crossed; not blended.
class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(int frameCount, int slotIndex);
    void setFrame(int frame, float time, std::string attachmentName);
    int getFrameCount() const override { return static_cast<int>(_times.size()); }
    float getFrameTime(int frame) const override { return _times[frame]; }
    int getSlotIndex() const { return _slotIndex; }
    const std::string& getAttachmentName(int frame) const { return _names[frame]; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _slotIndex;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

// A bone's flip, set when a key is crossed.
class FlipTimeline : public Timeline {
public:
    FlipTimeline(int frameCount, int boneIndex, bool flipX);
    void setFrame(int frame, float time, bool flip);
    int getFrameCount() const override { return static_cast<int>(_times.size()); }
    float getFrameTime(int frame) const override { return _times[frame]; }
    int getBoneIndex() const { return _boneIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _boneIndex;
    std::vector<float> _times;
    std::vector<uint8_t> _flips;
};

// Slot order keys. Each key is the draw order as slot indices, or empty for the setup order.
class DrawOrderTimeline : public Timeline {
public:
    explicit DrawOrderTimeline(int frameCount);
    void setFrame(int frame, float time, std::vector<int> drawOrder);
    int getFrameCount() const override { return static_cast<int>(_times.size()); }
    float getFrameTime(int frame) const override { return _times[frame]; }
    const std::vector<int>& getDrawOrder(int frame) const { return _orders[frame]; }
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

// Events do not pose anything: fire() collects the keys passed between two times.
class EventTimeline : public Timeline {
public:
    explicit EventTimeline(int frameCount);
    void setFrame(int frame, Event event);
    int getFrameCount() const override { return static_cast<int>(_events.size()); }
    float getFrameTime(int frame) const override { return _events[frame].time; }
    const Event& getEvent(int frame) const { return _events[frame]; }
    void apply(Skeleton&, float, float, float) const override {}
    // Appends the keys with lastTime < key time <= time, in key order.
    void fire(float lastTime, float time, std::vector<const Event*>* outEvents) const;

private:
    std::vector<Event> _events;
};

}  // namespace engine::spine
