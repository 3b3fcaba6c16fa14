/*
 * Resolves the other side of a collision to one object, through which the transform and tag are
 * answered too. Without a rigidBody, collider must not be null.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

SceneObject& Collision::sceneObject() const {
    return rigidBody ? rigidBody->sceneObject() : collider->sceneObject();
}

Transform& Collision::transform() const { return sceneObject().transform(); }

bool Collision::compareTag(const std::string& tag) const { return sceneObject().compareTag(tag); }

}  // namespace engine
