#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerControl;

// Receives the fight's animation events on the racer's skin (the object with the racer's animator;
// the skin display adds it).
//
// AttackEnemy runs down the finish row: a ray from the racer's raycastor finds the next enemy; a weaker
// or equal one is struck and the chain goes on by itself once the racer has stepped up to it (tween
// completions, 0.1 s apart); a stronger one costs 10 health; the boss hands over to the boss fight; an
// empty ray ends the level with a victory. JumpAttack throws the racer up with its weapon's skill
// object, and Punch lands the final blow on the boss and ends the level with a victory.
class AnimationEvent : public engine::Component {
public:
    void AttackEnemy();
    void JumpAttack();
    void Punch();

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    PlayerControl* Player();
    engine::Routine endOfGame(engine::Ref<engine::SceneObject> attacker);
    engine::Routine rowCleared();

    engine::Ref<PlayerControl> playerControl;
};
