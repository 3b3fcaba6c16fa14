#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetworkService.h"
#include "game/racer/LocalRacerCamera.h"

namespace engine {
class VirtualCamera;
}

// On the main camera: points the follow camera at the local racer when that racer starts, and hands
// the racer to the camera's see-through pass and to its MyPlayer. A room-service callback target by
// kind; it answers none of the callbacks.
class SetUpCamera : public engine::Component, public engine::net::NetworkCallbacks, public LocalRacerCamera {
public:
    engine::Ref<engine::VirtualCamera> cvCam;

    // Follows the racer's child "LookAt" and looks at the racer's root. Without a GameManager or a
    // local racer it logs and changes nothing.
    void FollowPlayer() override;

    void describe(engine::Fields& f) override;
};
