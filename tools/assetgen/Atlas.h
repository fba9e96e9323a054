#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "Pack.h"

namespace assetgen {

// Collects pictures and writes them as a texture atlas in the packer's text format: pages of
// regions packed in shelves, plus pages that hold one picture written elsewhere (named by
// their file path relative to the atlas folder, so that folder + name is the picture's path).
class AtlasBuilder {
public:
    explicit AtlasBuilder(std::string pageBaseName, int pageWidth = 2048, int maxPageHeight = 2048);
    ~AtlasBuilder();
    AtlasBuilder(const AtlasBuilder&) = delete;
    AtlasBuilder& operator=(const AtlasBuilder&) = delete;

    // Adds a region; the builder keeps its own reference to the surface.
    void add(const std::string& regionName, cairo_surface_t* surface);
    // A page of its own whose picture `pageFile` (relative to the atlas folder) is `w` × `h`.
    void addOwnPage(const std::string& pageFile, const std::string& regionName, int w, int h);

    // Packs, writes the page pictures into `dir` and the atlas text as `dir` + `atlasName`.
    void write(Pack& pack, const std::string& dir, const std::string& atlasName);

private:
    struct Region {
        std::string name;
        cairo_surface_t* surface;
        int w, h;
        int page = 0, x = 0, y = 0;
    };
    struct OwnPage {
        std::string file, region;
        int w, h;
    };
    std::string _base;
    int _pageWidth, _maxPageHeight;
    std::vector<Region> _regions;
    std::vector<OwnPage> _ownPages;
};

}  // namespace assetgen
