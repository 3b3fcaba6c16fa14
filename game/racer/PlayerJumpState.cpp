#include "game/racer/PlayerJumpState.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "game/racer/RaycastObservor.h"

void PlayerJumpState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    stuckTime = engine::Time::time();
    lastPos = control->transform().position();
    // Only a revive and this step set `jumping`, so a pad's or an attack's throw gets a second impulse.
    if (!control->jumping) {
        control->jumping = true;
        control->Jump(1);
    }
}

void PlayerJumpState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    if (control->rayObstacleMedium) animator.setBool("ObstacleMedium", control->rayObstacleMedium->Hitted());
    if (control->rayGround) animator.setBool("Jump", !control->rayGround->Hitted());
    engine::vec3 pos = control->transform().position();
    // Pushed backwards: at most one stuck report a second. A racer held still by a revive has been
    // put back behind its take-off, not pushed: a forced climb there would lift it off into the air.
    const bool heldByRevive =
        control->rb && control->rb->constraints() == engine::RigidBodyConstraints::FreezeAll;
    if (!heldByRevive && lastPos.z > pos.z && engine::Time::time() - stuckTime > 1.0f) {
        stuckTime = engine::Time::time();
        control->TriggerCollider();
    }
    lastPos = pos;
    control->Running();
}

void PlayerJumpState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    engine::Tween::rotate(animator.transform(), engine::vec3(0), 0.2f);
    if (auto* collider = control->getComponent<engine::Collider>()) collider->setIsTrigger(false);
    control->jumping = false;
    animator.setBool("ObstacleMedium", false);
    animator.setBool("Jump", false);
}
