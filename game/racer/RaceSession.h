#pragma once
#include "game/framework/Message.h"
#include "game/framework/Published.h"

namespace engine {
class SceneObject;
}
class PlayerControl;

// What a racer needs of the race it runs in. The level's manager implements it and publishes itself
// (RaceSession::current()); without one (a course run on its own) racers just run.
class RaceSession {
public:
    static RaceSession* current() { return Utility::Published<RaceSession>::current(); }

    virtual bool raceStarted() const = 0;
    // The level's follow camera object; null when the level has none.
    virtual engine::SceneObject* followCamera() const = 0;
    // The racer this device drives; null before the level names it.
    virtual PlayerControl* localRacer() const = 0;
    // Sent once when the level ends, with true for the local racer's victory.
    virtual Generic::Message<bool>& raceEnded() = 0;
    // The level ends because `racer` was thrown off the finish platform (racerWon: it was past the
    // finish point); the result is the local racer's.
    virtual void endRaceFor(const PlayerControl* racer, bool racerWon) = 0;

protected:
    ~RaceSession() = default;
};
