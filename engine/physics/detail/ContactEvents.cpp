/*
 * Turns the contacts Bullet holds after a step into enter, stay and exit calls on components.
 * collect() gathers the touching points, puts the lower collider id first and sorts by pair,
 * leaving the pairs in current_ and their points in contacts_. dispatch() merges that list with
 * previous_, the one from the step before, to find each pair's phase, and deliver() calls the
 * hooks of both sides. dispatch() then moves current_ into previous_, so each dispatch() needs a
 * collect() before it; otherwise every pair would seem to have ended.
 */
#include "engine/physics/detail/ContactEvents.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

// Solid contacts count while the surfaces are this close; trigger contacts only while overlapping.
constexpr float kContactOffset = 0.01f;
constexpr float kTriggerSlop = 0.0f;

uint64_t pairKey(const ColliderEntry& a, const ColliderEntry& b) {
    // Ids 2 and 5 give 0x200000005. The order matters, so collect() puts the lower id first to get
    // one key per pair.
    return (static_cast<uint64_t>(a.id) << 32) | b.id;
}

vec3 velocityOf(const ColliderEntry& e) {
    // Colliders without a live body in the world count as standing still. For a simulated body the
    // velocity from before the step is used below, because the solver has already changed the
    // current one.
    if (!e.owner || e.owner->dead || !e.owner->inWorld) return vec3(0);
    // A kinematic body's velocity is that of the move it made in the step.
    return e.owner->kinematic ? fromBt(e.owner->rb->getLinearVelocity()) : e.owner->velocityBeforeStep;
}

struct RawContact {
    uint64_t key;
    ColliderEntry* a;
    ColliderEntry* b;
    bool trigger;
    vec3 pointA, pointB, normalOnB;
    float distance, impulse;
};

}  // namespace

void ContactEvents::collect(WorldImpl& world) {
    current_.clear();
    contacts_.clear();
    std::vector<RawContact> raw;
    btDispatcher* dispatcher = world.world().getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderEntry* a = colliderOf(m->getBody0(), p.m_index0);
            ColliderEntry* b = colliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->trigger || b->trigger;
            // A gap of 0.005 still counts as a solid contact but not as a trigger overlap.
            if (p.getDistance() > (trigger ? kTriggerSlop : kContactOffset)) continue;
            if (!world.filter().collidersMayPair(*a, *b)) continue;
            RawContact c{0, a, b, trigger, fromBt(p.getPositionWorldOnA()), fromBt(p.getPositionWorldOnB()),
                         fromBt(p.m_normalWorldOnB), p.getDistance(), p.getAppliedImpulse()};
            if (a->id > b->id) {
                // Swapping the sides also flips the normal, so that it still points from B towards
                // A.
                std::swap(c.a, c.b);
                std::swap(c.pointA, c.pointB);
                c.normalOnB = -c.normalOnB;
            }
            c.key = pairKey(*c.a, *c.b);
            raw.push_back(c);
        }
    }
    // Brings together points of one pair that came from different manifolds and gives dispatch()
    // the key order its merge relies on. Being stable, it keeps the points of a pair in the order
    // they were read.
    std::stable_sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });
    for (const RawContact& c : raw) {
        // A new key opens a new pair. Keys 7, 7, 9 give one pair with first contact 0 and count 2,
        // then one with first contact 2 and count 1.
        if (current_.empty() || current_.back().key != c.key)
            current_.push_back({c.key, c.a, c.b, c.trigger, static_cast<uint32_t>(contacts_.size()), 0});
        current_.back().trigger = current_.back().trigger || c.trigger;
        ++current_.back().contactCount;
        contacts_.push_back({c.pointA, c.pointB, c.normalOnB, c.distance, c.impulse});
    }
}

void ContactEvents::dispatch(WorldImpl& world) {
    // The calls are collected before any handler runs, because a handler may lead to forget(),
    // which erases from the two lists being walked.
    std::vector<std::pair<Pair, Phase>> calls;
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // Both lists are sorted by key, so one pass is enough: previous 3, 5 and current 5, 8 give
        // Exit 3, Stay 5, Enter 8.
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            Pair gone = previous_[i++];
            // Its contact range refers to the previous step's contacts_, which collect() has
            // overwritten, so an exit carries no points.
            gone.contactCount = 0;
            calls.push_back({gone, Phase::Exit});
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            calls.push_back({current_[j++], Phase::Enter});
        } else {
            if (previous_[i].trigger == current_[j].trigger) {
                calls.push_back({current_[j], Phase::Stay});
            } else {
                // The pair changed between trigger and solid: it ends as the old kind and begins
                // as the new one, so each enter hook gets its matching exit.
                Pair gone = previous_[i];
                gone.contactCount = 0;
                calls.push_back({gone, Phase::Exit});
                calls.push_back({current_[j], Phase::Enter});
            }
            ++i;
            ++j;
        }
    }
    // Entries are not freed while this runs (WorldImpl::sync waits), so the pointers stay valid.
    dispatching_ = true;
    for (const auto& [pair, phase] : calls) deliver(world, pair, phase);
    dispatching_ = false;
    // Pairs forgotten by handlers are already gone from current_, so they bring no exit call in
    // the next step.
    previous_.swap(current_);
    current_.clear();
}

void ContactEvents::forget(const ColliderEntry& e) {
    auto involves = [&e](const Pair& p) { return p.a == &e || p.b == &e; };
    // Both lists hold raw entry pointers, so both must be cleared of the entry before it is freed.
    std::erase_if(previous_, involves);
    std::erase_if(current_, involves);
}

void ContactEvents::deliver(WorldImpl& world, const Pair& pair, Phase phase) {
    static const char* const kTriggerHooks[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
    static const char* const kCollisionHooks[] = {"onCollisionEnter", "onCollisionStay", "onCollisionExit"};
    const int phaseIndex = static_cast<int>(phase);
    const char* hook = pair.trigger ? kTriggerHooks[phaseIndex] : kCollisionHooks[phaseIndex];

    // Delivers the pair as `self` sees it. For a trigger pair the Collision stays empty, as those
    // hooks take only the other collider.
    auto side = [&](ColliderEntry& self, ColliderEntry& other, bool selfIsA) {
        if (self.dead || other.dead) return;
        Collider& otherCollider = *other.collider;
        Collision collision;
        if (!pair.trigger) {
            collision.collider = &otherCollider;
            collision.rigidBody = other.owner && !other.owner->dead ? other.owner->body : nullptr;
            collision.relativeVelocity = velocityOf(self) - velocityOf(other);
            for (uint32_t k = 0; k < pair.contactCount; ++k) {
                const Contact& c = contacts_[pair.firstContact + k];
                ContactPoint point;
                point.point = (c.pointA + c.pointB) * 0.5f;
                // The stored normal points from B to A; flipping it for B makes it point towards
                // `self` on both sides.
                point.normal = selfIsA ? c.normalOnB : -c.normalOnB;
                point.separation = c.distance;
                point.thisCollider = self.collider;
                point.otherCollider = &otherCollider;
                // Sums over the points, so an exit reports zero impulse.
                collision.impulse += point.normal * c.impulse;
                collision.contacts.push_back(point);
            }
        }
        SceneObject* targets[2] = {&self.collider->sceneObject(), nullptr};
        // The body's object is added only when it differs from the collider's, otherwise its
        // components would be called twice.
        if (self.owner && !self.owner->dead && &self.owner->body->sceneObject() != targets[0])
            targets[1] = &self.owner->body->sceneObject();
        for (SceneObject* target : targets) {
            // A handler may have switched the pair off (or torn the scene down) meanwhile.
            if (self.dead || other.dead) return;
            if (!target || target->isDestroyed() || !target->activeInHierarchy()) continue;
            // Handlers may add components: walk a copy.
            std::vector<Component*> receivers;
            receivers.reserve(target->components().size());
            for (auto& c : target->components()) receivers.push_back(c.get());
            for (Component* c : receivers) {
                if (self.dead || other.dead) return;
                // Tested again before every call, because an earlier receiver may have destroyed
                // this component or deactivated the object.
                if (c->isDestroyed() || !target->activeInHierarchy()) continue;
                try {
                    if (pair.trigger) {
                        if (phase == Phase::Enter) c->onTriggerEnter(otherCollider);
                        else if (phase == Phase::Stay) c->onTriggerStay(otherCollider);
                        else c->onTriggerExit(otherCollider);
                    } else {
                        if (phase == Phase::Enter) c->onCollisionEnter(collision);
                        else if (phase == Phase::Stay) c->onCollisionStay(collision);
                        else c->onCollisionExit(collision);
                    }
                } catch (const std::exception& e) {
                    // A handler that throws is logged and the remaining receivers still get their
                    // calls.
                    Log::error(std::string(hook) + " of " + c->typeName() + " on '" + target->name() + "' failed: " + e.what());
                }
            }
        }
    };
    (void)world;
    side(*pair.a, *pair.b, true);
    // Runs after all of A's handlers; if one of them made either entry dead, B's side gets no
    // call.
    side(*pair.b, *pair.a, false);
}

}  // namespace engine::detail
