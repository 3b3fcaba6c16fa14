#pragma once
// Internal to engine/physics: which pairs Bullet may consider (broadphase), process (each step) and
// report (events).
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/physics/detail/Entries.h"

namespace engine::detail {

// The object's layer (0-31) of a live collider, read live.
int layerOf(const ColliderEntry& e);
// The collider a contact or ray hit refers to; childIndex is the compound child index (or -1).
ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex);

// The rules: colliders of one body never pair; a pair with a trigger needs a rigid body on one side; a
// solid pair needs a non-kinematic body on one side; layer pairs may be switched off.
class PairFilter : public btOverlapFilterCallback {
public:
    PairFilter();
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    bool objectsMayPair(const btCollisionObject* a, const btCollisionObject* b, bool checkLayers) const;
    bool collidersMayPair(const ColliderEntry& a, const ColliderEntry& b) const;

    uint32_t layerMask[32];  // bit b of layerMask[a]: layers a and b touch
};

class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* config, const PairFilter& filter)
        : btCollisionDispatcher(config), filter_(filter) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const PairFilter& filter_;
};

}  // namespace engine::detail
