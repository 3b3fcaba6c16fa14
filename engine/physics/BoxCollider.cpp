/*
 * Every edit of the box, whether through a setter or by reading scene data, ends in
 * shapeChanged(), so the world learns of it while the collider is enabled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"

namespace engine {

void BoxCollider::setCenter(const vec3& center) {
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(const vec3& size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider::describe(Fields& fields) {
    Collider::describe(fields);
    fields.field("center", center_).field("size", size_);
    if (fields.mode() == Fields::Mode::Read) shapeChanged();
}

}  // namespace engine
