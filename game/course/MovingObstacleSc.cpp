/*
 * Drives an obstacle that spins, swings or slides, and slows the racers it hits. The pose is a
 * function of clock_ and the start pose alone: each physics step advances the clock and place
 * recomputes position and rotation from it. Collisions use the same clock for a cooldown per
 * racer.
 */
#include "game/course/MovingObstacleSc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/course/MovingPieceGuide.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaceSession.h"

namespace {
constexpr double kTau = 6.283185307179586;
}

void MovingObstacleSc::describe(engine::Fields& f) {
    f.field("motion", motion).field("axis", axis).field("amplitude", amplitude).field("period", period);
    f.field("phase", phase).field("hitsRacers", hitsRacers).field("speedKept", speedKept);
    f.field("hitCooldown", hitCooldown);
    f.property("clock", [this] { return engine::json(clock_); });
}

// Counts in whole cycles, with phase as a fraction of one: phase 0.25, period 4 and clock 2 give
// 0.75. A period of zero or less holds the piece at its phase and avoids the division.
double MovingObstacleSc::cycle(double clock) const {
    return static_cast<double>(phase) + (period > 0 ? clock / static_cast<double>(period) : 0.0);
}

engine::vec3 MovingObstacleSc::offsetAt(double clock) const {
    // A near-zero axis cannot be normalized without dividing by about zero, so it yields no
    // movement.
    if (motion != "slide" || glm::length(axis) < 1e-6f) return engine::vec3(0);
    const float s = static_cast<float>(std::sin(kTau * cycle(clock)));
    // The axis is in the obstacle's starting frame. With amplitude 3, cycle 0.25 gives +3 along it
    // and cycle 0.75 gives -3.
    return startRotation_ * (glm::normalize(axis) * (amplitude * s));
}

// A spin at cycle 0.25 has turned 90 degrees. For a swing the amplitude is in degrees: 30 sways
// between -30 and +30. Any other motion keeps the angle at 0.
engine::quat MovingObstacleSc::turnAt(double clock) const {
    if (glm::length(axis) < 1e-6f) return engine::quat(1, 0, 0, 0);
    double angle = 0;
    if (motion == "spin")
        angle = kTau * cycle(clock);
    else if (motion == "swing")
        angle = glm::radians(static_cast<double>(amplitude)) * std::sin(kTau * cycle(clock));
    return glm::angleAxis(static_cast<float>(angle), glm::normalize(axis));
}

int MovingObstacleSc::hitsOn(const engine::SceneObject& racer) const {
    for (const Hit& h : hits_)
        if (h.racer == &racer) return h.count;
    return 0;
}

void MovingObstacleSc::onStart() {
    // The start pose must be stored before place runs, which builds on it and overwrites the
    // transform.
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
    auto* body = getComponent<engine::RigidBody>();
    if (!body || !body->isKinematic())
        engine::Log::error("MovingObstacleSc on '" + sceneObject().name() +
                           "': needs a kinematic rigid body on its object to push and carry racers");
    if (motion != "spin" && motion != "swing" && motion != "slide")
        engine::Log::error("MovingObstacleSc on '" + sceneObject().name() + "': unknown motion '" + motion +
                           "' (spin, swing or slide); it stands still");
    // Applies the phase at once, so a piece with a nonzero phase already waits in its shifted pose
    // before the race starts.
    place();
    MovingPieceGuide::join(*this);
}

void MovingObstacleSc::onFixedUpdate() {
    // Held at its start pose until the race starts; a scene with no race (a showcase) runs at once.
    RaceSession* race = RaceSession::current();
    // The clock does not advance while waiting, so the motion begins from its phase however long
    // the start takes.
    if (race && !race->raceStarted()) return;
    clock_ += static_cast<double>(engine::Time::fixedDeltaTime());
    place();
}

void MovingObstacleSc::place() {
    transform().setPosition(startPosition_ + offsetAt(clock_));
    // The turn is multiplied on the right, so it goes around the obstacle's own axis as it was at
    // the start. Building on the start pose each time keeps rounding errors from piling up.
    transform().setRotation(startRotation_ * turnAt(clock_));
}

void MovingObstacleSc::onCollisionEnter(const engine::Collision& collision) {
    if (!hitsRacers) return;
    engine::SceneObject& other = collision.sceneObject();
    auto* racer = other.getComponent<PlayerControl>();
    if (!racer) return;
    auto last = std::find_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.racer == &other; });
    // A contact within the cooldown is dropped whole: no slowdown, no count, and no restart of the
    // cooldown.
    if (last != hits_.end() && clock_ - last->at < static_cast<double>(hitCooldown)) return;
    if (last == hits_.end()) {
        hits_.push_back({&other, clock_, 1});
    } else {
        last->at = clock_;
        ++last->count;
    }
    // With speedKept 0.5, a factor of 3 drops to 1.5, the next hit gives 1 and not 0.75, and a
    // racer already at 0.8 stays at 0.8.
    if (PlayerSpeedAdjust* speed = racer->speedComponent())
        // Never below the base speed: a racer caught again and again would otherwise come to a stop.
        speed->AdjustSpeed(std::max(speed->speedAdjust * speedKept, std::min(speed->speedAdjust, 1.0f)));
    if (auto* label = other.getComponent<HandleClassement>()) label->PlayHitCanvasAnim();
}
