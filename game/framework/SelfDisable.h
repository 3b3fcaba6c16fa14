#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"

// Switches its object off `time` game seconds after each switch-on. A pooled object (one with an
// ObjectPoolInstance) goes back to the pool named by its own name instead. Switching the object off
// earlier ends the wait, so an object taken back early is not returned again by its own timer.
class SelfDisable : public engine::Component {
public:
    float time = 1;

    void describe(engine::Fields& f) override;
    void onEnable() override;

private:
    engine::Routine goAfterDelay(bool pooled);
};
