#pragma once
#include "engine/core/Component.h"

// The fall zone, a volume below the course (its object is tagged "DeadPlane", which the sensors see
// through). A racer that drops into it is revived at its last revive point; a bot also has its
// AIMoving switched off, which leaves its steering running. Anything else that drops in is destroyed.
class GameOver : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};
