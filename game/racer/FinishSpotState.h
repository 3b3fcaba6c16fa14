#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/racer/PlayerStates.h"

// The finishing poses (victory, defeat) of a racer that has crossed the line: the pull onto the finish
// point's line ends, and the racer steps sideways out of any other racer it is about to stand in; it
// glides on as it was. Every racer is drawn to that line, so without this the finishers pile up single
// file, each pressed into the one ahead. The racer the platform takes is held by the platform.
class FinishSpotState : public PlayerStates {
public:
    // Racers closer than this (across the floor) are too close; the figure is about this wide.
    static constexpr float kSpacing = 1.6f;
    // How far a racer may step aside of where it finished.
    static constexpr float kMaxStep = 3.5f;
    static constexpr float kStepSpeed = 4.0f;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    std::vector<engine::Ref<engine::SceneObject>> others;
    float finishedX = 0;
};
