/*
 * Static front for game code that forwards each call to the PhysicsWorld of the current runtime.
 * The world is looked up afresh on every call and not cached, so calls follow whichever runtime is
 * current. With no runtime, queries return a neutral answer and setters drop their value without
 * storing it for later.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld* Physics::world() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->system<PhysicsWorld>() : nullptr;
}

bool Physics::raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    if (!w) {
        // Clears the caller's record here because the world, which otherwise does it, is not
        // reached; a reused record would keep its previous hit.
        hit = RaycastHit{};
        return false;
    }
    return w->raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const vec3& origin, const vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // The null record asks only whether something is hit.
    return w && w->raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

vec3 Physics::gravity() {
    PhysicsWorld* w = world();
    // Without a world this answers the default gravity rather than zero, so code that computes
    // with it still gets a usable vector.
    return w ? w->gravity() : vec3(0, -9.81f, 0);
}

void Physics::setGravity(const vec3& gravity) {
    if (PhysicsWorld* w = world()) w->setGravity(gravity);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = world();
    return w && w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = world()) w->setQueriesHitTriggers(hit);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = world()) w->ignoreLayerCollision(a, b, ignore);
}

// False also covers the case of no current runtime, so it does not prove that the two layers
// collide.
bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = world();
    return w && w->layerCollisionIgnored(a, b);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* w = world()) w->syncTransforms();
}

}  // namespace engine
