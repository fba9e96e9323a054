/*
 * Gathers what the generator tasks produce, writes it below a root directory and keeps the records
 * that are read back afterwards. The write methods all end in store, which does the disk work and
 * then notes path and size; pictures are encoded first and can also leave a small copy. One mutex
 * guards the lists, the byte count and the failure flag, and is taken only after encoding or file
 * access, so slow work in one thread does not hold up the others.
 */
#include "Pack.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace assetgen {

namespace {

// The closure is the byte vector that encodePng hands to cairo; cairo may call this several times
// for one picture.
cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

constexpr int kThumbnailSize = 140;

cairo_surface_t* makeThumbnail(cairo_surface_t* source) {
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    // Scales down only: 1000 x 300 becomes 140 x 42, while 64 x 64 keeps its size.
    double scale = std::min(1.0, double(kThumbnailSize) / std::max(w, h));
    // The lower bound of 1 matters for thin strips: 2000 x 4 would otherwise round to a height of
    // 0.
    int tw = std::max(1, int(w * scale + 0.5));
    int th = std::max(1, int(h * scale + 0.5));
    cairo_surface_t* thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    cairo_t* cr = cairo_create(thumb);
    cairo_scale(cr, double(tw) / w, double(th) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return thumb;
}

}  // namespace

std::vector<uint8_t> encodePng(cairo_surface_t* surface) {
    std::vector<uint8_t> bytes;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendToVector, &bytes);
    return bytes;
}

Pack::Pack(std::string root, bool writeFiles, bool keepThumbnails)
    : _root(std::move(root)), _writeFiles(writeFiles), _keepThumbnails(keepThumbnails) {}

Pack::~Pack() {
    for (Thumbnail& t : _thumbnails) cairo_surface_destroy(t.surface);
}

// A failed write prints a message, sets the flag and leaves the path out of files() and
// totalBytes().
void Pack::store(const std::string& path, const void* data, size_t size) {
    if (_writeFiles) {
        std::filesystem::path full = std::filesystem::path(_root) / path;
        std::error_code ec;
        std::filesystem::create_directories(full.parent_path(), ec);
        FILE* f = std::fopen(full.c_str(), "wb");
        bool ok = f && std::fwrite(data, 1, size, f) == size;
        // Buffered data may reach the disk only on closing, so a full disk can first show up here.
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", full.c_str());
            std::lock_guard<std::mutex> lock(_mutex);
            _failed = true;
            return;
        }
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _files.push_back(path);
    _bytes += size;
}

void Pack::writeText(const std::string& path, std::string_view text) {
    store(path, text.data(), text.size());
}

void Pack::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    store(path, bytes.data(), bytes.size());
}

void Pack::writePng(const std::string& path, cairo_surface_t* surface) {
    if (_writeFiles) {
        std::vector<uint8_t> bytes = encodePng(surface);
        store(path, bytes.data(), bytes.size());
    } else {
        // Without disk output the PNG is not encoded; the path is still listed, with 0 bytes.
        store(path, nullptr, 0);
    }
    if (_keepThumbnails) {
        Thumbnail t;
        t.path = path;
        t.width = cairo_image_surface_get_width(surface);
        t.height = cairo_image_surface_get_height(surface);
        t.surface = makeThumbnail(surface);
        std::lock_guard<std::mutex> lock(_mutex);
        _thumbnails.push_back(t);
    }
}

std::vector<Pack::Thumbnail> Pack::thumbnails() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The copies share their surfaces with the pack, so they are valid only while it lives.
    std::vector<Thumbnail> sorted = _thumbnails;
    std::sort(sorted.begin(), sorted.end(), [](const Thumbnail& a, const Thumbnail& b) { return a.path < b.path; });
    return sorted;
}

std::vector<std::string> Pack::files() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> sorted = _files;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

uint64_t Pack::totalBytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _bytes;
}

void Pack::fail(const std::string& message) {
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    std::lock_guard<std::mutex> lock(_mutex);
    _failed = true;
}

bool Pack::failed() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _failed;
}

}  // namespace assetgen
