#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/renderer/ResourceReader.h"

namespace engine {

// How large a file of one kind may be. Reads check the size before a byte is read, so a huge
// (or sparse) file costs a stat, not its size in memory and seconds of reading.
struct FileSizeLimit {
    const char* kind;  // as messages name it, plural: "skeleton files"
    int64_t maxBytes;
};

namespace file_limits {
inline constexpr int64_t kMiB = 1024 * 1024;
// Files no reader has a kind for.
inline constexpr FileSizeLimit kAny{"files", 256 * kMiB};
inline constexpr FileSizeLimit kSkeleton{"skeleton files", 64 * kMiB};
inline constexpr FileSizeLimit kAtlas{"atlas files", 16 * kMiB};
inline constexpr FileSizeLimit kPicture{"picture files", kPictureFileMaxBytes};  // the renderer's
inline constexpr FileSizeLimit kFont{"font files", 64 * kMiB};
inline constexpr FileSizeLimit kBitmapFont{"bitmap-font files", 16 * kMiB};
inline constexpr FileSizeLimit kMap{"map files", 32 * kMiB};
inline constexpr FileSizeLimit kParticle{"particle files", 16 * kMiB};
inline constexpr FileSizeLimit kSpriteFrames{"sprite-frame files", 16 * kMiB};
}  // namespace file_limits

// Finding, reading and writing files.
//
// Relative names are resolved against the search paths, in order, and inside each search path
// against the resolution orders (sub-folders tried first), so with search paths
// {"<root>/zh-cn/", "<root>/"} and orders {"hd/", ""} the name "a/b.png" is tried as
// "<root>/zh-cn/hd/a/b.png", "<root>/zh-cn/a/b.png", "<root>/hd/a/b.png", "<root>/a/b.png".
// Relative search paths are taken relative to the resource root. Absolute names are used as
// given, without a search.
//
// All members are safe to call from any thread (loader threads read files too).
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance; the next getInstance() starts again from the defaults.
    static void destroyInstance();

    // --- where resources are -----------------------------------------------------------------
    // The folder relative search paths are resolved against. By default the first "assets"
    // folder found beside the executable or up to three levels above it, otherwise the working
    // directory. Always ends with "/".
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    // Replaces the search paths; an empty list means just the resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one search path at the front or the back; a path already present is not added twice.
    void addSearchPath(const std::string& path, bool front = false);
    // The search paths as full folder paths, each ending with "/".
    std::vector<std::string> getSearchPaths() const;

    // Sub-folders tried inside each search path, in order; "" (the search path itself) is always
    // tried last when the list does not name it.
    void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    void addSearchResolutionsOrder(const std::string& order, bool front = false);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // The full path of an existing regular file, "" when there is none. An absolute name that
    // names one is returned unchanged (and never cached). Hits of relative names are cached
    // (misses are not); call purgeCachedEntries() after files were removed or shadowed below
    // the search paths.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries();

    static bool isAbsolutePath(const std::string& path);
    // A regular file that resolves through the search paths (or exists, if absolute).
    bool isFileExist(const std::string& filename) const;
    // A directory that resolves through the search paths (or exists, if absolute).
    bool isDirectoryExist(const std::string& dirPath) const;
    // Why `filename` names no file, as a sentence: "art is a folder, not a file", else
    // "art not found".
    std::string describeMissing(const std::string& filename) const;

    // --- names read from data files ----------------------------------------------------------
    // The path of a file named inside a data file (an atlas page, a bitmap-font page, a particle
    // texture, a tileset picture, a sprite-sheet texture): `name` beside the data file
    // (`dataFolder`, the folder part of the data file's path; may be ""), else through the
    // search paths. Names from data stay inside the asset folders: an absolute name, or one
    // whose ".." steps lead out of the data file's folder and of every search path, is refused:
    // "" with the reason in *why. A name that is not refused but names no file comes back as
    // the path beside the data file, for the caller to report as missing.
    std::string resolveDataName(const std::string& name, const std::string& dataFolder, std::string* why) const;
    // For a path a reader has already joined from a data file's folder and a name in it: true
    // when, with its ".." steps taken, it stays inside `dataFolder` or a search path (a
    // relative path must not climb above its start). False with the reason in *why.
    bool staysInsideAssetFolders(const std::string& path, const std::string& dataFolder, std::string* why) const;
    // "a/./b/../c" -> "a/c"; ".." steps above the start of a relative path are kept ("../x").
    static std::string lexicallyNormal(const std::string& path);

    // --- reading ---------------------------------------------------------------------------
    // Reads a whole file found through the search paths. Refused before any byte is read when
    // the name is a folder or not a regular file, or the file is over `limit`; refused too
    // when it grows past the limit while being read. On failure returns false with *out empty
    // and a sentence naming the file in *why ("skeleton.json is 1 GiB, over the 64 MiB limit
    // for skeleton files", "art is a folder, not a file", "a.png not found"); writes no log.
    bool readFile(const std::string& filename, const FileSizeLimit& limit, std::vector<uint8_t>* out,
                  std::string* why) const;
    // The file's bytes; empty when it is missing (one debug line) or refused or unreadable (one
    // warning line saying why).
    std::vector<uint8_t> getDataFromFile(const std::string& filename,
                                         const FileSizeLimit& limit = file_limits::kAny) const;
    std::string getStringFromFile(const std::string& filename,
                                  const FileSizeLimit& limit = file_limits::kAny) const;
    // "300 bytes", "12 KiB", "1.5 MiB", "1 GiB".
    static std::string describeSize(int64_t bytes);
    // Size in bytes, -1 when the file is missing.
    int64_t getFileSize(const std::string& filename) const;
    // Lower-case extension of the last path component with its dot (".png"), "" when none.
    static std::string getFileExtension(const std::string& path);
    // Everything up to and including the last "/" (the folder a file's neighbours are named
    // relative to), "" when there is none.
    static std::string getDirectoryPart(const std::string& path);

    // --- writing ---------------------------------------------------------------------------
    // A folder for the program's own files, ending with "/": by default "tamvo/" under the XDG
    // data home ($XDG_DATA_HOME, else ~/.local/share). Created when first asked for.
    std::string getWritablePath() const;
    // Overrides the writable folder (tests); "" restores the default.
    void setWritablePath(const std::string& path);

    // These take full paths. Each returns false (with one log line) on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    // Creates the folder and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // Removes the folder with everything in it.
    bool removeDirectory(const std::string& path) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName) const;
    // Full paths of the entries of a folder (resolved like a file name), sorted; folders end
    // with "/". Empty when the folder does not exist.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

private:
    FileUtils();

    std::string resolveLocked(const std::string& name, bool wantDirectory) const;
    void rebuildSearchPathsLocked();
    std::string fullSearchPath(const std::string& path) const;

    mutable std::mutex _mutex;
    std::string _resourceRoot;
    std::vector<std::string> _searchPathsGiven;  // as passed in, relative ones kept relative
    std::vector<std::string> _searchPaths;       // full, each ending with "/"
    std::vector<std::string> _resolutionOrders;  // each "" or ending with "/"
    std::string _writablePath;                   // override, "" for the default
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

}  // namespace engine
