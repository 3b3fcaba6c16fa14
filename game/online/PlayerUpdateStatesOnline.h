#pragma once
#include "game/racer/PlayerUpdateStates.h"

// The online racer's state driver: the shared per-frame moves run only on the device that owns the
// racer (its NetworkView says so); a copy of another player's racer follows that player's poses and
// never reads this device's finger.
class PlayerUpdateStatesOnline : public PlayerUpdateStates {
public:
    bool ownedByThisDevice() const override;

    void onCreate() override;
};
