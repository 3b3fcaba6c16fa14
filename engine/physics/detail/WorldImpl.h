#pragma once
// Internal to engine/physics (and the physics benchmark): the Bullet side of PhysicsWorld.
// Game code never includes this file.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ContactEvents.h"

namespace engine {
class Collider;
class RigidBody;
class Runtime;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyEntry;
class WorldImpl;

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

// Decides which object pairs Bullet may consider (broadphase) and process (each step).
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(WorldImpl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    WorldImpl& world_;
};

class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* config, WorldImpl& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    WorldImpl& world_;
};

class WorldImpl {
public:
    explicit WorldImpl(Runtime& runtime);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    btDiscreteDynamicsWorld& world() { return world_; }
    Runtime& runtime() { return runtime_; }

    // ----- registration (from the components) -----
    ColliderEntry* addCollider(Collider& c);
    void removeCollider(ColliderEntry& e);
    void colliderShapeChanged(ColliderEntry& e);
    void colliderRoleChanged(ColliderEntry& e);  // trigger flag, material
    BodyEntry* addBody(RigidBody& b);
    void removeBody(BodyEntry& e);
    void bodyLayoutChanged(BodyEntry& e);  // kinematic flag
    void applyBodyProperties(BodyEntry& e);  // mass, gravity, constraints, material
    void teleportBody(BodyEntry& e);  // place the body at its transform, with no velocity

    // ----- the step -----
    // Brings the Bullet world up to date with the scene: structure, then moved transforms.
    void sync();
    void step(float dt);

    // ----- filtering -----
    bool objectsMayPair(const btCollisionObject* a, const btCollisionObject* b, bool checkLayers) const;
    bool collidersMayPair(const ColliderEntry& a, const ColliderEntry& b) const;
    // The collider a contact or ray hit refers to; index is the compound child index (or -1).
    ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex) const;
    static int layerOf(const ColliderEntry& e);

    vec3 gravity() const { return gravity_; }
    void setGravity(const vec3& g);
    bool queriesHitTriggers = false;
    uint32_t layerCollisionMask[32];

    size_t bodyCount() const;
    size_t colliderCount() const;
    long long stepCount() const { return steps_; }
    bool dispatching() const { return events_.dispatching(); }

private:
    friend class ContactEvents;

    void rebuild();
    void pushMoves();
    void pull();
    BodyEntry* findOwner(const ColliderEntry& e) const;
    void rebuildBody(BodyEntry& b);
    void placeStatic(ColliderEntry& e);
    void removeFromWorld(ColliderEntry& e);
    void removeFromWorld(BodyEntry& b);
    bool ensureShape(ColliderEntry& e, bool hull);
    btTransform bodyPose(const BodyEntry& b) const;
    btTransform localPose(const BodyEntry& b, const ColliderEntry& e) const;
    void placeFollowers(BodyEntry& b);
    void freeDead();
    void rebuildWatches();
    template <class Entry>
    void markSeen(Entry& e, unsigned long long version) {
        e.seenVersion = version;
        if (e.watch >= 0) watches_[static_cast<size_t>(e.watch)].seen = version;
    }

    Runtime& runtime_;
    btDefaultCollisionConfiguration config_;
    FilteringDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    PairFilter pairFilter_;
    btEmptyShape emptyShape_;
    ContactEvents events_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;  // parents before children after each rebuild
    // Every placed body and collider transform with the version last pushed, packed so the check
    // before each query is one pass over contiguous memory. Rebuilt with the structure.
    struct Watch {
        const Transform* transform;
        unsigned long long seen;
    };
    struct WatchOwner {
        BodyEntry* body;
        ColliderEntry* collider;
    };
    std::vector<Watch> watches_;
    std::vector<WatchOwner> watchOwners_;
    std::vector<uint32_t> moved_;
    std::vector<BodyEntry*> touched_;
    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    bool haveDead_ = false;
    vec3 gravity_{0, -9.81f, 0};
    long long steps_ = 0;
};

}  // namespace engine::detail
