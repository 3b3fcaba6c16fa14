#include "game/racer/RacerUnstick.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/FinishPoint.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaycastObservor.h"

namespace {
// A revive holds the racer with every position and rotation frozen.
constexpr int kFrozen = 126;
// The finish approach begins this far before the platform's finish point, or further.
constexpr float kApproachBeforeFinishPoint = 12;
}  // namespace

void RacerUnstick::describe(engine::Fields& f) {
    f.field("window", window).field("minAdvance", minAdvance).field("stepBack", stepBack);
    f.property("stepsBack", [this] { return engine::json(stepsBack_); });
}

void RacerUnstick::onStart() {
    control_ = getComponent<PlayerControl>();
    restart();
}

void RacerUnstick::restart() {
    lastZ_ = transform().position().z;
    since_ = engine::Time::timeAsDouble();
}

void RacerUnstick::onUpdate() {
    PlayerControl* racer = control_.get();
    // Only on the ground: the racer is pressed against what stands on the course, not held in the air.
    const bool grounded = racer && racer->rayGround && racer->rayGround->lastHitted();
    if (!racer || !racer->isStart || !grounded || racer->climbing || racer->rotatingTowardsFinish())
        return restart();
    engine::RigidBody* body = racer->rb.get();
    if (!body || static_cast<int>(body->constraints()) == kFrozen) return restart();
    const float z = transform().position().z;
    if (FinishPoint* finish = FinishPoint::current())
        if (engine::Transform* point = finish->finishPointTransform())
            if (z > point->position().z - kApproachBeforeFinishPoint) return restart();
    if (z - lastZ_ > minAdvance) return restart();
    if (engine::Time::timeAsDouble() - since_ < window) return;
    engine::vec3 p = transform().position();
    p.z -= stepBack;
    transform().setPosition(p);
    ++stepsBack_;
    restart();
}
