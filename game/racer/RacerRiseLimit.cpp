#include "game/racer/RacerRiseLimit.h"

#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"

void RacerRiseLimit::describe(engine::Fields& f) {
    f.field("maxRise", maxRise);
    f.property("cuts", [this] { return engine::json(cuts_); });
}

void RacerRiseLimit::onStart() {
    control_ = getComponent<PlayerControl>();
}

void RacerRiseLimit::onFixedUpdate() {
    PlayerControl* racer = control_.get();
    engine::RigidBody* body = racer ? racer->rb.get() : nullptr;
    if (!body || !racer->revivePos || body->isKinematic()) return;
    const engine::vec3 v = body->velocity();
    if (v.y <= 0) return;
    const float g = -engine::Physics::gravity().y;
    if (g <= 0) return;
    const float above = transform().position().y - racer->revivePos->transform().position().y;
    const float room = std::max(0.0f, maxRise - above);
    const float allowed = std::sqrt(2 * g * room);
    if (v.y <= allowed) return;
    body->setVelocity(engine::vec3(v.x, allowed, v.z));
    ++cuts_;
}
