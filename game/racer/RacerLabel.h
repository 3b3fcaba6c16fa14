#pragma once

// The racer's overhead label, as the racer's own events reach it: the standings label implements it.
class RacerLabel {
public:
    virtual void PlayHitCanvasAnim() = 0;
    virtual void PlayPlusCanvasAnim() = 0;

protected:
    ~RacerLabel() = default;
};
