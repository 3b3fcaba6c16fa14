#pragma once
#include "engine/core/Math.h"

namespace engine {

// What a camera shows: where it stands, where it looks, how wide.
struct CameraPose {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    static CameraPose blend(const CameraPose& a, const CameraPose& b, float t) {
        return CameraPose{glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
                          a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
    }
};

}  // namespace engine
