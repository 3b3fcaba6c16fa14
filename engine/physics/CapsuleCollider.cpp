/*
 * Holds the capsule's dimensions and reports each edit through shapeChanged(), with the axis kept
 * within 0 to 2 on both ways in.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void CapsuleCollider::setCenter(const vec3& center) {
    center_ = center;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void CapsuleCollider::describe(Fields& fields) {
    Collider::describe(fields);
    fields.field("center", center_)
        .field("radius", radius_)
        .field("height", height_)
        .field("direction", direction_);
    if (fields.mode() == Fields::Mode::Read) {
        // Reading fills direction_ directly, past setDirection, so the range is enforced again
        // before the world is told: a stored 7 becomes 2, a stored -1 becomes 0.
        direction_ = std::clamp(direction_, 0, 2);
        shapeChanged();
    }
}

}  // namespace engine
