#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class FiniteTimeAction;
class Node;
class ParticleSystem;
class PlistValue;
class Scene;
class TransitionScene;
}  // namespace engine

// How a design coordinate is tied to the screen when it is converted to runtime pixels.
// Under the cover-without-borders fit the viewport is larger than the frame and its origin
// lies outside it, so the three choices differ by how often that origin is added.
enum HZAlignment : int {
    HZAlignmentDesign = 0,  // a position in the design area: the viewport offset once
    HZAlignmentLow = 1,     // stuck to the left / bottom edge of the frame: no offset
    HZAlignmentHigh = 2,    // stuck to the right / top edge of the frame: the offset twice
};

// One entry of a path file: a point of the path with the control point the curve arrives
// through and the one it leaves through.
struct HZBezierPoint {
    engine::Vec2 point;
    engine::Vec2 controlIn;
    engine::Vec2 controlOut;
};

// A list of points; it owns them by value.
using HZPointList = std::vector<engine::Vec2>;

// The framework's toolbox: time, randomness, delayed calls, start-up flags, text and file-name
// helpers, folders, angles and rectangles, node trees, design-to-screen conversion, device
// classes, particles and path files. Reached as HZUtils::name (framework/platform/HZUtils.h).
//
// Everything runs on the main loop, except millisecond(), the text helpers and the file-name
// helpers (getFilePath … createFileNameSuffix), which touch no shared state and are safe on
// worker threads too.
class HZUtilsTools {
public:
    // --- time, randomness, delayed calls --------------------------------------------------------
    // Wall time in milliseconds since the Unix epoch, from the engine clock (virtual under the
    // test harness).
    static int64_t millisecond();
    // The local time of that clock as "%Y%m%d%H%M%S" / "%Y%m%d".
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();
    // Seeds the lrand48 generator with the clock's time in seconds.
    static void randomize();
    // lrand48() mod n: in [0, n) for n > 0, 0 for n = 0 (and in [0, -n) for a negative n).
    static int randomInt(int n);
    // Runs `callback` once after `delay` seconds on the main loop (HZUtilsTimer::delayExecute):
    // each call has its own scheduler key, none replaces another. Returns that key.
    static std::string delayExecute(float delay, std::function<void(float)> callback);
    // True (and now is remembered) when `name` was never accepted or more than `intervalMs`
    // milliseconds have passed since it last was; false otherwise, keeping the remembered time.
    static bool canClick(const std::string& name, int64_t intervalMs);

    // --- start-up ------------------------------------------------------------------------------
    // Marks the framework started and keeps the first-run bookkeeping in the stored settings,
    // so that isFirstRunAfterInstall() holds for the whole first run after installation and
    // for no later run.
    static void start();
    static bool isStarted();
    static bool isFirstRunAfterInstall();
    static void onAppResume(bool longAbsence);
    // Replaces the running scene, through a fade of `duration` seconds when it is not 0.
    static void showScene(engine::Scene* scene, float duration);
    static void showScene(engine::TransitionScene* transition);

    // --- text (a null native text counts as "") ------------------------------------------------
    static bool equals(const char* a, const char* b);
    static bool equals(const std::string& a, const std::string& b);
    static bool startWith(const char* text, const char* prefix);
    static bool startWith(const std::string& text, const std::string& prefix);
    // Whether `text` ends with `suffix` (every text ends with "").
    static bool endWith(const char* text, const char* suffix);
    static bool endWith(const std::string& text, const std::string& suffix);
    // Replaces the first occurrence of `from`; false when there is none (or `from` is empty).
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    // Replaces every occurrence of `from`, left to right; text put in is not searched again, so
    // a `to` that contains `from` is fine. False when nothing was replaced.
    static bool replaceAll(std::string& text, const std::string& from, const std::string& to);
    // text + value printed zero-padded to at least `width` digits ("P", 7, 3 → "P007").
    static std::string stringAddInt(const std::string& text, int value, int width);
    // Appends the tokens of `text` separated by runs of any of the `delimiters` characters: a
    // leading delimiter gives an empty first token, a run counts once, trailing delimiters give
    // no empty last token, a text without delimiters gives itself (and "" gives nothing).
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>* out);
    // "{x,y}": x is the text between the first character and the first ",", y the text after
    // it without the last character, both read as decimal numbers. Without a "," nothing is
    // written and false is returned.
    static bool parsePositionString(const std::string& text, float* outX, float* outY);
    static bool parsePositionCString(const char* text, float* outX, float* outY);
    // "r|g|b" (each clamped to 0 … 255); black when there are fewer than two "|".
    static engine::Color3B parseColorString(const std::string& text);
    // Appends the integers of a comma-separated list (empty items are skipped).
    static void parseIntString(const std::string& text, std::vector<int>* out);

    // --- files and folders -----------------------------------------------------------------------
    static bool fileExists(const std::string& path);
    static bool deleteFile(const std::string& path);
    // Byte copy; `from` is resolved through the search paths. False (one log line) on failure.
    static bool copyFile(const std::string& from, const std::string& to);
    // The writable folder followed by every "/"-terminated component of `subPath`, each
    // created (mode 0755) when missing; a last component without "/" is not added.
    static std::string getWritableFolderPath(const std::string& subPath);
    static std::string getCachesFolderPath(const std::string& subPath);
    // Up to and including the last "/" ("" without one).
    static std::string getFilePath(const std::string& path);
    // After the last "/" (the whole path without one).
    static std::string getFileName(const std::string& path);
    // The number the file name is without its extension ("a/12.png" → 12); -1 when the path
    // has no "/" or the file name no ".".
    static int getFileNameNo(const std::string& path);
    // When the last occurrence of `suffix` in the file name lies before the file name's last
    // ".", removes everything from it up to that "."; otherwise the path is returned unchanged.
    static std::string removeFileSuffix(const std::string& path, const std::string& suffix);
    // removeFileSuffix, then `suffix` + `extra` in front of the file name's last "." (at the
    // end when the file name has none): ("b_on.png", "_on", "2") → "b_on2.png".
    static std::string addFileSuffix(const std::string& path, const std::string& suffix, const std::string& extra = "");
    static std::string addFileSuffix(const std::string& path, const std::string& suffix, int number);
    // prefix + (first + i) zero-padded to `width` digits + ".png", for i in [0, count).
    static std::vector<std::string> createFileList(const std::string& prefix, int count, int first, int width);
    // Empties a list made by createFileList and frees its storage.
    static void deleteFileList(std::vector<std::string>* list);
    // prefix + value zero-padded to `width` digits + ending.
    static std::string createFileName(const std::string& prefix, int value, int width,
                                      const std::string& ending = ".png");
    // prefix + a + "-" + b (both zero-padded to `width`) + ".png".
    static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int width);
    // Appends folder + "/" + name for the files of `folder` whose names end with `suffix`:
    // below "/data/data/" read from the folder itself (hidden entries and folders skipped),
    // elsewhere as the platform side lists them. Then `order` 1 sorts the list, 2 reverses
    // it, anything else keeps it.
    static void getFolderFiles(const std::string& folder, std::vector<std::string>* out, const std::string& suffix,
                               int order);

    // --- angles and rectangles ---------------------------------------------------------------
    static float radianToDegree(float radian);
    static float degreeToRadian(float degree);
    // With d = p1 - p2: atan(d.y / d.x), 0 when d.y is 0, π/2 when only d.x is 0.
    static float twoPointRadian(const engine::Vec2& p1, const engine::Vec2& p2);
    // The direction from p2 to p1 in [0, 2π) (π for equal points).
    static float twoPointRadianNormal(const engine::Vec2& p1, const engine::Vec2& p2);
    static float twoPointDegreeNormal(const engine::Vec2& p1, const engine::Vec2& p2);
    // The unsigned difference of two directions given in [0, 360) degrees, in [0, 180].
    static float subDegree(float a, float b);
    // Scaled about its centre (a negative factor is applied unchanged).
    static engine::Rect zoomRect(const engine::Rect& rect, float factor);
    // The node's bounding box through its parent's node-to-world transform (the box itself
    // without a parent; zero for no node).
    static engine::Rect calculateAABBInWorld(const engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
    // The union over the nodes up to the first null one (zero when there is none).
    static engine::Rect combineAABBInWorld(std::initializer_list<const engine::Node*> nodes);

    // --- nodes and screen ------------------------------------------------------------------------
    // The node and every ancestor are visible.
    static bool isVisibleInParent(const engine::Node* node);
    // A direct child with the tag, else depth-first through the children in order.
    static engine::Node* findChildByTag(engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(engine::Node* node, const std::string& prefix);
    // Products of the x and y scales over the node and its ancestors.
    static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
    // Sum of the x rotation skews over the node and its ancestors.
    static float getNodeToWorldRotation(const engine::Node* node);
    // Changes the anchor without moving the node on screen.
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // Design points → runtime (frame) pixels: view scale × value, plus the viewport origin as
    // the HZAlignment says, truncated. W/H convert lengths, runtime2Design back.
    static int design2RuntimeX(float x, int alignment = HZAlignmentDesign);
    static int design2RuntimeY(float y, int alignment = HZAlignmentDesign);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float w);
    static float runtime2DesignH(float h);
    // A particle system from `file`, auto-removed when asked, placed at the centre of
    // `parent` (of its content rectangle for an interactive HZBase node, else of its content
    // size) when `atCentre`, else at `position`, scaled and rotated, added to `parent` at `z`
    // under the file name as its name. The node is owned by `parent`; nullptr (one log line)
    // without a parent or when the file does not load.
    static engine::ParticleSystem* playParticle(const std::string& file, engine::Node* parent, int z, bool autoRemove,
                                                bool atCentre, const engine::Vec2& position = engine::Vec2(),
                                                float scale = 1.0f, float rotation = 0.0f);

    // --- device class (from HZUtilsBridge::getDeviceType) ----------------------------------------
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    static int getDeviceOSVersion();
    static bool isIosRetina();

    // --- point lists -------------------------------------------------------------------------------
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
