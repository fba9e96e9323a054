#pragma once

#include <cstdint>

namespace engine {

// Where 3D meshes draw when the framebuffer they belong in has no depth buffer (the desktop
// window, or a render texture made without one): an offscreen colour + depth framebuffer the
// size of the viewport. A mesh is drawn into it over transparent black, then its colour is
// laid over the real framebuffer, premultiplied.
//
// The depth buffer is kept between meshes until the frame's framebuffer is cleared (or
// another framebuffer is drawn into), so meshes still hide each other as they do with a depth
// buffer of their own. Exact for opaque meshes and for the alpha blends; additive meshes come
// out as alpha-blended ones.
class MeshDepthTarget {
public:
    MeshDepthTarget() = default;
    MeshDepthTarget(const MeshDepthTarget&) = delete;
    MeshDepthTarget& operator=(const MeshDepthTarget&) = delete;
    ~MeshDepthTarget();

    // Binds the target for the current framebuffer and viewport, its colour cleared and its
    // depth cleared when `clearGeneration` (the renderer's count of clears) or the framebuffer
    // changed since the last mesh. False, with nothing bound, when GL refuses the target.
    bool begin(uint64_t clearGeneration);
    // Back to the framebuffer and viewport begin() found, the mesh's colour drawn over them.
    void end();

private:
    bool resize(int width, int height);
    void release();

    uint32_t _framebuffer = 0;
    uint32_t _color = 0;
    uint32_t _depth = 0;
    int _width = 0;
    int _height = 0;
    // What begin() found, for end() and for knowing when depth must be cleared again.
    uint32_t _outerFramebuffer = 0;
    int _outerViewport[4] = {0, 0, 0, 0};
    bool _outerScissor = false;
    uint64_t _clearGeneration = 0;
    bool _used = false;
};

}  // namespace engine
