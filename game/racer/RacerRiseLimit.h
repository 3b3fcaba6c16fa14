#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerControl;

// Keeps a racer from being flung high. The forward speed is forced every frame, so a racer that meets
// the edge of a bar or a block in the air rides up over it, and a physics step can turn that into an
// upward speed far beyond any move's. Before every physics step the upward speed is cut to what would
// carry the racer no more than `maxRise` above the place it last left the ground (its revive point):
// the moves themselves (jumps, vaults, wall leaps, climbs, a jump pad's throw) stay below it.
class RacerRiseLimit : public engine::Component {
public:
    float maxRise = 13;

    // How often the upward speed was cut.
    int cuts() const { return cuts_; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    engine::Ref<PlayerControl> control_;
    int cuts_ = 0;
};
