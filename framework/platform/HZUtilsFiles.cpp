/*
 * Works on path texts and on the files and folders behind them. Lookup and deletion go through
 * engine::FileUtils, while copying, folder creation and direct listing use the C library and POSIX
 * calls. The suffix functions share fileNameDot, so they agree on where an extension starts.
 * getFolderFiles either reads a directory itself or asks the platform through HZUtilsBridge, which
 * ties that route to the main-loop thread.
 */
#include "framework/platform/HZUtilsFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsText.h"

namespace {

constexpr const char* kTag = "HZUtils";

// The position of the file name's last ".", npos when the file name has none.
size_t fileNameDot(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: in "a.b/c" the dot is at 1 but the name starts at 4,
    // so the result is npos.
    if (dot == std::string::npos || dot < nameStart) return std::string::npos;
    return dot;
}

// Success means a folder exists at the path afterwards; an existing plain file gives false. mkdir
// creates one level, so the parent must already be there.
bool makeFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    ENGINE_LOGD(kTag, "%s: %s", "getWritableFolderPath cannot create", path.c_str());
    return false;
}

}  // namespace

bool HZUtilsFiles::fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

bool HZUtilsFiles::deleteFile(const std::string& path) {
    if (path.empty()) return false;
    return engine::FileUtils::getInstance()->removeFile(path);
}

bool HZUtilsFiles::copyFile(const std::string& from, const std::string& to) {
    // The source is resolved by the engine's file lookup, but the target path is used exactly as
    // given.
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
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Buffered bytes may be written only on closing, so a full disk can first show up here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) ENGINE_LOGD(kTag, "%s: %s", "copyFile failed writing", to.c_str());
    return ok;
}

std::string HZUtilsFiles::getWritableFolderPath(const std::string& subPath) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath();
    size_t start = 0;
    size_t slash = 0;
    // Only components closed by "/" become folders: "a/b/c.png" creates a and then b, and returns
    // the writable path plus "a/b/". Outer folders come first because makeFolder adds one level at
    // a time. Its result is not checked, so the path comes back even when creation failed.
    while ((slash = subPath.find('/', start)) != std::string::npos) {
        std::string component = subPath.substr(start, slash - start);
        start = slash + 1;
        if (component.empty()) continue;
        path += component + "/";
        makeFolder(path);
    }
    return path;
}

std::string HZUtilsFiles::getCachesFolderPath(const std::string& subPath) {
    return getWritableFolderPath(subPath);
}

std::string HZUtilsFiles::getFilePath(const std::string& path) {
    // The slash stays on the folder part, so getFilePath followed by getFileName gives the
    // original path again.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string HZUtilsFiles::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int HZUtilsFiles::getFileNameNo(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = fileNameDot(path);
    // "levels/12.png" gives 12. A path without a slash or an extension gives -1, and a name that
    // doesn't start with a number gives 0 through atoi.
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    return std::atoi(path.substr(slash + 1, dot - slash - 1).c_str());
}

std::string HZUtilsFiles::removeFileSuffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    size_t dot = fileNameDot(path);
    if (dot == std::string::npos) return path;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t at = path.rfind(suffix);
    // Only an occurrence inside the file name, in front of its extension.
    if (at == std::string::npos || at < nameStart || at >= dot) return path;
    std::string result = path;
    // Removes everything from the suffix up to the dot, including what follows the suffix:
    // "a/pic_s12.png" with "_s" becomes "a/pic.png".
    result.erase(at, dot - at);
    return result;
}

std::string HZUtilsFiles::addFileSuffix(const std::string& path, const std::string& suffix, const std::string& extra) {
    // Dropping the earlier suffix first makes a second call replace it: "pic_s1.png" with "_s" and
    // "2" becomes "pic_s2.png". The dot must be looked up afterwards, since the erase moves it.
    std::string result = removeFileSuffix(path, suffix);
    size_t dot = fileNameDot(result);
    if (dot == std::string::npos) dot = result.size();
    result.insert(dot, suffix + extra);
    return result;
}

std::string HZUtilsFiles::addFileSuffix(const std::string& path, const std::string& suffix, int number) {
    return addFileSuffix(path, suffix, std::to_string(number));
}

std::vector<std::string> HZUtilsFiles::createFileList(const std::string& prefix, int count, int first, int width) {
    std::vector<std::string> list;
    if (count <= 0) return list;
    list.reserve(static_cast<size_t>(count));
    // Numbers run upward from first: count 3 and first 5 use 5, 6 and 7.
    for (int i = 0; i < count; ++i) list.push_back(HZUtilsText::stringAddInt(prefix, first + i, width) + ".png");
    return list;
}

void HZUtilsFiles::deleteFileList(std::vector<std::string>* list) {
    if (!list) return;
    // Swapping with an empty vector also releases the storage, which clear() need not do. Files on
    // disk are not touched.
    std::vector<std::string>().swap(*list);
}

std::string HZUtilsFiles::createFileName(const std::string& prefix, int value, int width, const std::string& ending) {
    return HZUtilsText::stringAddInt(prefix, value, width) + ending;
}

std::string HZUtilsFiles::createFileNameSuffix(const std::string& prefix, int a, int b, int width) {
    return HZUtilsText::stringAddInt(HZUtilsText::stringAddInt(prefix, a, width) + "-", b, width) + ".png";
}

// Appends full paths to out and keeps what it already holds; ordering applies to the newly found
// entries alone.
void HZUtilsFiles::getFolderFiles(const std::string& folder, std::vector<std::string>* out, const std::string& suffix,
                                  int order) {
    if (!out) return;
    std::vector<std::string> found;
    if (HZUtilsText::startWith(folder, std::string("/data/data/"))) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            ENGINE_LOGD(kTag, "%s: %s", "getFolderFiles cannot open", folder.c_str());
        } else {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                // The leading-dot test drops "." and ".." as well as hidden files.
                if (name.empty() || name[0] == '.' || !HZUtilsText::endWith(name, suffix)) continue;
                std::string full = folder + "/" + name;
                struct stat info {};
                if (::stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
                found.push_back(full);
            }
            ::closedir(dir);
        }
    } else {
        // The suffix is passed along in the request, and the returned names are not filtered again
        // here.
        for (const std::string& name : HZUtilsBridge::listPlatformFolderFiles(folder, suffix)) {
            found.push_back(folder + "/" + name);
        }
    }
    // Order 1 compares bytes, so "10.png" comes before "2.png". Order 2 reverses the listing as
    // received and does not sort it; other values keep that order.
    if (order == 1) {
        std::sort(found.begin(), found.end());
    } else if (order == 2) {
        std::reverse(found.begin(), found.end());
    }
    out->insert(out->end(), found.begin(), found.end());
}
