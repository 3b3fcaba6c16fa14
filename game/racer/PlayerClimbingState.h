#pragma once
#include "game/racer/PlayerStates.h"

// Climbing the wall ahead: upward and forward velocity, the view dropped and pulled back meanwhile.
class PlayerClimbingState : public PlayerStates {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
};
