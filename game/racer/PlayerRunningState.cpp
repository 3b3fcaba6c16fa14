/*
 * Holds the racer's `running` flag up for the length of the state and renews its speed each
 * update. PlayHitUIAnim and PlayerUpdateStates read that flag, so exit must lower it.
 */
#include "game/racer/PlayerRunningState.h"

void PlayerRunningState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    control->running = true;
}

void PlayerRunningState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (PlayerControl* control = mineFrom(animator)) control->Running();
}

void PlayerRunningState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (PlayerControl* control = mineFrom(animator)) control->running = false;
}
