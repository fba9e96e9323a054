/*
 * Finds the pictures folder, turns album names into single folder names, and lists and copies
 * files. Apart from the environment and the file system nothing is shared between calls, and a
 * failed copy is logged and returned as false.
 */
#include "platform/desktop/bridge/DesktopFolders.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace tamvo::desktop {
namespace {

constexpr const char* kTag = "DesktopBridge";

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string defaultPicturesFolder() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (pictures && pictures[0] == '/') return withoutTrailingSlashes(pictures);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withoutTrailingSlashes(home) + "/Pictures";
    return std::string();
}

std::string albumFolderName(std::string_view albumName) {
    std::string name(albumName);
    for (char& c : name) {
        // Bytes from 0x80 up are kept, so UTF-8 album names survive unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || u < 0x20 || u == 0x7F) c = '_';
    }
    // Checked on the whole name only: ".." becomes "__", while "..a" stays.
    if (name == "." || name == "..") name.assign(name.size(), '_');
    return name;
}

std::string listFolderFiles(const std::string& folder, const std::string& suffix) {
    std::string names;
    for (const std::string& entry : engine::FileUtils::getInstance()->listFiles(folder)) {
        if (entry.empty() || entry.back() == '/') continue;  // a folder
        // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole entry is the name.
        std::string name = entry.substr(entry.rfind('/') + 1);
        if (name.empty() || name[0] == '.' || !endsWith(name, suffix)) continue;
        names += name;
        names += '|';
    }
    return names;
}

bool copyFileBytes(const std::string& from, const std::string& to) {
    std::error_code error;
    // The error_code overload reports a failure instead of throwing; an existing target is
    // replaced.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot copy %s to %s: %s", from.c_str(), to.c_str(),
                         error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace tamvo::desktop
