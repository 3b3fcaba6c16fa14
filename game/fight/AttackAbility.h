#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/fight/DIRECTION.h"

namespace engine {
class Animator;
}
class PlayerControl;

// How a racer attacks (on the racer's root; PlayerControl::attackAbility). On the course an attack is
// settled at once by the point rule: a racer worth fewer points than its target loses 10 health,
// equal or more wins the hit. A target tagged "Boss" only gets the animation: the boss is hit later
// by the racer's Punch animation event. The racer's own ability (the one PlayerControl::attackAbility
// names) also gives each new skin of the racer its AnimationEvent, and drops the skill object when
// the racer is knocked out.
class AttackAbility : public engine::Component {
public:
    float attackTime = 0.5f;
    std::int32_t weaponType = 0;
    std::int32_t attackType = 0;
    std::string trigger;
    bool isAttacking = false;
    std::int32_t normalAttackIndex = 0;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::SceneObject> skillObject;

    // A course attack on target in direction; a missing target does nothing.
    void Attack(engine::Transform* target, DIRECTION direction);
    // Bare hands (the weapon "Hand", or no weapon at all) get the skin's attack object in the right
    // hand, growing in from nothing; any other weapon does nothing.
    void UseSkill();

    // DOWN gives the weapon's attackCount (the rolling attack); any other direction one of its
    // ordinary variants, 0 to attackCount - 1, at random.
    int GetAttackType(DIRECTION direction) const;
    // "RollingAttack" for DOWN, "Punch" otherwise.
    static std::string GetTrigger(DIRECTION direction);

    // On this object, else the first below, else the first above; looked up on first use.
    engine::Animator* Animator();
    PlayerControl* Player() const { return playerControl.get(); }

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;

private:
    engine::Routine ResetAnimator(float delay);
    bool isRacersOwn() const;
    void equipSkin(engine::SceneObject* skin);
    void dropSkillObject();
    int attackCount() const;

    engine::Ref<PlayerControl> playerControl;
    engine::Ref<PlayerControl> owner;  // the racer whose events this listens to
    engine::Ref<engine::Animator> animator;
};
