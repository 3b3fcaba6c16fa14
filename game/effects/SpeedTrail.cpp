/*
 * Copies the boost effect's emitting state to the trail in each late tick; the trail starts
 * switched off and stays off if the racer has no such effect.
 */
#include "game/effects/SpeedTrail.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/racer/PlayerSpeedAdjust.h"

void SpeedTrail::onStart() {
    speed = getComponentInParent<PlayerSpeedAdjust>();
    trail = getComponent<engine::TrailRenderer>();
    if (trail) trail->setEmitting(false);
}

void SpeedTrail::onLateUpdate() {
    if (!trail) return;
    const engine::ParticleSystem* boost = speed ? speed->BoostEffect.get() : nullptr;
    trail->setEmitting(boost && boost->isEmitting());
}
