#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"

// Removes its object `time` game seconds after the object is first switched on. A pooled object (one
// with an ObjectPoolInstance) goes back to the pool named by its own name instead, once in its life.
class SelfDestroy : public engine::Component {
public:
    float time = 1;

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    engine::Routine returnAfterDelay();
};
