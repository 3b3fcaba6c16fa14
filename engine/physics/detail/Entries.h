#pragma once
// Internal to engine/physics: what the world keeps per collider and per rigid body.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Collider;
class Joint;
class RigidBody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyEntry;

// What a Bullet collision object stands for; stored in its user index, the entry in its user pointer.
enum ObjectKind : int { kObjectCollider = 1, kObjectBody = 2 };

enum class Placement {
    None,      // not in the Bullet world (no shape, or waiting for a rebuild)
    Static,    // own static object
    Child,     // child shape of its body's compound
    Follower,  // own kinematic object placed at its body's pose every step (triggers, exact meshes)
};

struct ColliderEntry {
    Collider* collider = nullptr;  // valid while !dead
    const Transform* transform = nullptr;
    uint32_t id = 0;
    bool dead = false;
    bool ownerCheck = true;      // find the owning body again
    bool shapeDirty = true;      // rebuild the shape
    bool placementDirty = true;  // (re)insert into the world
    bool trigger = false;        // as built
    bool builtHull = false;      // mesh built as a convex hull
    BodyEntry* owner = nullptr;
    Placement placement = Placement::None;
    int childIndex = -1;
    vec3 shapeScale{0};
    vec3 shapeOffset{0};  // scaled centre in the object's axes
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object;  // Static and Follower
    bool objectInWorld = false;
    btTransform local = btTransform::getIdentity();  // shape frame in the body frame (Child, Follower)
    unsigned long long seenVersion = ~0ull;
    int watch = -1;                        // index in WorldImpl's watch list
    std::vector<const Transform*> chain;  // ancestors at the last ownership check

    // Shape pose in the world from the collider's transform.
    btTransform worldPose() const;
};

struct BodyEntry {
    RigidBody* body = nullptr;  // valid while !dead
    const Transform* transform = nullptr;
    uint32_t id = 0;
    bool dead = false;
    bool layoutDirty = true;
    bool kinematic = false;  // as built
    int depth = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    bool inWorld = false;
    std::vector<ColliderEntry*> members;  // every collider owned, in registration order
    std::vector<ColliderEntry*> children;  // compound index order
    std::vector<ColliderEntry*> followers;
    unsigned long long seenVersion = ~0ull;
    int watch = -1;
    bool moved = false, compoundChanged = false, followerMoved = false;  // within one pushMoves
    btTransform lastPulled = btTransform::getIdentity();
    bool pulled = false;
    vec3 velocityBeforeStep{0};  // what the last step started from (impact speeds)
};

struct JointEntry {
    Joint* joint = nullptr;  // valid while !dead
    bool dead = false;
    bool dirty = true;  // settings changed: build the constraint again
    std::unique_ptr<btPoint2PointConstraint> constraint;
    const btRigidBody* a = nullptr;  // the bodies it was built for
    const btRigidBody* b = nullptr;
    bool inWorld = false;
};

}  // namespace engine::detail
