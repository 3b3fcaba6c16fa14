#pragma once
// Internal to engine/physics: builds the Bullet shape of a collider.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace engine::detail {

struct ColliderEntry;

// Builds e.shape (and the mesh storage it refers to) for the collider's current dimensions with the
// absolute `scale` baked in, and e.shapeOffset, the scaled centre in the object's axes. `hull` turns a
// mesh into its convex hull. Returns false with `error` when the collider cannot have a shape.
bool buildColliderShape(const Collider& c, const vec3& scale, bool hull, ColliderEntry& e, std::string& error);

}  // namespace engine::detail
