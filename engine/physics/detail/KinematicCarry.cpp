/*
 * Carries riders along with moving kinematic bodies, in two halves around one physics step. The
 * first half stores, for each rider-carrying kinematic body about to change pose, the world-space
 * transform from its start pose to its end pose. The second half walks the contact manifolds the
 * step left, looks up which side is such a mover and shifts the body on the other side.
 * WorldImpl::step has to call them in that order around stepSimulation, with pull afterwards so
 * that the Transforms receive the shift.
 */
#include "engine/physics/detail/KinematicCarry.h"

#include <algorithm>

#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Entries.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

// A contact counts as standing on the floor when its normal is within some 60 degrees of straight up.
constexpr btScalar kStandingNormal = 0.5f;
// In world units. Bullet also keeps contact points for shapes that are near but apart, so a point
// with a larger gap than this does not count as support.
constexpr btScalar kTouching = 0.05f;

const BodyEntry* bodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() != kObjectBody) return nullptr;
    return static_cast<const BodyEntry*>(object->getUserPointer());
}

}  // namespace

void KinematicCarry::remember(WorldImpl& world) {
    moves_.clear();
    btCollisionObjectArray& objects = world.world().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const BodyEntry* b = bodyOf(objects[i]);
        if (!b || b->dead || !b->inWorld || !b->kinematic || !b->body->carriesRiders()) continue;
        const auto* rb = static_cast<const btRigidBody*>(objects[i]);
        // The step saves the pose pushed before it (its end) over the one it started from.
        const btTransform& from = rb->getInterpolationWorldTransform();
        const btTransform& to = rb->getWorldTransform();
        if (from == to) continue;
        // Undoes the start pose, then applies the end pose: a floor going from x = 10 to x = 11
        // without turning sends a rider at x = 10.5 to 11.5.
        moves_.push_back({objects[i], to * from.inverse()});
    }
}

const KinematicCarry::Move* KinematicCarry::moveOf(const btCollisionObject* object) const {
    for (const Move& m : moves_)
        if (m.floor == object) return &m;
    return nullptr;
}

void KinematicCarry::apply(WorldImpl& world) {
    if (moves_.empty()) return;
    carried_.clear();
    btDispatcher* dispatcher = world.world().getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const Move* move = nullptr;
        const btCollisionObject* rider = nullptr;
        btScalar up = 1;  // the normal on body 1 points at body 0: up when the rider is body 0
        if ((move = moveOf(m->getBody1()))) {
            rider = m->getBody0();
        } else if ((move = moveOf(m->getBody0()))) {
            rider = m->getBody1();
            up = -1;
        }
        if (!move) continue;
        const BodyEntry* r = bodyOf(rider);
        if (!r || r->dead || !r->inWorld || r->kinematic) continue;
        // A body standing across two movers has a manifold with each; the first one that supports
        // it wins, or it would be shifted twice.
        if (std::find(carried_.begin(), carried_.end(), rider) != carried_.end()) continue;
        bool standing = false;
        for (int j = 0; j < m->getNumContacts() && !standing; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            standing = p.getDistance() <= kTouching && p.m_normalWorldOnB.y() * up > kStandingNormal;
        }
        if (!standing) continue;
        btRigidBody& rb = *r->rb;
        btTransform pose = rb.getWorldTransform();
        btVector3 shift = move->delta(pose.getOrigin()) - pose.getOrigin();
        shift.setY(0);
        pose.setOrigin(pose.getOrigin() + shift);
        rb.setWorldTransform(pose);
        rb.activate(true);
        world.world().updateSingleAabb(&rb);
        carried_.push_back(rider);
    }
}

}  // namespace engine::detail
