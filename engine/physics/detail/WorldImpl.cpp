/*
 * Mirrors colliders, rigid bodies and joints into a Bullet world and brings simulated poses back.
 * Registration and change calls mostly just mark entries; sync later settles them in rebuild,
 * which regroups colliders under their owning bodies, and pushes moved Transforms into Bullet. A
 * step runs sync, applies drag, simulates, carries riders, pulls the poses of non-kinematic bodies
 * into their Transforms and then deals with events. Version numbers seen on Transforms keep the
 * two directions from echoing each other. A dead collider or body entry stays allocated until sync
 * frees it outside event dispatch.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderShapes.h"

namespace engine::detail {
namespace {

int groupBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

// Stores the ancestors, nearest first, so that sameChain can detect a re-parent. The stored
// pointers serve for comparison only and are not followed.
void recordChain(std::vector<const Transform*>& chain, const Transform& t) {
    chain.clear();
    for (const Transform* p = t.parent(); p; p = p->parent()) chain.push_back(p);
}

bool sameChain(const std::vector<const Transform*>& chain, const Transform& t) {
    size_t i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i)
        if (i >= chain.size() || chain[i] != p) return false;
    return i == chain.size();
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Positions within 1e-6 units count as equal, hence 1e-12 on the squared length. The absolute dot
// product is needed because q and -q are the same rotation.
bool nearlyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

btVector3 axisFactors(RigidBodyConstraints c, RigidBodyConstraints x, RigidBodyConstraints y,
                      RigidBodyConstraints z) {
    return btVector3(hasAll(c, x) ? 0 : 1, hasAll(c, y) ? 0 : 1, hasAll(c, z) ? 0 : 1);
}

bool isExactMesh(const Collider& c) {
    return c.kind() == Collider::Kind::Mesh && !static_cast<const MeshCollider&>(c).convex();
}

}  // namespace

// The offset turns with the collider: (0, 1, 0) under a quarter turn about +Z moves the shape by
// (-1, 0, 0). The transform's scale is not applied here.
btTransform ColliderEntry::worldPose() const {
    vec3 p = transform->position();
    quat q = transform->rotation();
    return makeTransform(p + q * shapeOffset, q);
}

WorldImpl::WorldImpl(Runtime& runtime)
    : runtime_(runtime),
      dispatcher_(&config_, pairFilter_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
    world_.setGravity(toBt(gravity_));
    // Static objects sleep and get their bounds refreshed only when code moves them.
    world_.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    // Constraints refer to bodies, so they leave first. Components still alive get their entry
    // pointer cleared, as the entries die with this world.
    for (auto& j : joints_) {
        removeFromWorld(*j);
        if (!j->dead && j->joint) j->joint->entry_ = nullptr;
    }
    for (auto& b : bodies_) {
        removeFromWorld(*b);
        if (!b->dead && b->body) b->body->entry_ = nullptr;
    }
    for (auto& c : colliders_) {
        removeFromWorld(*c);
        if (!c->dead && c->collider) c->collider->entry_ = nullptr;
    }
}

// ---------------------------------------------------------------- registration

ColliderEntry* WorldImpl::addCollider(Collider& c) {
    // Entries are held by unique_ptr, so the returned pointer and the one stored in Bullet's user
    // pointer survive growth and sorting of the vectors.
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->id = nextId_++;
    ColliderEntry* raw = e.get();
    colliders_.push_back(std::move(e));
    structureDirty_ = true;
    return raw;
}

// Only marks the entry. Its Bullet object stays in the world until the next rebuild, and its
// memory until freeDead, so pointers held by contacts still reach an entry that says it is dead.
void WorldImpl::removeCollider(ColliderEntry& e) {
    unwatch(e.watch);
    e.dead = true;
    e.collider = nullptr;
    haveDead_ = structureDirty_ = true;
}

void WorldImpl::colliderShapeChanged(ColliderEntry& e) {
    e.shapeDirty = true;
    structureDirty_ = true;
}

void WorldImpl::colliderRoleChanged(ColliderEntry& e) {
    e.placementDirty = true;
    structureDirty_ = true;
}

BodyEntry* WorldImpl::addBody(RigidBody& b) {
    auto e = std::make_unique<BodyEntry>();
    e->body = &b;
    e->transform = &b.transform();
    e->id = nextId_++;
    // The floor on the mass keeps zero from turning the body static. No motion state is given,
    // because pushMoves and pull copy poses themselves.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(b.mass(), 1e-7f), nullptr, &emptyShape_);
    e->rb = std::make_unique<btRigidBody>(info);
    e->rb->setUserPointer(e.get());
    e->rb->setUserIndex(kObjectBody);
    e->rb->setLinearVelocity(toBt(b.velocity_));
    e->rb->setAngularVelocity(toBt(b.angularVelocity_));
    // Colliders at or below it may change hands.
    for (auto& c : colliders_)
        if (!c->dead && c->transform->isChildOf(e->transform)) c->ownerCheck = true;
    BodyEntry* raw = e.get();
    bodies_.push_back(std::move(e));
    structureDirty_ = true;
    return raw;
}

void WorldImpl::removeBody(BodyEntry& e) {
    // Hands the current velocities back to the component, from where addBody takes them if the
    // body is registered again.
    if (e.body && e.inWorld) {
        e.body->velocity_ = fromBt(e.rb->getLinearVelocity());
        e.body->angularVelocity_ = fromBt(e.rb->getAngularVelocity());
    }
    unwatch(e.watch);
    e.dead = true;
    e.body = nullptr;
    haveDead_ = structureDirty_ = true;
}

void WorldImpl::bodyLayoutChanged(BodyEntry& e) {
    e.layoutDirty = true;
    structureDirty_ = true;
}

void WorldImpl::applyBodyProperties(BodyEntry& b) {
    if (b.dead || !b.body) return;
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks the body static; a kinematic body must stay non-static to be swept each step.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        float mass = std::max(body.mass(), 1e-7f);
        btVector3 inertia(1, 1, 1);
        // A body without solid colliders has no shape to derive inertia from; it gets a tenth of
        // its mass per axis, so 0.2 for mass 2.
        if (rb.getCollisionShape() != &emptyShape_)
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        else
            inertia *= 0.1f * mass;
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.updateInertiaTensor();
    }
    rb.forceActivationState(DISABLE_DEACTIVATION);
    if (body.useGravity() && !b.kinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(toBt(gravity_));
    } else {
        // Without this flag Bullet would overwrite a non-kinematic body's zero gravity with the
        // world's, in addRigidBody and again when the world's gravity changes.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    using C = RigidBodyConstraints;
    const C c = body.constraints();
    btVector3 linear = axisFactors(c, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    btVector3 angular = axisFactors(c, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    rb.setLinearFactor(linear);
    rb.setAngularFactor(angular);
    // The factors only hold back new changes, so speed already present on a frozen axis is removed
    // here: (3, -2, 0) with Y frozen becomes (3, 0, 0).
    rb.setLinearVelocity(rb.getLinearVelocity() * linear);
    rb.setAngularVelocity(rb.getAngularVelocity() * angular);
    rb.setDamping(0, 0);  // drag is applied by the world in the engine's own form
    // Bullet has one friction and one restitution per object, so the child with the lowest id
    // speaks for the whole body.
    const ColliderEntry* first = b.children.empty() ? nullptr : b.children.front();
    rb.setFriction(first && first->collider ? first->collider->friction() : 0.6f);
    rb.setRestitution(first && first->collider ? first->collider->bounciness() : 0);
    if (!b.kinematic && !b.children.empty()) {
        // Fast small bodies (bullets) sweep instead of tunnelling through thin walls.
        btVector3 lo, hi;
        // The thinnest half extent sets the sizes: bounds with half extents 0.5, 0.1 and 2 are
        // swept once the body moves more than 0.05 in a step, using a sphere of radius 0.04.
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float extent = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        rb.setCcdMotionThreshold(extent * 0.5f);
        rb.setCcdSweptSphereRadius(extent * 0.4f);
    } else {
        rb.setCcdMotionThreshold(0);
    }
}

void WorldImpl::teleportBody(BodyEntry& b) {
    if (b.dead || !b.inWorld) return;
    // Moves the body at once instead of waiting for the next sync; marking the version as seen
    // keeps pushMoves from taking the same move again.
    b.rb->setCenterOfMassTransform(bodyPose(b));
    markSeen(b, b.transform->version());
    world_.updateSingleAabb(b.rb.get());
    placeFollowers(b);
}

void WorldImpl::setGravity(const vec3& g) {
    gravity_ = g;
    world_.setGravity(toBt(g));
}

size_t WorldImpl::bodyCount() const {
    return static_cast<size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return !b->dead; }));
}

size_t WorldImpl::colliderCount() const {
    return static_cast<size_t>(std::count_if(colliders_.begin(), colliders_.end(), [](auto& c) {
        return !c->dead && c->placement != Placement::None;
    }));
}

// ---------------------------------------------------------------- structure

BodyEntry* WorldImpl::findOwner(const ColliderEntry& e) const {
    // The search starts on the collider's own object and the nearest body wins: with bodies on
    // both a parent and a grandparent, the parent's takes it. Destroyed or unregistered bodies are
    // passed over.
    for (const Transform* t = e.transform; t; t = t->parent())
        for (auto& comp : t->sceneObject().components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->isDestroyed() && rb->entry_)
                return rb->entry_;
    return nullptr;
}

btTransform WorldImpl::bodyPose(const BodyEntry& b) const {
    return makeTransform(b.transform->position(), b.transform->rotation());
}

btTransform WorldImpl::localPose(const BodyEntry& b, const ColliderEntry& e) const {
    return bodyPose(b).inverse() * e.worldPose();
}

void WorldImpl::removeFromWorld(ColliderEntry& e) {
    if (e.objectInWorld) world_.removeCollisionObject(e.object.get());
    e.objectInWorld = false;
}

void WorldImpl::removeFromWorld(BodyEntry& b) {
    if (b.inWorld) world_.removeRigidBody(b.rb.get());
    b.inWorld = false;
    for (ColliderEntry* f : b.followers) removeFromWorld(*f);
}

bool WorldImpl::ensureShape(ColliderEntry& e, bool hull) {
    vec3 scale = e.transform->lossyScale();
    // A shape is reused only while the kind of build and the exact scale match. A missing shape
    // never matches, so a failed build is tried again on the next call.
    if (e.shape && !e.shapeDirty && e.builtHull == hull && e.shapeScale == scale) return true;
    std::string error;
    e.shapeDirty = false;
    e.builtHull = hull;
    if (!buildColliderShape(*e.collider, scale, hull, e, error)) {
        Log::warning(e.collider->typeName() + " on '" + e.collider->sceneObject().name() +
                     "' has no shape: " + error);
        e.shape.reset();
        e.shapeScale = scale;
        return false;
    }
    return true;
}

void WorldImpl::rebuild() {
    // Cleared at the start, so a change reported during the rebuild leaves the flag set and sync
    // makes another pass.
    structureDirty_ = false;
    // Joints leave first and come back last: a constraint must never outlive a body it holds, and it
    // is placed again for the bodies as rebuilt (a kinematic switch, a body that left).
    for (auto& j : joints_) removeFromWorld(*j);
    std::erase_if(joints_, [](auto& j) { return j->dead; });
    // Bodies that left: their colliders look for a new owner.
    for (auto& b : bodies_) {
        if (!b->dead) continue;
        removeFromWorld(*b);
        for (ColliderEntry* m : b->members) {
            // Members lose their placement and are checked again below; one that finds no new
            // owner goes on to placeStatic.
            m->owner = nullptr;
            m->placement = Placement::None;
            m->placementDirty = m->ownerCheck = true;
        }
        b->members.clear();
        b->children.clear();
        b->followers.clear();
    }
    // Colliders that left.
    for (auto& c : colliders_) {
        if (!c->dead) continue;
        removeFromWorld(*c);
        if (c->owner) {
            c->owner->layoutDirty = true;
            std::erase(c->owner->members, c.get());
            c->owner = nullptr;
        }
    }
    // Ownership.
    for (auto& c : colliders_) {
        if (c->dead || !c->ownerCheck) continue;
        c->ownerCheck = false;
        recordChain(c->chain, *c->transform);
        BodyEntry* owner = findOwner(*c);
        if (owner == c->owner) continue;
        if (c->owner) {
            c->owner->layoutDirty = true;
            std::erase(c->owner->members, c.get());
        } else {
            // It had no owner, so its own static object leaves now. A collider taken from another
            // body leaves with that body, through its layoutDirty flag.
            removeFromWorld(*c);
        }
        c->owner = owner;
        c->placement = Placement::None;
        c->placementDirty = true;
        if (owner) {
            owner->layoutDirty = true;
            owner->members.push_back(c.get());
        }
    }
    for (auto& c : colliders_)
        if (!c->dead && c->owner && (c->shapeDirty || c->placementDirty)) c->owner->layoutDirty = true;
    // Every changing body leaves the world before any shape is rebuilt: a collider that changed hands
    // may still be a child of its old body's compound.
    for (auto& b : bodies_)
        if (!b->dead && b->layoutDirty) removeFromWorld(*b);
    for (auto& b : bodies_) {
        if (b->dead) continue;
        b->depth = depthOf(*b->transform);
        if (b->layoutDirty) rebuildBody(*b);
    }
    // pull writes world poses in this order, and writing a parent after its child would drag the
    // child away from its simulated pose. The stable sort keeps bodies of equal depth in their
    // former order.
    std::stable_sort(bodies_.begin(), bodies_.end(), [](auto& a, auto& b) { return a->depth < b->depth; });
    for (auto& c : colliders_)
        if (!c->dead && !c->owner && (c->shapeDirty || c->placementDirty)) placeStatic(*c);
    for (auto& j : joints_) placeJoint(*j);
    rebuildWatches();
}

// A watched transform is alive: its entry's removal (before its object goes) takes it off the list.
void WorldImpl::unwatch(int& watch) {
    if (watch < 0) return;
    Watch& w = watches_[static_cast<size_t>(watch)];
    if (w.transform) w.transform->unfollowMoves();
    // The slot is emptied, not erased, because other entries hold indexes into this list until
    // rebuildWatches numbers them anew.
    w.transform = nullptr;
    watch = -1;
}

void WorldImpl::rebuildWatches() {
    // Followed first, then unfollowed: a transform on both lists never drops to nothing in between.
    std::vector<Watch> old = std::move(watches_);
    watches_.clear();
    // Both lists share one index; each owner record has exactly one of its two pointers set.
    watchOwners_.clear();
    auto watch = [this](const Transform* t, unsigned long long seen) {
        t->followMoves();
        watches_.push_back({t, seen});
    };
    for (auto& b : bodies_) {
        b->watch = -1;
        if (b->dead || !b->inWorld) continue;
        b->watch = static_cast<int>(watches_.size());
        watch(b->transform, b->seenVersion);
        watchOwners_.push_back({b.get(), nullptr});
    }
    for (auto& c : colliders_) {
        c->watch = -1;
        if (c->dead || c->placement == Placement::None) continue;
        c->watch = static_cast<int>(watches_.size());
        watch(c->transform, c->seenVersion);
        watchOwners_.push_back({nullptr, c.get()});
    }
    for (const Watch& w : old)
        if (w.transform) w.transform->unfollowMoves();
    // Forces the next pushMoves past its early exit, so moves made before the lists were renewed
    // are still compared.
    seenMoves_ = ~0ull;
}

// Ray queries test layers as Bullet's group bits; objects changing layer after placement get new ones.
void WorldImpl::refreshLayerGroups() {
    seenLayers_ = runtime_.layerChanges();
    for (auto& c : colliders_)
        if (!c->dead && c->objectInWorld)
            if (btBroadphaseProxy* proxy = c->object->getBroadphaseHandle())
                proxy->m_collisionFilterGroup = groupBit(layerOf(*c));
    for (auto& b : bodies_) {
        if (b->dead || !b->inWorld || b->children.empty()) continue;
        // A body answers for all its children: layers 2 and 5 give 4 | 32 = 36, so a ray mask with
        // either bit reaches it and the ray callback then checks the collider hit. Contact pairs
        // do not depend on these groups, as PairFilter decides them.
        int layers = 0;
        for (const ColliderEntry* m : b->children) layers |= groupBit(layerOf(*m));
        if (btBroadphaseProxy* proxy = b->rb->getBroadphaseHandle()) proxy->m_collisionFilterGroup = layers;
    }
}

void WorldImpl::rebuildBody(BodyEntry& b) {
    // Sorts the members into two roles. Solid ones become children of one compound shape on the
    // rigid body; triggers, and exact meshes on a kinematic body, become followers, separate
    // kinematic objects placed by placeFollowers. Members without a usable shape get neither role.
    b.layoutDirty = false;
    // Out of the world first: the old compound still points at shapes about to be rebuilt.
    removeFromWorld(b);
    const btTransform keepInterpolation = b.rb->getInterpolationWorldTransform();
    // An all-ones version stands for a body not placed so far, which has no earlier pose worth
    // keeping.
    const bool wasPlaced = b.seenVersion != ~0ull;
    b.kinematic = b.body->isKinematic();
    // Members join in varying order as colliders change hands; sorting by id makes the child
    // indexes and the choice of first child independent of that.
    std::sort(b.members.begin(), b.members.end(), [](auto* x, auto* y) { return x->id < y->id; });
    auto compound = std::make_unique<btCompoundShape>(b.members.size() > 8);
    b.children.clear();
    b.followers.clear();
    int layers = 0;
    for (ColliderEntry* m : b.members) {
        const Collider& c = *m->collider;
        const bool trigger = c.isTrigger();
        const bool exactMesh = isExactMesh(c);
        removeFromWorld(*m);  // it may have been static or a follower until now
        m->placementDirty = false;
        m->trigger = trigger;
        if (!ensureShape(*m, exactMesh && !b.kinematic && !trigger)) {
            m->placement = Placement::None;
            continue;
        }
        m->seenVersion = m->transform->version();
        recordChain(m->chain, *m->transform);
        m->local = localPose(b, *m);
        // Contact response is switched per Bullet object, so a trigger inside the compound would
        // need the whole body to be one.
        if (trigger || (exactMesh && b.kinematic)) {
            m->placement = Placement::Follower;
            b.followers.push_back(m);
        } else {
            m->placement = Placement::Child;
            // Compound and b.children grow together, so colliderOf can use Bullet's child index
            // directly in b.children.
            m->childIndex = compound->getNumChildShapes();
            compound->addChildShape(m->local, m->shape.get());
            b.children.push_back(m);
            layers |= groupBit(layerOf(*m));
        }
    }
    btRigidBody& rb = *b.rb;
    // The new shape is set before the next line frees the old compound, so the rigid body is not
    // left pointing at freed memory.
    rb.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape_) : compound.get());
    b.compound = std::move(compound);
    rb.setCenterOfMassTransform(bodyPose(b));
    // A kinematic body rebuilt mid-move keeps the velocity of that move.
    if (b.kinematic && wasPlaced) rb.setInterpolationWorldTransform(keepInterpolation);
    // Comes after the shape, which it needs for inertia, and before addRigidBody, which reads the
    // static and kinematic flags.
    applyBodyProperties(b);
    b.seenVersion = b.transform->version();
    b.pulled = false;
    world_.addRigidBody(&rb, b.children.empty() ? 0 : layers, b.children.empty() ? 0 : -1);
    b.inWorld = true;
    for (ColliderEntry* f : b.followers) {
        if (!f->object) {
            f->object = std::make_unique<btCollisionObject>();
            f->object->setUserPointer(f);
            f->object->setUserIndex(kObjectCollider);
        }
        btCollisionObject& o = *f->object;
        o.setCollisionShape(f->shape.get());
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            (f->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o.setFriction(f->collider->friction());
        o.setRestitution(f->collider->bounciness());
        o.forceActivationState(DISABLE_DEACTIVATION);
        world_.addCollisionObject(&o, groupBit(layerOf(*f)), -1);
        f->objectInWorld = true;
    }
    placeFollowers(b);
}

void WorldImpl::placeStatic(ColliderEntry& e) {
    removeFromWorld(e);
    const Collider& c = *e.collider;
    e.placementDirty = false;
    e.trigger = c.isTrigger();
    e.seenVersion = e.transform->version();
    recordChain(e.chain, *e.transform);
    if (!ensureShape(e, c.kind() == Collider::Kind::Mesh && !isExactMesh(c))) {
        e.placement = Placement::None;
        return;
    }
    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserPointer(&e);
        e.object->setUserIndex(kObjectCollider);
    }
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    const btTransform pose = e.worldPose();
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world_.addCollisionObject(&o, groupBit(layerOf(e)), -1);
    // While it sleeps, Bullet skips the object when refreshing bounds each step, so whoever moves
    // it has to call updateSingleAabb.
    o.forceActivationState(ISLAND_SLEEPING);
    e.objectInWorld = true;
    e.placement = Placement::Static;
}

void WorldImpl::placeFollowers(BodyEntry& b) {
    // Uses the pose in Bullet, so the caller must have set it first; f->local holds the collider's
    // place relative to the body.
    const btTransform& pose = b.rb->getWorldTransform();
    for (ColliderEntry* f : b.followers) {
        if (!f->objectInWorld) continue;
        const btTransform at = pose * f->local;
        f->object->setWorldTransform(at);
        f->object->setInterpolationWorldTransform(at);
        world_.updateSingleAabb(f->object.get());
    }
}

void WorldImpl::freeDead() {
    for (auto& c : colliders_)
        if (c->dead) events_.forget(*c);
    std::erase_if(colliders_, [](auto& c) { return c->dead; });
    std::erase_if(bodies_, [](auto& b) { return b->dead; });
    haveDead_ = false;
}

// ---------------------------------------------------------------- joints

JointEntry* WorldImpl::addJoint(Joint& j) {
    auto e = std::make_unique<JointEntry>();
    e->joint = &j;
    JointEntry* raw = e.get();
    joints_.push_back(std::move(e));
    structureDirty_ = true;
    return raw;
}

void WorldImpl::removeJoint(JointEntry& e) {
    e.dead = true;
    e.joint = nullptr;
    structureDirty_ = true;
}

void WorldImpl::jointChanged(JointEntry& e) {
    e.dirty = true;
    structureDirty_ = true;
}

void WorldImpl::removeFromWorld(JointEntry& j) {
    if (j.inWorld) world_.removeConstraint(j.constraint.get());
    j.inWorld = false;
}

void WorldImpl::placeJoint(JointEntry& j) {
    const Joint& joint = *j.joint;
    const RigidBody* own = joint.getComponent<RigidBody>();
    const RigidBody* other = joint.connectedBody();
    BodyEntry* a = own ? own->entry_ : nullptr;
    BodyEntry* b = other && other != own ? other->entry_ : nullptr;
    // Two bodies that cannot move have nothing for the joint to do.
    if (!a || !b || !a->inWorld || !b->inWorld || (a->kinematic && b->kinematic)) return;
    // An existing constraint is kept while it joins the same two Bullet bodies, so its anchors do
    // not shift to the poses of a later rebuild. When one is made, a single world point is
    // expressed in both frames: for unrotated bodies at x = 0 and x = 4, a point at x = 1 becomes
    // 1 and -3.
    if (j.dirty || !j.constraint || j.a != a->rb.get() || j.b != b->rb.get()) {
        const btVector3 point = toBt(joint.transform().transformPoint(joint.anchor()));
        const btVector3 inA = a->rb->getCenterOfMassTransform().inverse() * point;
        const btVector3 inB = b->rb->getCenterOfMassTransform().inverse() * point;
        j.constraint = std::make_unique<btPoint2PointConstraint>(*a->rb, *b->rb, inA, inB);
        j.a = a->rb.get();
        j.b = b->rb.get();
        j.dirty = false;
    }
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    world_.addConstraint(j.constraint.get(), !joint.enableCollision());
    j.inWorld = true;
    a->rb->activate(true);
    b->rb->activate(true);
}

// ---------------------------------------------------------------- moves

void WorldImpl::sync() {
    // A move can reveal a re-parent (new owner) or a new scale (new shape): rebuild, then look again.
    for (int pass = 0; pass < 3; ++pass) {
        if (structureDirty_) rebuild();
        pushMoves();
        // Three passes bound the loop; a flag still set afterwards waits for the next sync.
        if (!structureDirty_) break;
    }
    if (runtime_.layerChanges() != seenLayers_) refreshLayerGroups();
    // Dead entries may still be referred to while events are dispatched, so freeing them waits for
    // a later sync.
    if (haveDead_ && !dispatching()) freeDead();
}

void WorldImpl::pushMoves() {
    // The common case, nothing moved anywhere since the last look, costs one comparison.
    const unsigned long long moves = runtime_.transformMoves();
    if (moves == seenMoves_) return;
    seenMoves_ = moves;
    ++moveSweeps_;
    moved_.clear();
    for (uint32_t i = 0; i < watches_.size(); ++i) {
        const Watch& w = watches_[i];
        if (w.transform && w.transform->version() != w.seen) moved_.push_back(i);
    }
    touched_.clear();
    // Lists a body once however many of its parts moved, which works only if touch is called
    // before its flags are set.
    auto touch = [this](BodyEntry& b) {
        if (!b.moved && !b.compoundChanged && !b.followerMoved) touched_.push_back(&b);
    };
    // Bodies come first in the watch list, so a body is placed before its colliders are looked at.
    for (uint32_t i : moved_) {
        const WatchOwner& owner = watchOwners_[i];
        if (BodyEntry* bp = owner.body) {
            BodyEntry& b = *bp;
            if (b.dead || !b.inWorld) continue;
            const btTransform pose = bodyPose(b);
            // A kinematic body keeps its previous pose as the start of this step's sweep.
            if (b.kinematic)
                b.rb->setWorldTransform(pose);
            else
                b.rb->setCenterOfMassTransform(pose);
            markSeen(b, b.transform->version());
            touch(b);
            b.moved = true;
            continue;
        }
        ColliderEntry& c = *owner.collider;
        if (c.dead || c.placement == Placement::None) continue;
        // Re-parented: settle the owner first; the move is taken on the next pass.
        if (!sameChain(c.chain, *c.transform)) {
            c.ownerCheck = structureDirty_ = true;
            continue;
        }
        if (c.transform->lossyScale() != c.shapeScale) {
            c.shapeDirty = structureDirty_ = true;
            if (c.owner) c.owner->layoutDirty = true;
            continue;
        }
        markSeen(c, c.transform->version());
        if (!c.owner) {
            const btTransform pose = c.worldPose();
            c.object->setWorldTransform(pose);
            c.object->setInterpolationWorldTransform(pose);
            world_.updateSingleAabb(c.object.get());
            continue;
        }
        BodyEntry& b = *c.owner;
        const btTransform local = localPose(b, c);
        // When body and collider moved together, the relative pose differs only by rounding and
        // the compound is left alone.
        if (nearlyEqual(local, c.local)) continue;
        c.local = local;
        touch(b);
        if (c.placement == Placement::Child) {
            // The false puts off the compound's bounds, which the loop below recomputes once per
            // body, however many children moved.
            b.compound->updateChildTransform(c.childIndex, local, false);
            b.compoundChanged = true;
        } else {
            b.followerMoved = true;
        }
    }
    for (BodyEntry* b : touched_) {
        if (b->compoundChanged) b->compound->recalculateLocalAabb();
        if (b->moved || b->compoundChanged) world_.updateSingleAabb(b->rb.get());
        if (b->moved || b->followerMoved) placeFollowers(*b);
        b->moved = b->compoundChanged = b->followerMoved = false;
    }
}

void WorldImpl::pull() {
    for (auto& bp : bodies_) {
        BodyEntry& b = *bp;
        if (b.dead || !b.inWorld || b.kinematic) continue;
        const btTransform& xf = b.rb->getWorldTransform();
        Transform& t = b.body->transform();
        // Parents are pulled first, so a child body sees its parent's new pose here.
        if (!b.pulled || !(xf == b.lastPulled) || t.version() != b.seenVersion) {
            t.setPositionAndRotation(fromBt(xf.getOrigin()), fromBt(xf.getRotation()));
            // Remembered so that a body at rest, with an identical pose and version, is not
            // written again and its Transform does not count as moved.
            b.lastPulled = xf;
            b.pulled = true;
        }
        // Recording the version left by the write above keeps the next pushMoves from sending this
        // pose back to Bullet.
        markSeen(b, t.version());
        for (ColliderEntry* m : b.members)
            if (!m->dead) markSeen(*m, m->transform->version());
        placeFollowers(b);
    }
}

void WorldImpl::step(float dt) {
    if (!(dt > 0)) return;
    sync();
    for (auto& bp : bodies_) {
        BodyEntry& b = *bp;
        if (b.dead || !b.inWorld || b.kinematic) continue;
        // Dividing cannot reverse the velocity, however large the drag: speed 10 with drag 2 and
        // dt 0.02 becomes 10 / 1.04, about 9.62.
        if (float d = b.body->drag(); d > 0)
            b.rb->setLinearVelocity(b.rb->getLinearVelocity() / (1 + dt * d));
        if (float d = b.body->angularDrag(); d > 0)
            b.rb->setAngularVelocity(b.rb->getAngularVelocity() / (1 + dt * d));
        b.velocityBeforeStep = fromBt(b.rb->getLinearVelocity());
    }
    // Needs the end poses that sync pushed, and has to read the start poses before the step
    // overwrites them.
    carry_.remember(*this);
    // With zero substeps Bullet makes one step of exactly dt instead of gathering time for fixed
    // steps.
    world_.stepSimulation(dt, 0);
    ++steps_;
    carry_.apply(*this);
    // Runs after the carry, so that riders' shifts reach the Transforms, and before events, which
    // thus find the Transforms up to date.
    pull();
    events_.collect(*this);
    events_.dispatch(*this);
}

}  // namespace engine::detail
