#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

// A crate on the course that a racer runs straight through: the first racer to touch it leaves its
// breaking copy (`breakEffect`, a breakable cube that flies apart) where it stood, and the crate
// itself is gone. It is a trigger, so the racers' sensors never take it for an obstacle.
class CrateSc : public engine::Component {
public:
    engine::TemplateRef breakEffect;

    bool broken() const { return broken_; }

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool broken_ = false;
};
