/*
 * Hands the local racer from GameManager to whatever on the camera needs it: the virtual camera,
 * the see-through component and MyPlayer. Each of the three is optional and skipped when absent.
 * FollowPlayer needs GameManager's `player` to be set before it is called.
 */
#include "game/raceflow/SetUpCamera.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/MyPlayer.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/PlayerControl.h"

void SetUpCamera::describe(engine::Fields& f) {
    f.field("cvCam", cvCam);
    f.method("FollowPlayer", &SetUpCamera::FollowPlayer);
}

void SetUpCamera::FollowPlayer() {
    GameManager* game = GameManager::Instance();
    PlayerControl* local = game ? game->player.get() : nullptr;
    if (!local) {
        engine::Log::warning("SetUpCamera: no local racer to follow");
        return;
    }
    engine::SceneObject& racer = local->sceneObject();
    // Only direct children are searched and the first match wins; without one this stays null, and
    // setFollow is given null.
    engine::Transform* lookAt = nullptr;
    for (engine::Transform* child : racer.transform().children())
        if (child->sceneObject().name() == "LookAt") {
            lookAt = child;
            break;
        }
    if (cvCam) {
        // Despite its name, the "LookAt" child is the point to follow; the aim is the racer's
        // root.
        cvCam->setFollow(lookAt);
        cvCam->setLookAt(&racer.transform());
    }
    if (auto* transparent = getComponent<CameraPlayerTransparent>()) {
        transparent->player = &racer.transform();
        // Null when the racer's root object has no RigidBody.
        transparent->rb = racer.getComponent<engine::RigidBody>();
    }
    if (auto* mine = getComponent<MyPlayer>()) mine->player = &racer;
}
