#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/racer/AIMoving.h"

class PlayerControl;

// Steers a racer by the bots' steering rules instead of a finger (headless races, attract mode): it
// puts a bot's sensor set under the racer and runs the bots' steering loop, with priority side 1 and
// steering factor 1 unless drawn as a bot draws them, and the bots' misjudgements, writing the racer's
// horMove. The value is scaled by referenceMovingSpeed / movingSpeed so that the racer moves sideways exactly
// as fast as a bot with the same command would.
class RaceAutopilot : public engine::Component {
public:
    engine::TemplateRef sensorTemplate{"templates/BotSensors"};
    // The bots' movingSpeed; 0: taken from the first racer tagged "Bot" on start (else no scaling).
    float referenceMovingSpeed = 0;
    // The side tried first over a gap (1: the right) and the factor every steering target is scaled by.
    int priorityDirection = 1;
    float steeringFactor = 1;
    // The bots' misjudgements (AIMoving::mistakeRate, mistakeHesitation); below 0: taken from the
    // first racer tagged "Bot" on start (else none), so the racer errs as often as the bots it races.
    float mistakeRate = -1;
    float mistakeHesitation = -1;

    // Both drawn from the game's random numbers as a bot draws them at its creation: each seed races
    // a bot of its own, with its own line.
    void drawLikeABot();

    // The last command in the bots' units, before scaling.
    float botHorMove() const { return botHorMove_; }

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    engine::Routine steering();

    engine::Ref<PlayerControl> control_;
    std::array<engine::Ref<RaycastObservor>, 7> sensors_;
    float botHorMove_ = 0;
    AIMoving::Mistakes mistakes_;
};
