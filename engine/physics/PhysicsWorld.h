#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class RigidBody;
namespace detail {
class WorldImpl;
}

// The physics world of one runtime (Runtime::system<PhysicsWorld>()); game code normally goes through
// the Physics statics instead. In each fixed step (step 3 of Runtime::frame) it pushes moved transforms
// into bodies, runs one simulation step of exactly `step` seconds, pulls body poses into transforms and
// delivers trigger and collision calls (see Collider for their contract).
class PhysicsWorld : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::PhysicsWorld;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    void physicsStep(float step) override;

    // Queries see every move made before them (transforms are pushed first). Trigger colliders are
    // reported only when `triggers` says Collide (or UseGlobal with queriesHitTriggers on).
    bool raycast(const vec3& origin, const vec3& direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggerInteraction triggers);
    // Pushes moved transforms and structure changes into the simulation now.
    void syncTransforms();

    vec3 gravity() const;
    void setGravity(const vec3& gravity);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);
    // Layer pairs that never touch (decided per simulated object: a compound body counts with its own
    // object's layer). Every pair collides by default.
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layerCollisionIgnored(int a, int b) const;

    size_t bodyCount() const;
    size_t colliderCount() const;  // colliders with a usable shape in the world
    long long stepCount() const;
    // Ray queries (raycast and raycastAll) answered so far; benchmarks compare a frame's real casts.
    long long rayQueryCount() const { return rayQueries_; }

    // Engine internals (components, benchmarks).
    detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
    long long rayQueries_ = 0;
};

}  // namespace engine
