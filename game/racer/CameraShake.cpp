/*
 * Shakes the virtual camera by setting its noise amplitude at once in ShakeCamera and letting
 * onUpdate fade it linearly to zero over the given time.
 */
#include "game/racer/CameraShake.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "game/profile/PlayerPreferences.h"

void CameraShake::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("shakeTimer", shakeTimer).field("shakeTimerTotal", shakeTimerTotal);
    f.field("startingIntensity", startingIntensity);
    f.method("ShakeCamera", &CameraShake::ShakeCamera);
}

void CameraShake::onStart() {
    cinemachineVirtualCamera = getComponent<engine::VirtualCamera>();
}

// A hit may come before this component's first tick; the camera is then taken at once.
engine::VirtualCamera* CameraShake::camera() {
    if (!cinemachineVirtualCamera) cinemachineVirtualCamera = getComponent<engine::VirtualCamera>();
    return cinemachineVirtualCamera.get();
}

// A new shake replaces the running one, even a stronger one, and restarts the timer.
void CameraShake::ShakeCamera(float intensity, float time) {
    // The player asked for a still camera.
    if (PlayerPreferences::current().reducedMotion) return;
    if (engine::VirtualCamera* cam = camera()) cam->noise().amplitudeGain = intensity;
    startingIntensity = intensity;
    shakeTimerTotal = time;
    shakeTimer = time;
}

void CameraShake::onUpdate() {
    if (shakeTimer <= 0) return;
    shakeTimer -= engine::Time::deltaTime();
    // With intensity 2 and time 0.5, 0.2 s left gives t = 0.6 and an amplitude of 0.8. The timer
    // usually ends below zero, and the clamp then holds t at 1 so the amplitude finishes at 0, not
    // negative.
    const float t = shakeTimerTotal > 0 ? std::clamp(1 - shakeTimer / shakeTimerTotal, 0.0f, 1.0f) : 1.0f;
    if (engine::VirtualCamera* cam = camera()) cam->noise().amplitudeGain = startingIntensity * (1 - t);
}
