#pragma once
#include <string>
#include <vector>

#include "engine/animation/StateBehaviour.h"

// A state of the racer's animator that asks the racer's RacerSounds for a sound: on entering the
// state when `at` is empty, else each time the clip passes one of the `at` points (normalised time
// within one pass, so a looping run clip steps on every footfall at any playback speed).
class RacerSoundState : public engine::StateBehaviour {
public:
    std::string sound;
    std::vector<float> at;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void describe(engine::Fields& f) override;

private:
    float lastTime = 0;
};
