/*
 * Stores the mesh as given and tells the world when it changes; the setters do not check the data.
 * meshError() is the separate test of whether the stored mesh is usable, reporting the first
 * problem found.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void MeshCollider::setMesh(std::vector<vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    shapeChanged();
}

std::string MeshCollider::meshError() const {
    if (vertices_.empty()) return "the mesh has no vertices";
    for (const vec3& v : vertices_)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    // A convex hull needs only the vertices, so the triangle list is not examined and may even be
    // empty.
    if (convex_) return {};
    if (triangles_.empty()) return "the mesh has no triangles";
    if (triangles_.size() % 3 != 0) return "the triangle list is not a multiple of three indices";
    // With 4 vertices the valid indices are 0 to 3; an index of 4 gives "triangle index 4 is
    // outside the 4 vertices".
    for (int i : triangles_)
        if (i < 0 || i >= static_cast<int>(vertices_.size()))
            return "triangle index " + std::to_string(i) + " is outside the " +
                   std::to_string(vertices_.size()) + " vertices";
    return {};
}

void MeshCollider::describe(Fields& fields) {
    Collider::describe(fields);
    fields.field("vertices", vertices_).field("triangles", triangles_).field("convex", convex_);
    if (fields.mode() == Fields::Mode::Read) shapeChanged();
}

}  // namespace engine
