#pragma once
#include "engine/core/Component.h"

// The multiplayer start's second half: the racers this device owns start running under their
// controller (steering, sensors, the forward speed), as the single-player start does for its racers.
// The countdown clip calls letOwnRacersRun right after StartReadyMulti.startRace, which only releases
// the bodies and animators. Copies of the other player's racer are left to that player's poses.
class OwnRacerStart : public engine::Component {
public:
    void letOwnRacersRun();

    void describe(engine::Fields& f) override;
};
