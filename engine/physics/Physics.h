#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

// Physics of the current runtime, for game code. Every call answers "no hit" / does nothing when no
// runtime is current.
//
//   RaycastHit hit;
//   if (Physics::raycast(origin, direction, hit, 5.0f, 9)) { hit.collider, hit.distance, ... }
//
// Layer masks have bit n set for layer n. Ray queries ignore trigger colliders unless
// setQueriesHitTriggers(true) or QueryTriggerInteraction::Collide says otherwise. Rays that start inside
// a convex collider do not report it; mesh colliders are hit from either side.
class Physics {
public:
    static constexpr uint32_t kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr uint32_t kAllLayers = ~0u;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance (rays are cut at 10,000 units).
    static bool raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider on the ray, one hit each, nearest first.
    static std::vector<RaycastHit> raycastAll(const vec3& origin, const vec3& direction,
                                              float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static vec3 gravity();  // default (0, -9.81, 0)
    static void setGravity(const vec3& gravity);
    static bool queriesHitTriggers();  // default false
    static void setQueriesHitTriggers(bool hit);
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    static void syncTransforms();

    // The world of the current runtime, or null.
    static PhysicsWorld* world();
};

}  // namespace engine
