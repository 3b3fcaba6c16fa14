/*
 * Looks up the main camera once at start and faces it on every update, if there is one.
 */
#include "game/decor/LookAtTarget.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

void LookAtTarget::onStart() {
    cam = engine::Camera::main(runtime());
}

void LookAtTarget::onUpdate() {
    if (!cam) return;
    transform().lookAt(cam->transform().position(), engine::vec3(0, 1, 0));
}
