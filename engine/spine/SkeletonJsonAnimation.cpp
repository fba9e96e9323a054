/*
 * Turns one animation object of a skeleton JSON document into an Animation built from timelines.
 * readAnimation works through slots, bones, IK, mesh deformation, draw order and events in that
 * order; each section resolves names against the skeleton data, fills a timeline from an array of
 * keys and hands it to a local add, which also extends the duration. Bones, slots, IK constraints,
 * skins and events must therefore be known to the reader before it runs. Input that cannot be used
 * is reported through skip and left out, so a bad entry costs a key or a timeline, not the
 * animation. readCurve supplies the easing between keys.
 */
#include <algorithm>

#include "engine/spine/Animation.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/SkeletonJsonReader.h"
#include "engine/spine/Skin.h"
#include "engine/spine/Timeline.h"

namespace engine::spine::json {
namespace {

// The keys of a timeline: a non-empty array of objects, or null.
const Value* keysOf(const Value& value) {
    // One key that is not an object rejects the whole array. Callers can then look up members on
    // every key without testing its type, and the frame count they take from Size() is at least 1.
    if (!value.IsArray() || value.Empty()) return nullptr;
    for (const Value& key : value.GetArray()) {
        if (!key.IsObject()) return nullptr;
    }
    return &value;
}

// Scans every frame instead of taking the last, so the result does not depend on the keys being
// sorted by time. Starting at 0 keeps negative times from giving a negative duration.
float maxTime(const Timeline& timeline) {
    float result = 0.0f;
    for (int i = 0; i < timeline.getFrameCount(); ++i) result = std::max(result, timeline.getFrameTime(i));
    return result;
}

// The length is passed explicitly, so a name with a null character inside it is kept whole.
std::string nameOf(const Value& name) {
    return std::string(name.GetString(), name.GetStringLength());
}

}  // namespace

// Leaves the frame's curve untouched when the key has none, names "linear" or holds a form that
// cannot be read; the messages count that untouched state as linear.
void Reader::readCurve(CurveTimeline& timeline, int frame, const Value& key) {
    const Value* curve = member(key, "curve");
    if (!curve) return;
    if (curve->IsString()) {
        std::string kind = curve->GetString();
        if (kind == "stepped")
            timeline.setStepped(frame);
        else if (kind != "linear")
            skip("curve \"" + kind + "\" (read as linear)");
    } else if (curve->IsArray() && curve->Size() == 4 && (*curve)[0].IsNumber() && (*curve)[1].IsNumber() &&
               (*curve)[2].IsNumber() && (*curve)[3].IsNumber()) {
        // Same argument order as the later layout below: the array [0.25, 0, 0.75, 1] and a key
        // with "curve" 0.25 and "c3" 0.75 lead to the same call, since "c2" falls back to 0 and
        // "c4" to 1.
        timeline.setCurve(frame, toFloat((*curve)[0].GetDouble()), toFloat((*curve)[1].GetDouble()),
                          toFloat((*curve)[2].GetDouble()), toFloat((*curve)[3].GetDouble()));
    } else if (curve->IsNumber()) {
        // The later layout: the first control x in "curve", the rest in "c2", "c3", "c4".
        timeline.setCurve(frame, toFloat(curve->GetDouble()), getFloat(key, "c2", 0.0f), getFloat(key, "c3", 1.0f),
                          getFloat(key, "c4", 1.0f));
    } else {
        // Arrays of any length other than four, or with a non-number among the four, end here as
        // well.
        skip("a curve that is neither a name nor four numbers (read as linear)");
    }
}

// Returns an animation even when nothing could be read: it then has no timelines and a duration of
// 0.
std::unique_ptr<Animation> Reader::readAnimation(const std::string& name, const Value& map) {
    std::vector<std::unique_ptr<Timeline>> timelines;
    float duration = 0.0f;
    // The duration is taken before the move, because the pointer is empty afterwards. A timeline
    // that is rejected never gets here and so does not lengthen the animation.
    auto add = [&](std::unique_ptr<Timeline> timeline) {
        duration = std::max(duration, maxTime(*timeline));
        timelines.push_back(std::move(timeline));
    };
    const std::string in = " in animation " + name;

    // A section that is absent or not an object is passed over without a message; the bones, IK
    // and deform sections do the same.
    if (const Value* slots = member(map, "slots"); slots && slots->IsObject()) {
        for (const auto& slotEntry : slots->GetObject()) {
            std::string slotName = nameOf(slotEntry.name);
            int slot = findSlot(slotName);
            // A known slot whose value is not an object also lands here, with the same message.
            if (slot < 0 || !slotEntry.value.IsObject()) {
                skip("timelines of unknown slot " + slotName + in);
                continue;
            }
            for (const auto& timelineEntry : slotEntry.value.GetObject()) {
                std::string type = nameOf(timelineEntry.name);
                const Value* keys = keysOf(timelineEntry.value);
                if (!keys) {
                    skip(type + " timeline of slot " + slotName + in + " (no keys)");
                    continue;
                }
                // The timeline is sized for all keys up front, so every key must fill its frame.
                // That is why a key with missing members gets fallback values instead of being
                // dropped.
                int count = static_cast<int>(keys->Size());
                if (type == "color") {
                    auto timeline = std::make_unique<ColorTimeline>(count, slot);
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        float rgba[4] = {1, 1, 1, 1};
                        const Value* color = member(key, "color");
                        // A key without a colour stays opaque white. A colour that cannot be
                        // parsed is reported, but the key still gets its frame.
                        if (color && !parseColor(*color, rgba)) skip("a colour key of slot " + slotName + in);
                        timeline->setFrame(frame, getFloat(key, "time", 0.0f), rgba[0], rgba[1], rgba[2], rgba[3]);
                        readCurve(*timeline, frame, key);
                        ++frame;
                    }
                    add(std::move(timeline));
                } else if (type == "attachment") {
                    auto timeline = std::make_unique<AttachmentTimeline>(count, slot);
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        // Names have nothing to blend between two keys, so no curve is read here.
                        timeline->setFrame(frame++, getFloat(key, "time", 0.0f), getString(key, "name", ""));
                    }
                    add(std::move(timeline));
                } else {
                    skip("timeline of unknown type " + type + " for slot " + slotName + in);
                }
            }
        }
    }

    if (const Value* bones = member(map, "bones"); bones && bones->IsObject()) {
        for (const auto& boneEntry : bones->GetObject()) {
            std::string boneName = nameOf(boneEntry.name);
            int bone = findBone(boneName);
            if (bone < 0 || !boneEntry.value.IsObject()) {
                skip("timelines of unknown bone " + boneName + in);
                continue;
            }
            for (const auto& timelineEntry : boneEntry.value.GetObject()) {
                std::string type = nameOf(timelineEntry.name);
                const Value* keys = keysOf(timelineEntry.value);
                if (!keys) {
                    skip(type + " timeline of bone " + boneName + in + " (no keys)");
                    continue;
                }
                int count = static_cast<int>(keys->Size());
                if (type == "rotate") {
                    auto timeline = std::make_unique<RotateTimeline>(count, bone);
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        // "angle" wins when both members are present; with neither, the angle is
                        // 0.
                        float angle =
                            member(key, "angle") ? getFloat(key, "angle", 0.0f) : getFloat(key, "value", 0.0f);
                        timeline->setFrame(frame, getFloat(key, "time", 0.0f), angle);
                        readCurve(*timeline, frame, key);
                        ++frame;
                    }
                    add(std::move(timeline));
                } else if (type == "translate" || type == "scale") {
                    bool isScale = type == "scale";
                    // A ScaleTimeline is held through a TranslateTimeline pointer, so both kinds
                    // share the loop below.
                    std::unique_ptr<TranslateTimeline> timeline;
                    if (isScale)
                        timeline = std::make_unique<ScaleTimeline>(count, bone);
                    else
                        timeline = std::make_unique<TranslateTimeline>(count, bone);
                    // A missing axis takes the neutral value, 0 for an offset and 1 for a factor.
                    // Only translations are lengths, so only they take the reader's scale: at
                    // scale 0.5 a translate x of 40 becomes 20, while a scale x of 2 stays 2.
                    float fallback = isScale ? 1.0f : 0.0f, factor = isScale ? 1.0f : scale;
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        timeline->setFrame(frame, getFloat(key, "time", 0.0f), getFloat(key, "x", fallback) * factor,
                                           getFloat(key, "y", fallback) * factor);
                        readCurve(*timeline, frame, key);
                        ++frame;
                    }
                    add(std::move(timeline));
                } else if (type == "flipX" || type == "flipY") {
                    // The flag picks both the axis given to the timeline and the member read from
                    // each key, so a flipX timeline looks at "x" and ignores "y".
                    bool isX = type == "flipX";
                    auto timeline = std::make_unique<FlipTimeline>(count, bone, isX);
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        timeline->setFrame(frame++, getFloat(key, "time", 0.0f), getBool(key, isX ? "x" : "y", false));
                    }
                    add(std::move(timeline));
                } else {
                    skip("timeline of unknown type " + type + " for bone " + boneName + in);
                }
            }
        }
    }

    if (const Value* iks = member(map, "ik"); iks && iks->IsObject()) {
        for (const auto& ikEntry : iks->GetObject()) {
            std::string ikName = nameOf(ikEntry.name);
            auto found = ikIndex.find(ikName);
            const Value* keys = keysOf(ikEntry.value);
            // When the constraint is unknown and the keys are unusable too, the message reports
            // the keys.
            if (found == ikIndex.end() || !keys) {
                skip("IK timeline of " + ikName + in + (keys ? " (unknown constraint)" : " (no keys)"));
                continue;
            }
            auto timeline = std::make_unique<IkConstraintTimeline>(static_cast<int>(keys->Size()), found->second);
            int frame = 0;
            for (const Value& key : keys->GetArray()) {
                // The bend direction is stored as a sign. An empty key object gives time 0, full
                // mix and direction 1.
                timeline->setFrame(frame, getFloat(key, "time", 0.0f), getFloat(key, "mix", 1.0f),
                                   getBool(key, "bendPositive", true) ? 1 : -1);
                readCurve(*timeline, frame, key);
                ++frame;
            }
            add(std::move(timeline));
        }
    }

    // The section goes by either of two names; "deform" is looked up only when "ffd" is absent, so
    // the two are never merged.
    const Value* ffd = member(map, "ffd");
    if (!ffd) ffd = member(map, "deform");
    if (ffd && ffd->IsObject()) {
        for (const auto& skinEntry : ffd->GetObject()) {
            std::string skinName = nameOf(skinEntry.name);
            // Entries are nested by skin, slot and mesh name, and all three are needed to find the
            // attachment, since a slot can hold different meshes in different skins.
            const Skin* skin = data->findSkin(skinName);
            if (!skin || !skinEntry.value.IsObject()) {
                skip("deform timelines of unknown skin " + skinName + in);
                continue;
            }
            for (const auto& slotEntry : skinEntry.value.GetObject()) {
                std::string slotName = nameOf(slotEntry.name);
                int slot = findSlot(slotName);
                if (slot < 0 || !slotEntry.value.IsObject()) {
                    skip("deform timelines of unknown slot " + slotName + in);
                    continue;
                }
                for (const auto& meshEntry : slotEntry.value.GetObject()) {
                    std::string meshName = nameOf(meshEntry.name);
                    std::string what = "deform timeline of " + meshName + " in slot " + slotName + in;
                    const Attachment* attachment = skin->getAttachment(slot, meshName);
                    // This test has to come before the static casts below, which do not check the
                    // type themselves.
                    if (!attachment || (attachment->getType() != AttachmentType::Mesh &&
                                        attachment->getType() != AttachmentType::SkinnedMesh)) {
                        skip(what + " (no such mesh)");
                        continue;
                    }
                    const Value* keys = keysOf(meshEntry.value);
                    if (!keys) {
                        skip(what + " (no keys)");
                        continue;
                    }
                    const auto* mesh = static_cast<const MeshAttachmentBase*>(attachment);
                    // Null for a skinned mesh. The key loop uses this pointer to tell the two
                    // kinds apart.
                    const std::vector<float>* setup =
                        attachment->getType() == AttachmentType::Mesh
                            ? &static_cast<const MeshAttachment*>(attachment)->getVertices()
                            : nullptr;
                    // The number of floats in every frame of this timeline, even when a key lists
                    // only a part of them.
                    size_t length = static_cast<size_t>(mesh->getDeformLength());
                    auto timeline = std::make_unique<DeformTimeline>(static_cast<int>(keys->Size()), slot, attachment);
                    bool ok = true;
                    int frame = 0;
                    for (const Value& key : keys->GetArray()) {
                        std::vector<float> vertices(length, 0.0f);
                        std::vector<float> values;
                        // An absent member also passes, with values left empty, which is why the
                        // next test asks for the member again.
                        if (!getFloats(key, "vertices", scale, &values)) {
                            ok = false;
                            break;
                        }
                        // A key without vertices stands for no deformation: a copy of the setup
                        // vertices for a plain mesh, zeros for a skinned one.
                        if (!member(key, "vertices")) {
                            if (setup) vertices = *setup;
                        } else {
                            int offset = getInt(key, "offset", 0);
                            // The order of these tests matters: length - offset is unsigned and
                            // would wrap round if offset were larger than length. With length 8,
                            // offset 6 leaves room for two values and offset 8 for none.
                            if (offset < 0 || static_cast<size_t>(offset) > length || values.size() > length - offset) {
                                ok = false;
                                break;
                            }
                            std::copy(values.begin(), values.end(), vertices.begin() + offset);
                            // A plain mesh's keys are offsets from its setup vertices.
                            if (setup) {
                                // Covers the whole length, not just the copied run, so vertices
                                // the key does not list land on their setup position. With setup
                                // {10, 20, 30, 40}, offset 2 and scaled values {1, 2}, the frame
                                // becomes {10, 20, 31, 42}. The setup list must hold at least
                                // length floats.
                                for (size_t i = 0; i < length; ++i) vertices[i] += (*setup)[i];
                            }
                        }
                        timeline->setFrame(frame, getFloat(key, "time", 0.0f), std::move(vertices));
                        readCurve(*timeline, frame, key);
                        ++frame;
                    }
                    // One bad key drops the whole timeline, because its frame and those after it
                    // were never set.
                    if (!ok) {
                        skip(what + " (vertices out of range)");
                        continue;
                    }
                    add(std::move(timeline));
                }
            }
        }
    }

    const Value* drawOrder = member(map, "drawOrder");
    if (!drawOrder) drawOrder = member(map, "draworder");
    if (drawOrder) {
        const Value* keys = keysOf(*drawOrder);
        if (!keys) {
            skip("draw order timeline" + in + " (no keys)");
        } else {
            size_t slotCount = data->slots.size();
            auto timeline = std::make_unique<DrawOrderTimeline>(static_cast<int>(keys->Size()));
            bool ok = true;
            int frame = 0;
            for (const Value& key : keys->GetArray()) {
                // Stays empty for a key whose offsets are absent or null; otherwise it gets one
                // entry per slot.
                std::vector<int> order;
                const Value* offsets = member(key, "offsets");
                if (offsets && !offsets->IsNull()) {
                    if (!offsets->IsArray()) {
                        ok = false;
                        break;
                    }
                    // Slots named in the offsets move; the others keep their relative order
                    // in the places that are left.
                    order.assign(slotCount, -1);
                    // order is indexed by draw position and holds slot indices, with -1 for a free
                    // place; unchanged collects the slots that are not named, in ascending order.
                    // With four slots and slot 0 moved by 2, order is first {-1, -1, 0, -1} and
                    // unchanged {1, 2, 3}, which gives {1, 2, 0, 3} in the end.
                    std::vector<int> unchanged;
                    size_t original = 0;
                    for (const Value& offsetMap : offsets->GetArray()) {
                        int slot = findSlot(getString(offsetMap, "slot", ""));
                        // original only moves forward, so the entries must name their slots in
                        // ascending order. A repeated slot fails too: once slot 2 is placed,
                        // original is 3.
                        if (slot < 0 || static_cast<size_t>(slot) < original) {
                            ok = false;
                            break;
                        }
                        while (original != static_cast<size_t>(slot)) unchanged.push_back(static_cast<int>(original++));
                        // original equals slot at this point, so the offset counts from the slot's
                        // own place. The wider type keeps the sum from overflowing, and the test
                        // below also refuses a place that is already taken.
                        long long target = static_cast<long long>(original) + getInt(offsetMap, "offset", 0);
                        if (target < 0 || target >= static_cast<long long>(slotCount) || order[target] != -1) {
                            ok = false;
                            break;
                        }
                        order[target] = static_cast<int>(original++);
                    }
                    // The breaks above leave only the loop over the offsets; this one leaves the
                    // loop over the keys.
                    if (!ok) break;
                    while (original < slotCount) unchanged.push_back(static_cast<int>(original++));
                    // Filled from the back because unchanged gives up its last slot first, which
                    // keeps the unnamed slots in ascending order.
                    for (size_t i = slotCount; i-- > 0;) {
                        if (order[i] != -1) continue;
                        if (unchanged.empty()) {
                            ok = false;
                            break;
                        }
                        order[i] = unchanged.back();
                        unchanged.pop_back();
                    }
                    if (!ok) break;
                }
                timeline->setFrame(frame++, getFloat(key, "time", 0.0f), std::move(order));
            }
            if (ok)
                add(std::move(timeline));
            else
                skip("draw order timeline" + in + " (offsets out of order or out of range)");
        }
    }

    if (const Value* events = member(map, "events")) {
        const Value* keys = keysOf(*events);
        if (!keys) {
            skip("event timeline" + in + " (no keys)");
        } else {
            // Keys of unknown events are dropped, so the frame count is known only after all keys
            // have been looked at. The good ones are gathered here before the timeline is made.
            std::vector<Event> fired;
            for (const Value& key : keys->GetArray()) {
                std::string eventName = getString(key, "name", "");
                const EventData* eventData = data->findEvent(eventName);
                if (!eventData) {
                    skip("key of unknown event " + eventName + in);
                    continue;
                }
                Event event;
                // The event refers to its definition in the skeleton data, which has to stay alive
                // as long as the event is in use.
                event.data = eventData;
                event.time = getFloat(key, "time", 0.0f);
                // Values the key leaves out come from the event's definition, not from zero or an
                // empty text.
                event.intValue = getInt(key, "int", eventData->intValue);
                event.floatValue = getFloat(key, "float", eventData->floatValue);
                event.stringValue = getString(key, "string", eventData->stringValue);
                fired.push_back(std::move(event));
            }
            // When every key named an unknown event, no timeline is added.
            if (!fired.empty()) {
                auto timeline = std::make_unique<EventTimeline>(static_cast<int>(fired.size()));
                for (size_t i = 0; i < fired.size(); ++i) timeline->setFrame(static_cast<int>(i), std::move(fired[i]));
                add(std::move(timeline));
            }
        }
    }

    return std::make_unique<Animation>(name, std::move(timelines), duration);
}

}  // namespace engine::spine::json
