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
#include "engine/physics/detail/Entries.h"
#include "engine/physics/detail/KinematicCarry.h"
#include "engine/physics/detail/PairFilter.h"
#include "engine/physics/detail/RayQueries.h"

namespace engine {
class Runtime;
}

namespace engine::detail {

class WorldImpl;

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
    void bodyLayoutChanged(BodyEntry& e);    // kinematic flag
    void applyBodyProperties(BodyEntry& e);  // mass, gravity, constraints, material
    void teleportBody(BodyEntry& e);         // place the body at its transform, with no velocity
    JointEntry* addJoint(Joint& j);
    void removeJoint(JointEntry& e);
    void jointChanged(JointEntry& e);

    // ----- the step -----
    // Brings the Bullet world up to date with the scene: structure, then moved transforms.
    void sync();
    void step(float dt);

    PairFilter& filter() { return pairFilter_; }
    const PairFilter& filter() const { return pairFilter_; }

    vec3 gravity() const { return gravity_; }
    void setGravity(const vec3& g);
    bool queriesHitTriggers = false;
    // Benchmarks only: when set, every ray sent to Bullet is appended here.
    std::vector<SentRay>* sentRays = nullptr;

    size_t bodyCount() const;
    size_t colliderCount() const;
    long long stepCount() const { return steps_; }
    // Looks through every watched transform for moves (benchmarks count them per frame).
    long long moveSweepCount() const { return moveSweeps_; }
    bool dispatching() const { return events_.dispatching(); }

private:
    friend class ContactEvents;

    void rebuild();
    void pushMoves();
    void pull();
    BodyEntry* findOwner(const ColliderEntry& e) const;
    void rebuildBody(BodyEntry& b);
    void placeJoint(JointEntry& j);
    void removeFromWorld(JointEntry& j);
    void placeStatic(ColliderEntry& e);
    void removeFromWorld(ColliderEntry& e);
    void removeFromWorld(BodyEntry& b);
    bool ensureShape(ColliderEntry& e, bool hull);
    btTransform bodyPose(const BodyEntry& b) const;
    btTransform localPose(const BodyEntry& b, const ColliderEntry& e) const;
    void placeFollowers(BodyEntry& b);
    void freeDead();
    void rebuildWatches();
    void refreshLayerGroups();
    template <class Entry>
    void markSeen(Entry& e, unsigned long long version) {
        e.seenVersion = version;
        if (e.watch >= 0) watches_[static_cast<size_t>(e.watch)].seen = version;
    }

    Runtime& runtime_;
    PairFilter pairFilter_;
    btDefaultCollisionConfiguration config_;
    FilteringDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btEmptyShape emptyShape_;
    ContactEvents events_;
    KinematicCarry carry_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;  // parents before children after each rebuild
    std::vector<std::unique_ptr<JointEntry>> joints_;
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
    void unwatch(int& watch);
    std::vector<Watch> watches_;
    std::vector<WatchOwner> watchOwners_;
    std::vector<uint32_t> moved_;
    std::vector<BodyEntry*> touched_;
    // The runtime's move and layer counts at the last full look.
    unsigned long long seenMoves_ = ~0ull;
    unsigned long long seenLayers_ = 0;
    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    bool haveDead_ = false;
    vec3 gravity_{0, -9.81f, 0};
    long long steps_ = 0;
    long long moveSweeps_ = 0;
};

}  // namespace engine::detail
