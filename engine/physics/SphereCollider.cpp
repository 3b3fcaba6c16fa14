/*
 * Stores a sphere's centre and radius and reports each write through shapeChanged(), whether it
 * came from a setter or from reading fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Fields.h"

namespace engine {

void SphereCollider::setCenter(const vec3& center) {
    center_ = center;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::describe(Fields& fields) {
    Collider::describe(fields);
    fields.field("center", center_).field("radius", radius_);
    // Reading bypasses the setters.
    if (fields.mode() == Fields::Mode::Read) shapeChanged();
}

}  // namespace engine
