#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::spine {

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };

enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};

enum class AtlasWrap { ClampToEdge, Repeat };

// One picture of an atlas. `texture` is retained by the page for the atlas's lifetime; it is
// null only for an atlas made without a page loader (geometry only: tools, tests, fuzzing).
struct AtlasPage {
    std::string name;  // as written in the atlas text
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    AtlasWrap wrapU = AtlasWrap::ClampToEdge;
    AtlasWrap wrapV = AtlasWrap::ClampToEdge;
    // "pma: true": the picture's colour is already multiplied by its alpha, so uploading must
    // not multiply it again.
    bool premultipliedAlpha = false;
    // Pixel size the region coordinates refer to: the loaded texture's size when there is one,
    // otherwise the "size" line (0 when the text has none).
    int width = 0;
    int height = 0;
    Texture2D* texture = nullptr;
    // Whether the texture has been given the page's filtering and wrapping yet: that needs the
    // GL thread, while atlases may be read on any thread, so it happens at the first draw.
    mutable bool parametersApplied = false;
};

// Gives the page's texture the page's filtering and wrapping (within what the texture
// supports) once. GL thread only; the skeleton renderer calls it before drawing a page.
void applyAtlasPageParameters(const AtlasPage& page);

// A named rectangle of a page. Coordinates are pixels of the page, y downwards from the top
// (the packer's convention); u, v, u2, v2 are the same as fractions of the page size.
// `rotate` means the picture is stored turned a quarter turn counter-clockwise, so it covers
// height × width pixels of the page.
struct AtlasRegion {
    std::string name;
    int pageIndex = 0;
    const AtlasPage* page = nullptr;  // set by Atlas; null in parseAtlasText's output
    int x = 0, y = 0;
    int width = 0, height = 0;  // the packed (whitespace-stripped) size, unrotated
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0;               // stripped whitespace, left and bottom
    int originalWidth = 0, originalHeight = 0;  // size before stripping
    int index = -1;
    bool rotate = false;
    bool hasSplits = false;
    int splits[4] = {0, 0, 0, 0};  // nine-slice insets: left, right, top, bottom
    bool hasPads = false;
    int pads[4] = {0, 0, 0, 0};
};

// Resolves the picture of an atlas page. `pageName` is the name written in the atlas text,
// `path` is that name joined to the atlas's folder. Returns a texture the page will retain (the
// loader keeps its own references, if any), or null when the picture cannot be had.
using AtlasPageLoader = std::function<Texture2D*(const std::string& pageName, const std::string& path)>;

// The process-wide page loader every atlas uses unless one is passed explicitly. By default it
// loads `path` through the texture cache; the game installs one that first consults its own
// registry of stand-in textures and then falls back to `loadAtlasPageFromTextureCache`.
// Set it on the main thread before atlases are read elsewhere.
void setAtlasPageLoader(AtlasPageLoader loader);  // an empty function restores the default
AtlasPageLoader getAtlasPageLoader();
Texture2D* loadAtlasPageFromTextureCache(const std::string& pageName, const std::string& path);
// The picture at `path` taken as already premultiplied (uploaded as it is), cached under its
// full path + "#premultiplied" beside the ordinary texture of the same file. nullptr with one
// log line when it cannot be read. Main thread.
Texture2D* loadPremultipliedPicture(const std::string& path);

// A texture atlas in the packer's text format. Owns its pages and regions; releases the page
// textures when destroyed. Attachments keep pointers to regions, so an atlas must outlive the
// skeleton data read with it.
class Atlas {
public:
    // Parses `text`; page pictures are resolved through `loader` with paths relative to `dir`
    // (empty dir: the text is the caller's own, and page names are used as they are; text
    // read from a file is given the file's folder). A page that states "pma: true" and gets
    // the texture cache's ordinary texture of its file from the loader (which premultiplied
    // it at upload) gets that file's loadPremultipliedPicture instead. Page names stay inside
    // the asset folders (FileUtils::resolveDataName). A page whose picture is refused or
    // cannot be loaded keeps a null texture (one warning line names it) and its attachments
    // draw nothing; the rest of the atlas is usable. Returns null, after one log line, when the
    // text is malformed. The caller owns the result.
    static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& dir);
    static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& dir,
                                                 const AtlasPageLoader& loader);
    // Geometry only: no page is loaded and every page's texture stays null.
    static std::unique_ptr<Atlas> createWithoutTextures(std::string_view text);
    // Reads the file through the file utilities (at most file_limits::kAtlas); pages are
    // looked up beside it.
    static std::unique_ptr<Atlas> createFromFile(const std::string& path);
    static std::unique_ptr<Atlas> createFromFile(const std::string& path, const AtlasPageLoader& loader);

    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The first region with that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    const AtlasPage& getPage(const AtlasRegion& region) const { return _pages[region.pageIndex]; }

    // Gives an atlas made without textures its page pictures, through `loader`, with paths
    // relative to `dir`. Every picture must have exactly the size its page was read with (the
    // regions' texture coordinates, and the attachments made from them, stay valid). A missing
    // or refused picture, or one of a different size, leaves its page without a texture (one
    // warning line; its attachments draw nothing) and the other pages are attached. False,
    // changing nothing, when a page has no size or a texture already, or there is no loader.
    // For reading atlases on a worker thread and taking their textures on the main thread.
    bool attachPageTextures(const std::string& dir, const AtlasPageLoader& loader);

private:
    Atlas() = default;
    static std::unique_ptr<Atlas> create(std::string_view text, const std::string& dir, const AtlasPageLoader* loader);
    bool loadPages(const std::string& dir, const AtlasPageLoader& loader);
    void computeUVs();

    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
    std::unordered_map<std::string, size_t> _regionByName;
};

// The text parser behind Atlas: fills pages (without textures) and regions. Returns false and
// describes the problem in `outError` when the text is malformed. Exposed for the fuzzer.
bool parseAtlasText(std::string_view text, std::vector<AtlasPage>* outPages, std::vector<AtlasRegion>* outRegions,
                    std::string* outError);

}  // namespace engine::spine
