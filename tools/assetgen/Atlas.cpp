/*
 * Queues pictures and turns them into texture atlas pages plus the text that describes where each
 * region lies. Adding only records entries; positions stay at zero until the write step sorts the
 * regions, places them on shelves, paints the page pictures and builds the text. Own pages
 * contribute text only, after the packed ones, since their pictures are written elsewhere.
 * Everything must therefore be added before writing.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {
constexpr int kPadding = 2;

std::string regionText(const std::string& name, int x, int y, int w, int h) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "%s\n  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n  index: -1\n",
                  name.c_str(), x, y, w, h, w, h);
    return buf;
}

std::string pageHeader(const std::string& file, int w, int h) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "\n%s\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
                  file.c_str(), w, h);
    return buf;
}
}  // namespace

AtlasBuilder::AtlasBuilder(std::string base, int pageWidth, int maxPageHeight)
    : _base(std::move(base)), _pageWidth(pageWidth), _maxPageHeight(maxPageHeight) {}

AtlasBuilder::~AtlasBuilder() {
    for (Region& r : _regions) cairo_surface_destroy(r.surface);
}

void AtlasBuilder::add(const std::string& name, cairo_surface_t* surface) {
    // Takes a reference that the destructor gives back, so the caller may drop its own right away.
    // The size is read here, once.
    Region r{name, cairo_surface_reference(surface), cairo_image_surface_get_width(surface),
             cairo_image_surface_get_height(surface)};
    _regions.push_back(r);
}

void AtlasBuilder::addOwnPage(const std::string& file, const std::string& region, int w, int h) {
    _ownPages.push_back({file, region, w, h});
}

void AtlasBuilder::write(Pack& pack, const std::string& dir, const std::string& atlasName) {
    // Shelf packing, tallest first; ties by name keep the layout stable.
    std::vector<Region*> order;
    for (Region& r : _regions) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->h != b->h ? a->h > b->h : a->name < b->name; });
    std::vector<int> pageHeights(1, 0);
    int page = 0, x = kPadding, y = kPadding, shelf = 0;
    for (Region* r : order) {
        // Placing a 100 wide region at x = 2 moves x to 104, so neighbours share one gap of
        // kPadding.
        if (x + r->w + kPadding > _pageWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        // Tested after the shelf wrap, because y may just have moved down.
        if (y + r->h + kPadding > _maxPageHeight) {
            ++page;
            pageHeights.push_back(0);
            x = kPadding;
            y = kPadding;
            shelf = 0;
        }
        r->page = page;
        r->x = x;
        r->y = y;
        x += r->w + kPadding;
        shelf = std::max(shelf, r->h);
        pageHeights[size_t(page)] = std::max(pageHeights[size_t(page)], y + r->h + kPadding);
    }

    std::string text;
    // pageHeights starts with one entry, so the empty check prevents a blank page when there are
    // only own pages.
    for (size_t p = 0; p < pageHeights.size() && !_regions.empty(); ++p) {
        // Rounds up to a multiple of four: 101 becomes 104.
        int h = (pageHeights[p] + 3) / 4 * 4;
        // The first page has no number; the second ends in 2.
        std::string file = _base + (p == 0 ? "" : std::to_string(p + 1)) + ".png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _pageWidth, h);
        cairo_t* cr = cairo_create(surface);
        text += pageHeader(file, _pageWidth, h);
        for (const Region& r : _regions) {
            if (r.page != int(p)) continue;
            cairo_set_source_surface(cr, r.surface, r.x, r.y);
            cairo_paint(cr);
        }
        // Regions listed in the order they were added, whatever the packing did.
        for (const Region& r : _regions) {
            if (r.page == int(p)) text += regionText(r.name, r.x, r.y, r.w, r.h);
        }
        cairo_destroy(cr);
        pack.writePng(dir + file, surface);
        cairo_surface_destroy(surface);
    }
    for (const OwnPage& own : _ownPages) {
        text += pageHeader(own.file, own.w, own.h);
        text += regionText(own.region, 0, 0, own.w, own.h);
    }
    pack.writeText(dir + atlasName, text);
}

}  // namespace assetgen
