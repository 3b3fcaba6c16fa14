#pragma once
#include "game/racer/PlayerStates.h"

// Wall slide: pressed against the wall at the base speed; on leaving, a leap off the wall.
class PlayerSlidingState : public PlayerStates {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
    int sliding = 0;  // the wall's side read on enter: -1 left, 1 right
};
