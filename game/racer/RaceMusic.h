#pragma once
#include "game/framework/Published.h"

// The level's music, as the racer's sound hooks see it. The level's music player implements it and
// publishes itself (RaceMusic::current()); without one (a course run on its own) nothing changes.
class RaceMusic {
public:
    static RaceMusic* current() { return Utility::Published<RaceMusic>::current(); }

    // Fades the race music out and the fight music in; again while it plays changes nothing.
    virtual void PlayFight() = 0;

protected:
    ~RaceMusic() = default;
};
