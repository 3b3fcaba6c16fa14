/*
 * Compares the distance between this enemy and its target with two radii each time Act runs. The
 * attack check and the watch check are independent, so in one frame the enemy can both play its
 * action and turn to the racer.
 */
#include "game/fight/ShereTargetSelector.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/fight/EnemyController.h"
#include "game/fight/TimeManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaycastObservor.h"

namespace {
// An unset sensor counts as not touching, so it does not hold back an attack.
bool touches(const engine::Ref<RaycastObservor>& sensor) {
    return sensor && sensor->Hitted();
}
}  // namespace

bool ShereTargetSelector::TargetInAttackRange() {
    if (!target) return false;
    if (glm::distance(transform().position(), target->transform().position()) > attackDistance) return false;
    return !touches(target->raySlidLeft) && !touches(target->raySlidRight);
}

bool ShereTargetSelector::TargetInWatchRange() {
    return target && glm::distance(transform().position(), target->transform().position()) <= watchDistance;
}

void ShereTargetSelector::Act() {
    if (TargetInAttackRange()) {
        // With actionDelay 1, an action at game time 10 blocks the next one until the time is past
        // 11.
        if (engine::Time::time() > nextTimeCanAction) {
            nextTimeCanAction = engine::Time::time() + actionDelay;
            if (engine::Animator* anim = Animator()) anim->setTrigger(actionTrigger);
            if (TimeManager* time = TimeManager::Instance()) time->DoSlowmotion(&transform());
        }
        // Set on every call in attack range, also while the delay holds the action itself back.
        isActed = true;
    }
    if (TargetInWatchRange()) {
        if (engine::Animator* anim = Animator()) {
            const auto* enemy = getComponent<EnemyController>();
            anim->setBool("IsBoss", enemy && enemy->isBoss);
            anim->setBool("Ready", true);
        }
        transform().lookAt(target->transform().position());
        // lookAt also tilts the enemy towards a higher or lower target; keeping only the yaw
        // leaves it upright.
        transform().setEulerAngles(engine::vec3(0, transform().eulerAngles().y, 0));
    }
}
