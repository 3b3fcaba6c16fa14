#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

// Keeps its object turned towards the main camera (forward axis at the camera, world up as up).
class LookAtTarget : public engine::Component {
public:
    // The scene's main camera, taken before the first tick.
    engine::Ref<engine::Camera> cam;

    void onStart() override;
    void onUpdate() override;
};
