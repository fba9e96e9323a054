#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/spine/Attachment.h"

namespace engine::spine {

class Slot;
struct AtlasRegion;

// What plain and skinned meshes share: a picture from an atlas region, texture coordinates,
// triangles, and the editor's hull and edge data.
class MeshAttachmentBase : public Attachment {
public:
    const std::string& getPath() const { return _path; }
    void setPath(std::string path) { _path = std::move(path); }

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

    float getWidth() const { return _width; }
    void setWidth(float w) { _width = w; }
    float getHeight() const { return _height; }
    void setHeight(float h) { _height = h; }
    int getHullLength() const { return _hullLength; }
    void setHullLength(int hullLength) { _hullLength = hullLength; }
    const std::vector<int>& getEdges() const { return _edges; }
    void setEdges(std::vector<int> edges) { _edges = std::move(edges); }

    // Texture coordinates in the picture (0..1, y downwards), one pair per vertex.
    const std::vector<float>& getRegionUVs() const { return _regionUVs; }
    void setRegionUVs(std::vector<float> uvs) { _regionUVs = std::move(uvs); }
    // Every index is below getVertexCount() (the reader checks).
    const std::vector<uint16_t>& getTriangles() const { return _triangles; }
    void setTriangles(std::vector<uint16_t> triangles) { _triangles = std::move(triangles); }

    // Takes texture coordinates from the region (which must outlive the attachment) and
    // recomputes the page coordinates.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    // Page coordinates from the region coordinates; call after changing either.
    void updateUVs();
    const std::vector<float>& getUVs() const { return _uvs; }

    int getVertexCount() const { return static_cast<int>(_regionUVs.size() / 2); }
    // Number of floats a deform key of this mesh holds.
    virtual int getDeformLength() const = 0;
    // Vertex positions in skeleton space (x, y pairs, getVertexCount() of them), applying the
    // slot's deform when it has the right length. `x`, `y` is the skeleton position.
    virtual void computeWorldVertices(float x, float y, const Slot& slot, float* outWorldVertices) const = 0;

protected:
    MeshAttachmentBase(std::string name, AttachmentType type) : Attachment(std::move(name), type) {}

private:
    std::string _path;
    float _r = 1, _g = 1, _b = 1, _a = 1;
    float _width = 0, _height = 0;
    int _hullLength = 0;
    std::vector<int> _edges;
    std::vector<float> _regionUVs;
    std::vector<float> _uvs;
    std::vector<uint16_t> _triangles;
    const AtlasRegion* _region = nullptr;
    float _regionU = 0, _regionV = 0, _regionU2 = 1, _regionV2 = 1;
    bool _regionRotate = false;
};

// A mesh whose vertices live in one bone's space.
class MeshAttachment : public MeshAttachmentBase {
public:
    explicit MeshAttachment(std::string name);

    // Bone-space positions, x, y pairs, one per region uv pair.
    const std::vector<float>& getVertices() const { return _vertices; }
    void setVertices(std::vector<float> vertices) { _vertices = std::move(vertices); }

    int getDeformLength() const override { return static_cast<int>(_vertices.size()); }
    void computeWorldVertices(float x, float y, const Slot& slot, float* outWorldVertices) const override;

private:
    std::vector<float> _vertices;
};

// A mesh whose vertices are weighted over several bones.
//
// For each vertex, `bones` holds a count n followed by n bone indices (into the skeleton's
// bones), and `weights` holds n (x, y, weight) triples: the vertex in each bone's space.
class SkinnedMeshAttachment : public MeshAttachmentBase {
public:
    explicit SkinnedMeshAttachment(std::string name);

    const std::vector<int>& getBones() const { return _bones; }
    const std::vector<float>& getWeights() const { return _weights; }
    // The reader guarantees the layout above and indices below the bone count.
    void setWeightedVertices(std::vector<int> bones, std::vector<float> weights) {
        _bones = std::move(bones);
        _weights = std::move(weights);
    }

    // A deform key offsets each (x, y) triple entry: two floats per weight.
    int getDeformLength() const override { return static_cast<int>(_weights.size() / 3 * 2); }
    void computeWorldVertices(float x, float y, const Slot& slot, float* outWorldVertices) const override;

private:
    std::vector<int> _bones;
    std::vector<float> _weights;
};

}  // namespace engine::spine
