/*
 * Settles a course attack within one call: the animator is set going, the points are compared, and
 * then either the racer loses health or the enemy takes the hit with the weapon's effect and
 * sound. The weapon is read from the racer each time, so a swapped weapon counts from the next
 * attack. Two references lead to the racer: owner, taken at creation, serves the skin and
 * knock-out events, while playerControl, taken at start, serves the attacks.
 */
#include "game/fight/AttackAbility.h"

#include <optional>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/WeaponData.h"
#include "game/fight/AnimationEvent.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/Hitbox.h"
#include "game/fight/NearbyAnimator.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/WeaponStas.h"

namespace {
constexpr float kLosingHit = 10;

// Gives null if the racer, its weaponStas or the weapon data is missing, so callers test a single
// pointer.
const WeaponData* weaponOf(const PlayerControl* racer) {
    if (!racer || !racer->weaponStas) return nullptr;
    return racer->weaponStas->weaponData.get();
}
}  // namespace

void AttackAbility::describe(engine::Fields& f) {
    f.field("attackTime", attackTime).field("weaponType", weaponType).field("attackType", attackType);
    f.field("trigger", trigger)
        .field("isAttacking", isAttacking)
        .field("normalAttackIndex", normalAttackIndex);
    f.field("target", target).field("skillObject", skillObject);
    f.method("UseSkill", &AttackAbility::UseSkill);
}

// The racer's controller names its attack component in scene data; a racer whose data does not is
// still linked, so the finish platform and the attack hint reach it.
void AttackAbility::onCreate() {
    PlayerControl* racer = getComponentInParent<PlayerControl>();
    if (!racer) return;
    // With two abilities under a racer that names none, the first one created takes the slot. Both
    // still listen below, and isRacersOwn decides at each event which of them acts.
    if (!racer->attackAbility) racer->attackAbility = this;
    owner = racer;
    racer->OnSkinShown.AddListener(this, &AttackAbility::equipSkin);
    racer->OnKnockedOut.AddListener(this, &AttackAbility::dropSkillObject);
}

// Whether this is the ability the racer goes by now: the one it names, else the first on its object.
bool AttackAbility::isRacersOwn() const {
    if (!owner) return false;
    if (owner->attackAbility) return owner->attackAbility.get() == this;
    return owner->getComponent<AttackAbility>() == this;
}

// The skin's animation events reach the racer through this.
void AttackAbility::equipSkin(engine::SceneObject* skin) {
    if (skin && isRacersOwn()) skin->addComponent<AnimationEvent>();
}

void AttackAbility::dropSkillObject() {
    if (isRacersOwn() && skillObject) runtime().destroy(skillObject.get());
}

void AttackAbility::onStart() {
    playerControl = getComponentInParent<PlayerControl>();
}

engine::Animator* AttackAbility::Animator() {
    if (!animator) animator = nearbyAnimator(*this);
    return animator.get();
}

int AttackAbility::attackCount() const {
    const WeaponData* weapon = weaponOf(playerControl.get());
    return weapon ? weapon->attackCount : 0;
}

// With an attackCount of 3, DOWN gives 3 and the other directions 0, 1 or 2, so the rolling attack
// sits just past the ordinary variants. A count of 0 skips the draw, whose range would be empty.
int AttackAbility::GetAttackType(DIRECTION direction) const {
    const int count = attackCount();
    if (direction == DIRECTION::DOWN) return count;
    return count > 0 ? engine::Random::range(0, count) : 0;
}

std::string AttackAbility::GetTrigger(DIRECTION direction) {
    return direction == DIRECTION::DOWN ? "RollingAttack" : "Punch";
}

engine::Routine AttackAbility::ResetAnimator(float delay) {
    co_await engine::waitSeconds(delay);
    isAttacking = false;
}

void AttackAbility::Attack(engine::Transform* targetTransform, DIRECTION direction) {
    if (!targetTransform) return;
    target = targetTransform;
    isAttacking = true;
    if (engine::Animator* anim = Animator()) {
        anim->setInteger("WeaponType", weaponType);
        anim->setInteger("AttackType", GetAttackType(direction));
        // The trigger goes last, so both integers are in place when the animator chooses its next
        // state.
        anim->setTrigger(trigger);
    }

    engine::SceneObject& enemy = targetTransform->sceneObject();
    if (enemy.compareTag("Boss")) return;

    auto* mine = getComponent<PointController>();
    auto* theirs = enemy.getComponent<PointController>();
    // The comparison is strict: 12 against 15 loses, 15 against 15 wins. If either side has no
    // PointController, the hit also goes to the racer.
    if (mine && theirs && mine->Point() < theirs->Point()) {
        // The clash is noted just for the racer the game manager holds, and before the health is
        // taken. The enemy's points go in first.
        if (GameManager* game = GameManager::Instance();
            game && playerControl && game->player == playerControl.get())
            FinishLine::noteLostClash(theirs->Point(), mine->Point(), false);
        if (playerControl) playerControl->setHP(playerControl->HP() - kLosingHit);
        return;
    }

    if (auto* hitbox = enemy.getComponent<Hitbox>()) hitbox->TakeDamage(1);
    // Looked up apart from the hitbox: an enemy without a controller still takes the damage, but
    // gets neither effect nor sound.
    auto* controller = enemy.getComponent<EnemyController>();
    if (!controller) return;
    const WeaponData* weapon = weaponOf(playerControl.get());
    if (!weapon) return;
    if (controller->IsAttackEnemy() && weapon->attackEffect)
        runtime().instantiate(weapon->attackEffect.path,
                              targetTransform->position() + weapon->attackEffectSpawnOffset,
                              engine::quat(1, 0, 0, 0));
    if (weapon->attackSound && controller->audioSource) {
        controller->audioSource->setClip(weapon->attackSound);
        controller->audioSource->play();
    }
}

// Before onStart playerControl is still empty, so the racer is then searched for among the
// parents.
void AttackAbility::UseSkill() {
    const WeaponData* weapon =
        weaponOf(playerControl ? playerControl.get() : getComponentInParent<PlayerControl>());
    if (weapon && weapon->name != "Hand") return;

    auto* part = getComponentInChildren<CharacterPart>();
    if (!part || !part->attackPrefab || !part->rightHand) return;
    engine::SceneObject* made =
        runtime().instantiate(part->attackPrefab.path, std::nullopt, std::nullopt, part->rightHand.get());
    if (!made) return;
    skillObject = made;
    engine::Transform& t = made->transform();
    // The prefab's own scale is kept before it is zeroed, as the tween needs it as its goal: an
    // object of scale 1.5 stays at nothing for 0.3 s and is back at 1.5 after 1.3 s.
    const engine::vec3 full = t.localScale();
    t.setLocalScale(engine::vec3(0));
    engine::Tween::scale(t, full, 1).setDelay(0.3f);
}
