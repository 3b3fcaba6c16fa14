/*
 * Lifts the racer onto the wall: entering makes the body kinematic before the upward tween starts,
 * so gravity does not pull against it, and leaving returns the body to physics. Neither callback
 * acts on a racer driven by another device.
 */
#include "game/racer/PlayerFinishClimbingState.h"

#include "engine/physics/RigidBody.h"

void PlayerFinishClimbingState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                             int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    if (control->rb) control->rb->setIsKinematic(true);
    animator.setBool("Jump", false);
    control->fixFinishClimbPos();
}

void PlayerFinishClimbingState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                            int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    animator.setBool("Jump", false);
    if (control->rb) control->rb->setIsKinematic(false);
}
