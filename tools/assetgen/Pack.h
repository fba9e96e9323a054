#pragma once

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// Where the generated files go. Paths are relative to the resource root ("button/back.png").
// Thread-safe: tasks on several threads write through one pack.
class Pack {
public:
    // With `writeFiles` false nothing reaches the disk (the contact sheet only needs pictures);
    // with `keepThumbnails` every written picture is also kept as a small copy.
    Pack(std::string root, bool writeFiles, bool keepThumbnails);
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    void writeText(const std::string& path, std::string_view text);
    void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    // Encodes the surface as PNG (RGB for opaque surfaces, RGBA otherwise).
    void writePng(const std::string& path, cairo_surface_t* surface);

    struct Thumbnail {
        std::string path;
        int width = 0, height = 0;  // of the full picture
        cairo_surface_t* surface = nullptr;
    };
    // Sorted by path. Owned by the pack.
    std::vector<Thumbnail> thumbnails() const;
    // Every path written so far, sorted.
    std::vector<std::string> files() const;
    uint64_t totalBytes() const;
    // Marks the pack as incomplete (the program then exits with an error), with one message.
    void fail(const std::string& message);
    bool failed() const;

    const std::string& root() const { return _root; }

private:
    void store(const std::string& path, const void* data, size_t size);

    std::string _root;
    bool _writeFiles;
    bool _keepThumbnails;
    mutable std::mutex _mutex;
    std::vector<std::string> _files;
    std::vector<Thumbnail> _thumbnails;
    uint64_t _bytes = 0;
    bool _failed = false;
};

// PNG bytes of a surface, the same bytes each time for the same pixels.
std::vector<uint8_t> encodePng(cairo_surface_t* surface);

}  // namespace assetgen
