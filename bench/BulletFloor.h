#pragma once
// Ray queries straight through Bullet with the engine's query rules and nothing else: the layer mask
// as Bullet's own group and mask test, triggers skipped by their no-contact-response flag (the engine
// builds every trigger collider as such an object), no hit record. What the engine adds on top is
// the work the benchmarks measure.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/RayQueries.h"

namespace bench {

template <class Callback>
class QueryRules : public Callback {
public:
    QueryRules(const btVector3& from, const btVector3& to, uint32_t layerMask, bool hitTriggers)
        : Callback(from, to), hitTriggers_(hitTriggers) {
        this->m_collisionFilterMask = static_cast<int>(layerMask);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!Callback::needsCollision(proxy)) return false;
        return hitTriggers_ ||
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }

private:
    bool hitTriggers_;
};

using NearestRay = QueryRules<btCollisionWorld::ClosestRayResultCallback>;
using EveryHitRay = QueryRules<btCollisionWorld::AllHitsRayResultCallback>;

// One ray as the engine sent it: nearest hit or every hit. Answers whether anything was hit.
inline bool castSentRay(btCollisionWorld& world, const engine::detail::SentRay& r) {
    const btVector3 from = engine::detail::toBt(r.from), to = engine::detail::toBt(r.to);
    if (r.allHits) {
        EveryHitRay callback(from, to, r.layerMask, r.hitTriggers);
        world.rayTest(from, to, callback);
        return callback.hasHit();
    }
    NearestRay callback(from, to, r.layerMask, r.hitTriggers);
    world.rayTest(from, to, callback);
    return callback.hasHit();
}

}  // namespace bench
