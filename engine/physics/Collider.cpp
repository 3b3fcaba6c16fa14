/*
 * Ties a collider to the physics world through entry_, which onEnable obtains and onDisable gives
 * back. While entry_ is set, edits are passed on as either a role change (trigger, friction,
 * bounciness) or a shape change; while it is null they only update the fields, and addCollider
 * gets the collider itself on the next enable.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

Collider::~Collider() {
    // onDisable clears entry_, so this acts only when the collider is destroyed while still
    // registered, and the entry is not removed twice.
    if (entry_ && world_) world_->impl().removeCollider(*entry_);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (entry_) world_->impl().colliderRoleChanged(*entry_);
}

void Collider::setFriction(float friction) {
    friction_ = friction;
    if (entry_) world_->impl().colliderRoleChanged(*entry_);
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (entry_) world_->impl().colliderRoleChanged(*entry_);
}

// Walks from the collider's own object to the root and returns the first body that is neither
// destroyed nor out of the world; a switched-off body is passed over and the search goes on
// upwards.
RigidBody* Collider::attachedRigidBody() const {
    // Asked live: the world settles ownership only at its next sync.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->sceneObject().components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && !rb->isDestroyed() && rb->inWorld()) return rb;
    return nullptr;
}

void Collider::shapeChanged() {
    if (entry_) world_->impl().colliderShapeChanged(*entry_);
}

void Collider::describe(Fields& fields) {
    fields.field("isTrigger", isTrigger_).field("friction", friction_).field("bounciness", bounciness_);
    if (fields.mode() == Fields::Mode::Read && entry_) world_->impl().colliderRoleChanged(*entry_);
}

void Collider::onEnable() {
    world_ = &runtime().system<PhysicsWorld>();
    entry_ = world_->impl().addCollider(*this);
}

void Collider::onDisable() {
    if (!entry_) return;
    world_->impl().removeCollider(*entry_);
    entry_ = nullptr;
}

}  // namespace engine
