#include "engine/platform/UserDefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kBrokenSuffix = ".broken";
constexpr int kMaxBrokenCopies = 1000;

UserDefault* g_instance = nullptr;
std::mutex g_instanceMutex;

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Reads `fd` to its end, going on after short reads and interruptions by signals.
bool readAll(int fd, std::vector<uint8_t>* out) {
    uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out->insert(out->end(), buffer, buffer + n);
    }
}

// An exclusive flock on "<path>.lock", held for the object's life. Every temporary file of
// the store lives only while its writer holds this lock.
class SettingsLock {
public:
    explicit SettingsLock(const std::string& path) {
        std::string lockPath = path + kLockSuffix;
        _fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (_fd < 0) {
            _error = errno;
            return;
        }
        int rc;
        while ((rc = ::flock(_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // A file system without locks still gets whole files (the temporary names are
        // unique); only the turn-taking is lost.
        if (rc != 0) ENGINE_LOGW(kTag, "cannot lock %s: %s", lockPath.c_str(), std::strerror(errno));
    }
    ~SettingsLock() {
        if (_fd >= 0) ::close(_fd);  // closing releases the lock
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool held() const { return _fd >= 0; }
    int error() const { return _error; }

private:
    int _fd = -1;
    int _error = 0;
};

// Removes "<name>.tmp*" files in the store's folder. Called under the lock: no live writer
// has a temporary file then, so each one found was left by a process that died mid-flush.
void removeStaleTemporaries(const std::string& path) {
    std::string folder = folderOf(path);
    std::string prefix = path.substr(folder.size()) + kTemporarySuffix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string stale = folder + entry->d_name;
        struct stat st;
        if (::lstat(stale.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(stale.c_str()) == 0) {
            ENGINE_LOGI(kTag, "removed %s, left by an interrupted save", stale.c_str());
        }
    }
    ::closedir(dir);
}

// Creates a temporary file beside `path` under a name no other writer uses: the process id
// tells processes apart, the counter the flushes of one process.
int createTemporary(const std::string& path, std::string* outName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *outName = path + kTemporarySuffix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(outName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes `text` to `path` so that `path` is always either the old or the new content. The
// caller holds the lock.
bool replaceFileDurably(const std::string& path, const std::string& text) {
    std::string temporary;
    int fd = createTemporary(path, &temporary);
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

// Writes `bytes` durably to a new file "<path>.broken" (or "-2", "-3", … when taken).
bool saveBrokenCopy(const std::string& path, const std::vector<uint8_t>& bytes, std::string* outName) {
    for (int n = 1; n <= kMaxBrokenCopies; ++n) {
        *outName = path + kBrokenSuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        int fd = ::open(outName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok) ::unlink(outName->c_str());
        return ok;
    }
    errno = EEXIST;
    return false;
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
    {
        SettingsLock lock(_filePath);
        if (lock.held()) removeStaleTemporaries(_filePath);
    }
    // Non-blocking: a FIFO at the path must not hold the start up.
    int fd = ::open(_filePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;  // first run, nothing stored
        ENGINE_LOGE(kTag, "cannot read %s: %s; it is left as it is and changes are not saved", _filePath.c_str(),
                    std::strerror(errno));
        _unreadable = true;
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ENGINE_LOGE(kTag, "cannot read %s: %s", _filePath.c_str(), std::strerror(errno));
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ENGINE_LOGE(kTag, "%s is %s; settings start empty and cannot be saved", _filePath.c_str(),
                    S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
        ::close(fd);
        return;
    }
    std::vector<uint8_t> bytes;
    bool readOk = readAll(fd, &bytes);
    int readErrno = errno;
    ::close(fd);
    if (!readOk) {
        // Nothing is known about the content, so nothing may replace it: this run's changes
        // stay in memory only.
        ENGINE_LOGE(kTag, "cannot read %s: %s; it is left as it is and changes are not saved", _filePath.c_str(),
                    std::strerror(readErrno));
        _unreadable = true;
        return;
    }
    std::string error;
    if (parseSettings(bytes.data(), bytes.size(), &_values, &error)) return;
    ENGINE_LOGE(kTag, "%s is corrupt (%s); %zu entries read before the fault are kept, the broken file is kept beside it",
                _filePath.c_str(), error.c_str(), _values.size());
    // Rewrite it at the next flush even if nothing is set meanwhile; an empty file holds
    // nothing worth keeping.
    _dirty = true;
    if (!bytes.empty()) {
        _brokenBytes = std::move(bytes);
        _brokenPending = true;
        _brokenDevice = static_cast<uint64_t>(st.st_dev);
        _brokenInode = static_cast<uint64_t>(st.st_ino);
    }
}

// Under the lock: saves the broken file's bytes beside the store unless another process has
// replaced that file since it was read (that process kept it then). False when the copy
// could not be written; the broken file must then stay where it is.
bool UserDefault::keepBrokenFile() {
    struct stat st;
    bool same = ::stat(_filePath.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == _brokenDevice &&
                static_cast<uint64_t>(st.st_ino) == _brokenInode;
    if (same) {
        std::string copy;
        if (!saveBrokenCopy(_filePath, _brokenBytes, &copy)) {
            ENGINE_LOGE(kTag, "cannot keep the broken %s as %s: %s; it is not replaced", _filePath.c_str(),
                        copy.c_str(), std::strerror(errno));
            return false;
        }
        ENGINE_LOGI(kTag, "the broken %s is kept as %s", _filePath.c_str(), copy.c_str());
    }
    _brokenPending = false;
    _brokenBytes.clear();
    _brokenBytes.shrink_to_fit();
    return true;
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
    if (_unreadable) {
        ENGINE_LOGE(kTag, "not saved: %s could not be read at start", _filePath.c_str());
        return false;
    }

    SettingsLock fileLock(_filePath);
    if (!fileLock.held()) {
        ENGINE_LOGE(kTag, "cannot save %s: cannot open its lock file: %s", _filePath.c_str(),
                    std::strerror(fileLock.error()));
        return false;
    }
    if (_brokenPending && !keepBrokenFile()) return false;
    if (!replaceFileDurably(_filePath, formatSettings(_values))) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
