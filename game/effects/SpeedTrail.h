#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TrailRenderer;
}
class PlayerSpeedAdjust;

// Draws the streak behind a racer riding a booster: the trail on its object emits while the boost
// effect of the racer's speed factor (the first PlayerSpeedAdjust at or above it) is emitting, which
// boosters start and stop.
class SpeedTrail : public engine::Component {
public:
    void onStart() override;
    void onLateUpdate() override;

private:
    engine::Ref<PlayerSpeedAdjust> speed;
    engine::Ref<engine::TrailRenderer> trail;
};
