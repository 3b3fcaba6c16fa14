/*
 * Entry marks the racer as climbing and moves the view, each update overwrites the upward and
 * forward velocity, and exit undoes flag and view.
 */
#include "game/racer/PlayerClimbingState.h"

#include "engine/physics/RigidBody.h"

void PlayerClimbingState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    control->climbing = true;
    if (animator.getBool("SlideDown")) animator.setBool("SlideDown", false);
    // The order matters: ClimbingMoveCam completes this move at once, so z jumps to -5 and eases
    // on to -10.
    control->downFollow();
    control->ClimbingMoveCam();
}

void PlayerClimbingState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control || !control->rb) return;
    engine::vec3 v = control->rb->velocity();
    // Sideways velocity is kept, since the controller's own rules steer it.
    control->rb->setVelocity(engine::vec3(v.x, control->climbUp, control->climbForceForward));
}

void PlayerClimbingState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    control->climbing = false;
    control->resetFollow();
    // This completes resetFollow's move, so z is back at 0 immediately and only the height eases.
    control->ClimbingResetCam();
}
