#pragma once
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Runtime;
}
class EnemyController;
class MovingObstacleSc;
class PlayerControl;
class PointController;

// Steers the local racer the way a good player does, through the pointer alone (the finger's path):
// it reads the course once at the start (boosters, jump pads, gun pickups, the enemies beside the
// track) and lines the racer up with the nearest of them ahead, keeping off the curbs; between them
// it holds the middle. Near moving pieces it takes the line that is clear when it gets there. Call before
// every frame; it presses, drags and lifts the primary pointer.
class ExpertPilot {
public:
    void beforeFrame(engine::Runtime& runtime);

    // Where the racer should be across the track when it stands at `z` (exposed for tests).
    struct Goal {
        float x;                             // the line to take
        float zStart;                        // from here along the course...
        float zEnd;                          // ...to here
        engine::Ref<EnemyController> enemy;  // an enemy to kick, if that is what lies there
    };
    float lineAt(float z) const;

private:
    void readCourse(engine::Runtime& runtime, PlayerControl& racer);
    void lift(engine::Runtime& runtime);

    bool read_ = false;
    bool held_ = false;
    float anchorX_ = 0;
    float anchorY_ = 0;
    std::vector<Goal> goals_;
    std::vector<engine::Ref<MovingObstacleSc>> pieces_;
    engine::Ref<PointController> racer_;
};
