#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/fight/IDamageable.h"

namespace engine {
class AudioSource;
class RigidBody;
}  // namespace engine
class PointController;

// An enemy's health, knock-back, camera shake, death and the boss's hand-over to the boss fight. The
// only IDamageable of the game: every hit arrives through TakeDamage.
//
// Each write of HP knocks the enemy back and shakes the camera 0.2 s later; a write of 0 or less
// starts the death routine (again on every such write): the ragdoll goes limp, every body is flung by
// pushForce, the local racer is credited with the enemy's points, and the enemy is switched off
// destroyDelay seconds later when IsDestroyAfterKill is set. Each knock-down also creates
// knockDownEffect (sparks and a flash) at the enemy's position plus knockDownEffectOffset.
class EnemyController : public engine::Component, public IDamageable {
public:
    float maxHP = 1;
    float currentHP = 0;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::RigidBody> ragdollRb;
    engine::vec3 pushForce{0};
    bool isBoss = false;
    bool isTurnOnEffect = false;
    bool IsDestroyAfterKill = true;
    float destroyDelay = 2;
    engine::Ref<engine::SceneObject> buffEffect;
    engine::TemplateRef knockDownEffect;
    engine::vec3 knockDownEffectOffset{0, 1.5f, 0};

    float HP() const { return currentHP; }
    void setHP(float value);
    // Grows the local scale by (level - 1) x 0.005 on every axis, on top of the current scale.
    void setLevel(int level);
    // An enemy that watches for the racer and starts attacks (it carries a TargetSelector).
    bool IsAttackEnemy() const;

    void TakeDamage(float damage) override { setHP(HP() - damage); }

    // The boss hand-over; started on the racer's animation-event component. One frame later the local
    // racer attacks with weapon type 1 and this boss's selector sees it from anywhere.
    engine::Routine BossAttack();

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    engine::RigidBody* Rigidbody();
    engine::Routine ShakeCamera(float force, float time);
    engine::Routine Killed();

    engine::Ref<engine::RigidBody> rb;
    engine::Ref<PointController> pointController;
};
