#pragma once
#include "engine/core/Component.h"

// Stands in for the finish fight on the finish platform until the fight exists: the first racer to
// reach the platform ends the level, as a victory when it is the local racer. It steps aside (does
// nothing) as soon as the platform carries the fight's own FinishLine component.
class FinishPlatformStandIn : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    bool ended() const { return ended_; }

private:
    bool ended_ = false;
};
