/*
 * Settles at compile time whether the camera's header is present, so callers use the same function
 * either way and need no check.
 */
#include "game/fight/BossDeathEffect.h"

#if __has_include("game/racer/CameraPlayerTransparent.h")
#include "engine/render/ParticleSystem.h"
#include "game/racer/CameraPlayerTransparent.h"
#define VAULTRUN_HAS_CAMERA_TRANSPARENT 1
#endif

void playBossDeathEffect() {
#ifdef VAULTRUN_HAS_CAMERA_TRANSPARENT
    if (CameraPlayerTransparent* camera = CameraPlayerTransparent::Instance(); camera && camera->randomTextPar)
        camera->randomTextPar->play();
#endif
}
