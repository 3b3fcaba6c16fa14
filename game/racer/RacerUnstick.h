#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerControl;

// Keeps a racer from standing for good against an obstacle. At a high speed factor the sensors are
// stretched so far ahead that, once the racer is pressed against a bar, a low block or a wall, their
// rays start inside it and see nothing: no rule fires and the racer stays there. A racer on the course
// that has not come `minAdvance` further along in `window` game seconds steps back `stepBack`, where
// its sensors see the obstacle again and its move (slide, vault, climb) starts as usual. Nothing is
// done before the start, off the ground, while climbing or frozen in a revive, in the finish approach
// or past its end.
class RacerUnstick : public engine::Component {
public:
    float window = 0.75f;
    float minAdvance = 0.5f;
    float stepBack = 1.5f;

    int stepsBack() const { return stepsBack_; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void restart();

    engine::Ref<PlayerControl> control_;
    float lastZ_ = 0;
    double since_ = 0;
    int stepsBack_ = 0;
};
