/*
 * Decides which collision objects and colliders may form a pair. Each object is first reduced to a
 * Side, and one rule function judges two Sides, so the broadphase, the per-step dispatcher check
 * and the query on collider entries share the same rules for bodies and triggers. Layers come in
 * only at the latter two. Objects are traced back to their entries through Bullet's user index and
 * user pointer, so both must be set before an object enters the world.
 */
#include "engine/physics/detail/PairFilter.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace engine::detail {
namespace {

// One side of a candidate pair, as the rules see it.
struct Side {
    const BodyEntry* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
    bool known = false;
};

Side sideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == kObjectBody) {
        auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
        if (b->dead) return s;
        // Triggers are kept out of a body's compound, so the body object counts as solid. Its
        // layer is that of the body's own scene object, not of its colliders.
        s = {b, false, !b->kinematic, b->transform->sceneObject().layer() & 31, true};
    } else if (o->getUserIndex() == kObjectCollider) {
        auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        if (e->dead) return s;
        s = {e->owner, e->trigger, false, layerOf(*e), true};
    }
    return s;
}

bool sidesMayPair(const Side& a, const Side& b) {
    if (!a.known || !b.known) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

}  // namespace

int layerOf(const ColliderEntry& e) { return e.collider ? e.collider->sceneObject().layer() & 31 : 0; }

ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kObjectCollider) {
        auto* e = static_cast<ColliderEntry*>(object->getUserPointer());
        return e->dead ? nullptr : e;
    }
    if (object->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<BodyEntry*>(object->getUserPointer());
    ColliderEntry* e = nullptr;
    // An index that fits picks that child. Otherwise, as with -1, the answer is clear only for a
    // body with a single child; with two or more it is null.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) e = b->children[static_cast<size_t>(childIndex)];
    else if (b->children.size() == 1) e = b->children.front();
    return e && !e->dead ? e : nullptr;
}

PairFilter::PairFilter() {
    for (auto& m : layerMask) m = ~0u;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Layers are left to the per-step check so that a layer change takes effect on live pairs.
    return objectsMayPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                          static_cast<const btCollisionObject*>(b->m_clientObject), false);
}

bool PairFilter::objectsMayPair(const btCollisionObject* a, const btCollisionObject* b, bool checkLayers) const {
    Side sa = sideOf(a), sb = sideOf(b);
    if (!sidesMayPair(sa, sb)) return false;
    // Only the row of a's layer is read: for layers 2 and 5 that is bit 5 of layerMask[2]. The
    // order of a and b stops mattering only if the table is symmetric.
    return !checkLayers || (layerMask[sa.layer] & (1u << sb.layer)) != 0;
}

bool PairFilter::collidersMayPair(const ColliderEntry& a, const ColliderEntry& b) const {
    if (a.dead || b.dead) return false;
    auto dynamic = [](const ColliderEntry& e) { return e.owner && !e.owner->kinematic && e.placement == Placement::Child; };
    Side sa{a.owner, a.trigger, dynamic(a), layerOf(a), true};
    Side sb{b.owner, b.trigger, dynamic(b), layerOf(b), true};
    return sidesMayPair(sa, sb) && (layerMask[sa.layer] & (1u << sb.layer)) != 0;
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsCollision(a, b) && filter_.objectsMayPair(a, b, true);
}

}  // namespace engine::detail
