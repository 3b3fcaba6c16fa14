#pragma once
#include "game/framework/Published.h"

namespace engine {
class SceneObject;
}

// The finish platform's row of enemies as the level's manager sets it up; the platform implements
// it and publishes itself.
class FinishRow {
public:
    static FinishRow* current() { return Utility::Published<FinishRow>::current(); }

    virtual engine::SceneObject* platformObject() = 0;
    // Gives the row its point values, starting from basePoint; plusPoint is the running step, which
    // grows along the row.
    virtual void GiveRowPoints(int basePoint, int& plusPoint) = 0;

protected:
    ~FinishRow() = default;
};
