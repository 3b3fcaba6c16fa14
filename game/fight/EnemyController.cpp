/*
 * Carries an enemy from a hit to its removal. TakeDamage leads to setHP, which pushes the body,
 * starts the delayed camera shake and, at 0 or less, asks for a slow moment and starts Killed.
 * Killed shows the fall, credits the racer, then waits before switching the object off. pushForce
 * is shared: setHP may turn its x away from the racer, and Killed flings the ragdoll with the same
 * vector, so the fall follows the last knock.
 */
#include "game/fight/EnemyController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/BossDeathEffect.h"
#include "game/fight/PointController.h"
#include "game/fight/RagdollController.h"
#include "game/fight/ShereTargetSelector.h"
#include "game/fight/TimeManager.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/CameraShake.h"
#include "game/racer/PlayerControl.h"

namespace {
constexpr float kBossShake = 80;
constexpr float kFinishRowShake = 5;
constexpr float kCourseShake = 20;
constexpr float kAttackEnemyPush = 500;
// A knock-down in the finish fight holds a slow moment long enough to be seen; the boss's is longer.
constexpr float kRowKnockScale = 0.2f;
constexpr float kRowKnockSeconds = 0.45f;
constexpr float kBossKnockScale = 0.1f;
constexpr float kBossKnockSeconds = 1.2f;
}  // namespace

void EnemyController::describe(engine::Fields& f) {
    f.field("maxHP", maxHP).field("currentHP", currentHP).field("audioSource", audioSource);
    f.field("ragdollRb", ragdollRb).field("pushForce", pushForce).field("isBoss", isBoss);
    f.field("isTurnOnEffect", isTurnOnEffect).field("IsDestroyAfterKill", IsDestroyAfterKill);
    f.field("destroyDelay", destroyDelay).field("buffEffect", buffEffect);
    f.field("knockDownEffect", knockDownEffect).field("knockDownEffectOffset", knockDownEffectOffset);
    f.property("HP", [this] { return engine::json(currentHP); });
    f.method("TakeDamage", &EnemyController::TakeDamage);
}

void EnemyController::onStart() {
    pointController = getComponent<PointController>();
    // Written straight to the field, because setHP would push the enemy and shake the camera as it
    // appears.
    currentHP = maxHP;
    if (isTurnOnEffect && buffEffect) buffEffect->setActive(true);
}

engine::RigidBody* EnemyController::Rigidbody() {
    if (!rb) rb = getComponent<engine::RigidBody>();
    return rb.get();
}

bool EnemyController::IsAttackEnemy() const {
    return getComponent<TargetSelector>() != nullptr;
}

void EnemyController::setLevel(int level) {
    // Level 1 adds nothing; level 21 adds 0.1, taking a scale of 1 to 1.1. A second call adds to
    // the first.
    const float grow = static_cast<float>(level - 1) * 0.005f;
    transform().setLocalScale(transform().localScale() + engine::vec3(grow));
}

void EnemyController::setHP(float value) {
    currentHP = value;

    GameManager* game = GameManager::Instance();
    if (engine::RigidBody* body = Rigidbody()) {
        body->setConstraints(engine::RigidBodyConstraints::None);
        // Position is now free, so the push can move the body, while rotation stays locked to keep
        // it upright until Killed lifts that too.
        body->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
        if (IsAttackEnemy()) {
            const bool racerOnTheRight =
                game && game->player && game->player->transform().position().x > transform().position().x;
            // Pushes away from the racer: one at a larger x sends the enemy towards -x. With an
            // equal x or no racer the push goes towards +x. The y and z parts stay as set in the
            // data.
            pushForce.x = racerOnTheRight ? -kAttackEnemyPush : kAttackEnemyPush;
        }
        body->addForce(pushForce);
    }

    // The boss is tested first, so it shakes at 80 even in the finish row.
    const float force = isBoss ? kBossShake : (game && game->isEndGame) ? kFinishRowShake : kCourseShake;
    startRoutine(ShakeCamera(force, 0.2f));

    if (currentHP <= 0) {
        // An ordinary enemy beaten on the course gets no slow moment.
        if (TimeManager* time = TimeManager::Instance(); time && (isBoss || (game && game->isEndGame)))
            time->HoldMoment(isBoss ? kBossKnockScale : kRowKnockScale,
                             isBoss ? kBossKnockSeconds : kRowKnockSeconds);
        startRoutine("Killed", Killed());
    }
}

engine::Routine EnemyController::ShakeCamera(float force, float time) {
    co_await engine::waitSeconds(time);
    // The shaker is looked up after the wait, as it may have changed or gone in the meantime.
    if (CameraShake* shake = CameraShake::Instance()) shake->ShakeCamera(force, 0.1f);
}

engine::Routine EnemyController::Killed() {
    if (buffEffect) buffEffect->setActive(false);
    if (pointController && pointController->levelText && IsAttackEnemy())
        pointController->levelText->sceneObject().setActive(false);
    if (isBoss) playBossDeathEffect();
    if (knockDownEffect) runtime().instantiate(knockDownEffect.path, transform().position() + knockDownEffectOffset);
    if (auto* selector = getComponent<ShereTargetSelector>()) runtime().destroy(selector);
    if (auto* ragdoll = getComponent<RagdollController>()) ragdoll->ToggleRagdoll(true);

    for (engine::RigidBody* body : getComponentsInChildren<engine::RigidBody>()) {
        body->setConstraints(engine::RigidBodyConstraints::None);
        // Each body draws its own factor, so the limbs spread instead of moving as one: an x push
        // of 500 becomes 500 to 1000.
        body->addForce(pushForce * engine::Random::range(1.0f, 2.0f));
    }

    GameManager* game = GameManager::Instance();
    PointController* racerPoints =
        game && game->player ? game->player->getComponent<PointController>() : nullptr;
    if (racerPoints && pointController) {
        // A pointPlus of 1 or more replaces the enemy's own points: with pointPlus 5 and point 12
        // the racer gains 5, with pointPlus 0 it gains 12.
        const int gain =
            pointController->pointPlus >= 1 ? pointController->pointPlus : pointController->point;
        racerPoints->setPoint(racerPoints->Point() + gain);
    }

    co_await engine::waitSeconds(destroyDelay);
    // The object is switched off, not destroyed, whatever the flag's name suggests.
    if (IsDestroyAfterKill) sceneObject().setActive(false);
}

engine::Routine EnemyController::BossAttack() {
    // The routine runs on another component, so this enemy can be gone by the next frame. The
    // reference is tested after the wait, before any member is used.
    engine::Ref<EnemyController> self(this);
    co_await engine::nextFrame();
    if (!self) co_return;
    GameManager* game = GameManager::Instance();
    if (game && game->player && game->player->attackAbility) game->player->attackAbility->weaponType = 1;
    if (auto* selector = getComponent<ShereTargetSelector>()) selector->attackDistance = 1000;
}
