#pragma once
#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"
#include "game/racer/PlayerControl.h"

// Base of the racer's movement-state behaviours; adds nothing to the engine's.
class PlayerStates : public engine::StateBehaviour {};

// The opening of every movement-state callback: the racer's controller, the nearest PlayerControl on
// the animator's object or above it, when this device drives the racer; null otherwise (a state
// machine without a controller above it is a set-up fault and does nothing).
inline PlayerControl* mineFrom(engine::Animator& animator) {
    PlayerControl* control = animator.getComponentInParent<PlayerControl>();
    return control && control->IsMine() ? control : nullptr;
}
