/*
 * Presses the racer against a wall while it slides, then throws it off to the other side and has
 * the controller rest that wall's sensor.
 */
#include "game/racer/PlayerSlidingState.h"

#include "engine/physics/RigidBody.h"

void PlayerSlidingState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    control->jumping = false;
    // Kept for the exit, when the animator's parameter may already have changed; updates read the
    // live value.
    sliding = animator.getInteger("Sliding");
    control->sliding = true;
}

// The vertical velocity is the runner's: a drag towards the wall climbs it.
void PlayerSlidingState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control || !control->rb) return;
    engine::vec3 v = control->rb->velocity();
    control->rb->setVelocity(engine::vec3(
        control->stickToWallForce * static_cast<float>(animator.getInteger("Sliding")), v.y, control->speed));
}

void PlayerSlidingState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    control->lookAtChangePos(0);
    const float side = static_cast<float>(sliding);
    if (control->rb) {
        control->rb->setConstraints(112);
        // The sign is reversed to push away from the wall: side 1, jumpForce 10 and speed 20 give
        // (-10, 15, 25).
        control->rb->setVelocity(
            engine::vec3(-control->jumpForce * side, 1.5f * control->jumpForce, control->speed + 5.0f));
    }
    control->stopSliding(sliding == 1);
}
