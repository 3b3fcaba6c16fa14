/*
 * Carries the racer through a vault: entry gives the jump impulse at full strength, each update
 * renews the forward speed, and exit restores capsule and flags.
 */
#include "game/racer/PlayerJumpOverState.h"

void PlayerJumpOverState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    control->Jump(1);
}

// Uses the controller stored on enter, without the ownership test.
void PlayerJumpOverState::onStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    if (playerControl) playerControl->Running();
}

// Jump raised the "Jump" parameter on entry; it is lowered here with the other vault flags so none
// outlives the state.
void PlayerJumpOverState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    control->JumpCollider(1);
    animator.setBool("JumpOver", false);
    control->jumping = false;
    control->jumpingOver = false;
    animator.setBool("ObstacleMedium", false);
    animator.setBool("Jump", false);
}
