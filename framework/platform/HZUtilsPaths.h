#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class FiniteTimeAction;
class PlistValue;
}  // namespace engine

// One entry of a path file: a point of the path with the control point the curve arrives
// through and the one it leaves through.
struct HZBezierPoint {
    engine::Vec2 point;
    engine::Vec2 controlIn;
    engine::Vec2 controlOut;
};

// A list of points; it owns them by value.
using HZPointList = std::vector<engine::Vec2>;

// Point lists and path files of the toolbox (reached as HZUtils::name), on the main loop.
class HZUtilsPaths {
public:
    static HZPointList cloneCcpArray(const HZPointList& list);
    static void clearCcpArray(HZPointList* list);
    // Empties the list and frees its storage.
    static void releaseCcpArray(HZPointList* list);

    // --- path files ----------------------------------------------------------------------------
    // A property-list dictionary: "points" is an array of texts "{x,y}|{x,y}|{x,y}" (a point,
    // the control point the curve arrives through, the one it leaves through); "curves" an
    // array of texts, each a comma-separated list of indices into "points". A missing control
    // point is the point itself. Indices that name no point are skipped (one log line per
    // file); a file that does not read gives no curves (one log line).
    //
    // For each curve, its entries in order.
    static std::vector<std::vector<HZBezierPoint>> preReadBezierPlist(const std::string& file);
    // The same from a property list's bytes, or from a property list already read.
    static std::vector<std::vector<HZBezierPoint>> preReadBezierPlistData(const void* data, size_t size);
    static std::vector<std::vector<HZBezierPoint>> preReadBezierPlistValue(const engine::PlistValue& plist);
    // For each curve, positions about `spacing` apart along it: every segment between two
    // consecutive entries sampled by getPointVector, then the last entry's point.
    static std::vector<HZPointList> readBezierPonitsFromPlist(const std::string& file, float spacing, int samples);
    static std::vector<HZPointList> bezierPointsFromCurves(const std::vector<std::vector<HZBezierPoint>>& curves,
                                                           float spacing, int samples);
    // Appends points along the cubic p0 → p3 (controls c1, c2): its length is estimated from
    // `samples` (at least 2) chords, count = trunc(length / spacing) (spacing at least 1, count
    // at most kMaxPointsPerSegment), and the points at t = 0, 1/count, …, (count − 1)/count
    // are appended.
    static void getPointVector(HZPointList* out, const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                               const engine::Vec2& p3, float spacing, int samples);
    static constexpr int kMaxPointsPerSegment = 100000;
    // For each curve, move actions (retained by the lists): a placement at its first point,
    // then a Bézier move of `segmentDuration` seconds to each next point (leaving through the
    // previous entry's outgoing and arriving through this entry's incoming control point);
    // with `closed` the last move returns to the first point instead.
    static std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> readBezierActionPlist(
        const std::string& file, float segmentDuration, bool closed);
};
