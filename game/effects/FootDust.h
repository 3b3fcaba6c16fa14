#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

// Puffs dust at a racer's feet when it lands from a jump or a fall and when it sets off from standing
// (the start of a race, a revive): a burst of the particle systems on its object and below it. It
// only reads the velocity of the racer's rigid body (the first at or above its object).
class FootDust : public engine::Component {
public:
    // Falling faster than this (units per second), then no longer falling, is a landing.
    float landingSpeed = 6;
    // Moving along the ground faster than this after standing still is setting off.
    float startSpeed = 3;
    // Particles of one puff, per system.
    int count = 14;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onLateUpdate() override;

    int puffs() const { return puffs_; }

private:
    void puff();

    engine::Ref<engine::RigidBody> body;
    float fastestFall = 0;
    bool standing = true;
    int puffs_ = 0;
};
