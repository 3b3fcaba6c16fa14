#pragma once
#include "game/racer/PlayerStates.h"

// Over the top of a climbed wall: the racer is lifted onto it as a kinematic body.
class PlayerFinishClimbingState : public PlayerStates {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
};
