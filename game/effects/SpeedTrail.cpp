#include "game/effects/SpeedTrail.h"

#include "engine/core/Fields.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"

void SpeedTrail::describe(engine::Fields& f) {
    f.field("minSpeed", minSpeed);
}

void SpeedTrail::onStart() {
    body = getComponentInParent<engine::RigidBody>();
    trail = getComponent<engine::TrailRenderer>();
    if (trail) trail->setEmitting(false);
}

void SpeedTrail::onLateUpdate() {
    if (!body || !trail) return;
    trail->setEmitting(body->velocity().z > minSpeed);
}
