#pragma once
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class PlayerControl;

// On the racer's attack states: takes the racer on entering and lets go of the jump on leaving, so
// a jump attack does not leave "Jump" set behind it.
class AttackTransition : public engine::StateBehaviour {
public:
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerControl> playerControl;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};
