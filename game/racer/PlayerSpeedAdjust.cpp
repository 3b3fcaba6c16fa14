/*
 * Keeps the racer's speed factor and fits the sensor group to it. Growth, bonuses, hits and
 * boosters end in the one-argument AdjustSpeed, so factor and sensors change together.
 */
#include "game/racer/PlayerSpeedAdjust.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/racer/RaceSession.h"

void PlayerSpeedAdjust::describe(engine::Fields& f) {
    f.field("raycasts", raycasts).field("speedAdjust", speedAdjust).field("speedInc", speedInc);
    f.field("BoostEffect", BoostEffect);
    // The cast picks the one-argument overload; the bare name would be ambiguous.
    f.method("AdjustSpeed", static_cast<void (PlayerSpeedAdjust::*)(float)>(&PlayerSpeedAdjust::AdjustSpeed));
    f.method("PlusSpeed", &PlayerSpeedAdjust::PlusSpeed).method("XSpeed", &PlayerSpeedAdjust::XSpeed);
    f.method("FakePlusSpeed", &PlayerSpeedAdjust::FakePlusSpeed);
}

void PlayerSpeedAdjust::AdjustSpeed(float adjust) {
    speedAdjust = adjust;
    if (!raycasts) return;
    // At factor 2 the group moves to -0.32 and doubles: a sensor at 0.32 stays there, one at 1.32
    // goes to 2.32.
    raycasts->setLocalPosition(engine::vec3(0, 0, (adjust - 1) * -0.32f));
    raycasts->setLocalScale(engine::vec3(1, 1, adjust));
}

void PlayerSpeedAdjust::AdjustSpeed(float adjust, bool BoostStart) {
    if (BoostEffect) {
        if (BoostStart)
            BoostEffect->play();
        else
            BoostEffect->stop();
    }
    AdjustSpeed(adjust);
}

// The limit is tested before adding, so the last step may pass it slightly.
void PlayerSpeedAdjust::PlusSpeed(float amount) {
    if (speedAdjust < static_cast<float>(maxAdjust)) AdjustSpeed(speedAdjust + amount);
}

void PlayerSpeedAdjust::XSpeed() {
    AdjustSpeed(0.1f);
}

void PlayerSpeedAdjust::FakePlusSpeed() {
    PlusSpeed(0.025f);
}

// After a hit, regaining factor 1 from 0.1 takes about 180 frames at the default speedInc.
void PlayerSpeedAdjust::onUpdate() {
    RaceSession* race = RaceSession::current();
    if (race && race->raceStarted() && speedAdjust < static_cast<float>(maxAdjust))
        AdjustSpeed(speedAdjust + speedInc);
}
