#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

// How RigidBody::addForce and addTorque treat their argument.
//   Force          continuous, in mass x distance / s^2; spread over the next physics step
//   Acceleration   continuous, in distance / s^2; mass is ignored
//   Impulse        instant, in mass x distance / s
//   VelocityChange instant, in distance / s; mass is ignored
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Degrees of freedom a rigid body gives up, in world axes. The numeric values are those scene data and
// game code use: 2/4/8 position x/y/z, 16/32/64 rotation x/y/z.
enum class RigidBodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidBodyConstraints operator~(RigidBodyConstraints a) {
    return static_cast<RigidBodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidBodyConstraints::FreezeAll));
}
constexpr bool hasAll(RigidBodyConstraints set, RigidBodyConstraints flags) { return (set & flags) == flags; }

// Whether a ray query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// The record of one ray hit. The refs answer false once their targets are destroyed, so a record may be
// kept between frames (a sensor's last hit).
struct RaycastHit {
    vec3 point{0};
    vec3 normal{0};     // unit surface normal, facing the ray's origin
    float distance = 0;  // from the ray's origin to point
    Ref<Collider> collider;
    // The transform of the rigid body the collider belongs to, or the collider's own when it has none.
    Ref<Transform> transform;
    Ref<RigidBody> rigidBody;
    int triangleIndex = -1;  // mesh colliders only
};

struct ContactPoint {
    vec3 point{0};
    vec3 normal{0};        // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component learns in onCollisionEnter / Stay / Exit. It describes the other side of the pair.
// The pointers are valid for the duration of the call only; keep a Ref to hold on to anything.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidBody = nullptr;  // the rigid body the other collider belongs to, if any
    vec3 relativeVelocity{0};        // this side's velocity minus the other's, as the step began
    vec3 impulse{0};                 // total impulse the solver applied at the contacts in the last step
    std::vector<ContactPoint> contacts;  // empty in exit calls

    // The other side's object: that of its rigid body when it has one, else that of its collider.
    SceneObject& sceneObject() const;
    Transform& transform() const;
    bool compareTag(const std::string& tag) const;
};

}  // namespace engine
