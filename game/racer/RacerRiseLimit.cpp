#include "game/racer/RacerRiseLimit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/TrackProbe.h"

namespace {
// A racer drifting up by a hair looks for no track.
constexpr float kLookAbove = 1;
const char* const kAfterSteps = "afterSteps";
}  // namespace

void RacerRiseLimit::describe(engine::Fields& f) {
    f.field("maxRise", maxRise).field("maxThrow", maxThrow);
    f.property("cuts", [this] { return engine::json(cuts_); });
    f.property("throwsCut", [this] { return engine::json(throwsCut_); });
}

// Each time it is switched on: deactivating the racer ends the routine, switching this off does not.
void RacerRiseLimit::onEnable() {
    stopRoutine(kAfterSteps);
    startRoutine(kAfterSteps, afterStepsCo());
}

void RacerRiseLimit::onStart() {
    control_ = getComponent<PlayerControl>();
}

void RacerRiseLimit::onFixedUpdate() {
    stepUpward_.reset();
    PlayerControl* racer = control_.get();
    engine::RigidBody* body = racer ? racer->rb.get() : nullptr;
    if (!body || body->isKinematic()) return;
    const engine::vec3 v = body->velocity();
    stepUpward_ = v.y;
    stepLift_ = racer->liftGiven();
    if (v.y <= 0 || !racer->revivePos) return;
    const float g = -engine::Physics::gravity().y;
    if (g <= 0) return;
    const engine::vec3 at = transform().position();
    float base = racer->revivePos->transform().position().y;
    if (v.y > kLookAbove) {
        const std::optional<float> under = trackHeightUnder(at);
        if (under) lastTrack_ = under;
        const std::optional<float> underPeak = trackHeightUnder(at + engine::vec3(v.x, 0, v.z) * (v.y / g));
        for (const std::optional<float>& track : {under, underPeak})
            if (track) base = std::min(base, *track);
        // Over a hole (a wall run across one, say): the track it last had under it.
        if (!under && !underPeak && lastTrack_) base = std::min(base, *lastTrack_);
    }
    const float room = std::max(0.0f, base + maxRise - at.y);
    const float allowed = std::sqrt(2 * g * room);
    if (v.y <= allowed) return;
    body->setVelocity(engine::vec3(v.x, allowed, v.z));
    stepUpward_ = allowed;
    ++cuts_;
}

// Resumes after every physics step, its contact and trigger calls included.
engine::Routine RacerRiseLimit::afterStepsCo() {
    for (;;) {
        co_await engine::nextPhysicsStep();
        limitThrow();
    }
}

// What the step's contacts gave is the change of upward speed less gravity's and the moves' (a jump
// pad throws through Jump from its trigger call, after the step).
void RacerRiseLimit::limitThrow() {
    PlayerControl* racer = control_.get();
    engine::RigidBody* body = racer ? racer->rb.get() : nullptr;
    if (!stepUpward_ || !body || body->isKinematic() || body->mass() <= 0) return;
    const float gravity = body->useGravity() ? engine::Physics::gravity().y : 0.0f;
    const float falling = *stepUpward_ + gravity * engine::Time::fixedDeltaTime();
    const engine::vec3 v = body->velocity();
    const float moves = (racer->liftGiven() - stepLift_) / body->mass();
    const float contacts = v.y - moves - falling;
    const float excess = std::min(contacts, falling + contacts - std::max(maxThrow, falling));
    stepUpward_.reset();
    if (excess <= 0) return;
    body->setVelocity(engine::vec3(v.x, v.y - excess, v.z));
    ++throwsCut_;
}
