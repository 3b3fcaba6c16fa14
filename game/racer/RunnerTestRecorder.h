#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerControl;

// Drives the runner test course: releases its racer as a race start would, then notes, in order, the
// movement-state behaviours the racer's animator enters and whether the racer reaches `endZ`.
class RunnerTestRecorder : public engine::Component {
public:
    engine::Ref<PlayerControl> racer;
    float endZ = 180;
    float releaseAfter = 0.5f;  // game seconds of standing still first

    void describe(engine::Fields& f) override;
    void onUpdate() override;

    bool reachedEnd() const { return reachedEnd_; }
    const std::vector<std::string>& states() const { return states_; }

private:
    void release();
    void noteState();

    bool released_ = false;
    bool reachedEnd_ = false;
    std::string lastState_;
    std::vector<std::string> states_;
};
