#pragma once
#include "game/fight/TargetSelector.h"

// The watch of an enemy as two spheres around it. Within watchDistance of the racer the enemy gets
// ready and turns to face it (about the vertical only); within attackDistance, while the racer is not
// against a side wall, it plays its action and asks for a slow-time moment naming itself, at most
// once per actionDelay seconds of game time.
class ShereTargetSelector : public TargetSelector {
public:
    bool TargetInAttackRange() override;
    bool TargetInWatchRange() override;
    void OnSlowTimeDone(bool isTimeout) override {}
    void Act() override;
};
