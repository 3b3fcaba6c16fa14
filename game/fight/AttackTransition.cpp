/*
 * Takes both references afresh from whichever animator enters the state, so they follow a change
 * of skin; leaving uses just the animator passed in.
 */
#include "game/fight/AttackTransition.h"

#include "engine/animation/Animator.h"
#include "game/racer/PlayerControl.h"

void AttackTransition::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    player = &animator.transform();
    playerControl = animator.getComponentInParent<PlayerControl>();
}

void AttackTransition::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.setBool("Jump", false);
}
