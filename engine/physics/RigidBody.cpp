/*
 * Forwards a body's settings, motion and forces to the Bullet rigid body behind `entry_`, which
 * the component holds from onEnable to onDisable. Settings stay in the component's fields, so they
 * can be set at any time. Velocities are read from Bullet while the body is in the simulation and
 * from the fields otherwise, chosen by `entry_->inWorld`. Poses are read from the transform;
 * teleports write it and then tell the world about the jump.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body enabled or rebuilt this frame (a kinematic switch, say) joins the simulation at the next
// sync; motion set before then must not be lost, so mutators bring it in first.
void join(PhysicsWorld* world, detail::BodyEntry* entry) {
    // A body can be in the world and still await a rebuild, so both flags are tested. The sync may
    // leave the body out of the world, which is why callers test `inWorld` again.
    if (entry && (!entry->inWorld || entry->layoutDirty)) world->impl().sync();
}
}  // namespace

RigidBody::~RigidBody() {
    // Covers destruction without an onDisable first, which would have cleared `entry_`; the world
    // must not keep an entry pointing at a dead component.
    if (entry_ && world_) world_->impl().removeBody(*entry_);
}

// ----- properties -----

void RigidBody::setMass(float mass) {
    // The finite test has to come first because std::max(NaN, 1e-7f) returns NaN. Zero and
    // negative masses become 1e-7, since Bullet treats a mass of 0 as a static body.
    mass_ = std::isfinite(mass) ? std::max(mass, 1e-7f) : 1.0f;
    if (entry_) world_->impl().applyBodyProperties(*entry_);
}

void RigidBody::setDrag(float drag) {
    // Negative drag must not get through: with the scale 1 / (1 + step x drag), a drag of -50 at a
    // step of 0.02 would divide by zero.
    drag_ = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    if (entry_) world_->impl().applyBodyProperties(*entry_);
}

void RigidBody::setIsKinematic(bool kinematic) {
    // The kinematic state is part of how the body is built, so a change asks for a new layout
    // rather than a property update. An equal value returns here to spare that work.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (entry_) world_->impl().bodyLayoutChanged(*entry_);
}

void RigidBody::setConstraints(RigidBodyConstraints constraints) {
    // Drops bits outside FreezeAll, which can come in through the int overload.
    constraints_ = constraints & RigidBodyConstraints::FreezeAll;
    if (entry_) world_->impl().applyBodyProperties(*entry_);
}

// ----- motion -----

vec3 RigidBody::velocity() const {
    return entry_ && entry_->inWorld ? detail::fromBt(entry_->rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const vec3& velocity) {
    if (!finite(velocity)) return;
    join(world_, entry_);
    // Still out of the world after the join: the field is what velocity() returns for now, and an
    // existing Bullet body gets the same value.
    if (!entry_ || !entry_->inWorld) {
        velocity_ = velocity;
        if (entry_) entry_->rb->setLinearVelocity(detail::toBt(velocity));
        return;
    }
    // The value is dropped, not kept for a later switch to non-kinematic.
    if (entry_->kinematic) return;
    btRigidBody& rb = *entry_->rb;
    // setLinearVelocity does not apply the linear factor itself. With a factor of (1, 0, 1), a
    // velocity of (3, 4, 5) becomes (3, 0, 5).
    rb.setLinearVelocity(detail::toBt(velocity) * rb.getLinearFactor());
}

vec3 RigidBody::angularVelocity() const {
    return entry_ && entry_->inWorld ? detail::fromBt(entry_->rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const vec3& velocity) {
    if (!finite(velocity)) return;
    join(world_, entry_);
    if (!entry_ || !entry_->inWorld) {
        angularVelocity_ = velocity;
        if (entry_) entry_->rb->setAngularVelocity(detail::toBt(velocity));
        return;
    }
    if (entry_->kinematic) return;
    btRigidBody& rb = *entry_->rb;
    rb.setAngularVelocity(detail::toBt(velocity) * rb.getAngularFactor());
}

void RigidBody::addForce(const vec3& force, ForceMode mode) {
    join(world_, entry_);
    // A body that is out of the world or kinematic takes no forces.
    if (!entry_ || !entry_->inWorld || entry_->kinematic || !finite(force)) return;
    btRigidBody& rb = *entry_->rb;
    const btVector3 f = detail::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies forces by the inverse mass, so dividing by it first cancels the
            // mass: at mass 2 (inverse 0.5) an acceleration of 10 becomes a force of 20.
            rb.applyCentralForce(f / rb.getInvMass());
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Independent of mass. The factor is applied by hand here, while Bullet's apply calls
            // in the other modes do it themselves.
            rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
            break;
    }
}

void RigidBody::addRelativeForce(const vec3& force, ForceMode mode) {
    addForce(rotation() * force, mode);
}

void RigidBody::addTorque(const vec3& torque, ForceMode mode) {
    join(world_, entry_);
    if (!entry_ || !entry_->inWorld || entry_->kinematic || !finite(torque)) return;
    btRigidBody& rb = *entry_->rb;
    const btVector3 t = detail::toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: the world inertia tensor times it.
            const btMatrix3x3& invInertia = rb.getInvInertiaTensorWorld();
            // An inverse tensor of 0.5 on each axis gives an inertia of 2, so a wanted 3 becomes a
            // torque of 6. A tensor with a zero determinant cannot be inverted; identity then
            // passes the value on as a plain torque.
            btMatrix3x3 inertia =
                invInertia.determinant() != 0 ? invInertia.inverse() : btMatrix3x3::getIdentity();
            rb.applyTorque(inertia * t);
            break;
        }
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
}

void RigidBody::addRelativeTorque(const vec3& torque, ForceMode mode) {
    addTorque(rotation() * torque, mode);
}

vec3 RigidBody::position() const {
    return transform().position();
}
quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::setPosition(const vec3& position) {
    if (!finite(position)) return;
    transform().setPosition(position);
    if (entry_) world_->impl().teleportBody(*entry_);
}

void RigidBody::setRotation(const quat& rotation) {
    transform().setRotation(rotation);
    if (entry_) world_->impl().teleportBody(*entry_);
}

void RigidBody::movePosition(const vec3& position) {
    // Decided by the field, not by the built entry, so a kinematic switch made this frame counts
    // at once. The kinematic path leaves out teleportBody, as the move has to be swept rather than
    // jumped.
    if (!isKinematic_) return setPosition(position);
    if (finite(position)) transform().setPosition(position);  // swept during the next step
}

void RigidBody::moveRotation(const quat& rotation) {
    if (!isKinematic_) return setRotation(rotation);
    transform().setRotation(rotation);
}

// ----- lifecycle -----

void RigidBody::describe(Fields& fields) {
    // The fields are stale while the simulation owns the velocities, so the live values are copied
    // in before writing.
    if (fields.mode() == Fields::Mode::Write && entry_ && entry_->inWorld) {
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    int constraints = static_cast<int>(constraints_);
    fields.field("mass", mass_)
        .field("drag", drag_)
        .field("angularDrag", angularDrag_)
        .field("useGravity", useGravity_)
        .field("isKinematic", isKinematic_)
        .field("carriesRiders", carriesRiders_)
        .field("velocity", velocity_)
        .field("angularVelocity", angularVelocity_)
        .field("constraints", constraints);
    if (fields.mode() != Fields::Mode::Read) return;
    // Reading fills the fields past the setters, so their limits are applied again here.
    mass_ = std::isfinite(mass_) ? std::max(mass_, 1e-7f) : 1.0f;
    constraints_ = static_cast<RigidBodyConstraints>(constraints) & RigidBodyConstraints::FreezeAll;
    if (entry_) {
        // Comes before the velocities: the setters below join the world first, so the values read
        // reach the body after its layout is brought up to date.
        world_->impl().bodyLayoutChanged(*entry_);
        setVelocity(velocity_);
        setAngularVelocity(angularVelocity_);
    }
}

void RigidBody::onEnable() {
    world_ = &runtime().system<PhysicsWorld>();
    entry_ = world_->impl().addBody(*this);
}

void RigidBody::onDisable() {
    if (!entry_) return;
    world_->impl().removeBody(*entry_);
    // Makes inWorld() false and keeps the destructor from removing the body a second time.
    entry_ = nullptr;
}

}  // namespace engine
