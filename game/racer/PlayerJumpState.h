#pragma once
#include "engine/core/Math.h"
#include "game/racer/PlayerStates.h"

// In the air: a jump impulse unless the racer is already jumping (a revive drop), the airborne
// parameters from the sensors each frame, and a stuck report when the racer is pushed backwards.
class PlayerJumpState : public PlayerStates {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;
    float stuckTime = 0;
    engine::vec3 lastPos{0};
};
