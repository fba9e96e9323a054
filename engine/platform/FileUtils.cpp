/*
 * Turns file names into full paths and reads, writes, lists and removes files on disk. A relative
 * name is tried against the search paths and, inside each, the resolution subfolders; hits go into
 * a cache that is emptied when those settings change. readFile resolves the name, reads under a
 * size limit and hands back a reason in words, which getDataFromFile logs. Writes, renames and
 * removals take paths as given, without the search. One mutex guards the settings and the cache,
 * another the singleton pointer.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/WriteAll.h"
#include "engine/renderer/ResourceReader.h"

namespace engine {
namespace {

constexpr const char* kTag = "FileUtils";

FileUtils* g_instance = nullptr;
std::mutex g_instanceMutex;

// An empty path stays empty, so the empty resolution order adds no subfolder, while "hd" becomes
// "hd/".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool statPath(const std::string& path, struct stat* out) {
    return !path.empty() && ::stat(path.c_str(), out) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    // readlink() writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string workingDirectory() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof(buffer))) return "./";
    return withSlash(buffer);
}

// Looks for an assets folder beside the executable and then in up to three parents, falling back
// to the working directory. For /opt/game/bin/app it tries /opt/game/bin/assets, /opt/game/assets,
// /opt/assets and /assets.
std::string defaultResourceRoot() {
    std::string dir = executableDirectory();
    for (int level = 0; level <= 3 && !dir.empty(); ++level) {
        if (isDirectory(dir + "assets")) return dir + "assets/";
        // The root has no parent, and size() - 2 below would wrap around for this one-character
        // path.
        if (dir == "/") break;
        // Step up one folder: drop the trailing slash, then the last component.
        auto slash = dir.rfind('/', dir.size() - 2);
        if (slash == std::string::npos) break;
        dir.resize(slash + 1);
    }
    return workingDirectory();
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks for absolute paths. With
    // neither variable usable the base becomes /tmp/.local/share/.
    if (xdg && xdg[0] == '/') {
        base = withSlash(xdg);
    } else {
        const char* home = std::getenv("HOME");
        base = withSlash(home && home[0] ? home : "/tmp") + ".local/share/";
    }
    return base + "tamvo/";
}

bool writeBytes(const uint8_t* data, size_t size, const std::string& fullPath) {
    int fd = ::open(fullPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_LOGE(kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data, size);
    // Taken before close(), which may overwrite errno.
    int savedErrno = errno;
    // Some file systems report a delayed write error only at close(), so a failure here counts as
    // a failed write.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) ENGINE_LOGE(kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(savedErrno));
    return ok;
}

enum class ReadResult { Ok, NotFound, Folder, NotRegular, TooLarge, Failed };

// Reads at most limit bytes of a regular file; the size is checked on the open descriptor
// before reading, and the read stops as soon as the file turns out to have grown past it.
ReadResult readBytes(const std::string& fullPath, int64_t limit, std::vector<uint8_t>* out, int64_t* outSize) {
    out->clear();
    *outSize = 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the file type
    // check below then turns it away.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? ReadResult::NotFound : ReadResult::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? ReadResult::Folder : ReadResult::NotRegular;
    }
    *outSize = static_cast<int64_t>(st.st_size);
    if (*outSize > limit) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    out->reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            // readFile builds its message from errno, so the value must survive close().
            int savedErrno = errno;
            ::close(fd);
            out->clear();
            errno = savedErrno;
            return ReadResult::Failed;
        }
        if (n == 0) break;
        // Needed besides the earlier size check because some files, such as those in /proc, report
        // size 0. With a limit of 100 bytes, a first chunk of 120 gives 0 + 120 > 100, and outSize
        // becomes the 120 seen so far, not the final size.
        if (static_cast<int64_t>(out->size()) + n > limit) {
            ::close(fd);
            *outSize = static_cast<int64_t>(out->size()) + n;
            out->clear();
            out->shrink_to_fit();
            return ReadResult::TooLarge;
        }
        out->insert(out->end(), chunk, chunk + n);
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Deletes depth first, since rmdir() takes only empty folders. lstat() does not follow links, so a
// link inside the tree is unlinked itself and its target stays.
bool removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool ok = true;
    while (dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        // The call stands left of && so that the remaining entries are still removed after one has
        // failed.
        ok = removeTree(withSlash(path) + entry->d_name) && ok;
    }
    ::closedir(dir);
    return ::rmdir(path.c_str()) == 0 && ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    std::lock_guard lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() : _resourceRoot(defaultResourceRoot()), _resolutionOrders{""} {
    rebuildSearchPathsLocked();
    // Pictures loaded by the renderer (also on its loader thread) resolve like every other file.
    setResourceReader(
        [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); },
        [](const std::string& fullPath, std::vector<uint8_t>* outData, std::string* why) {
            // Looks the instance up on each call instead of capturing this, so the reader still
            // works after destroyInstance().
            return FileUtils::getInstance()->readFile(fullPath, file_limits::kPicture, outData, why);
        });
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard lock(_mutex);
    _resourceRoot = path.empty() ? workingDirectory() : withSlash(path);
    // Made absolute now, so a later chdir() does not move the root: "assets" set in /opt/game
    // becomes /opt/game/assets/.
    if (!isAbsolutePath(_resourceRoot)) _resourceRoot = workingDirectory() + _resourceRoot;
    rebuildSearchPathsLocked();
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard lock(_mutex);
    return _resourceRoot;
}

// Reads _resourceRoot without locking, so callers other than the constructor hold _mutex.
std::string FileUtils::fullSearchPath(const std::string& path) const {
    if (path.empty()) return _resourceRoot;
    return withSlash(isAbsolutePath(path) ? path : _resourceRoot + path);
}

// Derives the full search paths from those given. Duplicates are found in the full form, so
// "zh-cn" and "zh-cn/" count as one and the first position wins. The cache is emptied because its
// entries were found under the old paths.
void FileUtils::rebuildSearchPathsLocked() {
    _searchPaths.clear();
    for (const auto& given : _searchPathsGiven) {
        std::string full = fullSearchPath(given);
        if (std::find(_searchPaths.begin(), _searchPaths.end(), full) == _searchPaths.end()) {
            _searchPaths.push_back(full);
        }
    }
    if (_searchPaths.empty()) _searchPaths.push_back(_resourceRoot);
    _fullPathCache.clear();
}

// Replaces the whole list and, unlike addSearchPath, does not keep the root unless it is listed;
// an empty list brings the root back.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(_mutex);
    _searchPathsGiven = paths;
    rebuildSearchPathsLocked();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(_mutex);
    // Until someone adds a path, the root is an implicit search path; keep it when the first
    // path is added, so "add zh-cn/ in front" still falls back to the top level.
    if (_searchPathsGiven.empty()) _searchPathsGiven.push_back("");
    std::string full = fullSearchPath(path);
    for (const auto& given : _searchPathsGiven) {
        // A path already present keeps its place, even when front is set. No rebuild is needed if
        // "" was just pushed, because the root was the effective path before too.
        if (fullSearchPath(given) == full) return;
    }
    if (front) {
        _searchPathsGiven.insert(_searchPathsGiven.begin(), path);
    } else {
        _searchPathsGiven.push_back(path);
    }
    rebuildSearchPathsLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

// The empty order is appended when absent, so a file lying directly in a search path can still be
// found. A caller may list it earlier to prefer such files.
void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    std::lock_guard lock(_mutex);
    _resolutionOrders.clear();
    for (const auto& order : orders) {
        std::string o = withSlash(order);
        if (std::find(_resolutionOrders.begin(), _resolutionOrders.end(), o) == _resolutionOrders.end()) {
            _resolutionOrders.push_back(o);
        }
    }
    if (std::find(_resolutionOrders.begin(), _resolutionOrders.end(), "") == _resolutionOrders.end()) {
        _resolutionOrders.push_back("");
    }
    _fullPathCache.clear();
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::lock_guard lock(_mutex);
    std::string o = withSlash(order);
    if (std::find(_resolutionOrders.begin(), _resolutionOrders.end(), o) != _resolutionOrders.end()) return;
    if (front) {
        _resolutionOrders.insert(_resolutionOrders.begin(), o);
    } else {
        // Before the implicit "" so the search path itself stays the last resort.
        auto last = std::find(_resolutionOrders.begin(), _resolutionOrders.end(), "");
        // The constructor and the setter both ensure the empty order is present, so the search
        // above finds it: {"hd/", ""} plus "sd" gives {"hd/", "sd/", ""}.
        _resolutionOrders.insert(last, o);
    }
    _fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard lock(_mutex);
    return _resolutionOrders;
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// Needs _mutex held. The search path is the outer loop, so an earlier path beats an earlier
// resolution: with paths A/ and B/ and orders hd/ and "", x is looked for as A/hd/x, A/x, B/hd/x,
// B/x.
std::string FileUtils::resolveLocked(const std::string& name, bool wantDirectory) const {
    auto exists = wantDirectory ? isDirectory : isRegularFile;
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return exists(name) ? name : "";
    for (const auto& searchPath : _searchPaths) {
        for (const auto& order : _resolutionOrders) {
            std::string candidate = searchPath + order + name;
            if (exists(candidate)) return candidate;
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    std::lock_guard lock(_mutex);
    auto cached = _fullPathCache.find(filename);
    // A hit is not checked against the disk again. Until the cache is emptied, a deleted file
    // still resolves, and a new file in an earlier search path goes unnoticed.
    if (cached != _fullPathCache.end()) return cached->second;
    std::string full = resolveLocked(filename, false);
    // Misses are not cached: a file written later must be found without a purge.
    if (!full.empty()) _fullPathCache.emplace(filename, full);
    return full;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(_mutex);
    _fullPathCache.clear();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    std::lock_guard lock(_mutex);
    return !resolveLocked(dirPath, true).empty();
}

std::string FileUtils::describeSize(int64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes);
    // At least 1024 bytes remain here, so the loop runs once or more and unit is 0 to 3 when it
    // indexes the table. 1536 becomes "1.5 KiB"; sizes beyond the last unit stay in TiB.
    int unit = -1;
    // 1023.97 MiB is said as 1 GiB, not as "1024 MiB".
    while (value >= 1024.0 - 0.05 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    // Whole numbers without a fraction ("64 MiB"), others with one digit ("1.5 GiB").
    if (std::fabs(value - std::round(value)) < 0.05) {
        std::snprintf(text, sizeof(text), "%.0f %s", std::round(value), units[unit]);
    } else {
        std::snprintf(text, sizeof(text), "%.1f %s", value, units[unit]);
    }
    return text;
}

bool FileUtils::readFile(const std::string& filename, const FileSizeLimit& limit, std::vector<uint8_t>* out,
                         std::string* why) const {
    std::vector<uint8_t> ignored;
    // A null out still gets the full read with its checks; the bytes are dropped.
    std::vector<uint8_t>* data = out ? out : &ignored;
    data->clear();
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (filename.empty()) return refuse("no file name given");
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return refuse(describeMissing(filename));
    int64_t size = 0;
    switch (readBytes(full, limit.maxBytes, data, &size)) {
        case ReadResult::Ok:
            return true;
        // Reachable although the name was resolved above: a cached path may belong to a file
        // deleted since.
        case ReadResult::NotFound:
            return refuse(filename + " not found");
        case ReadResult::Folder:
            return refuse(filename + " is a folder, not a file");
        case ReadResult::NotRegular:
            return refuse(filename + " is not a regular file");
        case ReadResult::TooLarge:
            return refuse(filename + " is " + describeSize(size) + ", over the " + describeSize(limit.maxBytes) +
                          " limit for " + limit.kind);
        case ReadResult::Failed:
            break;
    }
    return refuse("cannot read " + filename + ": " + std::strerror(errno));
}

// Reads resolve regular files only, so a folder's name looks missing to them; the second lookup
// tells the two apart.
std::string FileUtils::describeMissing(const std::string& filename) const {
    return filename + (isDirectoryExist(filename) ? " is a folder, not a file" : " not found");
}

// Returns an empty vector on failure and for an empty file alike; callers who must tell them apart
// use readFile.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename, const FileSizeLimit& limit) const {
    std::vector<uint8_t> data;
    std::string why;
    if (readFile(filename, limit, &data, &why)) return data;
    // A plain miss is for the caller to judge (many look for optional files); a refusal is not.
    const bool miss = fullPathForFilename(filename).empty() && !isDirectoryExist(filename);
    if (miss) {
        ENGINE_LOGD(kTag, "file not found: \"%s\"", filename.c_str());
    } else {
        ENGINE_LOGW(kTag, "%s", why.c_str());
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename, const FileSizeLimit& limit) const {
    std::vector<uint8_t> data = getDataFromFile(filename, limit);
    return std::string(data.begin(), data.end());
}

// Works on the text alone, without touching the disk. "a/./b/../c/" gives "a/c/": b is pushed,
// then popped by "..", and the trailing slash is put back. An absolute path cannot climb above its
// root, so "/../x" gives "/x".
std::string FileUtils::lexicallyNormal(const std::string& path) {
    const bool absolute = isAbsolutePath(path);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A kept ".." must not be cancelled by the next one, so "../../x" stays as it is.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);  // above the start: kept so the caller can see it
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) result += (i ? "/" : "") + parts[i];
    if (!parts.empty() && !path.empty() && path.back() == '/') result.push_back('/');
    return result;
}

bool FileUtils::staysInsideAssetFolders(const std::string& path, const std::string& dataFolder,
                                        std::string* why) const {
    auto refuse = [&]() {
        if (why) *why = "\"" + path + "\" leaves the asset folders";
        return false;
    };
    const std::string normal = lexicallyNormal(path);
    if (!isAbsolutePath(normal)) {
        // Testing for "../" with its slash lets a name such as "..x" through, which climbs
        // nowhere.
        if (normal == ".." || normal.rfind("../", 0) == 0) return refuse();
        return true;  // found through the search paths, so inside one of them
    }
    auto inside = [&normal](std::string root) {
        root = withSlash(lexicallyNormal(root));
        // The root ends in a slash, so /data/game/ does not match /data/game2/a. A root of "/" is
        // rejected, since it would contain everything, and the folder itself does not count as
        // inside.
        return root.size() > 1 && normal.size() > root.size() && normal.compare(0, root.size(), root) == 0;
    };
    if (isAbsolutePath(dataFolder) && inside(dataFolder)) return true;
    for (const std::string& searchPath : getSearchPaths()) {
        if (inside(searchPath)) return true;
    }
    return refuse();
}

// Finds a file named inside a data file, first beside that file, then through the search paths.
// From "ui/menu/" the name "../img/a.png" becomes "ui/img/a.png", which is accepted;
// "../../../a.png" leaves the asset folders and is refused with an empty result.
std::string FileUtils::resolveDataName(const std::string& name, const std::string& dataFolder,
                                       std::string* why) const {
    if (name.empty()) {
        if (why) *why = "no file name given";
        return "";
    }
    if (isAbsolutePath(name)) {
        if (why) *why = "\"" + name + "\" is an absolute path; names in data files are relative";
        return "";
    }
    const std::string folder = dataFolder.empty() ? std::string() : withSlash(dataFolder);
    const std::string beside = lexicallyNormal(folder + name);
    if (!staysInsideAssetFolders(folder + name, folder, why)) {
        if (why) *why = "\"" + name + "\" leaves the asset folders";
        return "";
    }
    if (isAbsolutePath(beside) ? isRegularFile(beside) : !fullPathForFilename(beside).empty()) {
        return isAbsolutePath(beside) ? beside : fullPathForFilename(beside);
    }
    // Not beside the data file: the search paths, if the bare name stays inside them.
    const std::string bare = lexicallyNormal(name);
    // A bare name that climbs has a meaning only relative to the data file, so it gets no second
    // try.
    if (bare != ".." && bare.rfind("../", 0) != 0) {
        std::string found = fullPathForFilename(bare);
        if (!found.empty()) return found;
    }
    // A missing file is not a refusal: the expected place is returned and why stays untouched, so
    // a later read can report the path.
    return beside;
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    struct stat st;
    if (!statPath(full, &st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string FileUtils::getDirectoryPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileUtils::getFileExtension(const std::string& path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "v1.2/readme" has no extension, while
    // "A.TAR.GZ" gives ".gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(_mutex);
        path = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    }
    if (!isDirectory(path)) createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(_mutex);
    // An empty path stays empty and so brings back the default location.
    _writablePath = withSlash(path);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeBytes(data.data(), data.size(), fullPath);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string full = isAbsolutePath(path) ? path : workingDirectory() + path;
    full = withSlash(full);
    // Starts at 1 to skip the leading slash; the added final slash makes the last folder part of
    // the loop. "/a/b/" calls mkdir() for "/a" and "/a/b".
    for (size_t at = full.find('/', 1); at != std::string::npos; at = full.find('/', at + 1)) {
        std::string prefix = full.substr(0, at);
        // EEXIST is normal for parents, but also comes when a file has the name, which is why the
        // result is checked after the loop.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            ENGINE_LOGE(kTag, "cannot create folder %s: %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (!isDirectory(full)) {
        ENGINE_LOGE(kTag, "cannot create folder %s: a file is in the way", full.c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0) {
        ENGINE_LOGE(kTag, "cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    if (!isDirectory(path) || !removeTree(path)) {
        ENGINE_LOGE(kTag, "cannot remove folder %s", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    // rename() replaces an existing target file in one step, and fails when the two paths lie on
    // different file systems.
    if (::rename(oldFullPath.c_str(), newFullPath.c_str()) != 0) {
        ENGINE_LOGE(kTag, "cannot rename %s to %s: %s", oldFullPath.c_str(), newFullPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName) const {
    std::string dir = withSlash(dirPath);
    return renameFile(dir + oldName, dir + newName);
}

// Lists one level, not the subfolders' contents, as paths that start with the folder and end in a
// slash for folders. Only the first matching folder is read; search paths are not merged.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> entries;
    std::string dir;
    {
        std::lock_guard lock(_mutex);
        dir = dirPath.empty() ? _resourceRoot : resolveLocked(dirPath, true);
    }
    if (dir.empty()) return entries;
    dir = withSlash(dir);
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return entries;
    while (dirent* entry = ::readdir(handle)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        std::string full = dir + entry->d_name;
        if (isDirectory(full)) full.push_back('/');
        entries.push_back(std::move(full));
    }
    ::closedir(handle);
    // readdir() gives no fixed order, so sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace engine
