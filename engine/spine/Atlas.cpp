/*
 * Turns atlas text into an Atlas whose regions carry texture coordinates and can be found by name.
 * The public factories differ only in where the text and the page loader come from; all of them
 * end in create(), which parses, loads pages, computes coordinates, links regions to pages and
 * indexes names, in that order. Failure returns null, and the partly built atlas is destroyed on
 * the way out.
 */
#include "engine/spine/Atlas.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine::spine {
namespace {

const char* kTag = "Skeleton";

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    // Keeps the separator: "ui/hero.atlas" gives "ui/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& dir) {
    AtlasPageLoader loader = getAtlasPageLoader();
    return create(text, dir, &loader);
}

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& dir,
                                             const AtlasPageLoader& loader) {
    return create(text, dir, &loader);
}

std::unique_ptr<Atlas> Atlas::createWithoutTextures(std::string_view text) {
    return create(text, std::string(), nullptr);
}

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path) {
    AtlasPageLoader loader = getAtlasPageLoader();
    return createFromFile(path, loader);
}

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path, const AtlasPageLoader& loader) {
    FileUtils* files = FileUtils::getInstance();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!files->readFile(path, file_limits::kAtlas, &bytes, &why)) {
        ENGINE_LOGW(kTag, "atlas not read: %s", why.c_str());
        return nullptr;
    }
    std::string text(bytes.begin(), bytes.end());
    if (text.empty()) {
        ENGINE_LOGW(kTag, "atlas file is empty: %s", path.c_str());
        return nullptr;
    }
    const std::string full = files->fullPathForFilename(path);
    return create(text, folderOf(full.empty() ? path : full), &loader);
}

std::unique_ptr<Atlas> Atlas::create(std::string_view text, const std::string& dir, const AtlasPageLoader* loader) {
    std::unique_ptr<Atlas> atlas(new Atlas());
    std::string error;
    if (!parseAtlasText(text, &atlas->_pages, &atlas->_regions, &error)) {
        ENGINE_LOGW(kTag, "malformed atlas text: %s", error.c_str());
        return nullptr;
    }
    // Must come before computeUVs(): a loaded texture's size replaces the size stated in the text.
    if (loader && !atlas->loadPages(dir, *loader)) return nullptr;
    atlas->computeUVs();
    // Taken only now that _pages no longer grows, since growth could move the pages and leave
    // these pointers dangling.
    for (AtlasRegion& region : atlas->_regions) region.page = &atlas->_pages[region.pageIndex];
    atlas->_regionByName.reserve(atlas->_regions.size());
    for (size_t i = 0; i < atlas->_regions.size(); ++i) {
        atlas->_regionByName.emplace(atlas->_regions[i].name, i);  // keeps the first of a name
    }
    return atlas;
}

void Atlas::computeUVs() {
    for (AtlasRegion& region : _regions) {
        const AtlasPage& page = _pages[region.pageIndex];
        // A page without a size leaves the coordinates at 0 instead of dividing by zero.
        if (page.width <= 0 || page.height <= 0) continue;
        float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        // A rotated 30 by 50 region covers 50 by 30 page pixels: at x 10 on a page 100 wide, u is
        // 0.1 and u2 is 0.6.
        int spanX = region.rotate ? region.height : region.width;
        int spanY = region.rotate ? region.width : region.height;
        region.u = region.x / w;
        region.v = region.y / h;
        region.u2 = (region.x + spanX) / w;
        region.v2 = (region.y + spanY) / h;
    }
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = _regionByName.find(name);
    return it == _regionByName.end() ? nullptr : &_regions[it->second];
}

}  // namespace engine::spine
