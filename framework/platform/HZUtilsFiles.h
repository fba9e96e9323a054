#pragma once

#include <string>
#include <vector>

// Files, folders and file names of the toolbox (reached as HZUtils::name). The file-name
// helpers (getFilePath … createFileNameSuffix) touch no shared state and are safe on any
// thread; the rest runs on the main loop.
class HZUtilsFiles {
public:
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
};
