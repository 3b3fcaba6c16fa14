#pragma once
#include "game/framework/Published.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The finish platform's point racers steer to and are judged by when thrown off; the platform
// implements it and publishes itself. None in a level without a finish platform.
class FinishPoint {
public:
    static FinishPoint* current() { return Utility::Published<FinishPoint>::current(); }

    // Null when the platform has no finish point set.
    virtual engine::Transform* finishPointTransform() const = 0;
    // The racer the platform took onto the finish point, once one has arrived.
    virtual engine::SceneObject* racerOnPoint() const { return nullptr; }

protected:
    ~FinishPoint() = default;
};
