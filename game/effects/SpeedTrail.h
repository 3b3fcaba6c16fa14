#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
class TrailRenderer;
}  // namespace engine

// Draws the streak behind a racer riding a booster: the trail on its object emits while the racer's
// rigid body (the first at or above it) runs faster along the course than a racer runs on its own.
class SpeedTrail : public engine::Component {
public:
    // Speed along +Z (units per second) above which the trail shows.
    float minSpeed = 20;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onLateUpdate() override;

private:
    engine::Ref<engine::RigidBody> body;
    engine::Ref<engine::TrailRenderer> trail;
};
