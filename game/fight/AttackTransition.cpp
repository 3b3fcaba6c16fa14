#include "game/fight/AttackTransition.h"

#include "engine/animation/Animator.h"
#include "game/racer/PlayerControl.h"

VAULTRUN_STATE_BEHAVIOUR(AttackTransition);

void AttackTransition::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    player = &animator.transform();
    playerControl = animator.getComponentInParent<PlayerControl>();
}

void AttackTransition::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.setBool("Jump", false);
}
