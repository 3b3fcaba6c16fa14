#include "engine/physics/detail/RayQueries.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

struct Found {
    ColliderEntry* entry = nullptr;
    float fraction = 1;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

bool inMask(uint32_t mask, const ColliderEntry& e) {
    return (mask & (1u << layerOf(e))) != 0;
}

// Bullet's default ray test now and then reports a ray grazing the edge of a thin box on a turning
// body as a hit far past the box. A hit on a kinematic body (a moving piece) stands only if the exact
// (GJK) test of the same shape finds it there too; other bodies keep the default test's answers.
bool confirmed(const btCollisionWorld::LocalRayResult& r, int child, const btVector3& from,
               const btVector3& to) {
    const btCollisionObject* object = r.m_collisionObject;
    if (!object->isKinematicObject()) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    btTransform place = object->getWorldTransform();
    if (child >= 0 && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (child >= compound->getNumChildShapes()) return true;
        place = place * compound->getChildTransform(child);
        shape = compound->getChildShape(child);
    }
    if (!shape->isConvex()) return true;
    btCollisionWorld::ClosestRayResultCallback exact(from, to);
    exact.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape, place, exact);
    constexpr btScalar kAgree = 0.05f;  // units along the ray
    return exact.hasHit() &&
           btFabs(exact.m_closestHitFraction - r.m_hitFraction) * (to - from).length() <= kAgree;
}

// Bullet's convex ray tests lose precision with a box's size: down onto a floor box 850 long, a short
// ray came back millimetres off or found nothing, and a racer's ground sensor missed the track under
// it. A lone box is a slab test in its own frame; a ray that starts inside finds nothing, as in Bullet.
bool exactBoxHit(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                 btScalar& fraction, btVector3& normal) {
    const auto* box = static_cast<const btBoxShape*>(object.getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform& place = object.getWorldTransform();
    const btTransform toLocal = place.inverse();
    const btVector3 a = toLocal * from;
    const btVector3 d = toLocal * to - a;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = place.getBasis() * local;
    return true;
}

class EngineRayCallback : public btCollisionWorld::RayResultCallback {
public:
    EngineRayCallback(WorldImpl& world, const RayQuery& query, std::vector<Found>* all, const btVector3& from,
                      const btVector3& to)
        : world_(world),
          mask_(query.layerMask),
          hitTriggers_(query.hitTriggers),
          all_(all),
          from_(from),
          to_(to) {
        m_collisionFilterMask = static_cast<int>(query.layerMask);
    }

    // Per broadphase candidate: the layer mask as Bullet's group test (a body's group is the union of
    // its shapes' layers) and triggers by their no-contact-response flag; addSingleResult makes the
    // final call per collider.
    // A lone box is tested here, exactly, and kept from Bullet's own test (see exactBoxHit).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if ((proxy->m_collisionFilterGroup & m_collisionFilterMask) == 0) return false;
        if (!hitTriggers_ && !object->hasContactResponse()) return false;
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar fraction = 1;
        btVector3 normal;
        if (exactBoxHit(*object, from_, to_, fraction, normal) && fraction < m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(object, nullptr, normal, fraction);
            // Bullet asks before it tests; the answer is recorded as its own test would have.
            const_cast<EngineRayCallback*>(this)->take(r, true, -1, -1, true);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = -1, triangle = -1;
        if (r.m_localShapeInfo) {
            // Bullet's compound ray test reports the child index with part -1; meshes report part >= 0.
            if (r.m_localShapeInfo->m_shapePart == -1)
                child = r.m_localShapeInfo->m_triangleIndex;
            else
                triangle = r.m_localShapeInfo->m_triangleIndex;
        }
        return take(r, normalInWorldSpace, child, triangle, false);
    }

    Found best;

private:
    btScalar take(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, int child, int triangle,
                  bool exact) {
        ColliderEntry* e = colliderOf(r.m_collisionObject, child);
        if (!e || e->dead || (e->trigger && !hitTriggers_) || !inMask(mask_, *e)) return m_closestHitFraction;
        if (!exact && !confirmed(r, child, from_, to_)) return m_closestHitFraction;
        Found f{e, r.m_hitFraction,
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal,
                triangle};
        if (all_) {
            all_->push_back(f);
            return m_closestHitFraction;
        }
        best = f;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }

    WorldImpl& world_;
    uint32_t mask_;
    bool hitTriggers_;
    std::vector<Found>* all_;
    btVector3 from_, to_;
};

// Normalised direction and clamped length; false when the query cannot hit anything.
bool prepare(const RayQuery& q, vec3& direction, float& length) {
    if (!std::isfinite(q.origin.x) || !std::isfinite(q.origin.y) || !std::isfinite(q.origin.z)) return false;
    const float d = glm::length(q.direction);
    if (!(d > 1e-12f) || !std::isfinite(d)) return false;
    if (!(q.maxDistance > 0)) return false;
    direction = q.direction / d;
    length = std::min(q.maxDistance, kMaxRayLength);
    return true;
}

void fill(RaycastHit& hit, const Found& f, const vec3& origin, const vec3& direction, float length) {
    hit.distance = f.fraction * length;
    hit.point = origin + direction * hit.distance;
    vec3 n = fromBt(f.normal);
    const float nl = glm::length(n);
    hit.normal = nl > 1e-12f ? n / nl : -direction;
    Collider* c = f.entry->collider;
    RigidBody* body = f.entry->owner && !f.entry->owner->dead ? f.entry->owner->body : nullptr;
    hit.collider = Ref<Collider>(c);
    hit.rigidBody = Ref<RigidBody>(body);
    hit.transform = Ref<Transform>(body ? &body->transform() : &c->transform());
    hit.triangleIndex = f.triangle;
}

void record(WorldImpl& world, const RayQuery& q, const vec3& direction, float length, bool allHits) {
    if (world.sentRays)
        world.sentRays->push_back(
            {q.origin, q.origin + direction * length, q.layerMask, q.hitTriggers, allHits});
}

}  // namespace

bool raycastNearest(WorldImpl& world, const RayQuery& query, RaycastHit* hit) {
    vec3 direction;
    float length = 0;
    if (!prepare(query, direction, length)) return false;
    const btVector3 from = toBt(query.origin), to = toBt(query.origin + direction * length);
    record(world, query, direction, length, false);
    EngineRayCallback callback(world, query, nullptr, from, to);
    world.world().rayTest(from, to, callback);
    if (!callback.best.entry) return false;
    if (hit) fill(*hit, callback.best, query.origin, direction, length);
    return true;
}

std::vector<RaycastHit> raycastEvery(WorldImpl& world, const RayQuery& query) {
    std::vector<RaycastHit> out;
    vec3 direction;
    float length = 0;
    if (!prepare(query, direction, length)) return out;
    std::vector<Found> found;
    record(world, query, direction, length, true);
    const btVector3 from = toBt(query.origin), to = toBt(query.origin + direction * length);
    EngineRayCallback callback(world, query, &found, from, to);
    world.world().rayTest(from, to, callback);
    // One hit per collider (a mesh reports every triangle it crosses), nearest first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.entry->id < b.entry->id;
    });
    std::vector<const ColliderEntry*> seen;
    for (const Found& f : found) {
        if (std::find(seen.begin(), seen.end(), f.entry) != seen.end()) continue;
        seen.push_back(f.entry);
        fill(out.emplace_back(), f, query.origin, direction, length);
    }
    return out;
}

}  // namespace engine::detail
