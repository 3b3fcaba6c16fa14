/*
 * Adds the concrete physics components to the global registry, each under a string key. The keys
 * are separate literals, so renaming a class leaves its key as it was. Collider is absent because
 * it is abstract and cannot be created.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void registerPhysicsTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<BoxCollider>("BoxCollider");
    components.add<CapsuleCollider>("CapsuleCollider");
    components.add<Joint>("Joint");
    components.add<MeshCollider>("MeshCollider");
    components.add<RigidBody>("RigidBody");
    components.add<SphereCollider>("SphereCollider");
}

}  // namespace engine
