#pragma once

#include <string>

#include "engine/spine/Attachment.h"

namespace engine::spine {

class Bone;
struct AtlasRegion;

// A textured rectangle placed in its bone's space. Corner order everywhere is bottom-left,
// top-left, top-right, bottom-right (x, y pairs), in a y-up space.
class RegionAttachment : public Attachment {
public:
    enum Corner { kBLX = 0, kBLY, kTLX, kTLY, kTRX, kTRY, kBRX, kBRY };

    explicit RegionAttachment(std::string name);

    // Placement in the bone: what the editor calls x, y, scale, rotation (degrees), size.
    // Changing any of them takes effect after updateOffset().
    float getX() const { return _x; }
    void setX(float x) { _x = x; }
    float getY() const { return _y; }
    void setY(float y) { _y = y; }
    float getScaleX() const { return _scaleX; }
    void setScaleX(float s) { _scaleX = s; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float s) { _scaleY = s; }
    float getRotation() const { return _rotation; }
    void setRotation(float degrees) { _rotation = degrees; }
    float getWidth() const { return _width; }
    void setWidth(float w) { _width = w; }
    float getHeight() const { return _height; }
    void setHeight(float h) { _height = h; }

    void setColor(float r, float g, float b, float a) {
        _r = r;
        _g = g;
        _b = b;
        _a = a;
    }
    float getR() const { return _r; }
    float getG() const { return _g; }
    float getB() const { return _b; }
    float getA() const { return _a; }

    const std::string& getPath() const { return _path; }
    void setPath(std::string path) { _path = std::move(path); }

    // Takes the picture from an atlas region: texture coordinates and the stripped-whitespace
    // geometry. The region must outlive the attachment.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    // The picture's geometry in pixels: stripped offset, packed size and original size.
    void setRegionGeometry(float offsetX, float offsetY, float width, float height, float originalWidth,
                           float originalHeight);

    // Recomputes the corners in bone space from the placement and the region geometry.
    void updateOffset();

    // Corners in skeleton space: `x`, `y` is the skeleton position.
    void computeWorldVertices(float x, float y, const Bone& bone, float* outWorldVertices8) const;

    const float* getOffset() const { return _offset; }
    const float* getUVs() const { return _uvs; }

private:
    float _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _width = 0, _height = 0;
    float _r = 1, _g = 1, _b = 1, _a = 1;
    std::string _path;
    const AtlasRegion* _region = nullptr;
    float _regionOffsetX = 0, _regionOffsetY = 0;
    float _regionWidth = 0, _regionHeight = 0;
    float _regionOriginalWidth = 0, _regionOriginalHeight = 0;
    float _offset[8] = {};
    float _uvs[8] = {};
};

}  // namespace engine::spine
