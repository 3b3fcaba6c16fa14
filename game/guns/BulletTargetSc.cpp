/*
 * Moves the object once per physics step, first in steer and then, once the target has strayed far
 * enough along x, in the endless flyStraight. Settarget must come before onStart for steering to
 * begin by itself; with a later target, moveTowardsTarget has to start it. A collision destroys
 * the object.
 */
#include "game/guns/BulletTargetSc.h"

#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"

void BulletTargetSc::describe(engine::Fields& f) {
    f.field("speed", speed);
    f.property("initialX", [this] { return engine::json(initialX); });
    f.property("flyingStraight", [this] { return engine::json(straight); });
    f.method("moveTowardsTarget", &BulletTargetSc::moveTowardsTarget);
}

void BulletTargetSc::Settarget(engine::Transform* newTarget) {
    target = newTarget;
    if (newTarget) initialX = newTarget->position().x;
}

void BulletTargetSc::moveTowardsTarget() {
    startRoutine(steer());
}

void BulletTargetSc::onStart() {
    if (target) startRoutine(steer());
    if (auto* rb = getComponent<engine::RigidBody>()) rb->addForce(transform().up() * kLift);
}

engine::Routine BulletTargetSc::steer() {
    while (target) {
        engine::vec3 toTarget = target->position() - transform().position();
        float distance = glm::length(toTarget);
        // Avoids dividing by zero on top of the target: below 1e-5 the direction is zero, so the
        // object neither moves nor turns.
        engine::vec3 dir = distance < 1e-5f ? engine::vec3(0) : toTarget / distance;
        // Measures the target's own drift since Settarget, not its gap to this object: with
        // initialX 4, a target at 6.5 or 1.5 has drifted 2.5.
        if (std::abs(target->position().x - initialX) >= kSideways) {
            if (dir != engine::vec3(0)) transform().setRotation(engine::lookRotation(dir));
            startRoutine(flyStraight());
            co_return;
        }
        transform().translate(dir * speed, engine::Space::Self);
        co_await engine::nextPhysicsStep();
    }
}

engine::Routine BulletTargetSc::flyStraight() {
    straight = true;
    for (;;) {
        transform().translate(transform().forward() * speed, engine::Space::Self);
        co_await engine::nextPhysicsStep();
    }
}

void BulletTargetSc::onCollisionEnter(const engine::Collision&) {
    runtime().destroy(&sceneObject());
}
