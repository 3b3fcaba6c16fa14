#pragma once
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"

namespace engine {
class VirtualCamera;
}

// Shakes the virtual camera on its own object through the camera's noise amplitude. A shake starts at
// its intensity and fades linearly to exactly 0 over its time (game time, per frame); a new shake
// replaces a running one. Used by enemy hits and racer hits.
class CameraShake : public Utility::Singleton<CameraShake> {
public:
    float shakeTimer = 0;
    float shakeTimerTotal = 0;
    float startingIntensity = 0;

    void ShakeCamera(float intensity, float time);

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    engine::VirtualCamera* camera();
    engine::Ref<engine::VirtualCamera> cinemachineVirtualCamera;
};
