#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsFile.h"
#include "engine/platform/WriteAll.h"

namespace engine {
namespace {

constexpr const char* kTag = "UserDefault";
constexpr const char* kFileName = "UserDefault.xml";

UserDefault* g_instance = nullptr;
std::mutex g_instanceMutex;

bool syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes `text` to `path` so that `path` is always either the old or the new content.
bool replaceFileDurably(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_LOGE(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ENGINE_LOGE(kTag, "cannot save %s: %s", path.c_str(), std::strerror(savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk too.
    if (!syncFolderOf(path)) ENGINE_LOGW(kTag, "cannot sync the folder of %s", path.c_str());
    return true;
}

template <typename T>
bool parseNumber(const std::string& text, T* out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, *out);
    return ec == std::errc() && ptr == end && begin != end;
}

template <typename T>
std::string formatNumber(T value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    }
    return g_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) return;
    g_instance->flush();
    delete g_instance;
    g_instance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
    load();
}

UserDefault::~UserDefault() = default;

void UserDefault::load() {
    _values.clear();
    if (!FileUtils::getInstance()->isFileExist(_filePath)) return;  // first run: nothing stored
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(_filePath);
    std::string error;
    if (!parseSettings(bytes.data(), bytes.size(), &_values, &error)) {
        ENGINE_LOGE(kTag, "%s is corrupt (%s); starting with empty settings", _filePath.c_str(), error.c_str());
        // Rewrite it at the next flush even if nothing is set meanwhile.
        _dirty = true;
    }
}

bool UserDefault::find(const std::string& key, std::string* outValue) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    *outValue = it->second;
    return true;
}

void UserDefault::set(const std::string& key, std::string value) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value) return;
    _values[key] = std::move(value);
    _dirty = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    if (!find(key, &text)) return defaultValue;
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    int value;
    return find(key, &text) && parseNumber(text, &value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::string text;
    float value;
    return find(key, &text) && parseNumber(text, &value) ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    double value;
    return find(key, &text) && parseNumber(text, &value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string text;
    return find(key, &text) ? text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, formatNumber(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, formatNumber(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, formatNumber(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

bool UserDefault::hasKey(const std::string& key) {
    std::string ignored;
    return find(key, &ignored);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    if (_values.erase(key) > 0) _dirty = true;
}

bool UserDefault::flush() {
    std::lock_guard lock(_mutex);
    if (!_dirty) return true;

    if (!replaceFileDurably(_filePath, formatSettings(_values))) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
