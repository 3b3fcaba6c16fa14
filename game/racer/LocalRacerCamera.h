#pragma once

// The main camera's rig for the local racer. The local racer asks it to follow once it is in place;
// the level's camera set-up implements it.
class LocalRacerCamera {
public:
    virtual void FollowPlayer() = 0;

protected:
    ~LocalRacerCamera() = default;
};
