#pragma once
#include "engine/core/Component.h"

class AIMoving;

// The booster zone: a trigger volume laid around a booster whose world X is the zone's centre line.
// A bot inside it steers by the side the zone gives it instead of by its sensors: on entering, away
// from the centre line; in every later physics step inside, towards it.
class BoosterBotDetectionSc : public engine::Component {
public:
    // The side of the centre line that `x` is on: +1 right of it, -1 left of it, 0 on it.
    static int sideOf(float x, float centreX);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    // The AIMoving of a "Bot" collider's object; null (with an error line for a bot without one)
    // otherwise.
    AIMoving* botOf(engine::Collider& other) const;
};
