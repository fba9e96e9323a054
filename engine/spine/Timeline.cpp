/*
 * Turns keyed values into changes to a skeleton's bones, slots, IK constraints and draw order.
 * Curve timelines keep key times in a flat array with a fixed stride, time first; they find the
 * key after the current time, turn the position between two keys into a percent, shape it by the
 * curve and mix the result into the current pose by alpha. They write nothing before their first
 * key, so the pose keeps what it held. Flips and attachments change only when playback crosses a
 * key, and events are collected for the caller.
 */
#include "engine/spine/Timeline.h"

#include <cfloat>
#include <cmath>

#include "engine/spine/Attachment.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {
namespace {

// An angle difference brought into [-180, 180].
float wrapAngle(float degrees) {
    // fmod keeps the sign of its input, so one correction is enough: 350 gives -10, -190 gives 170
    // and 540 gives 180.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return d;
}

// The last key at or before `time` in sorted-by-search terms; -1 before the first key.
int frameAtOrBefore(const std::vector<float>& times, float time) {
    // Binary search for the first key later than `time`; the one before it is the answer. With
    // keys 0, 1, 2 and time 1 the search ends at 2 and returns 1. Among keys with equal times the
    // last one wins.
    int lo = 0, hi = static_cast<int>(times.size());
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (times[mid] <= time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

// The key a stepped property shows at `time`, or -1 when nothing changes: before the first
// key, or when no key was crossed since `lastTime`. After a wrap (lastTime > time) the keys
// from lastTime to the end count as crossed too.
int crossedFrame(const std::vector<float>& times, float lastTime, float time) {
    if (times.empty()) return -1;
    if (time < times[0]) {
        // Playback wrapped and has not reached the first key yet, so only the tail of the previous
        // run can hold a crossed key. With keys 0.5 and 0.9, going from 0.8 to 0.1 returns key 1.
        if (lastTime > time) return crossedFrame(times, lastTime, FLT_MAX);
        return -1;
    }
    // Below zero, so that a key at time 0 counts as crossed after a wrap: keys 0 and 1, going from
    // 1.4 to 0.2, return key 0.
    if (lastTime > time) lastTime = -1.0f;
    int frame = frameAtOrBefore(times, time);
    // A key exactly at `lastTime` belongs to the previous call. When several keys were crossed,
    // only the latest is returned, since it decides the value shown.
    if (frame < 0 || times[frame] <= lastTime) return -1;
    return frame;
}

}  // namespace

// --- curves ----------------------------------------------------------------------------------

CurveTimeline::CurveTimeline(TimelineType type, int frameCount, int stride)
    : Timeline(type),
      _frameCount(frameCount > 0 ? frameCount : 0),
      _stride(stride),
      _frames(static_cast<size_t>(_frameCount) * stride, 0.0f),
      _curveTypes(_frameCount, kLinear) {}

void CurveTimeline::setLinear(int frame) {
    if (frame >= 0 && frame < _frameCount) _curveTypes[frame] = kLinear;
}

void CurveTimeline::setStepped(int frame) {
    if (frame >= 0 && frame < _frameCount) _curveTypes[frame] = kStepped;
}

// Samples a cubic Bezier from (0, 0) to (1, 1), where x is progress in time and y progress in
// value. The curve shapes the stretch from this key to the next.
void CurveTimeline::setCurve(int frame, float cx1, float cy1, float cx2, float cy2) {
    if (frame < 0 || frame >= _frameCount) return;
    constexpr int kPoints = kBezierSegments - 1;
    // Allocated for all keys at the first curve, so timelines with only linear or stepped keys
    // carry no samples.
    if (_samples.empty()) _samples.assign(static_cast<size_t>(_frameCount) * kPoints * 2, 0.0f);
    _curveTypes[frame] = kBezier;
    float* out = &_samples[static_cast<size_t>(frame) * kPoints * 2];
    // The end points are not stored; getCurvePercent supplies them. At t = 0.5 the weights are
    // 0.375, 0.375 and 0.125, so cx1 = 0.25 and cx2 = 0.75 give x = 0.5.
    for (int i = 1; i <= kPoints; ++i) {
        float t = static_cast<float>(i) / kBezierSegments, u = 1.0f - t;
        float a = 3 * u * u * t, b = 3 * u * t * t, c = t * t * t;
        out[(i - 1) * 2] = a * cx1 + b * cx2 + c;
        out[(i - 1) * 2 + 1] = a * cy1 + b * cy2 + c;
    }
}

float CurveTimeline::getCurvePercent(int frame, float percent) const {
    if (frame < 0 || frame >= _frameCount) return percent;
    switch (_curveTypes[frame]) {
        case kLinear:
            return percent;
        case kStepped:
            // Holds the earlier key's value for the whole stretch; the next value appears once
            // `time` reaches the next key.
            return 0.0f;
        default:
            break;
    }
    constexpr int kPoints = kBezierSegments - 1;
    const float* points = &_samples[static_cast<size_t>(frame) * kPoints * 2];
    float prevX = 0.0f, prevY = 0.0f;
    // Runs one step past the stored points so that the end point (1, 1) closes the last segment.
    for (int i = 0; i <= kPoints; ++i) {
        float x = i < kPoints ? points[i * 2] : 1.0f;
        float y = i < kPoints ? points[i * 2 + 1] : 1.0f;
        if (x >= percent) {
            // A segment that does not advance in x would divide by zero or run backwards, so its
            // end value is taken.
            if (x <= prevX) return y;
            // Straight line between neighbouring samples: from (0.2, 0.4) to (0.4, 0.8), percent
            // 0.3 gives 0.6.
            return prevY + (y - prevY) * (percent - prevX) / (x - prevX);
        }
        prevX = x;
        prevY = y;
    }
    return 1.0f;
}

// Index of the first key later than `time`, or `_frameCount` when there is none. The apply methods
// first deal with times before the first key and from the last key on, so they get an index with a
// key on both sides.
int CurveTimeline::frameAfter(float time) const {
    int lo = 0, hi = _frameCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (_frames[static_cast<size_t>(mid) * _stride] <= time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// `frame` is the later key of the pair and must be at least 1. Keys at 1 and 3 with time 1.5 give
// 0.25 before the curve is applied.
float CurveTimeline::percentBetween(int frame, float time) const {
    float prevTime = _frames[static_cast<size_t>(frame - 1) * _stride];
    float nextTime = _frames[static_cast<size_t>(frame) * _stride];
    float span = nextTime - prevTime;
    // Two keys at the same time leave no span to divide by; 1 selects the later key.
    float percent = span > 0.0f ? (time - prevTime) / span : 1.0f;
    if (percent < 0.0f)
        percent = 0.0f;
    else if (percent > 1.0f)
        percent = 1.0f;
    // The curve is stored with the key that starts the stretch.
    return getCurvePercent(frame - 1, percent);
}

// --- bones -----------------------------------------------------------------------------------

RotateTimeline::RotateTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineType::Rotate, frameCount, 2), _boneIndex(boneIndex) {}

// Keys are stored as given and not sorted; the binary searches need times to ascend with the
// index.
void RotateTimeline::setFrame(int frame, float time, float angle) {
    if (frame < 0 || frame >= _frameCount) return;
    _frames[frame * 2] = time;
    _frames[frame * 2 + 1] = angle;
}

void RotateTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    // The negated comparison also turns away a NaN time, which `time < _frames[0]` would let
    // through.
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_boneIndex < 0 || static_cast<size_t>(_boneIndex) >= skeleton.getBones().size()) return;
    Bone& bone = *skeleton.getBones()[_boneIndex];
    float setup = bone.getData().rotation;
    int last = _frameCount - 1;
    float angle;
    if (time >= _frames[last * 2]) {
        angle = _frames[last * 2 + 1];
    } else {
        int frame = frameAfter(time);
        float prev = _frames[(frame - 1) * 2 + 1], next = _frames[frame * 2 + 1];
        // Turns the shorter way between keys: from 170 to -170 the difference wraps to 20, so
        // halfway is 180, not 0.
        angle = prev + wrapAngle(next - prev) * percentBetween(frame, time);
    }
    // Keyed angles are offsets from the setup rotation, and the mix also takes the shorter way.
    // Setup 10, key 30, current 0 and alpha 0.5 give 20.
    float amount = wrapAngle(setup + angle - bone.getRotation());
    bone.setRotation(bone.getRotation() + amount * alpha);
}

TranslateTimeline::TranslateTimeline(int frameCount, int boneIndex)
    : TranslateTimeline(TimelineType::Translate, frameCount, boneIndex) {}

// Lets ScaleTimeline reuse the x and y keys and their interpolation under its own type.
TranslateTimeline::TranslateTimeline(TimelineType type, int frameCount, int boneIndex)
    : CurveTimeline(type, frameCount, 3), _boneIndex(boneIndex) {}

void TranslateTimeline::setFrame(int frame, float time, float x, float y) {
    if (frame < 0 || frame >= _frameCount) return;
    _frames[frame * 3] = time;
    _frames[frame * 3 + 1] = x;
    _frames[frame * 3 + 2] = y;
}

// Needs at least one key and a time not before the first; otherwise `frame - 1` would index before
// the array. Both apply methods check this first.
void TranslateTimeline::valueAt(float time, float* outX, float* outY) const {
    int last = _frameCount - 1;
    if (time >= _frames[last * 3]) {
        *outX = _frames[last * 3 + 1];
        *outY = _frames[last * 3 + 2];
        return;
    }
    int frame = frameAfter(time);
    float percent = percentBetween(frame, time);
    float px = _frames[(frame - 1) * 3 + 1], py = _frames[(frame - 1) * 3 + 2];
    *outX = px + (_frames[frame * 3 + 1] - px) * percent;
    *outY = py + (_frames[frame * 3 + 2] - py) * percent;
}

void TranslateTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_boneIndex < 0 || static_cast<size_t>(_boneIndex) >= skeleton.getBones().size()) return;
    Bone& bone = *skeleton.getBones()[_boneIndex];
    float x, y;
    valueAt(time, &x, &y);
    // Keys are offsets from the setup position: setup 100, key 20, current 110 and alpha 0.5 move
    // x to 115.
    bone.setX(bone.getX() + (bone.getData().x + x - bone.getX()) * alpha);
    bone.setY(bone.getY() + (bone.getData().y + y - bone.getY()) * alpha);
}

ScaleTimeline::ScaleTimeline(int frameCount, int boneIndex)
    : TranslateTimeline(TimelineType::Scale, frameCount, boneIndex) {}

void ScaleTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_boneIndex < 0 || static_cast<size_t>(_boneIndex) >= skeleton.getBones().size()) return;
    Bone& bone = *skeleton.getBones()[_boneIndex];
    float x, y;
    valueAt(time, &x, &y);
    // Scale keys multiply the setup scale instead of adding to it: setup 2 and key 1.5 aim for 3.
    bone.setScaleX(bone.getScaleX() + (bone.getData().scaleX * x - bone.getScaleX()) * alpha);
    bone.setScaleY(bone.getScaleY() + (bone.getData().scaleY * y - bone.getScaleY()) * alpha);
}

FlipTimeline::FlipTimeline(int frameCount, int boneIndex, bool flipX)
    : Timeline(flipX ? TimelineType::FlipX : TimelineType::FlipY),
      _boneIndex(boneIndex),
      _times(frameCount > 0 ? frameCount : 0, 0.0f),
      _flips(_times.size(), 0) {}

void FlipTimeline::setFrame(int frame, float time, bool flip) {
    if (frame < 0 || static_cast<size_t>(frame) >= _times.size()) return;
    _times[frame] = time;
    _flips[frame] = flip ? 1 : 0;
}

// A flip cannot be mixed, so alpha is ignored. Between keys nothing is written, and a flip set
// elsewhere lasts until the next crossed key.
void FlipTimeline::apply(Skeleton& skeleton, float lastTime, float time, float) const {
    if (_boneIndex < 0 || static_cast<size_t>(_boneIndex) >= skeleton.getBones().size()) return;
    int frame = crossedFrame(_times, lastTime, time);
    if (frame < 0) return;
    Bone& bone = *skeleton.getBones()[_boneIndex];
    if (getType() == TimelineType::FlipX)
        bone.setFlipX(_flips[frame] != 0);
    else
        bone.setFlipY(_flips[frame] != 0);
}

// --- slots -----------------------------------------------------------------------------------

ColorTimeline::ColorTimeline(int frameCount, int slotIndex)
    : CurveTimeline(TimelineType::Color, frameCount, 5), _slotIndex(slotIndex) {}

void ColorTimeline::setFrame(int frame, float time, float r, float g, float b, float a) {
    if (frame < 0 || frame >= _frameCount) return;
    float* f = &_frames[frame * 5];
    f[0] = time;
    f[1] = r;
    f[2] = g;
    f[3] = b;
    f[4] = a;
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= skeleton.getSlots().size()) return;
    float c[4];
    int last = _frameCount - 1;
    if (time >= _frames[last * 5]) {
        // The extra 1 skips the key's time, which precedes its four colour values.
        for (int i = 0; i < 4; ++i) c[i] = _frames[last * 5 + 1 + i];
    } else {
        int frame = frameAfter(time);
        float percent = percentBetween(frame, time);
        for (int i = 0; i < 4; ++i) {
            float prev = _frames[(frame - 1) * 5 + 1 + i];
            c[i] = prev + (_frames[frame * 5 + 1 + i] - prev) * percent;
        }
    }
    Slot& slot = *skeleton.getSlots()[_slotIndex];
    // Keyed colours are absolute and replace the setup colour. At full weight they are written
    // directly, without the rounding of a mix.
    if (alpha < 1.0f) {
        slot.setColor(slot.getR() + (c[0] - slot.getR()) * alpha, slot.getG() + (c[1] - slot.getG()) * alpha,
                      slot.getB() + (c[2] - slot.getB()) * alpha, slot.getA() + (c[3] - slot.getA()) * alpha);
    } else {
        slot.setColor(c[0], c[1], c[2], c[3]);
    }
}

AttachmentTimeline::AttachmentTimeline(int frameCount, int slotIndex)
    : Timeline(TimelineType::Attachment),
      _slotIndex(slotIndex),
      _times(frameCount > 0 ? frameCount : 0, 0.0f),
      _names(_times.size()) {}

void AttachmentTimeline::setFrame(int frame, float time, std::string attachmentName) {
    if (frame < 0 || static_cast<size_t>(frame) >= _times.size()) return;
    _times[frame] = time;
    _names[frame] = std::move(attachmentName);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float lastTime, float time, float) const {
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= skeleton.getSlots().size()) return;
    int frame = crossedFrame(_times, lastTime, time);
    if (frame < 0) return;
    const std::string& name = _names[frame];
    // The name is resolved each time a key is crossed, not when the key is stored; an empty name
    // hides the slot's attachment.
    skeleton.getSlots()[_slotIndex]->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(_slotIndex, name));
}

DeformTimeline::DeformTimeline(int frameCount, int slotIndex, const Attachment* attachment)
    : CurveTimeline(TimelineType::Deform, frameCount, 1),
      _slotIndex(slotIndex),
      _attachment(attachment),
      _vertices(_frameCount) {}

void DeformTimeline::setFrame(int frame, float time, std::vector<float> vertices) {
    if (frame < 0 || frame >= _frameCount) return;
    _frames[frame] = time;
    _vertices[frame] = std::move(vertices);
}

void DeformTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= skeleton.getSlots().size()) return;
    Slot& slot = *skeleton.getSlots()[_slotIndex];
    // The keyed vertices fit one attachment only, so the timeline rests while the slot shows
    // another.
    if (slot.getAttachment() != _attachment) return;
    // The first key sets the vertex count; a stretch that uses a key of another length writes no
    // keyed values.
    size_t count = _vertices[0].size();
    std::vector<float>& out = slot.getAttachmentVertices();
    // Slot::setAttachment clears this list, so the first apply after a change of attachment lands
    // here and ignores the requested alpha.
    if (out.size() != count) {
        // Nothing to blend from yet: take the keyed vertices as they are.
        out.assign(count, 0.0f);
        alpha = 1.0f;
    }
    int last = _frameCount - 1;
    if (time >= _frames[last]) {
        const std::vector<float>& v = _vertices[last];
        if (v.size() != count) return;
        for (size_t i = 0; i < count; ++i) out[i] += (v[i] - out[i]) * alpha;
        return;
    }
    int frame = frameAfter(time);
    float percent = percentBetween(frame, time);
    const std::vector<float>& prev = _vertices[frame - 1];
    const std::vector<float>& next = _vertices[frame];
    if (prev.size() != count || next.size() != count) return;
    for (size_t i = 0; i < count; ++i) {
        float value = prev[i] + (next[i] - prev[i]) * percent;
        // Mixes from what the slot already holds, so timelines applied one after another blend in
        // order.
        out[i] += (value - out[i]) * alpha;
    }
}

// --- skeleton --------------------------------------------------------------------------------

IkConstraintTimeline::IkConstraintTimeline(int frameCount, int ikConstraintIndex)
    : CurveTimeline(TimelineType::IkConstraint, frameCount, 3), _ikIndex(ikConstraintIndex) {}

void IkConstraintTimeline::setFrame(int frame, float time, float mix, int bendDirection) {
    if (frame < 0 || frame >= _frameCount) return;
    _frames[frame * 3] = time;
    _frames[frame * 3 + 1] = mix;
    // Stored as a float beside time and mix; exactly 1 or -1, so the cast back to int is exact.
    // Zero counts as 1.
    _frames[frame * 3 + 2] = bendDirection >= 0 ? 1.0f : -1.0f;
}

void IkConstraintTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (_frameCount == 0 || !(time >= _frames[0])) return;
    if (_ikIndex < 0 || static_cast<size_t>(_ikIndex) >= skeleton.getIkConstraints().size()) return;
    IkConstraint& ik = *skeleton.getIkConstraints()[_ikIndex];
    int last = _frameCount - 1;
    if (time >= _frames[last * 3]) {
        ik.setMix(ik.getMix() + (_frames[last * 3 + 1] - ik.getMix()) * alpha);
        ik.setBendDirection(static_cast<int>(_frames[last * 3 + 2]));
        return;
    }
    int frame = frameAfter(time);
    float percent = percentBetween(frame, time);
    float prevMix = _frames[(frame - 1) * 3 + 1];
    float mix = prevMix + (_frames[frame * 3 + 1] - prevMix) * percent;
    ik.setMix(ik.getMix() + (mix - ik.getMix()) * alpha);
    // The direction has no in-between, so it comes from the earlier key while the mix is
    // interpolated.
    ik.setBendDirection(static_cast<int>(_frames[(frame - 1) * 3 + 2]));
}

DrawOrderTimeline::DrawOrderTimeline(int frameCount)
    : Timeline(TimelineType::DrawOrder), _times(frameCount > 0 ? frameCount : 0, 0.0f), _orders(_times.size()) {}

void DrawOrderTimeline::setFrame(int frame, float time, std::vector<int> drawOrder) {
    if (frame < 0 || static_cast<size_t>(frame) >= _times.size()) return;
    _times[frame] = time;
    _orders[frame] = std::move(drawOrder);
}

// Writes on every call from the first key on, not only when a key is crossed, and ignores alpha.
void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, float) const {
    int frame = frameAtOrBefore(_times, time);
    if (frame < 0) return;
    const auto& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    const std::vector<int>& order = _orders[frame];
    // An empty order stands for the setup order, slots by index.
    if (order.empty()) {
        for (size_t i = 0; i < slots.size() && i < drawOrder.size(); ++i) drawOrder[i] = slots[i].get();
        return;
    }
    // Each entry names the slot drawn at that position: 2, 0, 1 draws slot 2 first. The list must
    // cover every slot.
    if (order.size() != slots.size() || drawOrder.size() != slots.size()) return;
    for (size_t i = 0; i < order.size(); ++i) {
        int index = order[i];
        // All indices are checked before the first write, so a bad one leaves the draw order
        // unchanged instead of half replaced.
        if (index < 0 || static_cast<size_t>(index) >= slots.size()) return;
    }
    for (size_t i = 0; i < order.size(); ++i) drawOrder[i] = slots[order[i]].get();
}

// --- events ----------------------------------------------------------------------------------

EventTimeline::EventTimeline(int frameCount)
    : Timeline(TimelineType::Event), _events(frameCount > 0 ? frameCount : 0) {}

void EventTimeline::setFrame(int frame, Event event) {
    if (frame < 0 || static_cast<size_t>(frame) >= _events.size()) return;
    _events[frame] = std::move(event);
}

// Reports events after `lastTime` up to and including `time`, so consecutive calls do not repeat
// one. An event at 0 needs a negative `lastTime`. After a wrap `lastTime` exceeds `time` and
// nothing matches, so the caller has to split the range. The pointers refer into this timeline and
// must not outlive it.
void EventTimeline::fire(float lastTime, float time, std::vector<const Event*>* outEvents) const {
    for (const Event& event : _events) {
        if (event.time > lastTime && event.time <= time) outEvents->push_back(&event);
    }
}

}  // namespace engine::spine
