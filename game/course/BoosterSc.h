#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleSystem;
}
class PlayerSpeedAdjust;

// A speed strip. A racer that enters it runs faster for boostTime seconds of game time, then is set
// back. One value per booster, previousSpeedAdjust, is shared by every racer that uses it: the factor
// of the last bot that entered, which is also the base of a "Player" racer's boost. Each boost is a
// routine of the booster, so a booster switched off mid-boost leaves the racer boosted.
class BoosterSc : public engine::Component {
public:
    bool isReduceSpeed = true;

private:
    float boostTime = 1;
    float previousSpeedAdjust = 1;

public:
    float boostForce = 2;
    engine::Ref<engine::ParticleSystem> boostActiveEffect;

    float sharedSpeedAdjust() const { return previousSpeedAdjust; }

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine botBoost(engine::Ref<PlayerSpeedAdjust> racer);
    engine::Routine playerBoost(engine::Ref<PlayerSpeedAdjust> racer);
};
