/*
 * Keeps a set of limb bodies kinematic from creation on and puts each back on its own transform
 * every physics tick. SetForceRigidbody and AddForce release the whole set before they hand over
 * any motion, and nothing here makes it kinematic again.
 */
#include "game/fight/Ragdoll.h"

#include "engine/core/Fields.h"
#include "engine/physics/RigidBody.h"

void Ragdoll::describe(engine::Fields& f) {
    f.field("rigidbodies", rigidbodies)
        .field("Spine2", Spine2)
        .field("Spine2IK", Spine2IK)
        .field("Hips", Hips);
    f.field("objects", objects);
    f.method("SetMask", &Ragdoll::SetMask).method("ZeroVelocity", &Ragdoll::ZeroVelocity);
}

void Ragdoll::setKinematic(bool kinematic) {
    for (auto& b : rigidbodies)
        if (b) b->setIsKinematic(kinematic);
}

void Ragdoll::onCreate() {
    setKinematic(true);
}

void Ragdoll::onFixedUpdate() {
    for (auto& b : rigidbodies)
        if (b) b->setPosition(b->transform().position());
}

void Ragdoll::SetForceRigidbody(engine::RigidBody* rb) {
    if (!rb) return;
    // The limbs are released first because a kinematic body does not take its motion from
    // velocities or forces.
    setKinematic(false);
    for (auto& b : rigidbodies)
        if (b) {
            b->setVelocity(rb->velocity());
            b->setAngularVelocity(rb->angularVelocity());
        }
}

void Ragdoll::AddForce(engine::vec3 force) {
    setKinematic(false);
    // Each limb gets the full impulse, not a share of it: with 10 limbs the set receives 10 times
    // force in total.
    for (auto& b : rigidbodies)
        if (b) b->addForce(force, engine::ForceMode::Impulse);
}

void Ragdoll::SetMask(int mask) {
    for (auto& o : objects)
        if (o) o->setLayer(mask);
}

void Ragdoll::ZeroVelocity() {
    for (auto& b : rigidbodies)
        if (b) {
            b->setVelocity(engine::vec3(0));
            b->setAngularVelocity(engine::vec3(0));
        }
}
