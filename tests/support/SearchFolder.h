#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace engine::test {

// A temporary folder that leads the search paths while the object lives, for the files a test
// loads by name: solid-colour PNG pictures and text files. The search paths are given back as
// they were.
class SearchFolder {
public:
    SearchFolder() {
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(_folder.path(), true);
    }
    ~SearchFolder() { FileUtils::getInstance()->setSearchPaths(_savedPaths); }
    SearchFolder(const SearchFolder&) = delete;
    SearchFolder& operator=(const SearchFolder&) = delete;

    // Writes `name` (sub-folders made as needed), `width` × `height` of `color`; false when the
    // file cannot be written.
    bool addPicture(const std::string& name, int width, int height, const Color4B& color) {
        const std::string full = _folder.path() + name;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
        return solidImage(color, width, height)->saveToFile(full);
    }
    // Writes `contents` to `name`; false when the file cannot be written.
    bool addText(const std::string& name, const std::string& contents) {
        std::ofstream out(_folder.path() + name, std::ios::binary);
        out << contents;
        return static_cast<bool>(out);
    }
    const std::string& path() const { return _folder.path(); }

private:
    TempFolder _folder;
    std::vector<std::string> _savedPaths;
};

}  // namespace engine::test
