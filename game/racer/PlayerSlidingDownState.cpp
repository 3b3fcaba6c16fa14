/*
 * Shrinks the racer's capsule and freezes its height for a slide, keeps it moving, and undoes both
 * on exit. The animator's "Climbing" parameter is raised when the small and medium obstacle
 * sensors hit together.
 */
#include "game/racer/PlayerSlidingDownState.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/RaycastObservor.h"

namespace {
// Rotation and height frozen, so the racer keeps its height under the obstacle.
constexpr int kSlideConstraints = 116;
// PlayerSlidingState sets the same 112 on leaving the wall, so both exits end with equal
// constraints.
constexpr int kRunConstraints = 112;
}  // namespace

// Needs `player` set beforehand, since the capsule is searched from there upwards. The small
// capsule reaches from about 0.15 to 1.15, the normal one from 0.05 to 4.35.
void PlayerSlidingDownState::SlideCollider(bool minimise) {
    if (!player) return;
    auto* capsule = player->sceneObject().getComponentInParent<engine::CapsuleCollider>();
    if (!capsule) return;
    capsule->setHeight(minimise ? 1.0f : 4.3f);
    capsule->setCenter(minimise ? engine::vec3(0, 0.65f, 0) : engine::vec3(0, 2.2f, 0));
}

void PlayerSlidingDownState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    player = &animator.transform();
    playerControl = control;
    control->slidingDown = true;
    SlideCollider(true);
    if (control->rb) control->rb->setConstraints(kSlideConstraints);
}

void PlayerSlidingDownState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                           int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    control->Running();
    if (control->rayObstacleSmall && control->rayObstacleMedium && control->rayObstacleSmall->Hitted() &&
        control->rayObstacleMedium->Hitted())
        animator.setBool("Climbing", true);
}

void PlayerSlidingDownState::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    animator.setBool("SlideDown", false);
    control->slidingDown = false;
    // Set again so that the capsule is restored even if enter returned early and stored nothing.
    player = &animator.transform();
    SlideCollider(false);
    if (control->rb) control->rb->setConstraints(kRunConstraints);
}
