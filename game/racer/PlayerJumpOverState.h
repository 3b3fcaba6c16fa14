#pragma once
#include "engine/animation/StateBehaviour.h"
#include "game/racer/PlayerStates.h"

// Vaulting a low obstacle: a jump, forward velocity, and on leaving the normal capsule again.
class PlayerJumpOverState : public engine::StateBehaviour {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
};
