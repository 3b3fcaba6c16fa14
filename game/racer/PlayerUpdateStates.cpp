/*
 * Drives the racer's velocity each frame from the controller's flags rather than from the
 * animator's current state.
 */
#include "game/racer/PlayerUpdateStates.h"

#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaycastObservor.h"

// Fetched once, and only if the racer is owned at creation; without it onUpdate does nothing.
void PlayerUpdateStates::onCreate() {
    if (ownedByThisDevice()) playerControl = getComponent<PlayerControl>();
}

void PlayerUpdateStates::onUpdate() {
    if (!ownedByThisDevice()) return;
    PlayerControl* c = playerControl.get();
    if (!c) return;
    engine::Animator* a = c->anim.get();
    engine::RigidBody* body = c->rb.get();
    // PlayerRunningState calls Running too; the speed is assigned, not added, so the repeat does
    // not accelerate the racer.
    if (c->running) c->Running();
    if (c->jumping && a && c->rayObstacleMedium) a->setBool("ObstacleMedium", c->rayObstacleMedium->Hitted());
    // Climbing replaces the vertical and forward speed but keeps the sideways one.
    if (c->climbing && body) {
        engine::vec3 v = body->velocity();
        body->setVelocity(engine::vec3(v.x, c->climbUp, c->climbForceForward));
    }
    // The forward speed here is speedSliding, where the wall-slide state uses speed.
    if (c->sliding && body && a) {
        engine::vec3 v = body->velocity();
        body->setVelocity(engine::vec3(c->stickToWallForce * static_cast<float>(a->getInteger("Sliding")),
                                       v.y, c->speedSliding));
    }
    if (c->slidingDown) {
        c->Running();
        if (a && c->rayObstacleSmall && c->rayObstacleMedium && c->rayObstacleSmall->Hitted() &&
            c->rayObstacleMedium->Hitted())
            a->setBool("Climbing", true);
    }
}
