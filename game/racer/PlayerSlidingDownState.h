#pragma once
#include "engine/animation/StateBehaviour.h"
#include "game/racer/PlayerStates.h"

// Sliding on the ground under an obstacle: a small capsule at a frozen height; turns into a climb when
// the obstacle reaches down to the ground after all.
class PlayerSlidingDownState : public engine::StateBehaviour {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

protected:
    // true: the capsule of the skin's object or an ancestor becomes height 1 around (0, 0.65, 0);
    // false: back to height 4.3 around (0, 2.2, 0).
    void SlideCollider(bool minimise);

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
};
