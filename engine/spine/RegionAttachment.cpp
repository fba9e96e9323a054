/*
 * Turns an atlas region and an editor placement into four textured corners. setRegion() copies
 * texture coordinates and pixel geometry out of the region, updateOffset() bakes placement and
 * geometry into corner offsets in bone space, and computeWorldVertices() carries those offsets
 * through the bone's current matrix. The steps are not chained: after setRegion() or a placement
 * setter the offsets stay as they were until updateOffset() runs.
 */
#include "engine/spine/RegionAttachment.h"

#include <cmath>

#include "engine/base/MathUtil.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/Bone.h"

namespace engine::spine {

RegionAttachment::RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

void RegionAttachment::setRegion(const AtlasRegion* region) {
    _region = region;
    // Null clears only the pointer; the texture coordinates and geometry keep their previous
    // values.
    if (!region) return;
    setUVs(region->u, region->v, region->u2, region->v2, region->rotate);
    setRegionGeometry(static_cast<float>(region->offsetX), static_cast<float>(region->offsetY),
                      static_cast<float>(region->width), static_cast<float>(region->height),
                      static_cast<float>(region->originalWidth), static_cast<float>(region->originalHeight));
}

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate) {
    // v grows downwards in the page; corners are y-up. A rotated picture lies a quarter turn
    // counter-clockwise in the page, so its top-left corner is the stored bottom-left one.
    if (rotate) {
        _uvs[kBLX] = u2;
        _uvs[kBLY] = v2;
        _uvs[kTLX] = u;
        _uvs[kTLY] = v2;
        _uvs[kTRX] = u;
        _uvs[kTRY] = v;
        _uvs[kBRX] = u2;
        _uvs[kBRY] = v;
    } else {
        _uvs[kBLX] = u;
        _uvs[kBLY] = v2;
        _uvs[kTLX] = u;
        _uvs[kTLY] = v;
        _uvs[kTRX] = u2;
        _uvs[kTRY] = v;
        _uvs[kBRX] = u2;
        _uvs[kBRY] = v2;
    }
}

void RegionAttachment::setRegionGeometry(float offsetX, float offsetY, float width, float height, float originalWidth,
                                         float originalHeight) {
    _regionOffsetX = offsetX;
    _regionOffsetY = offsetY;
    _regionWidth = width;
    _regionHeight = height;
    _regionOriginalWidth = originalWidth;
    _regionOriginalHeight = originalHeight;
}

void RegionAttachment::updateOffset() {
    // The attachment's width and height stand for the original (unstripped) picture; the
    // packed part is placed inside it by the stripped offsets.
    float regionScaleX = _regionOriginalWidth > 0 ? _width / _regionOriginalWidth * _scaleX : _scaleX;
    float regionScaleY = _regionOriginalHeight > 0 ? _height / _regionOriginalHeight * _scaleY : _scaleY;
    // Example for a 100 px original drawn at width 200, scale 1: regionScaleX is 2, so a part 50
    // px wide with offset 10 runs from -100 + 20 = -80 to -80 + 100 = 20.
    float left = -_width / 2 * _scaleX + _regionOffsetX * regionScaleX;
    float bottom = -_height / 2 * _scaleY + _regionOffsetY * regionScaleY;
    float right = left + _regionWidth * regionScaleX;
    float top = bottom + _regionHeight * regionScaleY;
    // With no original size there is nothing to scale the packed size by, so the edge spans the
    // whole placement size. An attachment without geometry thus still gets a full, centred
    // rectangle.
    if (_regionOriginalWidth <= 0) right = left + _width * _scaleX;
    if (_regionOriginalHeight <= 0) top = bottom + _height * _scaleY;
    float radians = degreesToRadians(_rotation);
    float c = std::cos(radians), s = std::sin(radians);
    // `corner` is the index of the x value, with y right after it. Rotation comes before the
    // translation, so it turns the rectangle about its own origin.
    auto place = [&](int corner, float lx, float ly) {
        _offset[corner] = lx * c - ly * s + _x;
        _offset[corner + 1] = lx * s + ly * c + _y;
    };
    place(kBLX, left, bottom);
    place(kTLX, left, top);
    place(kTRX, right, top);
    place(kBRX, right, bottom);
}

void RegionAttachment::computeWorldVertices(float x, float y, const Bone& bone, float* out) const {
    // Both positions are added after the matrix, so the bone's rotation and scale do not affect
    // them.
    x += bone.getWorldX();
    y += bone.getWorldY();
    float m00 = bone.getM00(), m01 = bone.getM01(), m10 = bone.getM10(), m11 = bone.getM11();
    for (int i = 0; i < 8; i += 2) {
        float ox = _offset[i], oy = _offset[i + 1];
        out[i] = ox * m00 + oy * m01 + x;
        out[i + 1] = ox * m10 + oy * m11 + y;
    }
}

}  // namespace engine::spine
