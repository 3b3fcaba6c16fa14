#pragma once
#include "engine/core/Component.h"

// Bursts the particle systems on its object and below it when a racer (tagged "Player" or "Bot")
// enters the trigger on the same object: the shards of a breaking pane. Only the first racer counts,
// as only the first one breaks the glass.
class TriggerBurst : public engine::Component {
public:
    // Particles each system emits at once.
    int count = 60;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

    bool burst() const { return burst_; }

private:
    bool burst_ = false;
};
