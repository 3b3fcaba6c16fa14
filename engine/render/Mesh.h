#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh;

// One piece of a combine: a mesh placed by a matrix (usually a transform's local-to-world matrix).
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    mat4 transform{1};
};

// Triangle geometry kept on the CPU: positions, optional normals, texture coordinates and vertex
// colours, and one index list per sub-mesh (sub-mesh i is drawn with material slot i).
// Front faces wind clockwise seen from outside, the convention of a left-handed world: for a front
// face (a, b, c), cross(b - a, c - a) points outwards.
// Every change bumps version(); the window renderer re-uploads a mesh whose version moved. Index
// lists that point past the vertex array are rejected at draw time (logged once), never read.
class Mesh : public Asset {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    const std::vector<vec3>& vertices() const { return vertices_; }
    // Also recalculates the bounds.
    void setVertices(std::vector<vec3> v);
    const std::vector<vec3>& normals() const { return normals_; }
    void setNormals(std::vector<vec3> n);
    const std::vector<vec2>& uv() const { return uv_; }
    void setUv(std::vector<vec2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void setSubMeshCount(int count);
    // Indices of one sub-mesh, three per triangle. Setting a sub-mesh past the count grows the count.
    const std::vector<uint32_t>& triangles(int subMesh = 0) const;
    void setTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    // Every sub-mesh's indices, concatenated.
    std::vector<uint32_t> allTriangles() const;
    size_t triangleCount() const;

    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    // Smooth normals: each vertex gets the area-weighted average of its faces' normals.
    void recalculateNormals();
    void clear();

    // False (with a reason) when attribute arrays disagree in length or an index is out of range.
    bool valid(std::string* why = nullptr) const;
    // valid(), remembered until the next change (cheap enough to ask every frame).
    bool validCached() const;

    unsigned long long version() const { return version_; }
    // A stable number for this mesh object, used by renderers as a batching key.
    uint64_t id() const { return id_; }

    // A new, independent mesh with the same data (what a deforming component edits).
    std::shared_ptr<Mesh> clone() const;
    // One mesh holding every piece, positions and normals transformed. With mergeSubMeshes every
    // piece's triangles land in one sub-mesh; otherwise each piece's sub-meshes are kept in order.
    static std::shared_ptr<Mesh> combine(const std::vector<CombineInstance>& pieces,
                                         bool mergeSubMeshes = true);

private:
    void touch() { ++version_; }

    std::string name_;
    std::vector<vec3> vertices_;
    std::vector<vec3> normals_;
    std::vector<vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    Bounds bounds_;
    unsigned long long version_ = 1;
    uint64_t id_ = nextId();
    mutable unsigned long long checkedVersion_ = 0;
    mutable bool checkedValid_ = false;

    static uint64_t nextId();
};

}  // namespace engine
