/*
 * Carries out the fight steps of a racer: clearing a row of enemies, a jump attack and the punch
 * that ends a fight. AttackEnemy works as a chain: it casts a ray ahead, compares points, moves
 * the racer up to an enemy it can beat, deals damage, and calls itself again when the tween ends.
 * At a boss the chain hands over to the boss's own attack routine. Punch strikes the attacker's
 * target and starts the closing routine. Tweens and routines finish later, so their callbacks hold
 * references and test them before use.
 */
#include "game/fight/AnimationEvent.h"

#include <optional>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/WeaponData.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/Hitbox.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/WeaponStas.h"

namespace {
constexpr float kRowRayLength = 100;
constexpr float kLosingHit = 10;
const engine::vec3 kBossLookAt{0, 5, 0};
constexpr float kBossStandOff = 20;
constexpr float kEnemyStandOff = 5;
constexpr double kLastKnockDownSeconds = 1.2;

const WeaponData* weaponOf(const PlayerControl* racer) {
    return racer && racer->weaponStas ? racer->weaponStas->weaponData.get() : nullptr;
}

bool isLocal(const PlayerControl* racer) {
    GameManager* game = GameManager::Instance();
    return racer && game && game->player.get() == racer;
}

void playHitSound(const WeaponData* weapon, EnemyController* enemy) {
    if (!weapon || !weapon->attackSound || !enemy || !enemy->audioSource) return;
    enemy->audioSource->setClip(weapon->attackSound);
    enemy->audioSource->play();
}

// The hit box of an enemy: on its own object, else the first below, else the first above.
Hitbox* hitboxOf(engine::SceneObject& enemy) {
    if (auto* h = enemy.getComponent<Hitbox>()) return h;
    if (auto* h = enemy.getComponentInChildren<Hitbox>()) return h;
    return enemy.getComponentInParent<Hitbox>();
}
}  // namespace

void AnimationEvent::describe(engine::Fields& f) {
    f.method("AttackEnemy", &AnimationEvent::AttackEnemy);
    f.method("JumpAttack", &AnimationEvent::JumpAttack);
    f.method("Punch", &AnimationEvent::Punch);
}

void AnimationEvent::onStart() {
    playerControl = getComponentInParent<PlayerControl>();
}

// The skin display adds this component while the racer starts; an event may come before its own start.
PlayerControl* AnimationEvent::Player() {
    if (!playerControl) playerControl = getComponentInParent<PlayerControl>();
    return playerControl.get();
}

void AnimationEvent::AttackEnemy() {
    PointController* racerPoints = getComponentInParent<PointController>();
    if (!racerPoints) return;
    engine::RigidBody* body = racerPoints->getComponent<engine::RigidBody>();
    // Holds the body still so that physics does not push the racer while the tweens below set its
    // position.
    if (body) body->setConstraints(engine::RigidBodyConstraints::FreezeAll);
    PlayerControl* racer = Player();
    engine::Animator* anim = getComponent<engine::Animator>();
    if (!racerPoints->raycastor) return;

    engine::Transform& ray = *racerPoints->raycastor;
    engine::RaycastHit hit;
    // Nothing within 100 units ahead means the row is cleared. A beaten enemy must therefore be
    // out of the ray's path before the next pass, or it is found again.
    if (!engine::Physics::raycast(ray.position(), ray.forward(), hit, kRowRayLength)) {
        if (anim) anim->setTrigger("AttackDone");
        if (body) body->setConstraints(engine::RigidBodyConstraints::FreezeAll);
        if (racer) racer->Camerafinish();
        startRoutine(rowCleared());
        return;
    }

    engine::SceneObject& hitObject = hit.collider->sceneObject();
    auto* enemyPoints = hitObject.getComponent<PointController>();
    if (!enemyPoints) return;
    engine::Transform& racerRoot = racerPoints->transform();

    // Tested before the points are compared, so a boss is approached whatever the two scores are.
    if (hit.collider->compareTag("Boss")) {
        if (anim) {
            anim->setBool("IsFinish", false);
            anim->setTrigger("AttackDone");
        }
        if (racer && racer->lookAtF) engine::Tween::localMove(*racer->lookAtF, kBossLookAt, 0.5f);
        engine::Ref<AnimationEvent> self(this);
        engine::Ref<engine::Animator> animRef(anim);
        engine::Ref<EnemyController> boss(hitObject.getComponent<EnemyController>());
        // Stops short of the boss: with the boss at z 120 the racer ends at z 100. The boss's
        // attack starts only after the racer has arrived.
        engine::Tween::moveZ(racerRoot, hitObject.transform().position().z - kBossStandOff, 1)
            .onComplete([self, animRef, boss] {
                if (!self) return;
                if (animRef) animRef->setBool("BossFight", true);
                if (boss) self->startRoutine(boss->BossAttack());
            });
        return;
    }

    // Only a strictly higher score beats the racer: 6 against 5 costs it 10 HP and ends the chain,
    // while 5 against 5 counts as a win.
    if (enemyPoints->Point() > racerPoints->Point()) {
        if (isLocal(racer)) FinishLine::noteLostClash(enemyPoints->Point(), racerPoints->Point(), false);
        if (racer) racer->setHP(racer->HP() - kLosingHit);
        return;
    }

    playHitSound(weaponOf(racer), hitObject.getComponent<EnemyController>());
    engine::Ref<AnimationEvent> self(this);
    engine::Ref<engine::SceneObject> enemy(&hitObject);
    engine::Tween::moveZ(racerRoot, hitObject.transform().position().z - kEnemyStandOff, 0.1f)
        .onComplete([self, enemy] {
            if (!self) return;
            if (enemy)
                if (Hitbox* hitbox = hitboxOf(*enemy)) hitbox->TakeDamage(1);
            // Starts the next pass from the new position. The chain goes on until the ray finds
            // nothing, a boss, a stronger enemy or an object without points.
            self->AttackEnemy();
        });
}

void AnimationEvent::JumpAttack() {
    if (auto* body = getComponentInParent<engine::RigidBody>()) {
        body->setConstraints(engine::RigidBodyConstraints::None);
        body->setConstraints(engine::RigidBodyConstraints::FreezePositionX);
        body->setConstraints(engine::RigidBodyConstraints::FreezePositionZ);
        // This combination is the one left in force. It lifts the full freeze set by AttackEnemy,
        // so the body can rise in the jump below, while movement along z and rotation stay locked.
        body->setConstraints(engine::RigidBodyConstraints::FreezePositionZ |
                             engine::RigidBodyConstraints::FreezeRotation);
    }
    if (PlayerControl* racer = Player()) racer->Jump(2);

    auto* stas = getComponentInChildren<WeaponStas>();
    const WeaponData* weapon = stas ? stas->weaponData.get() : nullptr;
    auto* part = getComponent<CharacterPart>();
    if (weapon && weapon->skillPrefab && part && part->rightHand)
        runtime().instantiate(weapon->skillPrefab.path, std::nullopt, std::nullopt, part->rightHand.get());
}

void AnimationEvent::Punch() {
    AttackAbility* attacker = getComponentInParent<AttackAbility>();
    if (!attacker || !attacker->target) return;
    engine::Transform& target = *attacker->target;
    // Goes on only if the target is strictly ahead along z; a racer level with it or past it does
    // nothing.
    if (!(target.position().z > transform().position().z)) return;

    // One unit in front of the target and eight up: a target at (0, 0, 100) facing down the z axis
    // gives (0, 8, 99).
    const engine::vec3 strikeAt = target.position() + target.forward() + 8.0f * target.up();
    engine::Ref<AnimationEvent> self(this);
    engine::Ref<AttackAbility> attackerRef(attacker);
    engine::Ref<engine::Transform> targetRef(&target);
    // The object that moves is the attacker's, which may be a parent of this one. The blow lands
    // only when the move is complete, and not at all if one of the three objects has gone by then.
    engine::Tween::move(attacker->transform(), strikeAt, 0.1f).onComplete([self, attackerRef, targetRef] {
        if (!self || !attackerRef || !targetRef) return;
        engine::SceneObject& boss = targetRef->sceneObject();
        PlayerControl* racer = self->Player();
        playHitSound(weaponOf(racer), boss.getComponent<EnemyController>());
        if (auto* burst = boss.getComponentInChildren<engine::ParticleSystem>()) {
            // Detached before it plays, so the particles no longer follow the boss's object,
            // whatever the damage below does to it.
            burst->transform().setParent(nullptr);
            burst->play();
        }
        if (auto* hitbox = boss.getComponent<Hitbox>()) hitbox->TakeDamage(1);
        auto* stas = self->getComponentInChildren<WeaponStas>();
        if (const WeaponData* weapon = stas ? stas->weaponData.get() : nullptr; weapon && weapon->skillEffect)
            self->runtime().instantiate(weapon->skillEffect.path, targetRef->position(),
                                        engine::quat(1, 0, 0, 0));
        if (attackerRef->skillObject) self->runtime().destroy(attackerRef->skillObject.get());
        if (racer) racer->Camerafinish();
        // The attacker goes in as a reference because the routine waits before using it, and the
        // object may be gone by then.
        self->startRoutine(self->endOfGame(engine::Ref<engine::SceneObject>(&attackerRef->sceneObject())));
    });
}

// The last enemy of the row is still flying when the row reads as cleared; the result waits for it.
engine::Routine AnimationEvent::rowCleared() {
    co_await engine::waitSeconds(kLastKnockDownSeconds);
    // The manager and the racer are looked up after the wait, not before, since either may have
    // changed meanwhile.
    if (GameManager* game = GameManager::Instance()) game->EndGameFor(Player(), true);
}

engine::Routine AnimationEvent::endOfGame(engine::Ref<engine::SceneObject> attacker) {
    co_await engine::waitSeconds(0.5);
    if (auto* anim = getComponent<engine::Animator>()) {
        anim->setBool("BossFight", false);
        anim->setBool("IsFinish", true);
        anim->setTrigger("AttackDone");
    }
    // Relative, so the attacker runs 5 units on from where it stands. Delay and move take 1.3 in
    // all, which fits in the wait of 2 below, so the result comes after the run.
    if (attacker) engine::Tween::moveZ(attacker->transform(), 5, 1).setRelative().setDelay(0.3f);
    co_await engine::waitSeconds(2);
    if (GameManager* game = GameManager::Instance()) game->EndGameFor(Player(), true);
}
