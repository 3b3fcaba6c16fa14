#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

// The racer's speed factor: forward velocity = PlayerControl::speed x speedAdjust. From the game start
// it grows by speedInc every rendered frame (not per second) while below maxAdjust. Each change
// stretches the sensor group along the racer's forward axis by the same factor, around local z 0.32,
// so the sensors look further ahead the faster the racer runs.
class PlayerSpeedAdjust : public engine::Component {
public:
    engine::Ref<engine::Transform> raycasts;
    float speedAdjust = 1;
    float speedInc = 0.005f;

private:
    int maxAdjust = 40;

public:
    engine::Ref<engine::ParticleSystem> BoostEffect;

    void AdjustSpeed(float adjust);
    // Boosters: starts or stops the boost effect, then sets the factor.
    void AdjustSpeed(float adjust, bool BoostStart);
    void PlusSpeed(float amount);
    // A hit: a tenth of the base speed at once.
    void XSpeed();
    void FakePlusSpeed();

    void describe(engine::Fields& f) override;
    void onUpdate() override;
};
