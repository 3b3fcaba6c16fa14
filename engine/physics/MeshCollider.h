#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh in the object's own axes: `vertices` and `triangles` (three vertex indices per
// triangle), from code or scene data. Static and kinematic uses keep the exact triangles; on a
// non-kinematic body, or with `convex` set, the mesh acts as the convex hull of its vertices.
// A mesh with out-of-range indices or a triangle count that is not whole is refused with a log line
// and the collider then has no shape (it takes no part until fixed).
class MeshCollider : public Collider {
public:
    Kind kind() const override { return Kind::Mesh; }

    const std::vector<vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void setMesh(std::vector<vec3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    // Empty when the mesh is usable, else why not.
    std::string meshError() const;

    void describe(Fields& fields) override;

private:
    std::vector<vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace engine
