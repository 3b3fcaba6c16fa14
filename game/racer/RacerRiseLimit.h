#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerControl;

// Keeps a racer from being flung high. The forward speed is forced every frame, so a racer that meets
// the edge of a bar or a block rides up over it, and the contact turns the forward speed into an upward
// one far beyond any move's: falling onto a climb wall's front edge at a high speed factor threw a
// racer some twenty units up. Two rules:
// - a physics step's contacts may leave the racer no more than `maxThrow` of upward speed (or what it
//   already had): above a climb's own speed and enough to ride over an edge, not to be thrown off it;
// - before every physics step the upward speed is cut to what would carry the racer no more than
//   `maxRise` above the lowest of the place it last left the ground (its revive point), the track under
//   it and the track under where it would peak (over a hole, the track it last had under it). So a racer
//   leaving a raised piece (a climb wall's top) rises no higher over the track below than a jump pad's throw
//   from the track does.
// The moves themselves (jumps, vaults, wall leaps, climbs, a jump pad's throw) stay below both.
class RacerRiseLimit : public engine::Component {
public:
    float maxRise = 13;
    float maxThrow = 10;

    // How often the upward speed was cut before a step, and how often a contact's throw was.
    int cuts() const { return cuts_; }
    int throwsCut() const { return throwsCut_; }

    void describe(engine::Fields& f) override;
    void onEnable() override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    engine::Routine afterStepsCo();
    void limitThrow();

    engine::Ref<PlayerControl> control_;
    int cuts_ = 0;
    int throwsCut_ = 0;
    // The upward speed the racer went into the current physics step with, and the moves' lift then.
    std::optional<float> stepUpward_;
    float stepLift_ = 0;
    // The height of the track last found under the racer.
    std::optional<float> lastTrack_;
};
