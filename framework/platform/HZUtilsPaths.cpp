/*
 * Turns path files into Bézier entries, and those into either spaced points or move actions. Bytes
 * become a property list, preReadBezierPlistValue resolves the curve indices into copies of the
 * points, and the two output routes work on these copies. The outer list keeps one element per
 * curve text, even for a curve that ends up empty, so positions in the result match those in the
 * file. No state is kept between calls.
 */
#include "framework/platform/HZUtilsPaths.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/base/Log.h"
#include "engine/formats/Plist.h"
#include "engine/platform/FileUtils.h"
#include "framework/platform/HZUtilsText.h"

using engine::Vec2;

namespace {

constexpr const char* kTag = "HZUtils";

// The Bernstein form of the cubic: t = 0 gives p0, t = 1 gives p3, and the weights always add up
// to 1.
Vec2 cubicAt(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// A decimal integer with nothing but blanks around it.
bool readIndex(const std::string& token, long* out) {
    const char* begin = token.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    // No digits at all leaves end at begin, which rejects empty tokens. Leading blanks are skipped
    // by strtol itself and trailing ones below, so " 12 " is accepted and "12a" is not.
    if (end == begin || errno != 0) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    *out = value;
    return true;
}

std::vector<std::vector<HZBezierPoint>> curvesOrNothing(const engine::PlistValue& plist, const char* source) {
    if (plist.isNone()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist cannot read", source);
        return {};
    }
    return HZUtilsPaths::preReadBezierPlistValue(plist);
}

}  // namespace

HZPointList HZUtilsPaths::cloneCcpArray(const HZPointList& list) {
    return list;
}

void HZUtilsPaths::clearCcpArray(HZPointList* list) {
    if (list) list->clear();
}

void HZUtilsPaths::releaseCcpArray(HZPointList* list) {
    // Swapping with an empty temporary hands the storage over to be freed, whereas clear() would
    // normally keep the capacity for reuse.
    if (list) HZPointList().swap(*list);
}

// --- path files ---------------------------------------------------------------------------------------

std::vector<std::vector<HZBezierPoint>> HZUtilsPaths::preReadBezierPlist(const std::string& file) {
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist cannot read", file.c_str());
        return {};
    }
    return curvesOrNothing(engine::PlistValue::readBytes(bytes.data(), bytes.size()), file.c_str());
}

std::vector<std::vector<HZBezierPoint>> HZUtilsPaths::preReadBezierPlistData(const void* data, size_t size) {
    // Empty input returns without a log line; bytes that do not parse are logged under the name
    // "data".
    if (!data || size == 0) return {};
    return curvesOrNothing(engine::PlistValue::readBytes(data, size), "data");
}

std::vector<std::vector<HZBezierPoint>> HZUtilsPaths::preReadBezierPlistValue(const engine::PlistValue& plist) {
    const engine::PlistValue& pointTexts = plist.get("points");
    const engine::PlistValue& curveTexts = plist.get("curves");
    if (!pointTexts.isArray() || !curveTexts.isArray()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist", "no \"points\" and \"curves\" arrays");
        return {};
    }

    std::vector<HZBezierPoint> points;
    points.reserve(pointTexts.getSize());
    for (const engine::PlistValue& value : pointTexts.getArray()) {
        std::vector<std::string> parts = HZUtilsText::splitEvery(std::string(value.asString()), '|');
        HZBezierPoint entry;
        HZUtilsText::parsePositionString(parts[0], &entry.point.x, &entry.point.y);
        // Both controls start at the point, so a text with fewer than three parts leaves them
        // there. A segment whose two controls lie on its end points is a straight line.
        entry.controlIn = entry.point;
        entry.controlOut = entry.point;
        if (parts.size() > 1) HZUtilsText::parsePositionString(parts[1], &entry.controlIn.x, &entry.controlIn.y);
        if (parts.size() > 2) HZUtilsText::parsePositionString(parts[2], &entry.controlOut.x, &entry.controlOut.y);
        points.push_back(entry);
    }

    std::vector<std::vector<HZBezierPoint>> curves;
    curves.reserve(curveTexts.getSize());
    int badIndices = 0;
    for (const engine::PlistValue& value : curveTexts.getArray()) {
        std::vector<HZBezierPoint> curve;
        for (const std::string& token : HZUtilsText::splitEvery(std::string(value.asString()), ',')) {
            long index = -1;
            // The sign is tested before the cast to size_t, where a negative index would turn into
            // a huge one. Bad entries are dropped and counted, so their neighbours become
            // consecutive in the curve.
            if (!readIndex(token, &index) || index < 0 || static_cast<size_t>(index) >= points.size()) {
                ++badIndices;
                continue;
            }
            curve.push_back(points[static_cast<size_t>(index)]);
        }
        curves.push_back(std::move(curve));
    }
    if (badIndices > 0) {
        ENGINE_LOGD(kTag, "%s: %s %d", "preReadBezierPlist", "curve entries naming no point:", badIndices);
    }
    return curves;
}

std::vector<HZPointList> HZUtilsPaths::readBezierPonitsFromPlist(const std::string& file, float spacing, int samples) {
    return bezierPointsFromCurves(preReadBezierPlist(file), spacing, samples);
}

std::vector<HZPointList> HZUtilsPaths::bezierPointsFromCurves(const std::vector<std::vector<HZBezierPoint>>& curves,
                                                              float spacing, int samples) {
    std::vector<HZPointList> result;
    result.reserve(curves.size());
    for (const std::vector<HZBezierPoint>& curve : curves) {
        HZPointList points;
        // A segment needs two entries, so a curve with a single entry yields just its own point
        // through the push below.
        for (size_t i = 1; i < curve.size(); ++i) {
            const HZBezierPoint& a = curve[i - 1];
            const HZBezierPoint& b = curve[i];
            getPointVector(&points, a.point, a.controlOut, b.controlIn, b.point, spacing, samples);
        }
        // getPointVector stops short of a segment's end, because the next segment begins there.
        // The last end point has no successor and is added here.
        if (!curve.empty()) points.push_back(curve.back().point);
        result.push_back(std::move(points));
    }
    return result;
}

void HZUtilsPaths::getPointVector(HZPointList* out, const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3,
                                  float spacing, int samples) {
    if (!out) return;
    // Bounds the work on the length estimate and keeps the divisor in the loop from being zero.
    samples = std::clamp(samples, 2, kMaxPointsPerSegment);
    if (!(spacing >= 1.0f)) spacing = 1.0f;  // also catches NaN

    double length = 0.0;
    Vec2 previous = p0;
    for (int i = 1; i < samples; ++i) {
        Vec2 point = cubicAt(p0, c1, c2, p3, static_cast<float>(i) / static_cast<float>(samples));
        length += previous.distance(point);
        previous = point;
    }
    double wanted = length / spacing;
    // A segment shorter than the spacing appends nothing, not even its start point. Infinite or
    // NaN lengths from bad coordinates stop here too.
    if (!std::isfinite(wanted) || wanted < 1.0) return;
    // The limit is checked while the value is still a double, since converting one too large for
    // int is undefined. Length 95 with spacing 10 gives 9 points, at t = 0, 1/9 … 8/9, evenly
    // spaced in t rather than in distance.
    int count = wanted >= kMaxPointsPerSegment ? kMaxPointsPerSegment : static_cast<int>(wanted);
    for (int i = 0; i < count; ++i) {
        out->push_back(cubicAt(p0, c1, c2, p3, static_cast<float>(i) / static_cast<float>(count)));
    }
}

std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> HZUtilsPaths::readBezierActionPlist(
    const std::string& file, float segmentDuration, bool closed) {
    std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> result;
    for (const std::vector<HZBezierPoint>& curve : preReadBezierPlist(file)) {
        std::vector<engine::RefPtr<engine::FiniteTimeAction>> actions;
        if (!curve.empty()) {
            actions.emplace_back(engine::Place::create(curve.front().point));
            // Captures by reference, so it appends to the current curve's list and must not
            // outlive this iteration.
            auto moveBetween = [&](const HZBezierPoint& from, const HZBezierPoint& to) {
                engine::BezierConfig config;
                config.controlPoint1 = from.controlOut;
                config.controlPoint2 = to.controlIn;
                config.endPosition = to.point;
                actions.emplace_back(engine::BezierTo::create(segmentDuration, config));
            };
            for (size_t i = 1; i < curve.size(); ++i) moveBetween(curve[i - 1], curve[i]);
            // Adds a closing move after the others: three entries give a placement and two moves,
            // or three moves when closed. A single entry has nothing to return to.
            if (closed && curve.size() > 1) moveBetween(curve.back(), curve.front());
        }
        result.push_back(std::move(actions));
    }
    return result;
}
