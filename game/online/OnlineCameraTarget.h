#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualCamera;
}

// On the multiplayer level's camera rig: once this device's racer exists (created by Manager, maybe a
// few frames after the scene), the follow camera follows its "LookAt" child and looks at it. The other
// player's racer, tagged "Player" as well, is never taken.
class OnlineCameraTarget : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> cvCam;

    bool following() const { return static_cast<bool>(target); }

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    engine::Ref<engine::SceneObject> target;
};
