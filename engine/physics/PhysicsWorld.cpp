/*
 * Public face of the simulation: stepping, settings and counters pass straight to WorldImpl, while
 * ray queries and layer pairs get some work here first. A query counts itself, syncs the world,
 * turns its arguments into a RayQuery and hands that to the ray functions.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/RayQueries.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<detail::WorldImpl>(runtime)) {}

// Defined here, where WorldImpl.h is included, because destroying impl_ needs the complete type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float step) { impl_->step(step); }

namespace {
detail::RayQuery makeQuery(const detail::WorldImpl& w, const vec3& origin, const vec3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    detail::RayQuery q;
    q.origin = origin;
    q.direction = direction;
    q.maxDistance = maxDistance;
    q.layerMask = layerMask;
    // An explicit Collide or Ignore wins over the world's setting; only UseGlobal consults
    // queriesHitTriggers, as it stands at the time of the call.
    q.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
    return q;
}
}  // namespace

bool PhysicsWorld::raycast(const vec3& origin, const vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Reset first, so that a miss leaves a blank record and not the caller's earlier hit.
    if (hit) *hit = RaycastHit{};
    ++rayQueries_;
    // Brings pending transform and shape edits into the simulation before the ray is cast; without
    // it a collider moved since the last step would be hit at its old place.
    impl_->sync();
    return detail::raycastNearest(*impl_, makeQuery(*impl_, origin, direction, maxDistance, layerMask, triggers), hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++rayQueries_;
    impl_->sync();
    return detail::raycastEvery(*impl_, makeQuery(*impl_, origin, direction, maxDistance, layerMask, triggers));
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::setGravity(const vec3& gravity) { impl_->setGravity(gravity); }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    // Layers index a 32-entry range of 32-bit masks, so anything outside 0 to 31 is dropped before
    // it can index or shift out of range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // A set bit means the layers collide, so ignoring clears it. Both rows are written to keep the
    // table symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (ignore) impl_->filter().layerMask[x] &= ~(1u << y);
        else impl_->filter().layerMask[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    // One row is enough, since ignoreLayerCollision writes both alike.
    return (impl_->filter().layerMask[a] & (1u << b)) == 0;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
long long PhysicsWorld::stepCount() const { return impl_->stepCount(); }

}  // namespace engine
