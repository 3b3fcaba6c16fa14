/*
 * Declares the ground stride, whose enter and exit bracket the controller's `running` flag.
 */
#pragma once
#include "game/racer/PlayerStates.h"

// Running on the ground: forward velocity every frame.
class PlayerRunningState : public PlayerStates {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    // Both are stored on enter; update and exit look the controller up again through mineFrom.
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
};
