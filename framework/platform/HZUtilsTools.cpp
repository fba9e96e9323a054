/*
 * Provides static helpers for clock and click checks, first-run bookkeeping, text and path
 * editing, folder listing, geometry, node searches, screen scaling, device checks and Bezier path
 * files. The text and angle helpers work on their arguments alone, while others reach into engine
 * singletons or the platform bridge. Path data flows one way: plist bytes become curves of points
 * with control handles, and these become either sampled point lists or action lists. The started
 * flag, click times and cached device answers are shared without locks, so the functions using
 * them belong on the main loop.
 */
#include "framework/platform/HZUtilsTools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <numbers>

#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/formats/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scene/nodes/TransitionFade.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsTimer.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kFirstRunKey = "isFirstRunAfterInstall";
constexpr const char* kFirstRunKey2 = "isFirstRunAfterInstall2";
constexpr float kPi = std::numbers::pi_v<float>;

// Main-loop state: the started flag, the click times and the device-class caches.
bool g_started = false;
// This map is separate from the one in HZUtilsTime: a click accepted by one class is not
// remembered by the other. Entries are never removed, so names should come from a limited set.
std::map<std::string, int64_t>& clickTimes() {
    static std::map<std::string, int64_t> times;
    return times;
}
// The negative start values mean "not asked yet"; afterwards each holds 0 or 1. The first answer
// is kept for the rest of the process, so the device type is compared once per question.
int g_isIPhone5 = -2;
int g_isLowPerformance = -2;
int g_isIosLowPerformance = -1;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The sign counts towards the width, and a number that is too long is printed in full: 7 at width
// 3 gives "007", -7 gives "-07" and 1234 gives "1234".
std::string zeroPadded(int value, int width) {
    // The width is a field width for printf: keep it sane so the buffer always suffices.
    width = std::clamp(width, 0, 64);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The position of the file name's last ".", npos when the file name has none.
size_t fileNameDot(const std::string& path) {
    // A dot in a folder name must not pass for an extension: in "v1.2/hero" the last dot lies
    // before the name start at 5, so the result is npos.
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return std::string::npos;
    return dot;
}

engine::GLView* openGLView() {
    return engine::Director::getInstance()->getOpenGLView();
}

// The viewport origin is added zero, one or two times for low, middle and high alignment; an
// unknown alignment counts as middle. With scale 2, origin 30 and value 100 the results are 200,
// 230 and 260. The cast cuts the fraction towards zero.
int toRuntime(float value, int alignment, float scale, float origin) {
    float offsets = alignment == HZAlignmentLow ? 0.0f : alignment == HZAlignmentHigh ? 2.0f : 1.0f;
    return static_cast<int>(scale * value + origin * offsets);
}

// Weights the four points with the cubic Bernstein polynomials, which add up to 1 for every t. At
// t = 0 the result is p0 and at t = 1 it is p3; the two control points only pull the curve towards
// them.
Vec2 cubicAt(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// Splits at every occurrence of one character, keeping empty pieces.
std::vector<std::string> pieces(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A decimal integer with nothing but blanks around it.
bool readIndex(const std::string& token, long* out) {
    const char* begin = token.c_str();
    char* end = nullptr;
    // strtol reports an out-of-range number through errno but never resets it, so a stale value
    // from an earlier call would reject a good number.
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left after the blanks makes the token invalid: "12 " is read as 12, while "12x" is
    // refused instead of being cut to 12.
    if (*end != '\0') return false;
    *out = value;
    return true;
}

// Creates one level only, so the parent must exist already. An existing folder counts as success,
// while an existing plain file of that name gives false.
bool makeFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    ENGINE_LOGD(kTag, "%s: %s", "getWritableFolderPath cannot create", path.c_str());
    return false;
}

std::string formatLocalTime(const char* format) {
    std::time_t seconds = static_cast<std::time_t>(engine::Clock::wallMillis() / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return "";
    char buffer[32];
    size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

// Separates a plist that could not be read, which is logged under the given source name, from one
// that was read but may still lack the expected arrays.
std::vector<std::vector<HZBezierPoint>> curvesOrNothing(const engine::PlistValue& plist, const char* source) {
    if (plist.isNone()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist cannot read", source);
        return {};
    }
    return HZUtilsTools::preReadBezierPlistValue(plist);
}

}  // namespace

// --- time, randomness, delayed calls ----------------------------------------------------------------

int64_t HZUtilsTools::millisecond() {
    return engine::Clock::wallMillis();
}

std::string HZUtilsTools::getSystemYMDHMS() {
    return formatLocalTime("%Y%m%d%H%M%S");
}

std::string HZUtilsTools::getSystemYMD() {
    return formatLocalTime("%Y%m%d");
}

// The seed has a resolution of one second, so two seedings within the same second restart the same
// number sequence.
void HZUtilsTools::randomize() {
    ::srand48(static_cast<long>(engine::Clock::wallMillis() / 1000));
}

int HZUtilsTools::randomInt(int n) {
    // A remainder by zero is undefined behaviour, so this case has to leave before the division.
    if (n == 0) return 0;
    // lrand48 is never negative, so the remainder is not either (for a negative n too).
    return static_cast<int>(::lrand48() % static_cast<long>(n));
}

std::string HZUtilsTools::delayExecute(float delay, std::function<void(float)> callback) {
    return HZUtilsTimer::delayExecute(delay, std::move(callback));
}

// The first click for a name is accepted, later ones only when strictly more than the interval has
// passed. A refused click leaves the stored time alone, so rapid tapping does not prolong the
// wait.
bool HZUtilsTools::canClick(const std::string& name, int64_t intervalMs) {
    int64_t now = millisecond();
    auto& times = clickTimes();
    auto found = times.find(name);
    if (found != times.end() && now - found->second <= intervalMs) return false;
    times[name] = now;
    return true;
}

// --- start-up --------------------------------------------------------------------------------------

void HZUtilsTools::start() {
    g_started = true;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    if (settings->getBoolForKey(kFirstRunKey2, true)) {
        settings->setBoolForKey(kFirstRunKey2, false);
    } else {
        settings->setBoolForKey(kFirstRunKey, false);
    }
    settings->flush();
}

bool HZUtilsTools::isStarted() {
    return g_started;
}

// In a later run this is reliable only after start() has been called, since it is the second start
// that stores the false value.
bool HZUtilsTools::isFirstRunAfterInstall() {
    return engine::UserDefault::getInstance()->getBoolForKey(kFirstRunKey, true);
}

void HZUtilsTools::onAppResume(bool /*longAbsence*/) {
    // Nothing to refresh on this platform; the session chores live in the app shell.
}

void HZUtilsTools::showScene(engine::Scene* scene, float duration) {
    if (!scene) {
        ENGINE_LOGD(kTag, "%s: %s", "showScene", "no scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // A duration of 0 means a direct switch. When the fade cannot be created, control falls
    // through to the same direct switch, so the new scene is shown either way.
    if (duration != 0.0f) {
        if (engine::TransitionFade* fade = engine::TransitionFade::create(duration, scene)) {
            director->replaceScene(fade);
            return;
        }
    }
    director->replaceScene(scene);
}

void HZUtilsTools::showScene(engine::TransitionScene* transition) {
    if (!transition) {
        ENGINE_LOGD(kTag, "%s: %s", "showScene", "no transition");
        return;
    }
    engine::Director::getInstance()->replaceScene(transition);
}

// --- text ------------------------------------------------------------------------------------------

bool HZUtilsTools::equals(const char* a, const char* b) {
    return std::strcmp(orEmpty(a), orEmpty(b)) == 0;
}

bool HZUtilsTools::equals(const std::string& a, const std::string& b) {
    return a == b;
}

bool HZUtilsTools::startWith(const char* text, const char* prefix) {
    // The explicit std::string objects select the other overload; passing the char pointers on
    // would call this function again without end.
    return startWith(std::string(orEmpty(text)), std::string(orEmpty(prefix)));
}

bool HZUtilsTools::startWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool HZUtilsTools::endWith(const char* text, const char* suffix) {
    return endWith(std::string(orEmpty(text)), std::string(orEmpty(suffix)));
}

bool HZUtilsTools::endWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: with a suffix longer than the text the subtraction would wrap
    // around, and compare would throw for a start position past the end.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool HZUtilsTools::replace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

bool HZUtilsTools::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // One pass that resumes after each inserted text: searching again from the start would
    // never end for some texts (a `to` containing `from`, or rewriting that keeps making new
    // occurrences).
    if (from.empty()) return false;
    bool replaced = false;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skipping the inserted text is what ends the loop: replacing "a" by "aa" in "aba" goes on
        // at index 2, finds the last "a" at 3 and finishes with "aabaa".
        at += to.size();
        replaced = true;
    }
    return replaced;
}

std::string HZUtilsTools::stringAddInt(const std::string& text, int value, int width) {
    return text + zeroPadded(value, width);
}

// Each round takes the text up to the next delimiter and then jumps over the whole run. For
// ",a,,b," with "," the tokens are "", "a" and "b": the first delimiter closes an empty token, the
// double one counts once and the last one ends the search. Tokens are appended, so earlier
// contents of the vector stay.
void HZUtilsTools::split(const std::string& text, const std::string& delimiters, std::vector<std::string>* out) {
    if (!out) return;
    size_t start = 0;
    size_t found = text.find_first_of(delimiters, start);
    while (found != std::string::npos) {
        out->push_back(text.substr(start, found - start));
        start = text.find_first_not_of(delimiters, found);
        if (start == std::string::npos) return;  // trailing delimiters: no empty last token
        found = text.find_first_of(delimiters, start);
    }
    out->push_back(text.substr(start));
}

// The brackets are dropped by position and not checked. In "{12,-3.5}" the comma is at 3, so x
// takes two characters from index 1 and y the four from index 4, leaving out the last character.
// Text that is not a number reads as 0, and either output may be null.
bool HZUtilsTools::parsePositionString(const std::string& text, float* outX, float* outY) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // With the comma at index 0 the length comma - 1 would wrap around, so a missing x becomes an
    // empty string and reads as 0.
    std::string x = comma > 1 ? text.substr(1, comma - 1) : std::string();
    size_t yStart = comma + 1;
    std::string y = text.size() > yStart + 1 ? text.substr(yStart, text.size() - yStart - 1) : std::string();
    if (outX) *outX = static_cast<float>(std::strtod(x.c_str(), nullptr));
    if (outY) *outY = static_cast<float>(std::strtod(y.c_str(), nullptr));
    return true;
}

bool HZUtilsTools::parsePositionCString(const char* text, float* outX, float* outY) {
    return parsePositionString(orEmpty(text), outX, outY);
}

engine::Color3B HZUtilsTools::parseColorString(const std::string& text) {
    std::vector<std::string> parts = pieces(text, '|');
    if (parts.size() < 3) return engine::Color3B::black();
    // The clamp works on the long value before it is narrowed; casting first would turn 300 into
    // 44. "300|-5|x" gives 255, 0 and 0, as text without digits reads as 0.
    auto channel = [](const std::string& part) {
        long value = std::strtol(part.c_str(), nullptr, 10);
        return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    };
    return engine::Color3B(channel(parts[0]), channel(parts[1]), channel(parts[2]));
}

void HZUtilsTools::parseIntString(const std::string& text, std::vector<int>* out) {
    if (!out) return;
    for (const std::string& part : pieces(text, ',')) {
        if (part.empty()) continue;
        // An item that does not begin with a number still counts and adds a 0, so "4,,x" appends 4
        // and 0.
        out->push_back(std::atoi(part.c_str()));
    }
}

// --- files and folders ------------------------------------------------------------------------------

bool HZUtilsTools::fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

bool HZUtilsTools::deleteFile(const std::string& path) {
    if (path.empty()) return false;
    return engine::FileUtils::getInstance()->removeFile(path);
}

// The source is resolved by the engine's file lookup, while the target is used exactly as given
// and its folder must exist. The data goes through in blocks of up to 64 KB, so large files are
// never held in memory as a whole.
bool HZUtilsTools::copyFile(const std::string& from, const std::string& to) {
    std::string source = engine::FileUtils::getInstance()->fullPathForFilename(from);
    if (source.empty() || to.empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "copyFile no such file", from.c_str());
        return false;
    }
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        ENGINE_LOGD(kTag, "%s: %s", "copyFile cannot read", source.c_str());
        return false;
    }
    // Opening with "wb" empties an existing target, so this waits until the source is known to be
    // readable.
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        ENGINE_LOGD(kTag, "%s: %s", "copyFile cannot write", to.c_str());
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) {
            ok = false;
            break;
        }
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before the stream is closed.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Closing writes out the data still buffered, so a full disk may show up only here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) ENGINE_LOGD(kTag, "%s: %s", "copyFile failed writing", to.c_str());
    return ok;
}

// Creates the folders one level at a time, because makeFolder cannot create parents. Only text
// followed by a "/" counts as a folder: "a/b/c.txt" creates "a/" and "a/b/" below the writable
// path and returns the path of "a/b/", without the file name. Doubled slashes are skipped. The
// path is returned even when a folder could not be created.
std::string HZUtilsTools::getWritableFolderPath(const std::string& subPath) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath();
    size_t start = 0;
    size_t slash = 0;
    while ((slash = subPath.find('/', start)) != std::string::npos) {
        std::string component = subPath.substr(start, slash - start);
        start = slash + 1;
        if (component.empty()) continue;
        path += component + "/";
        makeFolder(path);
    }
    return path;
}

std::string HZUtilsTools::getCachesFolderPath(const std::string& subPath) {
    return getWritableFolderPath(subPath);
}

// The final slash is kept, so joining this result and that of getFileName gives the path back. A
// path without a slash has an empty folder part.
std::string HZUtilsTools::getFilePath(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string HZUtilsTools::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Needs both a folder part and an extension: "img/012.png" gives 12, while "012.png" and "img/012"
// give -1. A name that does not start with digits gives 0, so 0 does not prove that a number was
// there.
int HZUtilsTools::getFileNameNo(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = fileNameDot(path);
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    return std::atoi(path.substr(slash + 1, dot - slash - 1).c_str());
}

// Cuts from the last occurrence of the suffix up to the extension, so whatever was added behind
// the suffix goes too: "hero_hd2.png" without "_hd" is "hero.png". A path without an extension, or
// with the suffix only in its folders, comes back unchanged.
std::string HZUtilsTools::removeFileSuffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    size_t dot = fileNameDot(path);
    if (dot == std::string::npos) return path;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t at = path.rfind(suffix);
    // Only an occurrence inside the file name, in front of its extension.
    if (at == std::string::npos || at < nameStart || at >= dot) return path;
    std::string result = path;
    result.erase(at, dot - at);
    return result;
}

std::string HZUtilsTools::addFileSuffix(const std::string& path, const std::string& suffix, const std::string& extra) {
    // Taking the old suffix off first keeps repeated calls from piling up: "hero_hd1.png" with
    // "_hd" and "2" becomes "hero_hd2.png".
    std::string result = removeFileSuffix(path, suffix);
    // The dot is looked up again because the removal may have moved it. Without an extension the
    // suffix goes at the very end.
    size_t dot = fileNameDot(result);
    if (dot == std::string::npos) dot = result.size();
    result.insert(dot, suffix + extra);
    return result;
}

std::string HZUtilsTools::addFileSuffix(const std::string& path, const std::string& suffix, int number) {
    return addFileSuffix(path, suffix, std::to_string(number));
}

// The numbers run upwards from the first one: prefix "f", count 3, first 9 and width 2 give
// "f09.png", "f10.png" and "f11.png". A count of 0 or less gives an empty list.
std::vector<std::string> HZUtilsTools::createFileList(const std::string& prefix, int count, int first, int width) {
    std::vector<std::string> list;
    if (count <= 0) return list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) list.push_back(prefix + zeroPadded(first + i, width) + ".png");
    return list;
}

void HZUtilsTools::deleteFileList(std::vector<std::string>* list) {
    if (!list) return;
    // Swapping with an empty temporary also gives the memory back, whereas clear() would normally
    // keep the capacity.
    std::vector<std::string>().swap(*list);
}

std::string HZUtilsTools::createFileName(const std::string& prefix, int value, int width, const std::string& ending) {
    return prefix + zeroPadded(value, width) + ending;
}

// Two numbers share one width: "a", 1, 12 and width 2 give "a01-12.png".
std::string HZUtilsTools::createFileNameSuffix(const std::string& prefix, int a, int b, int width) {
    return prefix + zeroPadded(a, width) + "-" + zeroPadded(b, width) + ".png";
}

void HZUtilsTools::getFolderFiles(const std::string& folder, std::vector<std::string>* out, const std::string& suffix,
                                  int order) {
    if (!out) return;
    std::vector<std::string> found;
    // Android's private app data is an ordinary directory and is read directly; any other folder
    // is listed through the platform bridge. Both branches collect paths that start with the given
    // folder, so callers see the same form.
    if (startWith(folder, std::string("/data/data/"))) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            ENGINE_LOGD(kTag, "%s: %s", "getFolderFiles cannot open", folder.c_str());
        } else {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                // Leaves out "." and ".." along with other hidden names. An empty suffix lets
                // every remaining name through.
                if (name.empty() || name[0] == '.' || !endWith(name, suffix)) continue;
                std::string full = folder + "/" + name;
                struct stat info {};
                if (::stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
                found.push_back(full);
            }
            ::closedir(dir);
        }
    } else {
        for (const std::string& name : HZUtilsBridge::listPlatformFolderFiles(folder, suffix)) {
            found.push_back(folder + "/" + name);
        }
    }
    // Order 1 sorts the full paths by character value, so "10.png" comes before "9.png". Order 2
    // only reverses the listing as it was received and is not a descending sort; other values keep
    // it as it is. Entries already in the output vector take no part in this.
    if (order == 1) {
        std::sort(found.begin(), found.end());
    } else if (order == 2) {
        std::reverse(found.begin(), found.end());
    }
    out->insert(out->end(), found.begin(), found.end());
}

// --- angles and rectangles -------------------------------------------------------------------------

float HZUtilsTools::radianToDegree(float radian) {
    return radian * 57.29578f;
}

float HZUtilsTools::degreeToRadian(float degree) {
    return degree * (kPi / 180.0f);
}

// Gives the slope angle of the line from p2 to p1, between -pi/2 and pi/2, so opposite directions
// share one value. Both zero tests come before the division; a vertical line has no finite slope
// and is answered with pi/2.
float HZUtilsTools::twoPointRadian(const Vec2& p1, const Vec2& p2) {
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    if (dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return kPi / 2.0f;
    return std::atan(dy / dx);
}

// Widens the slope angle to the full circle, as the direction from p2 to p1. A difference of (-1,
// 1) has slope angle -45 degrees and becomes 135; (1, -1) has the same slope angle but becomes
// 315. Straight down starts from 90 and becomes 270, and equal points give 180.
float HZUtilsTools::twoPointRadianNormal(const Vec2& p1, const Vec2& p2) {
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    float radian = twoPointRadian(p1, p2);
    if (dx > 0.0f && dy < 0.0f) return radian + 2.0f * kPi;  // fourth quadrant
    if (dx < 0.0f) return radian + kPi;                      // second, third, negative x axis
    if (dx == 0.0f && dy <= 0.0f) return radian + kPi;       // negative y axis; equal points
    return radian;
}

float HZUtilsTools::twoPointDegreeNormal(const Vec2& p1, const Vec2& p2) {
    return radianToDegree(twoPointRadianNormal(p1, p2));
}

// Gives the size of the smaller turn between two angles, without its direction: 10 and 350 differ
// by -340, which becomes 20. The result lies in 0 to 180 as long as the two angles are at most one
// full turn apart.
float HZUtilsTools::subDegree(float a, float b) {
    float c = a - b;
    if (c < -180.0f) return c + 360.0f;
    if (c < 0.0f) return -c;
    if (c > 180.0f) return 360.0f - c;
    return c;
}

// The centre stays fixed while both sides scale: a rectangle at (0, 0) of 10 by 20 with factor 2
// becomes one at (-5, -10) of 20 by 40.
Rect HZUtilsTools::zoomRect(const Rect& rect, float factor) {
    float width = rect.size.width * factor;
    float height = rect.size.height * factor;
    return Rect(rect.getMidX() - width * 0.5f, rect.getMidY() - height * 0.5f, width, height);
}

// The bounding box is in the parent's coordinates, hence the parent's transform and not the node's
// own, which would apply the node's placement twice. A node without a parent is already at the top
// and returns its box as it is.
Rect HZUtilsTools::calculateAABBInWorld(const Node* node) {
    if (!node) return Rect();
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    if (!parent) return box;
    engine::Mat4 toWorld = parent->getNodeToWorldTransform();
    Vec2 corners[4] = {
        toWorld.transformPoint(Vec2(box.getMinX(), box.getMinY())),
        toWorld.transformPoint(Vec2(box.getMaxX(), box.getMinY())),
        toWorld.transformPoint(Vec2(box.getMinX(), box.getMaxY())),
        toWorld.transformPoint(Vec2(box.getMaxX(), box.getMaxY())),
    };
    // A rotated ancestor can make any corner the outermost one, so all four are compared; two
    // opposite corners would not be enough.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect HZUtilsTools::combineAABBInWorld(const Rect& rect, const Node* node) {
    if (!node) return rect;
    return rect.unionWithRect(calculateAABBInWorld(node));
}

Rect HZUtilsTools::combineAABBInWorld(std::initializer_list<const Node*> nodes) {
    Rect result;
    bool first = true;
    for (const Node* node : nodes) {
        // A null ends the list: nodes after it are ignored, not just the null itself.
        if (!node) break;
        // The first box replaces the default rectangle instead of being merged with it, so that
        // rectangle never influences the result.
        result = first ? calculateAABBInWorld(node) : combineAABBInWorld(result, node);
        first = false;
    }
    return result;
}

// --- nodes and screen --------------------------------------------------------------------------------

bool HZUtilsTools::isVisibleInParent(const Node* node) {
    if (!node) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Direct children are tried before any subtree, then the subtrees are searched one after the
// other. A deep match below the first child therefore wins over a shallower one below the second.
// The node's own tag is not tested.
Node* HZUtilsTools::findChildByTag(Node* node, int tag) {
    if (!node) return nullptr;
    if (Node* direct = node->getChildByTag(tag)) return direct;
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByTag(child, tag)) return found;
    }
    return nullptr;
}

Node* HZUtilsTools::findChildByNameStartWith(Node* node, const std::string& prefix) {
    if (!node) return nullptr;
    // Two separate passes let a direct child win over deeper matches; searching below each child
    // in a single pass would change which node is found. An empty prefix matches the first child.
    for (Node* child : node->getChildren()) {
        if (startWith(child->getName(), prefix)) return child;
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByNameStartWith(child, prefix)) return found;
    }
    return nullptr;
}

// Multiplies the scales from the node up to the root, axis by axis; rotation and skew are not
// considered. A null node gives (1, 1).
Vec2 HZUtilsTools::getNodeToWorldScale(const Node* node) {
    Vec2 scale(1.0f, 1.0f);
    for (const Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

// Adds up the X skew rotation of the node and all its ancestors. The sum is not brought back into
// one turn, so it can exceed 360.
float HZUtilsTools::getNodeToWorldRotation(const Node* node) {
    float rotation = 0.0f;
    for (const Node* n = node; n; n = n->getParent()) rotation += n->getRotationSkewX();
    return rotation;
}

// Moves the position by as much as the anchor moves, so an unrotated node stays where it is on
// screen. For a size of 100 by 50 at scale 2, going from (0, 0) to (0.5, 0.5) shifts it by (100,
// 50). The old anchor has to be read before the new one is set.
void HZUtilsTools::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    Vec2 old = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    Vec2 shift((anchor.x - old.x) * size.width * node->getScaleX(),
               (anchor.y - old.y) * size.height * node->getScaleY());
    node->setAnchorPoint(anchor);
    node->setPosition(node->getPosition() + shift);
}

// Without a GL view there is no scale or margin to apply, so the design value is only cut to an
// integer.
int HZUtilsTools::design2RuntimeX(float x, int alignment) {
    engine::GLView* view = openGLView();
    if (!view) return static_cast<int>(x);
    return toRuntime(x, alignment, view->getScaleX(), view->getViewPortRect().origin.x);
}

int HZUtilsTools::design2RuntimeY(float y, int alignment) {
    engine::GLView* view = openGLView();
    if (!view) return static_cast<int>(y);
    return toRuntime(y, alignment, view->getScaleY(), view->getViewPortRect().origin.y);
}

// A length has no place on the screen, so unlike a coordinate it takes the scale but no viewport
// margin.
int HZUtilsTools::design2RuntimeW(float w) {
    engine::GLView* view = openGLView();
    return static_cast<int>((view ? view->getScaleX() : 1.0f) * w);
}

int HZUtilsTools::design2RuntimeH(float h) {
    engine::GLView* view = openGLView();
    return static_cast<int>((view ? view->getScaleY() : 1.0f) * h);
}

float HZUtilsTools::runtime2DesignW(float w) {
    engine::GLView* view = openGLView();
    float scale = view ? view->getScaleX() : 1.0f;
    // A scale of 0 would make the division useless, so the length is then returned unchanged. The
    // result keeps its fraction, unlike in the opposite direction.
    return scale != 0.0f ? w / scale : w;
}

float HZUtilsTools::runtime2DesignH(float h) {
    engine::GLView* view = openGLView();
    float scale = view ? view->getScaleY() : 1.0f;
    return scale != 0.0f ? h / scale : h;
}

// The given position counts only when atCentre is false. Without a parent, or when the particle
// cannot be created, null is returned and nothing is added.
engine::ParticleSystem* HZUtilsTools::playParticle(const std::string& file, Node* parent, int z, bool autoRemove,
                                                   bool atCentre, const Vec2& position, float scale, float rotation) {
    if (!parent) {
        ENGINE_LOGD(kTag, "%s: %s", "playParticle has no parent for", file.c_str());
        return nullptr;
    }
    engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
    if (!particle) return nullptr;
    particle->setAutoRemoveOnFinish(autoRemove);
    if (atCentre) {
        // An interactive node's content rectangle need not start at its origin (a layer's is
        // the box around its interactive children).
        if (HZBase* base = HZBase::convertToHZBase(parent)) {
            Rect content = base->getContentRectInNode();
            particle->setPosition(content.getMidX(), content.getMidY());
        } else {
            const engine::Size& size = parent->getContentSize();
            particle->setPosition(size.width * 0.5f, size.height * 0.5f);
        }
    } else {
        particle->setPosition(position);
    }
    particle->setScale(scale);
    particle->setRotation(rotation);
    parent->addChild(particle, z, file);
    return particle;
}

// --- device class --------------------------------------------------------------------------------

bool HZUtilsTools::isIPhone5() {
    if (g_isIPhone5 == -2) g_isIPhone5 = HZUtilsBridge::getDeviceType() == "iPhone5" ? 1 : 0;
    return g_isIPhone5 == 1;
}

// Compares only the beginning, so "iPhone5" counts as well as "iPhone".
bool HZUtilsTools::isSmallScreen() {
    return startWith(HZUtilsBridge::getDeviceType(), std::string("iPhone"));
}

bool HZUtilsTools::isLowPerformanceDevice() {
    if (g_isLowPerformance == -2) {
        std::string type = HZUtilsBridge::getDeviceType();
        // "iPhone" has to match exactly, so "iPhone5" is not slow here, while any type beginning
        // with "Android" is.
        g_isLowPerformance = type == "iPhone" || startWith(type, std::string("Android")) ? 1 : 0;
    }
    return g_isLowPerformance == 1;
}

bool HZUtilsTools::isIosLowPerformanceDevice() {
    if (g_isIosLowPerformance == -1) {
        std::string type = HZUtilsBridge::getDeviceType();
        g_isIosLowPerformance = type == "iPad1" || type == "iPhone" ? 1 : 0;
    }
    return g_isIosLowPerformance == 1;
}

// Widens the cached check by one device type, and the function below widens this one again, so a
// change in the basic list reaches all three.
bool HZUtilsTools::isIosLowPerformanceDeviceIPad2() {
    return isIosLowPerformanceDevice() || HZUtilsBridge::getDeviceType() == "iPad2";
}

bool HZUtilsTools::isIosLowPerformanceDeviceIPad2Mini1() {
    return isIosLowPerformanceDeviceIPad2() || HZUtilsBridge::getDeviceType() == "iPadMini1";
}

int HZUtilsTools::getDeviceOSVersion() {
    return 0;
}

bool HZUtilsTools::isIosRetina() {
    return true;
}

// --- point lists ------------------------------------------------------------------------------------

HZPointList HZUtilsTools::cloneCcpArray(const HZPointList& list) {
    return list;
}

// Empties the list for reuse, normally keeping its memory; releaseCcpArray gives the memory back
// as well.
void HZUtilsTools::clearCcpArray(HZPointList* list) {
    if (list) list->clear();
}

void HZUtilsTools::releaseCcpArray(HZPointList* list) {
    if (list) HZPointList().swap(*list);
}

// --- path files ---------------------------------------------------------------------------------------

std::vector<std::vector<HZBezierPoint>> HZUtilsTools::preReadBezierPlist(const std::string& file) {
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist cannot read", file.c_str());
        return {};
    }
    return curvesOrNothing(engine::PlistValue::readBytes(bytes.data(), bytes.size()), file.c_str());
}

std::vector<std::vector<HZBezierPoint>> HZUtilsTools::preReadBezierPlistData(const void* data, size_t size) {
    if (!data || size == 0) return {};
    return curvesOrNothing(engine::PlistValue::readBytes(data, size), "data");
}

// Expects "points", an array of texts such as "{0,0}|{-5,0}|{5,0}" holding a point, its incoming
// handle and its outgoing handle, and "curves", an array of texts such as "0,2,1" listing
// zero-based point indices. Curves receive copies of the points, so one point may appear in
// several curves.
std::vector<std::vector<HZBezierPoint>> HZUtilsTools::preReadBezierPlistValue(const engine::PlistValue& plist) {
    const engine::PlistValue& pointTexts = plist.get("points");
    const engine::PlistValue& curveTexts = plist.get("curves");
    if (!pointTexts.isArray() || !curveTexts.isArray()) {
        ENGINE_LOGD(kTag, "%s: %s", "preReadBezierPlist", "no \"points\" and \"curves\" arrays");
        return {};
    }

    std::vector<HZBezierPoint> points;
    points.reserve(pointTexts.getSize());
    for (const engine::PlistValue& value : pointTexts.getArray()) {
        std::vector<std::string> parts = pieces(std::string(value.asString()), '|');
        HZBezierPoint entry;
        parsePositionString(parts[0], &entry.point.x, &entry.point.y);
        // Both handles start on the point itself, so a missing or unreadable handle leaves a plain
        // corner. Two neighbours without handles are joined by a straight line.
        entry.controlIn = entry.point;
        entry.controlOut = entry.point;
        if (parts.size() > 1) parsePositionString(parts[1], &entry.controlIn.x, &entry.controlIn.y);
        if (parts.size() > 2) parsePositionString(parts[2], &entry.controlOut.x, &entry.controlOut.y);
        points.push_back(entry);
    }

    std::vector<std::vector<HZBezierPoint>> curves;
    curves.reserve(curveTexts.getSize());
    int badIndices = 0;
    for (const engine::PlistValue& value : curveTexts.getArray()) {
        std::vector<HZBezierPoint> curve;
        for (const std::string& token : pieces(std::string(value.asString()), ',')) {
            long index = -1;
            // The test for negative values must precede the cast, which would turn them into huge
            // indices. A bad entry is dropped and its neighbours become adjacent: "0,9,1" with two
            // points gives a curve through 0 and 1.
            if (!readIndex(token, &index) || index < 0 || static_cast<size_t>(index) >= points.size()) {
                ++badIndices;
                continue;
            }
            curve.push_back(points[static_cast<size_t>(index)]);
        }
        // An empty curve is kept too, so a curve's position in the result equals its position in
        // the plist.
        curves.push_back(std::move(curve));
    }
    if (badIndices > 0) {
        ENGINE_LOGD(kTag, "%s: %s %d", "preReadBezierPlist", "curve entries naming no point:", badIndices);
    }
    return curves;
}

std::vector<HZPointList> HZUtilsTools::readBezierPonitsFromPlist(const std::string& file, float spacing, int samples) {
    return bezierPointsFromCurves(preReadBezierPlist(file), spacing, samples);
}

std::vector<HZPointList> HZUtilsTools::bezierPointsFromCurves(const std::vector<std::vector<HZBezierPoint>>& curves,
                                                              float spacing, int samples) {
    std::vector<HZPointList> result;
    result.reserve(curves.size());
    for (const std::vector<HZBezierPoint>& curve : curves) {
        HZPointList points;
        for (size_t i = 1; i < curve.size(); ++i) {
            const HZBezierPoint& a = curve[i - 1];
            const HZBezierPoint& b = curve[i];
            // A segment leaves its start point along that point's outgoing handle and arrives at
            // its end along the end point's incoming one.
            getPointVector(&points, a.point, a.controlOut, b.controlIn, b.point, spacing, samples);
        }
        // Segments leave out their end point because the next one starts there; only the last
        // point of the curve has to be added by hand. A curve with a single point gives just that
        // point.
        if (!curve.empty()) points.push_back(curve.back().point);
        result.push_back(std::move(points));
    }
    return result;
}

// Measures the curve roughly with straight chords, then spreads a matching number of points evenly
// over t. For (0,0), (30,0), (60,0), (90,0) with spacing 10 and 10 samples, the chords up to t =
// 0.9 add up to 81, so 8 points are made, 11.25 apart. On bent curves the gaps vary, as equal
// steps of t are not equal distances. p3 is never added.
void HZUtilsTools::getPointVector(HZPointList* out, const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3,
                                  float spacing, int samples) {
    if (!out) return;
    // At least two samples are needed for one chord; the upper limit bounds the work per segment.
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
    // NaN or infinity from extreme coordinates must not reach the integer cast, which would be
    // undefined. A segment shorter than one spacing adds nothing, not even its start point.
    if (!std::isfinite(wanted) || wanted < 1.0) return;
    // The comparison is made in double before casting, so a value beyond the int range is never
    // converted.
    int count = wanted >= kMaxPointsPerSegment ? kMaxPointsPerSegment : static_cast<int>(wanted);
    for (int i = 0; i < count; ++i) {
        out->push_back(cubicAt(p0, c1, c2, p3, static_cast<float>(i) / static_cast<float>(count)));
    }
}

// Each curve becomes a jump to its first point followed by one Bezier move per segment. Three
// points give three actions, or four when closed, the extra one leading back to the start. Every
// move takes the same time whatever its length, so speed varies between segments. The RefPtr
// entries hold the actions for the caller.
std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> HZUtilsTools::readBezierActionPlist(
    const std::string& file, float segmentDuration, bool closed) {
    std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> result;
    for (const std::vector<HZBezierPoint>& curve : preReadBezierPlist(file)) {
        std::vector<engine::RefPtr<engine::FiniteTimeAction>> actions;
        if (!curve.empty()) {
            actions.emplace_back(engine::Place::create(curve.front().point));
            auto moveBetween = [&](const HZBezierPoint& from, const HZBezierPoint& to) {
                engine::BezierConfig config;
                config.controlPoint1 = from.controlOut;
                config.controlPoint2 = to.controlIn;
                config.endPosition = to.point;
                actions.emplace_back(engine::BezierTo::create(segmentDuration, config));
            };
            for (size_t i = 1; i < curve.size(); ++i) moveBetween(curve[i - 1], curve[i]);
            // A single point has nowhere to return to, so it keeps only its placement.
            if (closed && curve.size() > 1) moveBetween(curve.back(), curve.front());
        }
        // Empty curves add an empty list, which keeps the indices in step with the plist.
        result.push_back(std::move(actions));
    }
    return result;
}
